/*
 * Holds the locale in thread-local storage, so reading and setting it need no lock.
 */
#include "platform/ThreadLocale.h"

#include "platform/Automation.h"

namespace {

thread_local LCID tLocale = LOCALE_USER_DEFAULT;

}  // namespace

LCID GetThreadLocale() { return tLocale; }

BOOL SetThreadLocale(LCID locale) {
    // Refusing zero leaves the earlier locale set.
    if (locale == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    tLocale = locale;
    return TRUE;
}
