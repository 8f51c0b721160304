// Reading a parsed route file.
#pragma once

#include "route/RouteFile.h"

#include <tinyxml.h>

// The route element is the first child element of the document's first element, whatever
// their names. Its fly mode is its "Mode" attribute or, when it has none, its last attribute.
// True when the document is a route file: *content then holds what it sets. False, with
// the reason in *problem (when not null), when the route element or its mode is missing,
// the mode is unknown, the route element has no child element, or a path-flight point is
// unusable (an attribute missing or not a finite number, or a speed below 1e-6).
bool ReadRouteDocument(const TiXmlDocument& document, RouteFileContent* content,
                       RouteFileProblem* problem);
