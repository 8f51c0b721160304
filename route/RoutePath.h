// Route file paths: the UTF-16 path a caller gives and the route name derived from it.
#pragma once

#include "route/RouteFileProblem.h"

#include <optional>
#include <string>
#include <string_view>

// The path as UTF-8, or nothing (with the reason in *problem) when it is empty, not valid
// UTF-16 or holds a NUL, which would make it name another file than the one asked for.
std::optional<std::string> CheckedRoutePath(BSTR path, RouteFileProblem* problem);

// The file name without its directory ("/" and "\" both separate) and without its last four
// characters; a name shorter than four characters is kept whole.
std::string RouteNameOf(std::string_view path);
