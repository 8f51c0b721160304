#include "viewer/CallRecord.h"

#include <new>

CCallRecord::CCallRecord(size_t capacity, CameraCallListener listener)
    : capacity_(capacity), listener_(std::move(listener)) {}

void CCallRecord::Add(const CameraCall& call) noexcept {
    // A record that keeps nothing only counts, which needs no lock: a long flight then
    // pays for no lock of its own per camera call.
    if (capacity_ == 0)
        ++total_;
    else
        Keep(call);
    if (!listener_) return;
    try {
        listener_(call);
    } catch (...) {
        ++listenerErrors_;
    }
}

void CCallRecord::Keep(const CameraCall& call) noexcept {
    std::lock_guard<std::mutex> guard(lock_);
    ++total_;
    if (ring_.size() < capacity_) {
        try {
            ring_.push_back(call);
        } catch (const std::bad_alloc&) {
            // Out of memory for the ring: the call is counted but not kept.
        }
    } else {
        ring_[next_] = call;
        next_ = (next_ + 1) % capacity_;
    }
}

std::vector<CameraCall> CCallRecord::Snapshot() const {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<CameraCall> calls;
    calls.reserve(ring_.size());
    // Before the ring is full next_ is 0, so this is the plain order.
    calls.insert(calls.end(), ring_.begin() + static_cast<ptrdiff_t>(next_), ring_.end());
    calls.insert(calls.end(), ring_.begin(), ring_.begin() + static_cast<ptrdiff_t>(next_));
    return calls;
}

std::vector<CameraCall> CCallRecord::Snapshot(CameraOp op) const {
    std::vector<CameraCall> calls = Snapshot();
    std::erase_if(calls, [op](const CameraCall& call) { return call.op != op; });
    return calls;
}

void CCallRecord::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    ring_.clear();
    next_ = 0;
    total_ = 0;
}
