// The folder part of a native (UTF-8, '/'-separated) path, as the platform's file code and
// the tools put files beside one another.
#pragma once

#include <string>

// "." for a bare name, "/" for a name in the root.
inline std::string NativeFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
