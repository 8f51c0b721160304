// Driving segments as the controller does, through their public interfaces: times as
// automation dates in VARIANTs, speeds in km/h, points as (longitude, latitude, altitude).
#pragma once

#include "support/ComTestSupport.h"

#include <cmath>
#include <limits>

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kSecond = 1.0 / 86400.0;  // of a day
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kMetresPerDegree = 6378137.0 * kPi / 180.0;  // on the equator

// A time `seconds` after the automation date t0, as the controller passes it.
inline VARIANT TimeAt(double seconds, double t0 = 0.0) {
    VARIANT time;
    VariantInit(&time);
    time.vt = VT_R8;
    time.dblVal = t0 + seconds * kSecond;
    return time;
}

struct Point {
    double lon, lat, alt;
};

inline Point CurrentPointOf(IFlySegment* segment) {
    Point p{kNaN, kNaN, kNaN};
    EXPECT_HR(S_OK, segment->GetCurrentPoint(&p.lon, &p.lat, &p.alt));
    return p;
}

inline double ProgressOf(IFlySegment* segment) {
    double progress = kNaN;
    EXPECT_HR(S_OK, segment->get_Progress(&progress));
    return progress;
}

inline double HeadingOf(IFlySegment* segment) {
    double heading = kNaN;
    EXPECT_HR(S_OK, segment->get_Heading(&heading));
    return heading;
}

// One step to `seconds` after time 0 at `speed` km/h; the remaining distance.
inline double AdvanceTo(IFlySegment* segment, double seconds, double speed) {
    double remaining = kNaN;
    EXPECT_HR(S_OK, segment->Advance(TimeAt(seconds), speed, &remaining));
    return remaining;
}

inline ::testing::AssertionResult PointNear(const Point& expected, const Point& actual,
                                            double degrees, double metres) {
    if (std::fabs(expected.lon - actual.lon) <= degrees &&
        std::fabs(expected.lat - actual.lat) <= degrees &&
        std::fabs(expected.alt - actual.alt) <= metres)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "point (" << actual.lon << ", " << actual.lat << ", " << actual.alt << "), expected ("
           << expected.lon << ", " << expected.lat << ", " << expected.alt << ")";
}

inline ComPtr<ILineFlySegment> NewLine(Point start, Point end) {
    ComPtr<ILineFlySegment> line = CreateComponent<ILineFlySegment>(CLSID_LineFlySegment);
    EXPECT_TRUE(line);
    if (line) {
        line->SetStartPoint(start.lon, start.lat, start.alt);
        line->SetEndPoint(end.lon, end.lat, end.alt);
    }
    return line;
}
