// The names a route file uses for its elements, attributes and fly modes.
#pragma once

#include "DADuvovo.h"

#include <optional>
#include <span>
#include <string_view>

namespace routefile {

inline constexpr const char* kRoot = "Root";
inline constexpr const char* kRoute = "FlyRoute";
inline constexpr const char* kPoint = "FlyPoint3D";
inline constexpr const char* kTimeInterval = "FlyTimeInterval";

inline constexpr const char* kName = "Name";
inline constexpr const char* kMode = "Mode";
inline constexpr const char* kLongitude = "Longitude";
inline constexpr const char* kLatitude = "Latitude";
inline constexpr const char* kAltitude = "Altitude";
inline constexpr const char* kTilt = "Tilt";
inline constexpr const char* kHeading = "Heading";
inline constexpr const char* kSpeed = "Speed";
inline constexpr const char* kSeconds = "TimeInterval";

// A point attribute and the record field it carries, in the order they are written.
struct PointAttribute {
    const char* name;
    double FlyPoint3D::*field;
};
using PointAttributes = std::span<const PointAttribute>;

inline constexpr PointAttribute kPathPointAttributes[] = {
    {kLongitude, &FlyPoint3D::Longitude}, {kLatitude, &FlyPoint3D::Latitude},
    {kAltitude, &FlyPoint3D::Altitude},   {kTilt, &FlyPoint3D::Tilt},
    {kHeading, &FlyPoint3D::Heading},     {kSpeed, &FlyPoint3D::Speed}};
// Point flight turns the view by Speed each step and keeps no heading of its own.
inline constexpr PointAttribute kFlyPointAttributes[] = {{kLongitude, &FlyPoint3D::Longitude},
                                                         {kLatitude, &FlyPoint3D::Latitude},
                                                         {kAltitude, &FlyPoint3D::Altitude},
                                                         {kTilt, &FlyPoint3D::Tilt},
                                                         {kSpeed, &FlyPoint3D::Speed}};
// Slide flight dwells instead of moving on at a speed.
inline constexpr PointAttribute kSlidePointAttributes[] = {{kLongitude, &FlyPoint3D::Longitude},
                                                           {kLatitude, &FlyPoint3D::Latitude},
                                                           {kAltitude, &FlyPoint3D::Altitude},
                                                           {kTilt, &FlyPoint3D::Tilt},
                                                           {kHeading, &FlyPoint3D::Heading}};

// The file form of a fly mode; null for a mode that has none.
inline const char* ModeName(LONG mode) {
    switch (mode) {
    case FMD_PathFly:
        return "FMD_PathFly";
    case FMD_PointFly:
        return "FMD_PointFly";
    case FMD_SlideFly:
        return "FMD_SlideFly";
    default:
        return nullptr;
    }
}

// The fly mode a name stands for, compared exactly (case included).
inline std::optional<LONG> ModeFromName(std::string_view name) {
    for (LONG mode : {FMD_PathFly, FMD_PointFly, FMD_SlideFly})
        if (name == ModeName(mode)) return mode;
    return std::nullopt;
}

}  // namespace routefile
