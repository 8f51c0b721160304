// `duvovo route show`: a route's mode, points, fly point and interval as a table.
#pragma once

#include "tools/flight/FlightTrack.h"

#include <ostream>
#include <string>

void WriteRouteTable(std::ostream& out, const std::string& path, const RouteSnapshot& route);
