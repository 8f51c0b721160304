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
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

SvgBox TextBox(SvgPoint at, std::string_view text, double fontSize, std::string_view anchor) {
    const double width = 0.62 * fontSize * Glyphs(text);
    const double left = anchor == "middle" ? at.x - width / 2 : anchor == "end" ? at.x - width : at.x;
    return {left, at.y - 0.8 * fontSize, left + width, at.y + 0.25 * fontSize};
}

void CLabelPlacer::AvoidLine(SvgPoint from, SvgPoint to) {
    if (!std::isfinite(from.x + from.y + to.x + to.y)) return;
    const auto column = [](double x) { return static_cast<long long>(std::floor(x / kCell)); };
    const long long c0 = column(std::min(from.x, to.x)), c1 = column(std::max(from.x, to.x));
    const long long r0 = column(std::min(from.y, to.y)), r1 = column(std::max(from.y, to.y));
    // A line across much of the page is rare (a jump); it is kept in every cell it spans.
    for (long long c = c0; c <= c1; ++c)
        for (long long r = r0; r <= r1; ++r) cells_[CellKey(c, r)].push_back({from, to});
}

void CLabelPlacer::AvoidPolyline(const std::vector<SvgPoint>& line) {
    for (size_t i = 1; i < line.size(); ++i) AvoidLine(line[i - 1], line[i]);
    if (line.size() == 1) AvoidLine(line.front(), line.front());
}

void CLabelPlacer::AvoidBox(const SvgBox& box) { boxes_.push_back(box); }

bool CLabelPlacer::SegmentMeets(const Segment& s, const SvgBox& box) const {
    return Clips(s.from, s.to, box);
}

bool CLabelPlacer::IsFree(const SvgBox& box) const {
    for (const SvgBox& taken : boxes_)
        if (taken.Meets(box)) return false;
    const auto column = [](double x) { return static_cast<long long>(std::floor(x / kCell)); };
    for (long long c = column(box.left); c <= column(box.right); ++c)
        for (long long r = column(box.top); r <= column(box.bottom); ++r) {
            const auto found = cells_.find(CellKey(c, r));
            if (found == cells_.end()) continue;
            for (const Segment& s : found->second)
                if (SegmentMeets(s, box)) return false;
        }
    return true;
}

std::optional<SvgBox> CLabelPlacer::Place(const std::vector<SvgBox>& candidates) {
    for (const SvgBox& box : candidates)
        if (IsFree(box)) {
            boxes_.push_back(box);
            return box;
        }
    return std::nullopt;
}

}  // namespace picture
