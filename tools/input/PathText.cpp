/*
 * Converts a path to UTF-16 strictly, and separately makes a path printable for messages.
 */
#include "tools/input/PathText.h"

#include "platform/CodePage.h"

#include <climits>
#include <cstdio>

std::optional<std::u16string> ExactUtf16(const std::string& path) {
    // The conversion takes its length as an int, so longer paths are refused before the cast.
    if (path.empty() || path.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    const int bytes = static_cast<int>(path.size());
    // The first call only counts the UTF-16 units; the second fills a buffer of that size.
    const int units =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), bytes, nullptr, 0);
    if (units <= 0) return std::nullopt;
    std::u16string wide(static_cast<size_t>(units), u'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), bytes, wide.data(),
                            units) != units)
        return std::nullopt;
    return wide;
}

std::string Printable(const std::string& path) {
    std::string text;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            char escaped[8];
            // A newline becomes the four characters \x0A.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return text;
}
