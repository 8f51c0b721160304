#include "platform/WholeFile.h"

#include "platform/CodePage.h"
#include "platform/NativeAttributes.h"
#include "platform/NativeFolder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <signal.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

BOOL Fail(DWORD code) {
    SetLastError(code);
    return FALSE;
}

DWORD CodeOf(int error, DWORD otherwise) {
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case EISDIR:
        return ERROR_DIRECTORY_NOT_SUPPORTED;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ELOOP:
        return ERROR_CANT_RESOLVE_FILENAME;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EFBIG:
        return ERROR_FILE_TOO_LARGE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    default:
        return otherwise;
    }
}

BOOL FailWithErrno(DWORD otherwise) { return Fail(CodeOf(errno, otherwise)); }

DWORD TypeError(const struct stat& status) {
    return S_ISDIR(status.st_mode) ? ERROR_DIRECTORY_NOT_SUPPORTED : ERROR_BAD_FILE_TYPE;
}

class CDescriptor {
public:
    explicit CDescriptor(int fd = -1) : fd_(fd) {}
    ~CDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    bool IsOpen() const { return fd_ >= 0; }
    int Get() const { return fd_; }

private:
    int fd_;
};

// The file-system form of a path: UTF-8, whatever the process locale.
std::optional<std::string> NativePath(LPCWSTR path) {
    if (path == nullptr || path[0] == 0) {
        SetLastError(ERROR_INVALID_NAME);
        return std::nullopt;
    }
    const int bytes =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, path, -1, nullptr, 0, nullptr, nullptr);
    if (bytes == 0) return std::nullopt;  // the conversion set the last error
    std::string native(static_cast<size_t>(bytes), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, path, -1, native.data(), bytes, nullptr,
                            nullptr) != bytes)
        return std::nullopt;
    native.pop_back();  // the terminator
    return native;
}

bool WriteAllAt(int fd, const char* data, size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t written = pwrite(fd, data, size, offset);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
        offset += written;
    }
    return true;
}

// ---- reading -----------------------------------------------------------------------------

BOOL ReadOpenFile(int fd, size_t sizeHint, size_t maxBytes, std::string* bytes) {
    // The size is only a hint: the file may change while it is read. One byte more than it
    // tells the end (or growth) at once.
    std::string read(sizeHint + 1, '\0');
    size_t used = 0;
    for (;;) {
        if (used == read.size()) read.resize(std::min(maxBytes + 1, 2 * read.size()));
        const ssize_t got = ::read(fd, read.data() + used, read.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FailWithErrno(ERROR_READ_FAULT);
        if (got == 0) break;
        used += static_cast<size_t>(got);
        if (used > maxBytes) return Fail(ERROR_FILE_TOO_LARGE);
    }
    read.resize(used);
    *bytes = std::move(read);
    return TRUE;
}

// ---- replacing ---------------------------------------------------------------------------

struct ReplacedTarget {
    std::string path;    // with every symbolic link resolved
    std::string folder;  // where the temporary goes, so that renaming it is atomic
    std::string name;
    std::optional<struct stat> existing;
};

std::optional<ReplacedTarget> ResolveTarget(const std::string& path) {
    struct stat status {};
    ReplacedTarget target;
    if (stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            FailWithErrno(ERROR_ACCESS_DENIED);
            return std::nullopt;
        }
        target.path = path;
    } else {
        // Renaming over anything else would destroy it; none of them is ours to replace.
        if (!S_ISREG(status.st_mode)) {
            Fail(TypeError(status));
            return std::nullopt;
        }
        // Freed however the copy ends, also when it runs out of memory.
        const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr),
                                                               &std::free);
        if (real == nullptr) {
            FailWithErrno(ERROR_ACCESS_DENIED);
            return std::nullopt;
        }
        target.path = real.get();
        target.existing = status;
    }
    const size_t slash = target.path.rfind('/');
    target.folder = NativeFolderOf(target.path);
    target.name = slash == std::string::npos ? target.path : target.path.substr(slash + 1);
    return target;
}

// Temporaries are named ".replace-HASH-PID-N-T.tmp", HASH standing for the target's name,
// so that leftovers of a target can be told apart from those of others in the folder.
std::string TemporaryPrefix(std::string_view targetName) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : targetName)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, ".replace-%016" PRIx64 "-", hash);
    return prefix;
}

