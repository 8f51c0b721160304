#include "route/SafeXmlParse.h"

#include "route/CLocale.h"
#include "route/XmlShapeScan.h"

namespace {

// A parser misled about a multibyte character reads up to three bytes on; the scan refuses
// such text, and the padding keeps any such read inside the buffer all the same.
constexpr size_t kPadding = 8;

}  // namespace

std::optional<std::string> XmlTextOf(std::string_view fileBytes) {
    if (fileBytes.find('\0') != std::string_view::npos) return std::nullopt;
    std::string text;
    text.reserve(fileBytes.size() + kPadding);
    for (size_t i = 0; i < fileBytes.size(); ++i) {
        if (fileBytes[i] != '\r') {
            text += fileBytes[i];
            continue;
        }
        text += '\n';
        if (i + 1 < fileBytes.size() && fileBytes[i + 1] == '\n') ++i;
    }
    return text;
}

bool ParseXmlSafely(std::string_view fileBytes, TiXmlDocument* document) {
    std::optional<std::string> text = XmlTextOf(fileBytes);
    if (!text || ScanXmlShape(*text, CXmlLimits{}).verdict != XmlVerdict::Accepted) return false;
    text->append(kPadding, '\0');
    // The parser classifies characters by the thread's locale; the scan assumed "C".
    const CThreadClassicLocale classic;
    if (!classic.Active()) return false;
    document->Parse(text->c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    return !document->Error();
}
