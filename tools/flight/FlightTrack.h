// What a flight leaves behind: the route that was flown and one camera sample per frame.
// Plain data, shared by the recorder and the writers; nothing here talks to the component.
#pragma once

#include "DADuvovo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A copy of a route object's data, as read through IFlyRoute.
struct RouteSnapshot {
    LONG mode = FMD_PathFly;
    std::vector<FlyPoint3D> points;
    FlyPoint3D flyPoint{};
    double timeInterval = 10.0;  // seconds
};

// The camera as the host saw it after a frame. Frame 0 is the view before the first step.
struct FlightSample {
    int64_t frame = 0;
    double time = 0;       // simulated seconds since the start
    double longitude = 0;  // degrees
    double latitude = 0;   // degrees
    double altitude = 0;   // metres
    double tilt = 0;       // degrees
    double heading = 0;    // degrees
    int leg = 1;           // 1-based; see LegCount
};

struct PlayedPlan;

// What is known of a flight before it starts.
struct FlightInfo {
    std::string name;  // the route file's name without its directory and extension
    RouteSnapshot route;
    double frameRate = 60;  // simulated frames per second
    // A played flight plan's segments and timeline (tools/flight/PlayedPlan.h); none for a route.
    // Its route points are then where the segments began, and its legs the segments.
    std::shared_ptr<const PlayedPlan> plan{};
};

// A flight with samples: all of them, or those a picture needs (see CTrackThinner).
struct FlightTrack : FlightInfo {
    std::vector<FlightSample> samples;
};

// "path flight", "point flight", "slide flight", or "mode N" for a mode that does not fly.
std::string ModeName(LONG mode);

// ModeName of the route, or "flight plan" for a played plan.
std::string KindName(const FlightInfo& flight);
// "leg", or "segment" for a played plan.
const char* LegNoun(const FlightInfo& flight);

// Path and slide flights have one leg between each two route points (a single point
// still counts as one leg); a point flight is one leg: flying to the point and turning.
int LegCount(const RouteSnapshot& route);

// The route points that outputs show: the fly point of a point flight, else the list.
std::vector<FlyPoint3D> ShownPoints(const RouteSnapshot& route);
