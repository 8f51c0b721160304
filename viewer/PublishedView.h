// The camera's view as its readers see it, without the camera's lock: one writer at a time
// (the camera, under its lock) publishes each changed view; any thread reads a whole view,
// never a mix of two. A reader that polls the view from another thread than the one moving
// the camera then draws only the view's own line to itself, not the lock's too.
//
// A sequence count, odd while a view is written: a reader that saw it odd, or changed
// across its copy, reads again. No fences: each field is stored with release, so a reader
// that loads (acquire) a field of a newer view sees the odd count stored before it.
#pragma once

#include "viewer/CameraView.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class CPublishedView {
public:
    explicit CPublishedView(const CameraView& view = {}) { Publish(view); }

    void Publish(const CameraView& view) {
        const uint32_t sequence = sequence_.load(std::memory_order_relaxed);
        sequence_.store(sequence + 1, std::memory_order_relaxed);
        Store(view);
        sequence_.store(sequence + 2, std::memory_order_release);
    }

    CameraView Read() const {
        for (;;) {
            const uint32_t before = sequence_.load(std::memory_order_acquire);
            const CameraView view = Load();
            if (before % 2 == 0 && sequence_.load(std::memory_order_relaxed) == before) return view;
        }
    }

private:
    static constexpr size_t kCacheLine = 64;

    void Store(const CameraView& view) {
        longitude_.store(view.longitude, std::memory_order_release);
        latitude_.store(view.latitude, std::memory_order_release);
        altitude_.store(view.altitude, std::memory_order_release);
        tilt_.store(view.tilt, std::memory_order_release);
        heading_.store(view.heading, std::memory_order_release);
    }

    CameraView Load() const {
        return {longitude_.load(std::memory_order_acquire),
                latitude_.load(std::memory_order_acquire),
                altitude_.load(std::memory_order_acquire), tilt_.load(std::memory_order_acquire),
                heading_.load(std::memory_order_acquire)};
    }

    // The count and the view share one line, which nothing else shares.
    alignas(kCacheLine) std::atomic<uint32_t> sequence_{0};
    std::atomic<double> longitude_{0.0};
    std::atomic<double> latitude_{0.0};
    std::atomic<double> altitude_{0.0};
    std::atomic<double> tilt_{0.0};
    std::atomic<double> heading_{0.0};
};
