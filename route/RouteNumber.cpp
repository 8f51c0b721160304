#include "route/RouteNumber.h"

#include "platform/CrtLocale.h"

#include <algorithm>
#include <charconv>
#include <clocale>

namespace {

_locale_t ClassicLocale() {
    static const _locale_t classic = _create_locale(LC_ALL, "C");
    return classic;
}

// The longest valid prefix, and in *rest what follows it.
std::optional<double> ParsePrefix(const char* text, std::string* rest) {
    if (text == nullptr || ClassicLocale() == nullptr) return std::nullopt;
    // "%f" writes one separator, so where both a comma and a dot appear the first ends the
    // number either way.
    std::string dotted(text);
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    char* end = nullptr;
    const double value = _strtod_l(dotted.c_str(), &end, ClassicLocale());
    if (end == dotted.c_str()) return std::nullopt;
    if (rest != nullptr) *rest = end;
    return value;
}

}  // namespace

std::string FormatRouteNumber(double value) {
    // The largest double has 309 integer digits; with the sign, the point and six decimals
    // everything fits.
    char text[330];
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

std::optional<double> ParseRouteNumber(const char* text) { return ParsePrefix(text, nullptr); }

std::optional<double> ParseWholeRouteNumber(const char* text) {
    std::string rest;
    const std::optional<double> value = ParsePrefix(text, &rest);
    if (!value || rest.find_first_not_of(" \t\n\r") != std::string::npos) return std::nullopt;
    return value;
}
