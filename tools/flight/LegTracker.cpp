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
    fixes_.reserve(points_.size());
    for (const FlyPoint3D& p : points_) fixes_.push_back(FixOf(p.Longitude, p.Latitude));
    BeginLeg(0, std::nullopt);
}

double CLegTracker::LegLength(int leg) const {
    return SurfaceDistance(fixes_[static_cast<size_t>(leg)], fixes_[static_cast<size_t>(leg) + 1]);
}

void CLegTracker::BeginLeg(int leg, std::optional<double> haversineToEnd) {
    leg_ = leg;
    approached_ = haversineToEnd.has_value();
    closestHaversine_ = haversineToEnd.value_or(0);
    closest_.reset();
    length_ = followsPoints_ ? LegLength(leg) : 0;
}

double CLegTracker::Closest() {
    if (!closest_) closest_ = SurfaceDistanceOf(closestHaversine_);
    return *closest_;
}

// The distance grows with the haversine, and by far more than the few units in the last
// place by which the distance's own rounding could reorder two values: a haversine clearly
// below the closest one is a distance no greater, and only near a tie are the distances
// themselves compared. So the distance is worked out only when the camera holds still or
// moves away, and the answer is always the one the distances give.
bool CLegTracker::NoFartherThanClosest(double haversine) {
    constexpr double kClearlyBelow = 1 - 1e-9;
    if (!approached_ || haversine < closestHaversine_ * kClearlyBelow) {
        closest_.reset();
        return true;
    }
    const double distance = SurfaceDistanceOf(haversine);
    if (!(distance <= Closest())) return false;
    closest_ = distance;
    return true;
}

void CLegTracker::Follow(double longitude, double latitude) {
    if (!followsPoints_) return;
    const GlobeFix camera = FixOf(longitude, latitude);
    auto haversineTo = [&](int point) {
        return SurfaceHaversine(camera, fixes_[static_cast<size_t>(point)]);
    };
    const double haversine = haversineTo(leg_ + 1);
    if (NoFartherThanClosest(haversine)) {
        closestHaversine_ = haversine;
        approached_ = true;
        return;
    }
    const double distance = SurfaceDistanceOf(haversine);
    if (distance - Closest() <= kMovingAway || Closest() > length_ / 2) return;
    // Moving away from the leg's end point: the next leg has begun.
    if (leg_ + 1 < legCount_) {
        BeginLeg(leg_ + 1, haversineTo(leg_ + 2));
        return;
    }
    // Beyond the last point only a looping flight goes on, from the first leg again.
    ++rounds_;
    BeginLeg(0, haversineTo(1));
}
