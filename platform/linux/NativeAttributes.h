// What a new file takes over from the file it replaces, on a POSIX system: the platform's
// file replacement and the tools' streamed outputs do it alike.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// The replaced file's owner, group and permission bits, as far as the process may set
// them: a process that may not give the file away keeps at least the group if it can.
// False when the permission bits cannot be set.
inline bool TakeOverAttributes(int fd, const struct stat& replaced) {
    if ((replaced.st_uid != ::geteuid() || replaced.st_gid != ::getegid()) &&
        ::fchown(fd, replaced.st_uid, replaced.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
    return ::fchmod(fd, replaced.st_mode & 0777) == 0;
}
