// The "C" locale, for text that must read and print the same whatever locale the host has
// made global. The process locale is never changed.
#pragma once

#include <locale.h>

// The shared "C" locale object; null only if the C library cannot make one.
locale_t ClassicLocale();

// Makes the "C" locale the calling thread's locale for its lifetime, then restores the
// thread's previous one. Other threads are not affected.
class CThreadClassicLocale {
public:
    CThreadClassicLocale();
    ~CThreadClassicLocale();
    CThreadClassicLocale(const CThreadClassicLocale&) = delete;
    CThreadClassicLocale& operator=(const CThreadClassicLocale&) = delete;

    bool Active() const { return previous_ != locale_t{}; }

private:
    locale_t previous_;
};
