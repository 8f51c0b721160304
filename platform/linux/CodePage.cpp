/*
 * Converts between UTF-16 and UTF-8 one code point at a time: each loop decodes a char32_t from
 * the input, then PutUtf8 or PutUtf16 encodes it into a COutput. Measuring and writing run the
 * same loop, so a size query and the later conversion of the same input agree. Arguments are
 * checked before any input is read, and failures leave through Fail, which sets the last error.
 */
#include "platform/CodePage.h"

#include <climits>
#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsUtf8CodePage(UINT codePage) { return codePage == CP_ACP || codePage == CP_UTF8; }

int Fail(DWORD code) {
    SetLastError(code);
    return 0;
}

// Counts what a conversion produces and writes it while there is room: a capacity of 0
// only counts.
template <class Unit>
class COutput {
public:
    COutput(Unit* units, int capacity) : units_(units), capacity_(capacity) {}

    // Counting goes on past the capacity, so Result can tell that the buffer was too small without
    // anything being written beyond it.
    void Put(Unit unit) {
        if (count_ < capacity_) units_[count_] = unit;
        ++count_;
    }
    // The status of the whole conversion: the count, or 0 with the last error set.
    int Result() const {
        // Checked first, so a result too long for an int reports overflow even when the buffer is
        // also too small.
        if (count_ > INT_MAX) return Fail(ERROR_ARITHMETIC_OVERFLOW);
        if (capacity_ != 0 && count_ > capacity_) return Fail(ERROR_INSUFFICIENT_BUFFER);
        return static_cast<int>(count_);
    }

private:
    Unit* units_;
    int64_t capacity_;
    // 64 bits, because a UTF-16 unit can become three UTF-8 bytes and the total can pass INT_MAX.
    int64_t count_ = 0;
};

// The result is at least 1: an empty terminated string converts to a single NUL and is not an
// error.
template <class Unit>
int64_t TerminatedLength(const Unit* text) {
    int64_t length = 0;
    while (text[length] != Unit{0}) ++length;
    return length + 1;  // the terminator is converted too
}

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// U+20AC takes the three-byte branch and gives E2 82 AC. The callers replace lone surrogates
// beforehand, so none is encoded here.
void PutUtf8(char32_t code, COutput<char>* out) {
    auto put = [out](char32_t byte) {
        out->Put(static_cast<char>(static_cast<unsigned char>(byte)));
    };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | (code >> 6));
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | (code >> 12));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | (code >> 18));
        put(0x80 | ((code >> 12) & 0x3F));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    }
}

void PutUtf16(char32_t code, COutput<WCHAR>* out) {
    if (code < 0x10000) {
        out->Put(static_cast<WCHAR>(code));
    } else {
        // U+1F600 leaves 0xF600: the top ten bits, 0x3D, give D83D and the low ten, 0x200, give
        // DE00.
        code -= 0x10000;
        out->Put(static_cast<WCHAR>(0xD800 | (code >> 10)));
        out->Put(static_cast<WCHAR>(0xDC00 | (code & 0x3FF)));
    }
}

// The sequence that a UTF-8 lead byte starts: its length and the range its second byte
// must lie in, which excludes overlong forms, surrogates and values above U+10FFFF.
struct Utf8Lead {
    int length;  // 0: the byte cannot start a sequence
    unsigned char secondLow;
    unsigned char secondHigh;
};

