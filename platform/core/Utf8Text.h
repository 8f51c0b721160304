// Conversions between UTF-8 and UTF-16 text, for narrow paths, arguments and files. Ours,
// over the code-page conversion.
#pragma once

#include "platform/CodePage.h"
#include "platform/OleString.h"

#include <limits>
#include <string>
#include <string_view>

// UTF-8 to UTF-16. Each maximal invalid subsequence becomes U+FFFD, or, when `strict`,
// fails the whole conversion (false, *text empty).
inline bool Utf16FromUtf8(std::string_view utf8, OleString* text, bool strict = false) {
    text->clear();
    if (utf8.empty()) return true;
    if (utf8.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
    const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
    const int bytes = static_cast<int>(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), bytes, nullptr, 0);
    if (units <= 0) return false;
    text->resize(static_cast<size_t>(units));
    MultiByteToWideChar(CP_UTF8, flags, utf8.data(), bytes, text->data(), units);
    return true;
}

// Empty when the text is too long for the conversion's int counts.
inline OleString Utf16FromUtf8(std::string_view utf8) {
    OleString text;
    Utf16FromUtf8(utf8, &text);
    return text;
}

// UTF-16 to UTF-8. Each lone surrogate becomes U+FFFD, or, when `strict`, fails the whole
// conversion (false, *utf8 empty).
inline bool Utf8FromUtf16(OleStringView text, std::string* utf8, bool strict = false) {
    utf8->clear();
    if (text.empty()) return true;
    if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
    const DWORD flags = strict ? WC_ERR_INVALID_CHARS : 0;
    const int units = static_cast<int>(text.size());
    const int bytes =
        WideCharToMultiByte(CP_UTF8, flags, text.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return false;
    utf8->resize(static_cast<size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, flags, text.data(), units, utf8->data(), bytes, nullptr, nullptr);
    return true;
}

inline std::string Utf8FromUtf16(OleStringView text) {
    std::string utf8;
    Utf8FromUtf16(text, &utf8);
    return utf8;
}
