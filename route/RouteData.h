// The data of a route: what a route object holds and what its XML file carries.
#pragma once

#include "DADuvovo.h"

#include <vector>

struct RouteData {
    LONG mode = FMD_PathFly;  // any value can be stored; only 0 to 2 fly
    std::vector<FlyPoint3D> points;
    FlyPoint3D flyPoint{};       // the target of a point flight
    double timeInterval = 10.0;  // seconds of dwell at each point of a slide flight
};
