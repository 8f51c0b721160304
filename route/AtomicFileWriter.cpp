#include "route/AtomicFileWriter.h"

#include "route/FileDescriptor.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace {

struct CTarget {
    std::string path;
    std::optional<mode_t> permissions;  // of the file being replaced
};

std::optional<CTarget> ResolveTarget(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return errno == ENOENT ? std::optional<CTarget>(CTarget{path, std::nullopt}) : std::nullopt;
    // Renaming over anything else would destroy it; none of them holds a route.
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return std::nullopt;
    CTarget target{real, status.st_mode & 0777};
    std::free(real);
    return target;
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file of our own in the folder (so that renaming it is atomic), with the
// permissions the umask gives a new file. -1 when none can be created.
int CreateTemporary(const std::string& folder, std::string* name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        char suffix[80];
        std::snprintf(suffix, sizeof suffix, "/.route-%ld-%u-%lx.tmp", static_cast<long>(getpid()),
                      counter.fetch_add(1, std::memory_order_relaxed),
                      static_cast<unsigned long>(now.tv_nsec));
        *name = folder + suffix;
        const int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    const std::optional<CTarget> target = ResolveTarget(path);
    if (!target) return false;
    std::string temporary;
    CFileDescriptor file(CreateTemporary(DirectoryOf(target->path), &temporary));
    if (!file.IsOpen()) return false;
    // Flushed before the rename, so that after a crash the name holds the old bytes or the
    // new ones, never an empty file.
    bool complete = (!target->permissions || fchmod(file.Get(), *target->permissions) == 0) &&
                    WriteAll(file.Get(), bytes) && fsync(file.Get()) == 0;
    complete = file.Close() && complete;
    if (complete && rename(temporary.c_str(), target->path.c_str()) == 0) return true;
    unlink(temporary.c_str());
    return false;
}