bool ProcessIsAlive(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

// A leftover is removed only when the process named in it no longer runs and nobody holds
// its lock: a writer in another PID namespace, or one that reused the PID, keeps its file.
void RemoveLeftovers(const ReplacedTarget& target) {
    struct CCloseFolder {
        void operator()(DIR* folder) const { closedir(folder); }
    };
    const std::unique_ptr<DIR, CCloseFolder> opened(opendir(target.folder.c_str()));
    DIR* folder = opened.get();
    if (folder == nullptr) return;
    const std::string prefix = TemporaryPrefix(target.name);
    while (const dirent* entry = readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
        char* end = nullptr;
        const long long pid = std::strtoll(entry->d_name + prefix.size(), &end, 10);
        if (end == entry->d_name + prefix.size() || *end != '-' || pid > INT_MAX ||
            ProcessIsAlive(static_cast<pid_t>(pid)))
            continue;
        const CDescriptor file(openat(dirfd(folder), entry->d_name,
                                      O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat status {};
        if (!file.IsOpen() || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
            flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        unlinkat(dirfd(folder), entry->d_name, 0);
    }
}

// A new file of our own beside the target, locked for its whole life, with the permissions
// the umask gives a new file of `mode`.
class CTemporary {
public:
    CTemporary(const ReplacedTarget& target, mode_t mode) {
        static std::atomic<unsigned> counter{0};
        const std::string prefix = target.folder + "/" + TemporaryPrefix(target.name);
        for (int attempt = 0; attempt < 100; ++attempt) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            char suffix[64];
            std::snprintf(suffix, sizeof suffix, "%ld-%u-%lx.tmp", static_cast<long>(getpid()),
                          counter.fetch_add(1, std::memory_order_relaxed),
                          static_cast<unsigned long>(now.tv_nsec));
            path_ = prefix + suffix;
            fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd_ >= 0 || errno != EEXIST) break;
        }
        if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
            Remove();
            errno = ENOLCK;
        }
    }
    ~CTemporary() {
        if (!keep_) Remove();
        if (fd_ >= 0) close(fd_);
    }
    CTemporary(const CTemporary&) = delete;
    CTemporary& operator=(const CTemporary&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Get() const { return fd_; }
    const std::string& Path() const { return path_; }
    // Once renamed, or when it must outlive a failure, the name is no longer ours to remove.
    void Keep() { keep_ = true; }

private:
    void Remove() {
        unlink(path_.c_str());
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

    std::string path_;
    int fd_ = -1;
    bool keep_ = false;
};

bool IsSameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

BOOL SyncFolder(const std::string& folder) {
    const CDescriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Some file systems cannot flush a folder at all; their renames are as safe as they get.
    if (!directory.IsOpen() || (fsync(directory.Get()) != 0 && errno != EINVAL))
        return Fail(ERROR_WRITE_FAULT);
    return TRUE;
}

// Puts the temporary in the target's place. Where the system can exchange two names
// atomically, the target is exchanged and what came out checked: anything but a regular
// file is swapped back. Elsewhere the target is checked just before the rename.
BOOL PutInPlace(CTemporary& temporary, const ReplacedTarget& target) {
    const char* from = temporary.Path().c_str();
    const char* to = target.path.c_str();
    const unsigned how = target.existing ? RENAME_EXCHANGE : RENAME_NOREPLACE;
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, how) == 0) {
        if (how == RENAME_NOREPLACE) {
            temporary.Keep();
            return TRUE;
        }
        struct stat old {};
        if (lstat(from, &old) == 0 && S_ISREG(old.st_mode)) return TRUE;  // the old file goes
        // Something else had taken the target's place: it goes back where it was.
        if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) != 0) {
            temporary.Keep();
            return Fail(ERROR_BAD_FILE_TYPE);
        }
        // Normally our own file came back. If the target changed once more meanwhile, a
        // regular file came instead, the kind this replacement was to remove anyway;
        // anything else is kept.
        struct stat back {};
        if (lstat(from, &back) != 0 || !S_ISREG(back.st_mode)) temporary.Keep();
        return Fail(TypeError(old));
    }
    if (errno == EEXIST || errno == ENOENT) return Fail(ERROR_ACCESS_DENIED);  // raced: refuse
    if (errno != EINVAL && errno != ENOSYS) return FailWithErrno(ERROR_WRITE_FAULT);
    struct stat now {};
    if (lstat(to, &now) == 0 ? !S_ISREG(now.st_mode) : errno != ENOENT)
        return Fail(ERROR_BAD_FILE_TYPE);
    if (rename(from, to) != 0) return FailWithErrno(ERROR_WRITE_FAULT);
    temporary.Keep();
    return TRUE;
}

