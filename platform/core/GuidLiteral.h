// GUID constants written in their registry text form and parsed at compile time, so each
// identifier appears exactly once, as people read it. Ours: Windows spells them as
// initialisers.
#pragma once

#include "platform/Guid.h"

#include <stdexcept>

namespace guid_text {

constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads `digits` hex digits at text[at]; false on a non-hex character.
template <class Char>
constexpr bool ReadHex(const Char* text, int at, int digits, uint32_t& value) {
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const Char c = text[at + i];
        const int d = (c >= 0 && c < 128) ? HexDigit(static_cast<char>(c)) : -1;
        if (d < 0) return false;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    return true;
}

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (38 characters).
template <class Char>
constexpr bool Parse(const Char* text, GUID& out) {
    if (text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-' ||
        text[37] != '}')
        return false;
    uint32_t v = 0;
    if (!ReadHex(text, 1, 8, v)) return false;
    out.Data1 = v;
    if (!ReadHex(text, 10, 4, v)) return false;
    out.Data2 = static_cast<uint16_t>(v);
    if (!ReadHex(text, 15, 4, v)) return false;
    out.Data3 = static_cast<uint16_t>(v);
    constexpr int kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, kByteAt[i], 2, v)) return false;
        out.Data4[i] = static_cast<uint8_t>(v);
    }
    return true;
}

}  // namespace guid_text

// A GUID from its brace text form; a malformed literal fails to compile.
consteval GUID MakeGuid(const char (&text)[39]) {
    GUID g{};
    if (!guid_text::Parse(text, g)) throw std::invalid_argument("malformed GUID literal");
    return g;
}
