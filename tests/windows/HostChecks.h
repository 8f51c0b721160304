// What the Windows host prints and counts: one line a check, and the closing tally.
#pragma once

#include <windows.h>

#include <cstdio>

class CHostChecks {
public:
    bool Check(bool ok, const char* what) {
        std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
        std::fflush(stdout);
        ++(ok ? passed_ : failed_);
        return ok;
    }

    bool CheckHr(HRESULT expected, HRESULT actual, const char* what) {
        if (expected != actual)
            std::printf("     expected 0x%08lX, got 0x%08lX\n",
                        static_cast<unsigned long>(expected), static_cast<unsigned long>(actual));
        return Check(expected == actual, what);
    }

    // Exit status: zero only when some check ran and none failed.
    int Finish() const {
        std::printf("%d passed, %d failed\n", passed_, failed_);
        return failed_ == 0 && passed_ > 0 ? 0 : 1;
    }

private:
    int passed_ = 0;
    int failed_ = 0;
};

// Holds one reference and releases it; the host keeps to the system's COM and nothing more.
template <class I>
class CRef {
public:
    CRef() = default;
    CRef(const CRef&) = delete;
    CRef& operator=(const CRef&) = delete;
    ~CRef() { Reset(); }

    I* Get() const { return p_; }
    I* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void** Out() { return reinterpret_cast<void**>(Slot()); }
    I** Slot() {
        Reset();
        return &p_;
    }
    void Reset() {
        if (p_ != nullptr) p_->Release();
        p_ = nullptr;
    }

private:
    I* p_ = nullptr;
};
