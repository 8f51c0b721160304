// Locale objects of the C runtime, for text that must read the same whatever locale the host
// has made global: the runtime's locale handles and conversions under a given locale, with
// their Windows C runtime names, and a scope that gives one thread the "C" locale.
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

// Makes the "C" locale the calling thread's locale for its lifetime, then restores the
// thread's previous one; other threads and the process locale are not affected.
class CClassicThreadLocale {
public:
    CClassicThreadLocale();
    ~CClassicThreadLocale();
    CClassicThreadLocale(const CClassicThreadLocale&) = delete;
    CClassicThreadLocale& operator=(const CClassicThreadLocale&) = delete;

    // False when the runtime could not make the "C" locale: nothing was changed.
    bool Active() const { return active_; }

private:
    bool active_ = false;
    void* previous_ = nullptr;
};
