// What a motion's three fly modes share besides the route and the path list: the settings
// a client sets and the flight's state. Clients read and write them without the motion's
// lock while a step may run, so every field is atomic.
#pragma once

#include "DADuvovo.h"
#include "motion/AtomicFlyPoint.h"

#include <atomic>

// The default altitude (metres), and the default speed made from it: the altitude over
// 10000, as the motion's design sets it (0.2, about 4 metres a step).
inline constexpr double kDefaultMotionAltitude = 2000.0;
inline constexpr double kDefaultSpeedDivisor = 10000.0;
inline constexpr double kDefaultMotionSpeed = kDefaultMotionAltitude / kDefaultSpeedDivisor;
// Where a point flight goes when its route gives no fly point (degrees).
inline constexpr FlyPoint3D kDefaultFlyPoint{114.0, 30.0, 0.0, 0.0, 0.0, 0.0, 0.0};
inline constexpr double kDefaultDwellSeconds = 10.0;

// Speed changes smaller than this are ignored, and a progress this close to 1 counts as
// the end of a leg; single precision, as the flight's constants are.
inline constexpr double kSpeedTolerance = static_cast<double>(1e-7f);
static_assert(kSpeedTolerance == 1.0000000116860974e-07);

struct MotionSettings {
    FlyMode Mode() const { return static_cast<FlyMode>(flyMode.load()); }
    bool IsFlying() const { return state.load() == Flying; }

    std::atomic<LONG> flyMode{FMD_PathFly};
    std::atomic<LONG> state{Stopped};
    std::atomic<double> tilt{0.0};                         // degrees
    std::atomic<double> heading{0.0};                      // degrees
    std::atomic<double> altitude{kDefaultMotionAltitude};  // metres
    std::atomic<double> speed{kDefaultMotionSpeed};
    CAtomicFlyPoint flyPoint{kDefaultFlyPoint};
    std::atomic<double> timeInterval{kDefaultDwellSeconds};  // seconds
    std::atomic<bool> loop{false};
    std::atomic<bool> ownValues{false};
};
