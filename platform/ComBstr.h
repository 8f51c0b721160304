// A BSTR owned by a scope, and UTF-8 to UTF-16 conversion for making one from a narrow path.
#pragma once

#include "platform/Automation.h"
#include "platform/CodePage.h"

#include <limits>
#include <string>
#include <string_view>
#include <utility>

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

// Sole owner of one BSTR: moves hand it over and copies are disabled, so it is freed once.
class CComBSTR {
public:
    CComBSTR() = default;
    // Null when the string cannot be allocated.
    explicit CComBSTR(std::u16string_view text)
        : text_(text.size() > std::numeric_limits<UINT>::max() / sizeof(OLECHAR)
                    ? nullptr
                    : SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    static CComBSTR FromUtf8(std::string_view utf8) { return CComBSTR(Utf16FromUtf8(utf8)); }

    ~CComBSTR() { SysFreeString(text_); }
    CComBSTR(CComBSTR&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
    // The swap leaves the old string with other, whose destructor frees it; self-assignment
    // changes nothing.
    CComBSTR& operator=(CComBSTR&& other) noexcept {
        std::swap(text_, other.text_);
        return *this;
    }
    CComBSTR(const CComBSTR&) = delete;
    CComBSTR& operator=(const CComBSTR&) = delete;

    BSTR Get() const { return text_; }
    // Only lends the pointer, which stays valid while this object holds the string.
    operator BSTR() const { return text_; }
    // The caller takes ownership and must free the string with SysFreeString.
    BSTR Detach() { return std::exchange(text_, nullptr); }

private:
    BSTR text_ = nullptr;
};
