/*
 * Supplies the drawing parts that the views have in common, from leg colours and path data to
 * markers and arrowheads, all in page pixels. The palette index is worked out in one place, so
 * lines grouped by index and colours looked up by leg agree. Marker spacing is the one part with
 * memory: it keeps the places it has granted, so how a route point is drawn depends on the points
 * drawn before it.
 */
#include "tools/picture/PictureParts.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace picture {

namespace {

// Okabe and Ito's palette, told apart also by most colour-blind readers.
constexpr const char* kLegColours[] = {"#0072B2", "#E69F00", "#009E73", "#CC79A7",
                                       "#56B4E9", "#D55E00", "#6A3D9A", "#999933"};
constexpr size_t kColourCount = std::size(kLegColours);

}  // namespace

int LegColourCount() { return static_cast<int>(kColourCount); }

// Leg 1 takes entry 0, leg 8 entry 7 and leg 9 entry 0 again. A leg of 0 or less counts as leg 1,
// so the index always fits the palette.
int LegColourIndex(int leg) {
    return static_cast<int>(static_cast<size_t>(std::max(leg - 1, 0)) % kColourCount);
}

const char* LegColour(int leg) { return kLegColours[LegColourIndex(leg)]; }

void AppendSubpath(std::string& data, const std::vector<SvgPoint>& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        // Each line opens with its own M, so many lines can share one path with no stroke between
        // them. After L, SVG reads further coordinate pairs as more line points, so from the third
        // point on a space is enough.
        data += i == 0 ? (data.empty() ? "M" : " M") : i == 1 ? " L" : " ";
        data += Px(line[i].x);
        data += ',';
        data += Px(line[i].y);
    }
}

// Cells are as wide as the spacing, so a claimed point that is too close can only lie in p's cell
// or one of its eight neighbours. A refused point is not stored and blocks nothing later.
bool CMarkerSpacing::Claim(SvgPoint p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    const auto cellX = static_cast<long long>(std::floor(std::clamp(p.x / spacing_, -1e9, 1e9)));
    const auto cellY = static_cast<long long>(std::floor(std::clamp(p.y / spacing_, -1e9, 1e9)));
    // The clamp keeps cell numbers within about 1e9 either way, so y spans less than the
    // multiplier, two cells never share a key, and the product of about 4e18 still fits in 64
    // bits.
    auto key = [](long long x, long long y) { return x * 4000000007LL + y; };
    for (long long dx = -1; dx <= 1; ++dx)
        for (long long dy = -1; dy <= 1; ++dy) {
            const auto cell = cells_.find(key(cellX + dx, cellY + dy));
            if (cell == cells_.end()) continue;
            for (const SvgPoint& q : cell->second)
                if (std::hypot(p.x - q.x, p.y - q.y) < spacing_) return false;
        }
    cells_[key(cellX, cellY)].push_back(p);
    return true;
}

std::string LineStyle(const char* colour, double width) {
    return std::string(R"(fill="none" stroke=")") + colour + R"(" stroke-width=")" + Px(width) +
           R"(" stroke-linejoin="round" stroke-linecap="round")";
}

void DrawPointMarker(CSvgCanvas& svg, SvgPoint at, int number) {
    svg.Circle(at, 9, R"(fill="white" stroke="#333333" stroke-width="1.5")");
    svg.Text({at.x, at.y + 4}, std::to_string(number), "middle",
             R"(font-size="11" font-weight="bold" fill="#333333")");
}

double CPointMarkers::Draw(CSvgCanvas& svg, SvgPoint at, int number) {
    if (numbered_.Claim(at)) {
        DrawPointMarker(svg, at, number);
        return 9;
    }
    if (dots_.Claim(at)) {
        svg.Circle(at, 2.5, R"(fill="white" stroke="#333333" stroke-width="1")");
        return 2.5;
    }
    return 0;
}

void DrawStartMarker(CSvgCanvas& svg, SvgPoint at) {
    svg.Polygon({{at.x, at.y - 8}, {at.x - 7, at.y + 5}, {at.x + 7, at.y + 5}},
                std::string(R"(fill=")") + kStartColour + R"(" stroke="white" stroke-width="1")");
}

void DrawEndMarker(CSvgCanvas& svg, SvgPoint at) {
    svg.Rect(at.x - 6, at.y - 6, 12, 12,
             std::string(R"(fill=")") + kEndColour + R"(" stroke="white" stroke-width="1")");
}

void DrawHeadingArrow(CSvgCanvas& svg, SvgPoint at, double heading) {
    const double radians = heading * std::numbers::pi / 180;
    const SvgPoint ahead{std::sin(radians), -std::cos(radians)};  // the page's y points down
    // Heading 0 gives ahead (0, -1), up the page, and side (1, 0); heading 90 gives ahead (1, 0),
    // to the right.
    const SvgPoint side{-ahead.y, ahead.x};
    svg.Polygon({{at.x + 8 * ahead.x, at.y + 8 * ahead.y},
                 {at.x - 5 * ahead.x + 5 * side.x, at.y - 5 * ahead.y + 5 * side.y},
                 {at.x - 2 * ahead.x, at.y - 2 * ahead.y},
                 {at.x - 5 * ahead.x - 5 * side.x, at.y - 5 * ahead.y - 5 * side.y}},
                R"(fill="#333333" stroke="white" stroke-width="0.75")");
}

}  // namespace picture
