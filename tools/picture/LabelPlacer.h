// Places the picture's labels where they cover nothing: each label takes the first of its
// candidate places that meets neither a label placed before it nor anything else it is
// told to keep clear of (the track's lines, markers). A label with no free place is left
// out rather than drawn over something. Lines are kept in a grid of cells, so a label is
// checked only against the lines near it however long the track.
#pragma once

#include "tools/picture/SvgCanvas.h"

#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace picture {

struct SvgBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool Meets(const SvgBox& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    SvgBox Grown(double margin) const {
        return {left - margin, top - margin, right + margin, bottom + margin};
    }
};

// The box a line of text takes at the given font size (pixels), from an estimate of its
// width that errs on the wide side; anchor is "start", "middle" or "end", `at` the
// text's baseline point as SvgCanvas::Text takes it.
SvgBox TextBox(SvgPoint at, std::string_view text, double fontSize, std::string_view anchor);

class CLabelPlacer {
public:
    void AvoidLine(SvgPoint from, SvgPoint to);
    void AvoidPolyline(const std::vector<SvgPoint>& line);
    void AvoidBox(const SvgBox& box);
    // Whether the box meets nothing kept clear of so far.
    bool IsFree(const SvgBox& box) const;
    // The first free box of the candidates, which is then kept clear of too.
    std::optional<SvgBox> Place(const std::vector<SvgBox>& candidates);

private:
    struct Segment {
        SvgPoint from, to;
    };
    static long long CellKey(long long column, long long row) { return column * 1'000'003 + row; }

    struct Cell {
        std::vector<Segment> segments;
        std::vector<SvgBox> boxes;
    };
    template <class Visit>
    void ForCells(const SvgBox& box, Visit visit);
    template <class Visit>
    void ForCells(const SvgBox& box, Visit visit) const;

    std::unordered_map<long long, Cell> cells_;
};

}  // namespace picture
