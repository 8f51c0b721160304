// The globe page's own files (tools/page/), built into the tool.
#pragma once

#include <span>
#include <string_view>

struct SPageFile {
    const char* name;  // the file's name in the page folder
    std::string_view bytes;
};

std::span<const SPageFile> GlobePageFiles();
