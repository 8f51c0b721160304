#include "route/RegularFileReader.h"

#include "route/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

bool IsRegularFile(const struct stat& status) { return S_ISREG(status.st_mode); }

}  // namespace

std::optional<std::string> ReadRegularFile(const std::string& path, size_t maxBytes) {
    struct stat status {};
    // Opening a device can have effects of its own, so it is never opened at all.
    if (stat(path.c_str(), &status) != 0 || !IsRegularFile(status)) return std::nullopt;
    const CFileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.IsOpen() || fstat(file.Get(), &status) != 0 || !IsRegularFile(status))
        return std::nullopt;
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > maxBytes)
        return std::nullopt;

    // The size is only a hint: the file may change while it is read. One byte more than it
    // tells the end (or growth) at once.
    std::string bytes(static_cast<size_t>(status.st_size) + 1, '\0');
    size_t used = 0;
    for (;;) {
        if (used == bytes.size()) bytes.resize(std::min(maxBytes + 1, 2 * bytes.size()));
        const ssize_t got = read(file.Get(), bytes.data() + used, bytes.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        used += static_cast<size_t>(got);
        if (used > maxBytes) return std::nullopt;
    }
    bytes.resize(used);
    return bytes;
}
