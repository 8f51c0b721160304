#include "platform/CrtLocale.h"
#include "platform/ClassicThreadLocale.h"

#include <cstdlib>
#include <locale.h>

// A _locale_t is the runtime's locale_t in disguise.

namespace {

locale_t Native(_locale_t locale) { return reinterpret_cast<locale_t>(locale); }

int NativeMask(int category) {
    switch (category) {
    case LC_ALL:
        return LC_ALL_MASK;
    case LC_COLLATE:
        return LC_COLLATE_MASK;
    case LC_CTYPE:
        return LC_CTYPE_MASK;
    case LC_MONETARY:
        return LC_MONETARY_MASK;
    case LC_NUMERIC:
        return LC_NUMERIC_MASK;
    case LC_TIME:
        return LC_TIME_MASK;
    default:
        return 0;
    }
}

locale_t Classic() {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
    return classic;
}

}  // namespace

_locale_t _create_locale(int category, const char* locale) {
    const int mask = NativeMask(category);
    if (mask == 0 || locale == nullptr) return nullptr;
    return reinterpret_cast<_locale_t>(newlocale(mask, locale, locale_t{}));
}

void _free_locale(_locale_t locale) {
    if (locale != nullptr) freelocale(Native(locale));
}

double _strtod_l(const char* text, char** end, _locale_t locale) {
    // As on Windows, no locale means the thread's current one.
    return locale != nullptr ? strtod_l(text, end, Native(locale)) : std::strtod(text, end);
}

CClassicThreadLocale::CClassicThreadLocale() {
    if (Classic() == locale_t{}) return;
    previous_ = uselocale(Classic());
    active_ = previous_ != nullptr;
}

CClassicThreadLocale::~CClassicThreadLocale() {
    if (active_) uselocale(static_cast<locale_t>(previous_));
}
