// The route's XML file.
#pragma once

#include "route/RouteData.h"

// Writes the route to the file at path (UTF-16). S_OK only when the whole file was
// written; otherwise S_FALSE, and an existing file at path is left as it was.
HRESULT SaveRouteFile(const CRouteData& route, BSTR path);

// Reads the file at path into *route. S_OK: the file's mode and data replace those it
// carries, and the point list is the file's. S_FALSE: *route is unchanged.
HRESULT LoadRouteFile(BSTR path, CRouteData* route);
