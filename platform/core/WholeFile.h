// Files read and replaced as a whole, named by UTF-16 paths as everywhere in the platform.
//
// On failure the functions return FALSE and set the thread's last error:
//   ERROR_INVALID_NAME / ERROR_NO_UNICODE_TRANSLATION  an empty path, or one that is not
//                                  valid UTF-16;
//   ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_FILENAME_EXCED_RANGE,
//   ERROR_CANT_RESOLVE_FILENAME (a loop of symbolic links), ERROR_WRITE_PROTECT,
//   ERROR_DISK_FULL, ERROR_FILE_TOO_LARGE, ERROR_NOT_ENOUGH_MEMORY, ERROR_TOO_MANY_OPEN_FILES;
//   ERROR_DIRECTORY_NOT_SUPPORTED  the path names a folder;
//   ERROR_BAD_FILE_TYPE            the path names something else that is no regular file (a
//                                  FIFO, a device, a socket);
//   ERROR_READ_FAULT, ERROR_WRITE_FAULT  the system failed a read, a write or a flush.
#pragma once

#include "platform/LastError.h"

#include <cstddef>
#include <string>

// The whole regular file at path, into *bytes. A file of more than maxBytes fails with
// ERROR_FILE_TOO_LARGE, unread. It never blocks and never opens anything but a regular
// file: the path is checked before it is opened (opening a device can have effects of its
// own), opened without blocking, and the open file checked again.
BOOL ReadRegularFileW(LPCWSTR path, size_t maxBytes, std::string* bytes);

// Makes the file at path hold exactly the size bytes at data, or leaves it as it was.
//
// The bytes first go, complete and flushed to the disk, to a temporary file beside the
// target, which then takes the target's place by a rename, and the folder is flushed. So a
// crash leaves the old bytes or the new ones, never a mixture. The replacement keeps the
// target's permission bits, and its owner and group where the process may set them. A path
// through symbolic links replaces the file they lead to. A target that is not a regular
// file is refused, and checked again at the rename itself (where the system can swap the
// two names atomically, a target swapped for anything else meanwhile is swapped back).
//
// A target with several hard links stays one file: once the new bytes are safe in the
// temporary, they are written through the target itself. If that write fails part way, the
// temporary is kept beside the target, holding the new bytes.
//
// Temporaries of processes that died while replacing the same target are removed first.
// FALSE with ERROR_WRITE_FAULT after the rename means the folder could not be flushed: the
// new bytes are in place but might not survive a crash.
BOOL ReplaceFileContentsW(LPCWSTR path, const void* data, size_t size);

// What a caller may ask of a replacement beyond the above.
struct ReplaceOptions {
    // A target with several hard links is refused with ERROR_TOO_MANY_LINKS, untouched,
    // rather than written through: a file that must never be seen half-written is only ever
    // replaced by a rename.
    bool refuseLinkedTarget = false;
    // A new file (no target yet) is writable by its owner alone, whatever the process's
    // default permissions (a POSIX umask; on Windows a new file takes what its folder gives);
    // a replaced file keeps the target's permissions as always.
    bool ownerWritesNewFile = false;
};
BOOL ReplaceFileContentsW(LPCWSTR path, const void* data, size_t size,
                          const ReplaceOptions& options);
