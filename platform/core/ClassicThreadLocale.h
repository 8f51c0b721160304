// A scope that gives one thread the "C" locale, for a parser that classifies characters by
// the thread's locale. Ours: a Windows build makes it of _configthreadlocale and setlocale.
#pragma once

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
