// A value with a critical section of its own: each read and write is atomic, a test
// followed by a change is two steps. Its lock is always taken innermost.
#pragma once

#include "platform/AtlCom.h"

template <class T>
class CSafeType {
public:
    explicit CSafeType(T value = T{}) : value_(value) { section_.Init(); }
    virtual ~CSafeType() = default;
    CSafeType(const CSafeType&) = delete;
    CSafeType& operator=(const CSafeType&) = delete;

    T Get() const {
        CComCritSecLock<CComCriticalSection> lock(section_);
        return value_;
    }
    // Returns the value stored.
    T Set(T value) {
        CComCritSecLock<CComCriticalSection> lock(section_);
        value_ = value;
        return value_;
    }
    bool Is(T value) const {
        CComCritSecLock<CComCriticalSection> lock(section_);
        return value_ == value;
    }
    bool IsNot(T value) const { return !Is(value); }

private:
    mutable CComCriticalSection section_;
    T value_;
};
