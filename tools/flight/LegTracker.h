// Which leg of its route the camera is flying, told from the camera's positions alone.
//
// A leg runs from route point k to point k + 1. The camera comes ever closer to point
// k + 1 while it flies leg k, and moves away from it once it has turned into the next
// leg (in a slide flight: once it leaves after dwelling there), so the leg ends at the
// camera's closest approach to its end point. This holds whether the camera follows the
// motion's positions exactly or cuts the corners while a FlyTo is still animating. Only a
// camera that has come at least half-way to the end point can be leaving it: near a leg's
// start the camera may still drift (settling at the motion's first position, finishing
// the previous corner) without the leg being over.
#pragma once

#include "tools/flight/FlightTrack.h"
#include "tools/flight/GlobeDistance.h"

#include <optional>
#include <vector>

class CLegTracker {
public:
    explicit CLegTracker(const RouteSnapshot& route);

    // The camera's position after a frame (degrees), or its fix.
    void Follow(double longitude, double latitude) { Follow(FixOf(longitude, latitude)); }
    void Follow(const GlobeFix& camera);

    int Leg() const { return leg_ + 1; }  // 1-based, of the position just followed
    int LegCount() const { return legCount_; }
    int RoundsDone() const { return rounds_; }  // times the last leg has been completed

private:
    // Begins a leg with the camera there (none before the first position).
    void BeginLeg(int leg, const GlobeFix* camera);
    double LegLength(int leg) const;
    const GlobeFix& End() const { return fixes_[static_cast<size_t>(leg_) + 1]; }
    // Whether the camera is no farther from the leg's end than at the closest approach so
    // far, as the distances compare; if so it is the closest approach now, else *distance
    // is its distance from the end.
    bool Approaches(const GlobeFix& camera, double* distance);
    void SetClosest(const GlobeFix& camera, double lowerHaversine);
    double ClosestHaversine();
    double Closest();

    std::vector<FlyPoint3D> points_;
    std::vector<GlobeFix> fixes_;  // of the points
    int legCount_ = 1;
    bool followsPoints_ = false;  // path and slide flights with two points or more
    int leg_ = 0;                 // 0-based
    int rounds_ = 0;
    // The camera's closest approach so far to the leg's end point: whether there is one
    // yet, where the camera was, the lower bound of its haversine to the end, and its
    // haversine and distance once they have been asked for.
    bool approached_ = false;
    GlobeFix closestCamera_;
    double closestLower_ = 0;
    std::optional<double> closestHaversine_;
    std::optional<double> closest_;
    double length_ = 0;  // of the current leg (metres)
};
