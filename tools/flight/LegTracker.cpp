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
    BeginLeg(0, nullptr);
}

double CLegTracker::LegLength(int leg) const {
    return SurfaceDistance(fixes_[static_cast<size_t>(leg)], fixes_[static_cast<size_t>(leg) + 1]);
}

void CLegTracker::BeginLeg(int leg, const GlobeFix* camera) {
    leg_ = leg;
    approached_ = camera != nullptr;
    if (camera) SetClosest(*camera, BoundsOfHaversine(*camera, End()).lower);
    length_ = followsPoints_ ? LegLength(leg) : 0;
}

void CLegTracker::SetClosest(const GlobeFix& camera, double lowerHaversine) {
    closestCamera_ = camera;
    closestLower_ = lowerHaversine;
    closestHaversine_.reset();
    closest_.reset();
}

double CLegTracker::ClosestHaversine() {
    if (!closestHaversine_) closestHaversine_ = SurfaceHaversine(closestCamera_, End());
    return *closestHaversine_;
}

double CLegTracker::Closest() {
    if (!closest_) closest_ = SurfaceDistanceOf(ClosestHaversine());
    return *closest_;
}

// The distance grows with the haversine, and by far more than the few units in the last
// place by which the distance's own rounding could reorder two values: a haversine clearly
// below the closest one is a distance no greater, and only near a tie are the distances
// themselves compared. The haversine's bounds tell most frames apart without a sine: an
// upper bound twice that margin below the closest approach's lower bound is clearly below
// in the haversines themselves. So the distance is worked out only when the camera holds
// still or moves away, and the answer is always the one the distances give.
bool CLegTracker::Approaches(const GlobeFix& camera, double* distance) {
    constexpr double kClearlyBelow = 1 - 1e-9;
    constexpr double kBoundsClearlyBelow = 1 - 2e-9;
    const HaversineBounds bounds = BoundsOfHaversine(camera, End());
    if (!approached_ || bounds.upper < closestLower_ * kBoundsClearlyBelow) {
        approached_ = true;
        SetClosest(camera, bounds.lower);
        return true;
    }
    const double haversine = SurfaceHaversine(camera, End());
    const bool clearlyBelow = haversine < ClosestHaversine() * kClearlyBelow;
    if (!clearlyBelow) {
        *distance = SurfaceDistanceOf(haversine);
        if (!(*distance <= Closest())) return false;
    }
    SetClosest(camera, bounds.lower);
    closestHaversine_ = haversine;
    if (!clearlyBelow) closest_ = *distance;
    return true;
}

void CLegTracker::Follow(const GlobeFix& camera) {
    if (!followsPoints_) return;
    double distance = 0;
    if (Approaches(camera, &distance)) return;
    if (distance - Closest() <= kMovingAway || Closest() > length_ / 2) return;
    // Moving away from the leg's end point: the next leg has begun.
    if (leg_ + 1 < legCount_) {
        BeginLeg(leg_ + 1, &camera);
        return;
    }
    // Beyond the last point only a looping flight goes on, from the first leg again.
    ++rounds_;
    BeginLeg(0, &camera);
}
