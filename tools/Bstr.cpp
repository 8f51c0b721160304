/*
 * Decodes UTF-8 into UTF-16 and, for CBstr, copies the result into a string allocated by
 * SysAllocStringLen. Malformed input does not stop the conversion.
 */
#include "tools/Bstr.h"

#include <limits>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Length of the sequence a lead byte starts and the bits it carries; 0 when invalid.
int SequenceLength(unsigned char lead, char32_t* bits) {
    if (lead < 0x80) { *bits = lead; return 1; }
    // Lead bytes 0xC0 and 0xC1 could only begin overlong forms of ASCII, so the two-byte range
    // starts at 0xC2.
    if (lead >= 0xC2 && lead < 0xE0) { *bits = lead & 0x1Fu; return 2; }
    if (lead >= 0xE0 && lead < 0xF0) { *bits = lead & 0x0Fu; return 3; }
    if (lead >= 0xF0 && lead < 0xF5) { *bits = lead & 0x07u; return 4; }
    return 0;
}

}  // namespace

std::u16string Utf16FromUtf8(std::string_view utf8) {
    std::u16string text;
    for (size_t i = 0; i < utf8.size();) {
        char32_t code = 0;
        const int length = SequenceLength(static_cast<unsigned char>(utf8[i]), &code);
        // Tested before the following bytes are read, so a sequence cut off by the end of the view
        // is not read past it.
        bool valid = length > 0 && i + static_cast<size_t>(length) <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0u) == 0x80u;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= kSmallest[length] && code <= 0x10FFFF &&
                !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            text += kReplacement;
            // Only one byte is skipped, so what follows a broken lead byte is still decoded: C3 41
            // gives U+FFFD and then "A".
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            // U+1F600 less 0x10000 is 0xF600, which splits into 0x3D and 0x200 and gives the pair
            // D83D DE00.
            text += static_cast<char16_t>(0xD800 + (code >> 10));
            text += static_cast<char16_t>(0xDC00 + (code & 0x3FFu));
        } else {
            text += static_cast<char16_t>(code);
        }
        i += static_cast<size_t>(length);
    }
    return text;
}

CBstr::CBstr(std::string_view utf8) {
    const std::u16string text = Utf16FromUtf8(utf8);
    // The length has to fit a UINT; a text that is too long leaves a null BSTR, so Get() can
    // return null.
    text_ = text.size() > std::numeric_limits<UINT>::max() / 4
                ? nullptr
                : SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}
