/*
 * Turns a file's bytes into an XML document, letting the parser see only text that the shape scan
 * has accepted. ParseXmlSafely refuses blank files and NUL bytes, normalises line ends, scans,
 * pads and then parses under the "C" locale. The order matters: line numbers count "\n" only, and
 * the scan's verdict holds only for the text and locale it assumed.
 */
#include "route/SafeXmlParse.h"

#include "platform/ClassicThreadLocale.h"

#include <algorithm>

namespace {

// A parser misled about a multibyte character reads up to three bytes on; the scan refuses
// such text, and the padding keeps any such read inside the buffer all the same.
constexpr size_t kPadding = 8;

int LineAt(std::string_view text, size_t offset) {
    const auto lineEnds =
        std::count(text.begin(), text.begin() + std::min(offset, text.size()), '\n');
    return static_cast<int>(std::min<std::ptrdiff_t>(lineEnds, INT32_MAX - 1)) + 1;
}

std::string VerdictText(XmlVerdict verdict, const XmlLimits& limits) {
    switch (verdict) {
    case XmlVerdict::TooDeep:
        return "elements nested deeper than " + std::to_string(limits.depth) + " levels";
    case XmlVerdict::TooManyAttributes:
        return "an element with more than " + std::to_string(limits.attributes) + " attributes";
    case XmlVerdict::TooManyElements:
        return "more than " + std::to_string(limits.elements) + " elements";
    case XmlVerdict::TooManyAttributesInAll:
        return "more than " + std::to_string(limits.totalAttributes) + " attributes";
    case XmlVerdict::Ambiguous:
        return "a multibyte character or character reference that is cut short or invalid";
    case XmlVerdict::Malformed:
    case XmlVerdict::Accepted:
        break;
    }
    return "not well-formed XML";
}

// Empty text counts as blank too, as does a file holding just a UTF-8 byte-order mark.
bool IsBlank(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

// In place: the text never grows.
bool NormaliseLineEnds(std::string* text) {
    // Tested before anything is rewritten, so on failure the text is unchanged and offsets into it
    // still hold.
    if (text->find('\0') != std::string::npos) return false;
    size_t to = 0;
    for (size_t from = 0; from < text->size(); ++from) {
        const char c = (*text)[from];
        (*text)[to++] = c == '\r' ? '\n' : c;
        // Skips the "\n" of a pair already written as one: "a\r\nb" becomes the three characters
        // "a\nb".
        if (c == '\r' && from + 1 < text->size() && (*text)[from + 1] == '\n') ++from;
    }
    text->resize(to);
    return true;
}

}  // namespace

std::optional<std::string> XmlTextOf(std::string_view fileBytes) {
    std::string text(fileBytes);
    if (!NormaliseLineEnds(&text)) return std::nullopt;
    return text;
}

bool CheckXmlShape(std::string_view text, const XmlLimits& limits, RouteFileProblem* problem) {
    const XmlShape shape = ScanXmlShape(text, limits);
    if (shape.verdict == XmlVerdict::Accepted) return true;
    std::string what = VerdictText(shape.verdict, limits);
    // A scan that stopped at the very end ran out of text, which points to a truncated file rather
    // than bad markup.
    if (shape.verdict == XmlVerdict::Malformed && shape.stoppedAt >= text.size())
        what += " (cut short)";
    return ReportProblem(problem, LineAt(text, shape.stoppedAt), std::move(what));
}

// "Error reading end tag." as "error reading end tag".
std::string ParserErrorText(const TiXmlDocument& document) {
    if (document.ErrorId() == TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY) return "no XML element";
    std::string description = document.ErrorDesc();
    if (!description.empty() && description.back() == '.') description.pop_back();
    if (!description.empty() && description[0] >= 'A' && description[0] <= 'Z')
        description[0] = static_cast<char>(description[0] - 'A' + 'a');
    return "not well-formed XML (" + description + ")";
}

bool ParseXmlSafely(std::string fileBytes, TiXmlDocument* document, RouteFileProblem* problem) {
    if (IsBlank(fileBytes)) return ReportProblem(problem, 0, "the file is empty");
    // Found while fileBytes still holds the data; the next line moves it away.
    const size_t nul = fileBytes.find('\0');
    std::string text = std::move(fileBytes);
    if (!NormaliseLineEnds(&text))
        return ReportProblem(problem, LineAt(text, nul), "a NUL byte, which no text file holds");
    if (!CheckXmlShape(text, XmlLimits{}, problem)) return false;
    // Added after the scan, which thus judges the file's own text alone. The parser takes a C
    // string and so ends at the first of these NULs.
    text.append(kPadding, '\0');
    // The parser classifies characters by the thread's locale; the scan assumed "C".
    const CClassicThreadLocale classic;
    // Without that locale the parser could classify characters differently from the scan, so
    // nothing is parsed.
    if (!classic.Active()) return ReportProblem(problem, 0, "the \"C\" locale is not available");
    document->Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    if (!document->Error()) return true;
    // A row of 0 or less means the parser gave no position, and 0 is how a problem says it has no
    // line.
    return ReportProblem(problem, document->ErrorRow() > 0 ? document->ErrorRow() : 0,
                         ParserErrorText(*document));
}
