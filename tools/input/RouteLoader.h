// Reads a route file through a route object, as a host does, and says plainly why a
// file cannot be flown.
#pragma once

#include "DADuvovo.h"
#include "platform/ComPtr.h"
#include "tools/flight/FlightTrack.h"

#include <optional>
#include <string>

struct LoadedRoute {
    ComPtr<IFlyRoute> route;
    RouteSnapshot data;
};

// On failure returns false and sets *error to one line: "cannot read PATH: REASON" (the
// file cannot be read, or PATH is not UTF-8 and so cannot be given to the route exactly),
// "PATH is not a route file: line N: REASON", ... It never blocks: a FIFO or a device is
// refused unopened.
bool LoadRoute(const std::string& path, LoadedRoute* loaded, std::string* error);

// The route object's data, read through IFlyRoute.
RouteSnapshot SnapshotOf(IFlyRoute* route);
