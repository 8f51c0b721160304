// Numbers in route files: written in the "%f" form with a dot, read in the "C" locale with a
// comma also taken as the decimal separator, so files written under a comma locale read right.
#pragma once

#include <optional>
#include <string>

// Fixed notation with six decimals ("114.000000", "-0.500000", "nan", "inf").
std::string FormatRouteNumber(double value);

// Leading blanks are skipped and the longest valid prefix is converted, as strtod does in the
// "C" locale. Nothing when text is null or holds no number.
std::optional<double> ParseRouteNumber(const char* text);

// As ParseRouteNumber, but nothing unless the number is all the text holds (blanks
// around it aside), for files that refuse "12 km" rather than read 12.
std::optional<double> ParseWholeRouteNumber(const char* text);
