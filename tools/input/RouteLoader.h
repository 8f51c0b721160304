// Reads a route file through a route object, as a host does, and says plainly why a
// file cannot be flown.
#pragma once

#include "DADuvovo.h"
#include "platform/ComPtr.h"
#include "tools/flight/FlightTrack.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct LoadedRoute {
    ComPtr<IFlyRoute> route;
    RouteSnapshot data;
    std::vector<std::string> warnings;  // RouteFileWarnings of the file, as loaded
};

// On failure returns false and sets *error to one line: "cannot read PATH: REASON" (the
// file cannot be read, or PATH is not UTF-8 and so cannot be given to the route exactly),
// "PATH is not a route file: line N: REASON", "PATH is a flight plan, not a route file: ...".
// It never blocks: a FIFO or a device is refused unopened.
bool LoadRoute(const std::string& path, LoadedRoute* loaded, std::string* error);

// A route's warnings, printed to `errors` as "duvovo: warning: PATH: ..."; under `strict`
// they refuse the route instead, and are returned as the failure's text, one line each
// after the first prefixed "duvovo: " as the first will be.
std::optional<std::string> ReportRouteWarnings(const std::string& path, const LoadedRoute& loaded,
                                               bool strict, std::ostream& errors);

// The route object's data, read through IFlyRoute.
RouteSnapshot SnapshotOf(IFlyRoute* route);
