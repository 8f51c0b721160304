// A BSTR owned by a scope, as the object model's string class.
#pragma once

#include "platform/Automation.h"
#include "platform/Utf8Text.h"

#include <limits>
#include <string_view>
#include <utility>

class CComBSTR {
public:
    CComBSTR() = default;
    // Null when the string cannot be allocated.
    explicit CComBSTR(OleStringView text)
        : text_(text.size() > std::numeric_limits<UINT>::max() / sizeof(OLECHAR)
                    ? nullptr
                    : SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    static CComBSTR FromUtf8(std::string_view utf8) { return CComBSTR(Utf16FromUtf8(utf8)); }

    ~CComBSTR() { SysFreeString(text_); }
    CComBSTR(CComBSTR&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
    CComBSTR& operator=(CComBSTR&& other) noexcept {
        std::swap(text_, other.text_);
        return *this;
    }
    CComBSTR(const CComBSTR&) = delete;
    CComBSTR& operator=(const CComBSTR&) = delete;

    BSTR Get() const { return text_; }
    operator BSTR() const { return text_; }
    BSTR Detach() { return std::exchange(text_, nullptr); }

private:
    BSTR text_ = nullptr;
};
