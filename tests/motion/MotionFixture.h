// Routes, motions and cameras for the motion suites.
#pragma once

#include "motion/FlyMotionProbe.h"
#include "motion/PathInterpolation.h"
#include "platform/Sync.h"
#include "support/ComTestSupport.h"
#include "support/ScriptedCamera.h"
#include "host/NBMath.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

// A route point; path speed 0.2 unless given.
inline FlyPoint3D Point(double longitude, double latitude, double altitude = 0.0, double tilt = 0.0,
                        double heading = 0.0, double speed = 0.2) {
    return {longitude, latitude, altitude, tilt, heading, 0.0, speed};
}

inline bool SameRecord(const FlyPoint3D& a, const FlyPoint3D& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline ComPtr<IFlyRoute> MakeRoute(LONG mode, std::initializer_list<FlyPoint3D> points) {
    ComPtr<IFlyRoute> route = CreateComponent<IFlyRoute>(CLSID_FlyRoute);
    EXPECT_TRUE(route);
    if (!route) return route;
    route->put_Mode(mode);
    for (const FlyPoint3D& p : points) route->AddPoint(p);
    return route;
}

// The motion's path list: the current leg's positions, or the slide points.
inline std::vector<FlyPoint3D> PathListOf(IFlyMotion* motion) {
    const std::optional<CFlyMotionProbe> probe = CFlyMotionProbe::Of(motion);
    EXPECT_TRUE(probe) << "not this module's motion";
    return probe ? probe->PathList() : std::vector<FlyPoint3D>{};
}

inline LONG StateOf(IFlyMotion* motion) {
    LONG state = -1;
    EXPECT_HR(S_OK, motion->get_State(&state));
    return state;
}

// The central angle of a leg as the interpolation computes it (radians).
inline double CentralAngleOf(const FlyPoint3D& a, const FlyPoint3D& b) {
    const double k = kDegreeFactor;
    return std::acos(std::cos(a.Latitude * k) * std::cos(b.Latitude * k) *
                         std::cos((a.Longitude - b.Longitude) * k) +
                     std::sin(a.Latitude * k) * std::sin(b.Latitude * k));
}

// The start speed that gives the leg from a to b `positions` positions (own values clear).
inline double SpeedForPositions(const FlyPoint3D& a, const FlyPoint3D& b, double positions) {
    const double meanRadius = (a.Altitude + b.Altitude) / 2 + kGlobeRadius;
    return meanRadius * CentralAngleOf(a, b) * 50 / (1000 * (positions + 0.5));
}

inline double Course(const FlyPoint3D& from, const FlyPoint3D& to) {
    return CNBMath::Azimuth(CNBAngle::FromDegrees(from.Latitude),
                            CNBAngle::FromDegrees(from.Longitude),
                            CNBAngle::FromDegrees(to.Latitude), CNBAngle::FromDegrees(to.Longitude))
        .Degrees();
}

// A motion on a route, with a scripted camera attached.
class MotionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(motion); }

    void Attach(const ComPtr<IFlyRoute>& newRoute) {
        route = newRoute;
        ASSERT_HR(S_OK, motion->put_Route(route.Get()));
    }
    void AttachCamera() { ASSERT_HR(S_OK, motion->put_Camera(&camera)); }
    std::vector<FlyPoint3D> Path() { return PathListOf(motion.Get()); }
    LONG State() { return StateOf(motion.Get()); }

    ScriptedCamera camera;  // declared first: it holds the motion and goes last
    ComPtr<IFlyMotion> motion = CreateComponent<IFlyMotion>(CLSID_FlyMotion);
    ComPtr<IFlyRoute> route;
};