// Writes the bytes through the target itself, so that all its names keep sharing one file.
BOOL WriteThrough(CTemporary& temporary, const ReplacedTarget& target, const char* data,
                  size_t size) {
    const CDescriptor file(
        open(target.path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (!file.IsOpen()) return FailWithErrno(ERROR_ACCESS_DENIED);
    if (fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        !IsSameFile(status, *target.existing))
        return Fail(ERROR_BAD_FILE_TYPE);
    // Reserving the room first turns a full disk into a failure before the file is touched.
    if (size > 0 && fallocate(file.Get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
        (errno == ENOSPC || errno == EDQUOT))
        return FailWithErrno(ERROR_DISK_FULL);
    if (!WriteAllAt(file.Get(), data, size, 0) ||
        ftruncate(file.Get(), static_cast<off_t>(size)) != 0 || fsync(file.Get()) != 0) {
        temporary.Keep();
        return FailWithErrno(ERROR_WRITE_FAULT);
    }
    return TRUE;
}

BOOL Replace(const std::string& path, const char* data, size_t size,
             const ReplaceOptions& options) {
    const std::optional<ReplacedTarget> target = ResolveTarget(path);
    if (!target) return FALSE;
    const bool linked = target->existing && target->existing->st_nlink > 1;
    if (linked && options.refuseLinkedTarget) return Fail(ERROR_TOO_MANY_LINKS);
    RemoveLeftovers(*target);
    CTemporary temporary(*target, options.ownerWritesNewFile ? 0644 : 0666);
    if (!temporary.IsOpen()) return FailWithErrno(ERROR_ACCESS_DENIED);
    // Flushed before the target is touched, so that after a crash the name holds the old
    // bytes or the new ones, never an empty file.
    if (!WriteAllAt(temporary.Get(), data, size, 0) || fsync(temporary.Get()) != 0)
        return FailWithErrno(ERROR_WRITE_FAULT);
    if (linked) return WriteThrough(temporary, *target, data, size);
    if (target->existing && !TakeOverAttributes(temporary.Get(), *target->existing))
        return FailWithErrno(ERROR_ACCESS_DENIED);
    if (!PutInPlace(temporary, *target)) return FALSE;
    return SyncFolder(target->folder);
}

}  // namespace

BOOL ReadRegularFileW(LPCWSTR path, size_t maxBytes, std::string* bytes) {
    if (bytes == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    try {
        const std::optional<std::string> native = NativePath(path);
        if (!native) return FALSE;
        struct stat status {};
        if (stat(native->c_str(), &status) != 0) return FailWithErrno(ERROR_READ_FAULT);
        if (!S_ISREG(status.st_mode)) return Fail(TypeError(status));
        const CDescriptor file(open(native->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (!file.IsOpen()) return FailWithErrno(ERROR_READ_FAULT);
        if (fstat(file.Get(), &status) != 0) return FailWithErrno(ERROR_READ_FAULT);
        if (!S_ISREG(status.st_mode)) return Fail(TypeError(status));
        if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > maxBytes)
            return Fail(ERROR_FILE_TOO_LARGE);
        return ReadOpenFile(file.Get(), static_cast<size_t>(status.st_size), maxBytes, bytes);
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

BOOL ReplaceFileContentsW(LPCWSTR path, const void* data, size_t size) {
    return ReplaceFileContentsW(path, data, size, ReplaceOptions{});
}

BOOL ReplaceFileContentsW(LPCWSTR path, const void* data, size_t size,
                          const ReplaceOptions& options) {
    if (data == nullptr && size != 0) return Fail(ERROR_INVALID_PARAMETER);
    try {
        const std::optional<std::string> native = NativePath(path);
        if (!native) return FALSE;
        return Replace(*native, static_cast<const char*>(data), size, options);
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}
