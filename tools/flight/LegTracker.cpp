#include "tools/flight/LegTracker.h"

#include "tools/flight/GlobeDistance.h"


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

double CLegTracker::LegLength(int leg) const {
    const FlyPoint3D& a = points_[static_cast<size_t>(leg)];
    const FlyPoint3D& b = points_[static_cast<size_t>(leg) + 1];
    return SurfaceDistance(a.Longitude, a.Latitude, b.Longitude, b.Latitude);
}

void CLegTracker::BeginLeg(int leg, double distanceToEnd) {
    leg_ = leg;
    closest_ = distance_ = distanceToEnd;
    length_ = followsPoints_ ? LegLength(leg) : 0;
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
    if (distance_ - closest_ <= kMovingAway || closest_ > length_ / 2) return;
    // Moving away from the leg's end point: the next leg has begun.
    if (leg_ + 1 < legCount_) {
        BeginLeg(leg_ + 1, distanceTo(leg_ + 2));
        return;
    }
    // Beyond the last point only a looping flight goes on, from the first leg again.
    ++rounds_;
    BeginLeg(0, distanceTo(1));
}
