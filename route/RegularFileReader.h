// Reading a whole file that must be an ordinary one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The file's bytes. Nothing when the path does not name a regular file (a folder, a FIFO, a
// device, a socket), cannot be read, or holds more than maxBytes. It never blocks and never
// opens anything but a regular file: the path is checked before opening, opened without
// blocking, and the open descriptor checked again, since the path may change in between.
std::optional<std::string> ReadRegularFile(const std::string& path, size_t maxBytes);
