// A BSTR owned for the length of a call, made from a UTF-8 string.
#pragma once

#include "DADuvovo.h"

#include <string>
#include <string_view>

class CBstr {
public:
    explicit CBstr(std::string_view utf8);
    ~CBstr() { SysFreeString(text_); }
    CBstr(const CBstr&) = delete;
    CBstr& operator=(const CBstr&) = delete;

    BSTR Get() const { return text_; }

private:
    BSTR text_;
};

// UTF-8 to UTF-16; each byte that starts no valid sequence becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view utf8);
