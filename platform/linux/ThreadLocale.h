// The calling thread's locale, with the Win32 names. Each thread starts with the user's
// default locale (LOCALE_USER_DEFAULT, platform/Automation.h); nothing here formats by it,
// so it is only kept and reported.
#pragma once

#include "platform/LastError.h"

LCID GetThreadLocale();
// FALSE with ERROR_INVALID_PARAMETER for locale 0.
BOOL SetThreadLocale(LCID locale);
