#include "tools/LegTracker.h"

#include "tools/GlobeDistance.h"

#include <algorithm>

namespace {

// Farther than this beyond the closest approach counts as moving away; it keeps
// rounding noise of a camera that hovers from ending a leg.
constexpr double kMovingAway = 0.01;  // metres

}  // namespace

CLegTracker::CLegTracker(const RouteSnapshot& route)
    : points_(route.points), legCount_(::LegCount(route)) {
    followsPoints_ = route.mode != FMD_PointFly && points_.size() >= 2;
    BeginLeg(0, -1);
}

void CLegTracker::BeginLeg(int leg, double distanceToEnd) {
    leg_ = leg;
    closest_ = distance_ = distanceToEnd;
}

void CLegTracker::Follow(double longitude, double latitude) {
    if (!followsPoints_) return;
    auto distanceTo = [&](int point) {
        const FlyPoint3D& p = points_[static_cast<size_t>(point)];
        return SurfaceDistance(longitude, latitude, p.Longitude, p.Latitude);
    };
    distance_ = distanceTo(leg_ + 1);
    if (closest_ < 0 || distance_ <= closest_) {
        closest_ = distance_;
        return;
    }
    if (distance_ - closest_ <= kMovingAway) return;
    // Moving away from the leg's end point: the next leg has begun.
    if (leg_ + 1 < legCount_) {
        BeginLeg(leg_ + 1, distanceTo(leg_ + 2));
        return;
    }
    // Beyond the last point only a looping flight goes on, from the first leg again.
    ++rounds_;
    BeginLeg(0, distanceTo(1));
}

double CLegTracker::LegFraction() const {
    if (!followsPoints_) return 0;
    const FlyPoint3D& a = points_[static_cast<size_t>(leg_)];
    const FlyPoint3D& b = points_[static_cast<size_t>(leg_) + 1];
    const double length = SurfaceDistance(a.Longitude, a.Latitude, b.Longitude, b.Latitude);
    if (length <= 0) return 1;
    return std::clamp(1 - distance_ / length, 0.0, 1.0);
}
