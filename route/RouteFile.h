// The route's XML file.
#pragma once

#include "route/RouteData.h"

// Writes the route to the file at path (UTF-16). S_OK only when the whole file was
// written; otherwise S_FALSE, and an existing file at path is left as it was.
// E_OUTOFMEMORY when memory runs out.
HRESULT SaveRouteFile(const CRouteData& route, BSTR path);

// Reads the file at path into *route. S_OK: the file's mode and data replace those it
// carries, and the point list is the file's. S_FALSE (the path names no readable regular
// file of at most 4 MiB, or it is no route file, or one the parser could not read safely):
// *route is unchanged. E_POINTER for a null route, E_OUTOFMEMORY when memory runs out.
HRESULT LoadRouteFile(BSTR path, CRouteData* route);
