// Route file paths: the UTF-16 path a caller gives, its file-system form and the route name
// derived from it.
#pragma once

#include "platform/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>

// The path in the ANSI code page (UTF-8), or nothing when it is empty, not valid UTF-16 or
// holds a NUL (which would name another file than the one asked for).
std::optional<std::string> FileSystemPath(BSTR path);

// The file name without its directory ("/" and "\" both separate) and without its last four
// characters; a name shorter than four characters is kept whole.
std::string RouteNameOf(std::string_view path);
