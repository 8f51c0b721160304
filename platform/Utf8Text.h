// UTF-8 text as UTF-16, for making strings from narrow paths and arguments. Ours, over the
// code-page conversion.
#pragma once

#include "platform/CodePage.h"

#include <limits>
#include <string>
#include <string_view>

// UTF-8 to UTF-16; each maximal invalid subsequence becomes U+FFFD. Empty when the text is
// too long for the conversion's int counts.
inline std::u16string Utf16FromUtf8(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return {};
    const int bytes = static_cast<int>(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, nullptr, 0);
    std::u16string text(static_cast<size_t>(units > 0 ? units : 0), u'\0');
    if (units > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, text.data(), units);
    return text;
}
