// Locale objects of the C runtime, for text that must read the same whatever locale the host
// has made global: the runtime's locale handles and conversions under a given locale, with
// their Windows C runtime names.
#pragma once

#include <clocale>

struct CrtLocale;
using _locale_t = CrtLocale*;

// A locale for the categories of `category` (LC_ALL, LC_NUMERIC, ...) named `locale`; null
// when the runtime knows no such locale. Freed with _free_locale.
_locale_t _create_locale(int category, const char* locale);
void _free_locale(_locale_t locale);

// strtod under the given locale: leading blanks skipped, the longest valid prefix
// converted, *end (when end is not null) set past it, or to text when there is no number.
double _strtod_l(const char* text, char** end, _locale_t locale);
