// A value with a critical section of its own: each read and write is atomic, a test
// followed by a change is two steps (SetIf makes them one). Its lock is always taken
// innermost.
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
    // Stores value when test(current value) holds, in one locked step; returns whether it
    // did. For a change of state that must not overwrite a change made meanwhile.
    template <class Test>
    bool SetIf(Test test, T value) {
        CComCritSecLock<CComCriticalSection> lock(section_);
        if (!test(value_)) return false;
        value_ = value;
        return true;
    }

protected:
    // Runs change(value) under the lock and returns its result: for a derived type whose
    // own fields change together with the value.
    template <class Change>
    auto Locked(Change change) {
        CComCritSecLock<CComCriticalSection> lock(section_);
        return change(value_);
    }

private:
    mutable CComCriticalSection section_;
    T value_;
};
