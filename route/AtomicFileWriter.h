// Replacing a file as a whole or not at all.
#pragma once

#include <string>
#include <string_view>

// Makes the file at path hold exactly bytes, or leaves it as it was and returns false. The
// bytes go to a new file beside the target; every write, the flush to the disk and the close
// are checked before it is renamed over the target. An existing target keeps its permission
// bits; a path through a symbolic link replaces the file that the link names. A target that
// exists but is not a regular file (a folder, a FIFO, a device) is refused, as is a folder
// that does not exist.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);
