#include "tools/output/TextFormat.h"

#include "platform/Utf8Text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr uint32_t kPowersOfTenU32[] = {1,      10,      100,      1000,      10000,
                                        100000, 1000000, 10000000, 100000000, 1000000000};
static_assert(std::size(kPowersOfTenU32) == std::size(kPowersOfTen));

// Writes exactly `count` digits of value (below 10^count) backwards from end, zeros in
// front, two a step.
inline void PutDigits(char* end, uint32_t value, int count) {
    for (; count >= 2; count -= 2) {
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (count == 1) end[-1] = static_cast<char>('0' + value);
}

template <class Unsigned>
int DigitCount(Unsigned value) {
    int digits = 1;
    for (; value >= 100; value /= 100) digits += 2;
    return value >= 10 ? digits + 1 : digits;
}

// The integer path for the common case, which the tracks' millions of numbers take. The
// scaled value is off the exact product by at most 1.2e-4 (below 1e12), so a fraction at
// least 1e-3 away from one half rounds as the exact decimal value does; anything closer to
// a tie, and anything larger, goes the exact way (null is returned).
//
// The whole and the decimal digits are written apart: two short chains of divisions by
// constants, which the processor runs side by side, rather than one long one.
template <int Decimals>
char* FormatFixedQuickly(char* out, double value) {
    constexpr uint32_t kScale = kPowersOfTenU32[Decimals];
    const double scaled = value * kPowersOfTen[Decimals];
    const double magnitude = std::fabs(scaled);
    if (!(magnitude < 1e12)) return nullptr;
    // Truncating is exact here, and so is the fraction left (magnitude < 2^40).
    const auto truncated = static_cast<uint64_t>(magnitude);
    const double fraction = magnitude - static_cast<double>(truncated);
    if (std::fabs(fraction - 0.5) < 1e-3) return nullptr;
    const uint64_t units = truncated + (fraction > 0.5 ? 1 : 0);
    // A value that rounds to zero prints without a sign.
    if (scaled < 0 && units != 0) *out++ = '-';
    const uint64_t whole = units / kScale;
    // Written in place, from the last digit: the whole part's length is known first.
    const int wholeDigits = DigitCount(whole);
    char* const point = out + wholeDigits;
    if (whole <= UINT32_MAX)
        PutDigits(point, static_cast<uint32_t>(whole), wholeDigits);
    else
        std::to_chars(out, point, whole);
    if constexpr (Decimals == 0) {
        return point;
    } else {
        *point = '.';
        PutDigits(point + 1 + Decimals, static_cast<uint32_t>(units % kScale), Decimals);
        return point + 1 + Decimals;
    }
}

char* FormatFixedQuickly(char* out, double value, int decimals) {
    switch (decimals) {
    case 0:
        return FormatFixedQuickly<0>(out, value);
    case 1:
        return FormatFixedQuickly<1>(out, value);
    case 2:
        return FormatFixedQuickly<2>(out, value);
    case 3:
        return FormatFixedQuickly<3>(out, value);
    case 4:
        return FormatFixedQuickly<4>(out, value);
    case 5:
        return FormatFixedQuickly<5>(out, value);
    case 6:
        return FormatFixedQuickly<6>(out, value);
    case 7:
        return FormatFixedQuickly<7>(out, value);
    case 8:
        return FormatFixedQuickly<8>(out, value);
    case 9:
        return FormatFixedQuickly<9>(out, value);
    default:
        return nullptr;
    }
}

// The texts a thread made last, in a small table indexed by a hash of the value's bits and
// the decimals. Equal bits print equal texts, so a match is exact; a text too long for an
// entry is not kept.
class CRecentTexts {
public:
    char* Format(char* out, double value, int decimals) {
        const auto bits = std::bit_cast<uint64_t>(value);
        const uint64_t hash = (bits ^ static_cast<uint64_t>(decimals)) * 0x9e3779b97f4a7c15u;
        Entry& entry = entries_[hash >> kShift];
        if (entry.size != 0 && entry.bits == bits && entry.decimals == decimals) {
            std::memcpy(out, entry.text, sizeof entry.text);
            return out + entry.size;
        }
        char* const end = FormatFixed(out, value, decimals);
        const auto size = static_cast<size_t>(end - out);
        if (size <= sizeof entry.text) {
            entry.bits = bits;
            entry.decimals = decimals;
            entry.size = static_cast<uint8_t>(size);
            std::memcpy(entry.text, out, sizeof entry.text);  // within out's room; one fixed move
        }
        return end;
    }

private:
    static constexpr int kBits = 7;
    static constexpr int kShift = 64 - kBits;
    struct Entry {
        uint64_t bits = 0;
        int decimals = 0;
        uint8_t size = 0;  // 0: empty
        char text[24] = {};
    };
    std::array<Entry, size_t{1} << kBits> entries_{};
};

// The library is linked into programs only, so the table can sit in their static TLS,
// reached with one load rather than a call.
[[gnu::tls_model("initial-exec")]] constinit thread_local CRecentTexts recentTexts;

char* TrimZeros(char* end, double value, int decimals) {
    if (decimals <= 0 || !std::isfinite(value)) return end;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    return end;
}

}  // namespace

char* FormatFixed(char* out, double value, int decimals) {
    if (std::isnan(value)) return std::copy_n("nan", 3, out);
    if (std::isinf(value))
        return value > 0 ? std::copy_n("inf", 3, out) : std::copy_n("-inf", 4, out);
    if (char* end = FormatFixedQuickly(out, value, decimals)) return end;
    // -0.0 and values that round to zero print without a sign.
    const double scale = std::pow(10.0, decimals);
    if (std::round(value * scale) == 0) value = 0;
    return std::to_chars(out, out + kFixedRoom, value, std::chars_format::fixed, decimals).ptr;
}

char* FormatTrimmed(char* out, double value, int decimals) {
    return TrimZeros(FormatFixed(out, value, decimals), value, decimals);
}

char* FormatFixedRecalled(char* out, double value, int decimals) {
    return recentTexts.Format(out, value, decimals);
}

char* FormatTrimmedRecalled(char* out, double value, int decimals) {
    return TrimZeros(recentTexts.Format(out, value, decimals), value, decimals);
}

void CTextRow::PutInteger(long long value) { end_ = std::to_chars(end_, end_ + 24, value).ptr; }

std::string Fixed(double value, int decimals) {
    char text[kFixedRoom];
    return std::string(text, FormatFixed(text, value, decimals));
}

std::string Trimmed(double value, int decimals) {
    char text[kFixedRoom];
    return std::string(text, FormatTrimmed(text, value, decimals));
}

std::string Counted(long long count, std::string_view noun) {
    std::string text = std::to_string(count) + ' ' + std::string(noun);
    if (count != 1) text += 's';
    return text;
}

std::string XmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string JsonQuoted(std::string_view text) {
    // JSON is UTF-8; a name or path of other bytes gets U+FFFD for each invalid sequence.
    std::string valid;
    const auto beyondAscii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    if (std::any_of(text.begin(), text.end(), beyondAscii)) {
        valid = Utf8FromUtf16(Utf16FromUtf8(text));
        text = valid;
    }
    std::string quoted = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            quoted += escape;
        } else {
            quoted += c;  // UTF-8 passes through as it is
        }
    }
    return quoted + "\"";
}

std::string FileStem(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // A leading dot (".hidden") is part of the name, not an extension.
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

std::string LowerExtension(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return "";
    std::string extension(name.substr(dot));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}
