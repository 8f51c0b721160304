// The route file's document, built from a route and printed.
#pragma once

#include "route/RouteData.h"

#include <tinyxml.h>

#include <string>

// Adds to an empty document a "Root" element holding "FlyRoute" with "Name" and "Mode" and
// the elements the fly mode carries. A mode without a file form gives a "FlyRoute" without
// attributes or children.
void BuildRouteDocument(const RouteData& route, const std::string& name, TiXmlDocument* document);

// The document laid out by the library's printer: four blanks of indentation per level and
// "\n" after each element, the same bytes TiXmlDocument::SaveFile writes.
std::string PrintRouteDocument(const TiXmlDocument& document);
