// What a route file holds that the route reads other than its author likely meant. The
// route reads leniently by design (a misspelt attribute of a slide point is taken as 0, an
// element of any name in a path route is a point), so the tool points these out:
//   unknown elements, and elements that are not read;
//   unknown attributes of the elements that are read;
//   attributes missing, or holding no number, and so taken as 0.
#pragma once

#include <tinyxml.h>

#include <string>
#include <vector>

// One line each, in file order: "line 3: <FlyPoint3D>: unknown attribute Lattitude (...)".
// For a document the route has loaded; nothing for one it refuses.
std::vector<std::string> RouteFileWarnings(const TiXmlDocument& document);

// Whether the document is a flight plan rather than a route file.
bool IsFlightPlanDocument(const TiXmlDocument& document);

// The file at path parsed as the route's loader parses it, for a second look at a file
// the route has read or refused; false when it cannot be read or parsed.
bool ParseRouteFileAgain(const std::string& path, TiXmlDocument* document);
