// Reading a parsed route file into a route.
#pragma once

#include "route/RouteData.h"

#include <tinyxml.h>

// The route element is the first child element of the document's first element, whatever
// their names. Its fly mode is its "Mode" attribute or, when it has none, its last attribute.
// True when the document is a route file: the mode and its data then replace those in
// *route (point flight empties the point list), and what the file does not carry is kept.
// False, with *route possibly half changed, when the route element or its mode is missing,
// the mode is unknown, the route element has no child element, or a path-flight point is
// unusable (an attribute missing or not a finite number, or a speed below 1e-6).
bool ReadRouteDocument(const TiXmlDocument& document, CRouteData* route);
