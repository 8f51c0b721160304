// A FlyPoint3D that one thread may replace while another reads it, field by field: each
// field is read and written whole, but a reader racing a writer may see some fields of
// the old record and some of the new.
#pragma once

#include "DADuvovo.h"

#include <atomic>

class CAtomicFlyPoint {
public:
    explicit CAtomicFlyPoint(const FlyPoint3D& point) { Store(point); }

    FlyPoint3D Load() const {
        return {longitude_.load(), latitude_.load(), altitude_.load(), tilt_.load(),
                heading_.load(),   reserved_.load(), speed_.load()};
    }

    void Store(const FlyPoint3D& point) {
        longitude_.store(point.Longitude);
        latitude_.store(point.Latitude);
        altitude_.store(point.Altitude);
        tilt_.store(point.Tilt);
        heading_.store(point.Heading);
        reserved_.store(point.Reserved);
        speed_.store(point.Speed);
    }

private:
    std::atomic<double> longitude_;
    std::atomic<double> latitude_;
    std::atomic<double> altitude_;
    std::atomic<double> tilt_;
    std::atomic<double> heading_;
    std::atomic<double> reserved_;
    std::atomic<double> speed_;
};
