// A small SVG builder: shapes and text appended in drawing order, written out at the end.
#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

struct SvgPoint {
    double x = 0;
    double y = 0;
};

class CSvgCanvas {
public:
    CSvgCanvas(double width, double height);

    // `style` is written as attributes as it is, for example R"(stroke="#333" fill="none")".
    void Line(SvgPoint from, SvgPoint to, std::string_view style);
    void Rect(double x, double y, double width, double height, std::string_view style);
    void Circle(SvgPoint centre, double radius, std::string_view style);
    void Polygon(const std::vector<SvgPoint>& points, std::string_view style);
    void Polyline(const std::vector<SvgPoint>& points, std::string_view style);
    // A path with these data ("M x,y L x,y ...").
    void Path(std::string_view data, std::string_view style);
    // Text is escaped here; anchor is "start", "middle" or "end".
    void Text(SvgPoint at, std::string_view text, std::string_view anchor, std::string_view style);
    // Text turned a quarter anticlockwise about its anchor point, for vertical axis titles.
    void VerticalText(SvgPoint at, std::string_view text, std::string_view style);
    void Comment(std::string_view text);
    // What is drawn between these two is cut off outside the rectangle; `id` names the
    // clip path and must be unique in the picture.
    void BeginClip(std::string_view id, double x, double y, double width, double height);
    void EndClip();

    void WriteTo(std::ostream& out) const;

private:
    void Points(const std::vector<SvgPoint>& points);

    double width_;
    double height_;
    std::ostringstream body_;
};

// Pixel coordinates with two decimals, which is finer than any screen shows.
std::string Px(double value);
