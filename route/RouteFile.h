// The route's XML file.
#pragma once

#include "route/RouteData.h"
#include "route/RouteFileProblem.h"

#include <optional>

// Room for some 220,000 path points of the usual size (the parser's element limit stops at
// 150,000). Within the parser's limits a file of this size makes the loader use at most
// some 250 MiB at its peak (a 100,000-point route some 120 MiB).
inline constexpr size_t kMaxRouteFileBytes = size_t{32} << 20;

// What a route file sets in a route: the mode and the point list always; the fly point's
// fields and the time interval only where the file carries them.
struct RouteFileContent {
    LONG mode = FMD_PathFly;
    std::vector<FlyPoint3D> points;
    std::optional<FlyPoint3D> flyPoint;  // point flight: only the fields its file form has
    std::optional<double> timeInterval;  // slide flight, when the file has an interval

    // Stores what the file sets into *route, leaving the rest as it is. Cannot fail.
    void MoveInto(RouteData* route) noexcept;
};

// Writes the route to the file at path (UTF-16). S_OK only when the whole file was
// written; otherwise S_FALSE, and an existing file at path is left as it was (but see
// ReplaceFileContentsW for a folder that cannot be flushed). A route that would make a file
// the loader refuses (more than kMaxRouteFileBytes or the parser's limits) is not written.
// E_OUTOFMEMORY when memory runs out. *problem, when not null, says why a save failed.
HRESULT SaveRouteFile(const RouteData& route, BSTR path, RouteFileProblem* problem = nullptr);

// Reads the route file at path. S_OK: *content holds what it sets. S_FALSE: the path names
// no readable regular file of at most kMaxRouteFileBytes, or the file is no route file, or
// one the parser could not read safely; *content is unchanged and *problem (when not null)
// says why. E_POINTER for a null content, E_OUTOFMEMORY when memory runs out.
HRESULT LoadRouteFile(BSTR path, RouteFileContent* content, RouteFileProblem* problem = nullptr);
