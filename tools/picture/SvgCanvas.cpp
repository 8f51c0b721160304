/*
 * Turns drawing calls into SVG markup, appended to one string stream in call order, so later
 * shapes paint over earlier ones. Coordinates and sizes go through Px before they reach the
 * stream. The page header is not stored there: WriteTo puts it, with the size given at
 * construction, in front of the collected body. A clip group left open would leave the document
 * malformed, so BeginClip needs its EndClip before WriteTo.
 */
#include "tools/picture/SvgCanvas.h"

#include "tools/output/TextFormat.h"

#include <locale>

std::string Px(double value) { return Trimmed(value, 2); }

CSvgCanvas::CSvgCanvas(double width, double height) : width_(width), height_(height) {
    // A new stream takes the global locale, which could put separators into numbers inserted
    // directly.
    body_.imbue(std::locale::classic());
}

void CSvgCanvas::Line(SvgPoint from, SvgPoint to, std::string_view style) {
    body_ << "<line x1=\"" << Px(from.x) << "\" y1=\"" << Px(from.y) << "\" x2=\"" << Px(to.x)
          << "\" y2=\"" << Px(to.y) << "\" " << style << "/>\n";
}

void CSvgCanvas::Rect(double x, double y, double width, double height, std::string_view style) {
    body_ << "<rect x=\"" << Px(x) << "\" y=\"" << Px(y) << "\" width=\"" << Px(width)
          << "\" height=\"" << Px(height) << "\" " << style << "/>\n";
}

void CSvgCanvas::Circle(SvgPoint centre, double radius, std::string_view style) {
    body_ << "<circle cx=\"" << Px(centre.x) << "\" cy=\"" << Px(centre.y) << "\" r=\""
          << Px(radius) << "\" " << style << "/>\n";
}

// Writes only the attribute, between the tag name and the style its callers add; the trailing
// space separates it from that style. Points (1,2) and (3,4) give "1,2 3,4", and an empty list
// gives an empty attribute.
void CSvgCanvas::Points(const std::vector<SvgPoint>& points) {
    body_ << "points=\"";
    for (size_t i = 0; i < points.size(); ++i)
        body_ << (i == 0 ? "" : " ") << Px(points[i].x) << ',' << Px(points[i].y);
    body_ << "\" ";
}

void CSvgCanvas::Polygon(const std::vector<SvgPoint>& points, std::string_view style) {
    body_ << "<polygon ";
    Points(points);
    body_ << style << "/>\n";
}

void CSvgCanvas::Polyline(const std::vector<SvgPoint>& points, std::string_view style) {
    body_ << "<polyline ";
    Points(points);
    body_ << style << "/>\n";
}

void CSvgCanvas::Path(std::string_view data, std::string_view style) {
    body_ << "<path d=\"" << data << "\" " << style << "/>\n";
}

void CSvgCanvas::Text(SvgPoint at, std::string_view text, std::string_view anchor,
                      std::string_view style) {
    body_ << "<text x=\"" << Px(at.x) << "\" y=\"" << Px(at.y) << "\" text-anchor=\"" << anchor
          << "\" " << style << '>' << XmlEscaped(text) << "</text>\n";
}

void CSvgCanvas::VerticalText(SvgPoint at, std::string_view text, std::string_view style) {
    // The rotation applies first, about the text's own origin, and then the move; in the other
    // order the position would be turned too.
    body_ << "<text transform=\"translate(" << Px(at.x) << ' ' << Px(at.y)
          << ") rotate(-90)\" text-anchor=\"middle\" " << style << '>' << XmlEscaped(text)
          << "</text>\n";
}

void CSvgCanvas::Comment(std::string_view text) {
    // "--" may not appear inside an XML comment.
    std::string safe(text);
    // Searching again from the start catches pairs that a replacement leaves behind: "---" becomes
    // "- --", then "- - -".
    for (size_t at = safe.find("--"); at != std::string::npos; at = safe.find("--"))
        safe.replace(at, 2, "- -");
    // The space before the closing mark keeps a final hyphen in the text from joining it.
    body_ << "<!-- " << safe << " -->\n";
}

void CSvgCanvas::BeginClip(std::string_view id, double x, double y, double width, double height) {
    body_ << "<clipPath id=\"" << id << "\"><rect x=\"" << Px(x) << "\" y=\"" << Px(y)
          << "\" width=\"" << Px(width) << "\" height=\"" << Px(height) << "\"/></clipPath>\n"
          << "<g clip-path=\"url(#" << id << ")\">\n";
}

void CSvgCanvas::EndClip() { body_ << "</g>\n"; }

void CSvgCanvas::WriteTo(std::ostream& out) const {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Px(width_) << "\" height=\""
        << Px(height_) << "\" viewBox=\"0 0 " << Px(width_) << ' ' << Px(height_)
        << "\" font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\">\n"
        << body_.str() << "</svg>\n";
}
