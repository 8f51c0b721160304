#include "tools/TextFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// The integer path for the common case, which the tracks' millions of numbers take. The
// scaled value is off the exact product by at most 1.2e-4 (below 1e12), so a fraction at
// least 1e-3 away from one half rounds as the exact decimal value does; anything closer to
// a tie, and anything larger, goes the exact way.
bool AppendFixedQuickly(std::string& out, double value, int decimals) {
    if (decimals < 0 || decimals >= static_cast<int>(std::size(kPowersOfTen))) return false;
    const double scaled = value * kPowersOfTen[decimals];
    if (!(std::fabs(scaled) < 1e12)) return false;
    const double fraction = std::fabs(scaled - std::trunc(scaled));
    if (std::fabs(fraction - 0.5) < 1e-3) return false;
    const long long units = std::llround(scaled);
    if (units < 0) out += '-';  // a value that rounds to zero prints without a sign
    // Leading zeros give at least one digit before the point: 5 with 3 decimals is 0.005.
    std::array<char, 32> digits;
    digits.fill('0');
    char* const first = digits.data() + 10;
    char* const end = std::to_chars(first, digits.data() + digits.size(), units < 0 ? -units : units).ptr;
    const char* begin = std::min<const char*>(first, end - decimals - 1);
    const auto whole = static_cast<size_t>(end - decimals - begin);
    out.append(begin, whole);
    if (decimals > 0) {
        out += '.';
        out.append(begin + whole, static_cast<size_t>(decimals));
    }
    return true;
}

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "inf" : "-inf";
        return;
    }
    if (AppendFixedQuickly(out, value, decimals)) return;
    // -0.0 and values that round to zero print without a sign.
    const double scale = std::pow(10.0, decimals);
    if (std::round(value * scale) == 0) value = 0;
    std::array<char, 400> text;  // enough for any finite double in fixed notation
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::fixed, decimals);
    out.append(text.data(), result.ptr);
}

std::string Fixed(double value, int decimals) {
    std::string text;
    AppendFixed(text, value, decimals);
    return text;
}

std::string Trimmed(double value, int decimals) {
    std::string text = Fixed(value, decimals);
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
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
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string JsonQuoted(std::string_view text) {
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
