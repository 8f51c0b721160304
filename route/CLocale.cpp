/*
 * Lends the calling thread one shared locale, created on first use; if creation failed, the
 * destructor restores nothing.
 */
#include "route/CLocale.h"

locale_t ClassicLocale() {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
    return classic;
}

CThreadClassicLocale::CThreadClassicLocale()
    : previous_(ClassicLocale() != locale_t{} ? uselocale(ClassicLocale()) : locale_t{}) {}

CThreadClassicLocale::~CThreadClassicLocale() {
    if (Active()) uselocale(previous_);
}
