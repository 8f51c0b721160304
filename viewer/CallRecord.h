// The record of the calls a simulated camera receives: the most recent ones in a ring of
// fixed capacity, and each one handed to a listener as it arrives, so that a flight of any
// length keeps memory bounded while a track writer still sees every call.
#pragma once

#include "viewer/CameraCall.h"
#include "viewer/ViewerApi.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// Receives every call in the order the camera served them, on the thread that called the
// camera and while the camera's lock is held, so its calls never overlap: it may read the
// viewer but must not wait for another thread that calls the camera. It should not throw;
// what it throws is caught and counted in ListenerErrors.
using CameraCallListener = std::function<void(const CameraCall&)>;

class DAVIEWER_API CCallRecord {
public:
    // capacity: how many of the latest calls are kept (0 keeps none).
    explicit CCallRecord(size_t capacity, CameraCallListener listener = {});
    CCallRecord(const CCallRecord&) = delete;
    CCallRecord& operator=(const CCallRecord&) = delete;

    // Keeps the call (dropping the oldest when full) and hands it to the listener.
    void Add(const CameraCall& call) noexcept;

    // The calls kept, oldest first; only those of one operation.
    std::vector<CameraCall> Snapshot() const;
    std::vector<CameraCall> Snapshot(CameraOp op) const;
    // Calls received since construction or the last Clear, kept or not.
    uint64_t Total() const { return total_.load(); }
    size_t Capacity() const { return capacity_; }
    uint64_t ListenerErrors() const { return listenerErrors_.load(); }
    // Forgets the kept calls and restarts the total.
    void Clear();

private:
    void Keep(const CameraCall& call) noexcept;  // capacity_ > 0

    const size_t capacity_;
    const CameraCallListener listener_;
    mutable std::mutex lock_;
    std::vector<CameraCall> ring_;  // grows up to capacity_, then wraps at next_
    size_t next_ = 0;
    std::atomic<uint64_t> total_{0};
    std::atomic<uint64_t> listenerErrors_{0};
};