// E0 and ED must be tested before the general E1 to EF range, which would otherwise accept
// surrogates after ED. C0, C1 and F5 upwards fall through to length 0.
Utf8Lead LeadOf(unsigned char byte) {
    if (byte < 0x80) return {1, 0, 0};
    if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Decodes the sequence at text[*at], advancing past it; an invalid sequence gives no code
// and advances past its maximal subpart (at least one byte).
bool DecodeUtf8(const unsigned char* text, int64_t length, int64_t* at, char32_t* code) {
    const Utf8Lead lead = LeadOf(text[*at]);
    if (lead.length == 0) {
        ++*at;
        return false;
    }
    // The mask keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3 and 0x07 for 4.
    char32_t value = lead.length == 1 ? text[*at] : (text[*at] & (0x7Fu >> lead.length));
    int64_t next = *at + 1;
    for (int i = 1; i < lead.length; ++i, ++next) {
        const unsigned char low = i == 1 ? lead.secondLow : 0x80;
        const unsigned char high = i == 1 ? lead.secondHigh : 0xBF;
        // The offending byte is not consumed but tried again as a lead: E2 82 41 gives one failure
        // for E2 82, then the letter A. On failure *code is left untouched, which
        // MultiByteToWideChar relies on.
        if (next >= length || text[next] < low || text[next] > high) {
            *at = next;
            return false;
        }
        value = (value << 6) | (text[next] & 0x3Fu);
    }
    *at = next;
    *code = value;
    return true;
}

}  // namespace

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR multi,
                        int multiBytes, LPCSTR defaultChar, BOOL* usedDefaultChar) {
    if (!IsUtf8CodePage(codePage)) return Fail(ERROR_INVALID_PARAMETER);
    if ((flags & ~WC_ERR_INVALID_CHARS) != 0) return Fail(ERROR_INVALID_FLAGS);
    // A count of 0 is an error here, so callers must handle empty text themselves.
    if (wide == nullptr || wideCount == 0 || wideCount < -1 || multiBytes < 0 ||
        (multiBytes > 0 && multi == nullptr) || defaultChar != nullptr ||
        usedDefaultChar != nullptr)
        return Fail(ERROR_INVALID_PARAMETER);

    const int64_t length = wideCount == -1 ? TerminatedLength(wide) : wideCount;
    COutput<char> out(multi, multiBytes);
    for (int64_t i = 0; i < length; ++i) {
        char32_t code = wide[i];
        // The bound check comes before the read of the next unit; a high surrogate at the end of
        // the input counts as lone.
        if (IsHighSurrogate(code) && i + 1 < length && IsLowSurrogate(wide[i + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (wide[i + 1] - 0xDC00u);
            // Skips the low half, which would otherwise be seen again as a lone surrogate.
            ++i;
        } else if (IsHighSurrogate(code) || IsLowSurrogate(code)) {
            if ((flags & WC_ERR_INVALID_CHARS) != 0) return Fail(ERROR_NO_UNICODE_TRANSLATION);
            code = kReplacement;
        }
        PutUtf8(code, &out);
    }
    return out.Result();
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multi, int multiBytes, LPWSTR wide,
                        int wideCount) {
    if (!IsUtf8CodePage(codePage)) return Fail(ERROR_INVALID_PARAMETER);
    if ((flags & ~MB_ERR_INVALID_CHARS) != 0) return Fail(ERROR_INVALID_FLAGS);
    if (multi == nullptr || multiBytes == 0 || multiBytes < -1 || wideCount < 0 ||
        (wideCount > 0 && wide == nullptr))
        return Fail(ERROR_INVALID_PARAMETER);

    // Unsigned bytes are needed for the range tests, since plain char may be signed and make bytes
    // from 0x80 up negative.
    const auto* bytes = reinterpret_cast<const unsigned char*>(multi);
    const int64_t length = multiBytes == -1 ? TerminatedLength(bytes) : multiBytes;
    COutput<WCHAR> out(wide, wideCount);
    // The loop has no step of its own: DecodeUtf8 moves at by at least one byte even on failure,
    // so it ends.
    for (int64_t at = 0; at < length;) {
        // Preset so that a failed decode without the strict flag writes U+FFFD.
        char32_t code = kReplacement;
        // DecodeUtf8 must stay the first operand, because it has to run and advance whatever the
        // flags are.
        if (!DecodeUtf8(bytes, length, &at, &code) && (flags & MB_ERR_INVALID_CHARS) != 0)
            return Fail(ERROR_NO_UNICODE_TRANSLATION);
        PutUtf16(code, &out);
    }
    return out.Result();
}
