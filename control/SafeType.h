// A value with a critical section of its own: each read and write is atomic, a test
// followed by a change is two steps (SetIf makes them one). Its lock is always taken
// innermost.
//
// Changes are made under the lock; reads take none. The value lives on a cache line of its
// own, stored only when it changes: a thread that polls it (a host asking the state every
// frame) then keeps its copy while another thread takes the lock to test it.
#pragma once

#include "platform/AtlCom.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <type_traits>

template <class T>
class CSafeType {
public:
    explicit CSafeType(T value = T{}) : value_(value) { section_.Init(); }
    virtual ~CSafeType() = default;
    CSafeType(const CSafeType&) = delete;
    CSafeType& operator=(const CSafeType&) = delete;

    T Get() const { return value_.load(); }
    // Returns the value stored.
    T Set(T value) {
        CComCritSecLock<CComCriticalSection> lock(section_);
        Store(value);
        return value;
    }
    bool Is(T value) const { return value_.load() == value; }
    bool IsNot(T value) const { return !Is(value); }
    // Stores value when test(current value) holds, in one locked step; returns whether it
    // did. For a change of state that must not overwrite a change made meanwhile.
    template <class Test>
    bool SetIf(Test test, T value) {
        CComCritSecLock<CComCriticalSection> lock(section_);
        if (!test(value_.load())) return false;
        Store(value);
        return true;
    }

protected:
    // Runs change(value) under the lock and returns its result: for a derived type whose
    // own fields change together with the value.
    template <class Change>
    auto Locked(Change change) {
        CComCritSecLock<CComCriticalSection> lock(section_);
        T value = value_.load();
        if constexpr (std::is_void_v<decltype(change(value))>) {
            change(value);
            Store(value);
        } else {
            auto result = change(value);
            Store(value);
            return result;
        }
    }

private:
    static constexpr size_t kCacheLine = 64;

    // Called under the lock. Compared bit for bit: -0.0 replaces 0.0, and a NaN itself.
    void Store(T value) {
        const T current = value_.load(std::memory_order_relaxed);
        if (std::memcmp(&current, &value, sizeof(T)) != 0) value_.store(value);
    }

    mutable CComCriticalSection section_;
    // Aligned, the object's size is whole lines, so what follows it starts a line too.
    alignas(kCacheLine) std::atomic<T> value_;
};
