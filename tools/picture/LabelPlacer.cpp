#include "tools/picture/LabelPlacer.h"

#include <algorithm>
#include <cmath>

namespace picture {

namespace {

// Counts characters, not bytes: a degree sign is two bytes of UTF-8 and one glyph.
double Glyphs(std::string_view text) {
    double count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// Whether the segment meets the box: Liang and Barsky's clipping of the segment to it.
bool Clips(SvgPoint a, SvgPoint b, const SvgBox& box) {
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;  // parallel to this side and outside it
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// The column or row of the grid a page coordinate falls in.
long long GridIndex(double x) { return static_cast<long long>(std::floor(x / 24)); }  // 24 px

}  // namespace

SvgBox TextBox(SvgPoint at, std::string_view text, double fontSize, std::string_view anchor) {
    const double width = 0.62 * fontSize * Glyphs(text);
    const double left = anchor == "middle" ? at.x - width / 2
                        : anchor == "end"  ? at.x - width
                                           : at.x;
    return {left, at.y - 0.8 * fontSize, left + width, at.y + 0.25 * fontSize};
}

template <class Visit>
void CLabelPlacer::ForCells(const SvgBox& box, Visit visit) {
    for (long long c = GridIndex(box.left); c <= GridIndex(box.right); ++c)
        for (long long r = GridIndex(box.top); r <= GridIndex(box.bottom); ++r)
            visit(cells_[CellKey(c, r)]);
}

template <class Visit>
void CLabelPlacer::ForCells(const SvgBox& box, Visit visit) const {
    for (long long c = GridIndex(box.left); c <= GridIndex(box.right); ++c)
        for (long long r = GridIndex(box.top); r <= GridIndex(box.bottom); ++r) {
            const auto found = cells_.find(CellKey(c, r));
            if (found != cells_.end() && visit(found->second)) return;
        }
}

// A line across much of the page is rare (a jump); it is kept in every cell it spans.
void CLabelPlacer::AvoidLine(SvgPoint from, SvgPoint to) {
    if (!std::isfinite(from.x + from.y + to.x + to.y)) return;
    const SvgBox span{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
                      std::max(from.y, to.y)};
    ForCells(span, [&](Cell& cell) { cell.segments.push_back({from, to}); });
}

void CLabelPlacer::AvoidPolyline(const std::vector<SvgPoint>& line) {
    for (size_t i = 1; i < line.size(); ++i) AvoidLine(line[i - 1], line[i]);
    if (line.size() == 1) AvoidLine(line.front(), line.front());
}

void CLabelPlacer::AvoidBox(const SvgBox& box) {
    if (!std::isfinite(box.left + box.top + box.right + box.bottom)) return;
    ForCells(box, [&](Cell& cell) { cell.boxes.push_back(box); });
}

bool CLabelPlacer::IsFree(const SvgBox& box) const {
    if (!std::isfinite(box.left + box.top + box.right + box.bottom)) return false;
    bool free = true;
    ForCells(box, [&](const Cell& cell) {
        for (const SvgBox& taken : cell.boxes)
            if (taken.Meets(box)) free = false;
        for (const Segment& s : cell.segments)
            if (free && Clips(s.from, s.to, box)) free = false;
        return !free;
    });
    return free;
}

std::optional<SvgBox> CLabelPlacer::Place(const std::vector<SvgBox>& candidates) {
    for (const SvgBox& box : candidates)
        if (IsFree(box)) {
            AvoidBox(box);
            return box;
        }
    return std::nullopt;
}

}  // namespace picture
