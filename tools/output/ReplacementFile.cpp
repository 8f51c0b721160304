#include "tools/output/ReplacementFile.h"

#include "platform/NativeAttributes.h"
#include "platform/NativeFolder.h"
#include "tools/output/DeadWriterTemporary.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kBufferBytes = size_t{1} << 17;
// Write-back is started every so many bytes, so that the flush at the end has little left.
constexpr uint64_t kWriteBackBytes = uint64_t{8} << 20;
// and a flush to the disk asked for every so many, for the same reason.
constexpr uint64_t kSyncBytes = uint64_t{32} << 20;

std::atomic<bool> namedOnly{false};

std::string Reason(int error) { return std::strerror(error); }

struct Target {
    std::string path;
    std::optional<struct stat> replaced;  // the file being replaced, when there is one
};

// Nothing but a regular file is ever replaced: renaming over a FIFO or a device would
// destroy it, and opening one could block or have effects of its own.
std::optional<Target> ResolveTarget(const std::string& path, std::string* reason) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return Target{path, std::nullopt};
        *reason = Reason(errno);
        return std::nullopt;
    }
    if (S_ISDIR(status.st_mode)) {
        *reason = Reason(EISDIR);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        *reason = "not a regular file";
        return std::nullopt;
    }
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        *reason = Reason(errno);
        return std::nullopt;
    }
    Target target{real, status};
    std::free(real);
    return target;
}

constexpr std::string_view kTemporaryPrefix = ".duvovo-";

// A temporary is left behind when its process dies after naming it and before the rename.
// One is removed only when the process named in it no longer runs and nobody holds its
// lock: a writer in another PID namespace, or one that reused the PID, keeps its file.
void RemoveLeftovers(const std::string& folderPath) {
    DIR* folder = ::opendir(folderPath.c_str());
    if (folder == nullptr) return;
    while (const dirent* entry = ::readdir(folder)) {
        if (!IsDeadWritersTemporary(entry->d_name, kTemporaryPrefix)) continue;
        const int fd = ::openat(::dirfd(folder), entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(folder);
}

std::string TemporaryName(const std::string& folder) {
    static std::atomic<unsigned> counter{0};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char name[96];
    std::snprintf(name, sizeof name, "/%s%ld-%u-%lx.tmp", kTemporaryPrefix.data(),
                  static_cast<long>(::getpid()), counter.fetch_add(1, std::memory_order_relaxed),
                  static_cast<unsigned long>(now.tv_nsec));
    return folder + name;
}

int CreateNamed(const std::string& folder, std::string* name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = TemporaryName(folder);
        const int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// An unnamed file in the folder, or -1 with errno set. A file system without unnamed
// files answers EOPNOTSUPP, a kernel without them EISDIR.
int CreateUnnamed(const std::string& folder) {
    if (namedOnly.load()) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// Gives the unnamed file a name in the folder; false with errno set.
bool LinkUnnamed(int fd, const std::string& folder, std::string* name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = TemporaryName(folder);
        if (::linkat(fd, "", AT_FDCWD, name->c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno == EEXIST) continue;
        // Linking the descriptor itself needs a privilege; its /proc entry does not.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name->c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool WriteAt(int fd, std::string_view bytes, const uint64_t* offset, int* error) {
    uint64_t at = offset != nullptr ? *offset : 0;
    while (!bytes.empty()) {
        const ssize_t written =
            offset != nullptr ? ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at))
                              : ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            *error = written < 0 ? errno : ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
        at += static_cast<uint64_t>(written);
    }
    return true;
}

}  // namespace

void CReplacementFile::UseNamedTemporariesOnly(bool named) { namedOnly.store(named); }

std::unique_ptr<CReplacementFile> CReplacementFile::Open(const std::string& path,
                                                         std::string* reason) {
    const std::optional<Target> target = ResolveTarget(path, reason);
    if (!target) return nullptr;
    const std::string folder = NativeFolderOf(target->path);
    RemoveLeftovers(folder);
    std::string temporary;
    int fd = CreateUnnamed(folder);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) fd = CreateNamed(folder, &temporary);
    if (fd < 0) {
        *reason = Reason(errno);
        return nullptr;
    }
    std::unique_ptr<CReplacementFile> file(new CReplacementFile(target->path, fd, temporary));
    // Held for the file's whole life, named or not, so that no other process takes it
    // for a dead one's leftover.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *reason = Reason(errno);
        return nullptr;
    }
    if (target->replaced && !TakeOverAttributes(fd, *target->replaced)) {
        *reason = Reason(errno);
        return nullptr;
    }
    file->buffer_.reserve(kBufferBytes);
    return file;
}

CReplacementFile::CReplacementFile(std::string target, int fd, std::string temporary)
    : target_(std::move(target)), fd_(fd), temporary_(std::move(temporary)) {}

CReplacementFile::~CReplacementFile() {
    sync_.Stop();  // before the descriptor goes
    if (!replaced_ && !temporary_.empty()) ::unlink(temporary_.c_str());
    if (fd_ >= 0) ::close(fd_);
}

void CReplacementFile::Fail(int error) {
    if (error_ == 0) error_ = error;
}

void CReplacementFile::WriteOut(std::string_view bytes) {
    if (error_ != 0 || bytes.empty()) return;
    int error = 0;
    if (!WriteAt(fd_, bytes, nullptr, &error)) {
        Fail(error);
        return;
    }
    written_ += bytes.size();
    if (written_ - startedBack_ >= kWriteBackBytes) {
        ::sync_file_range(fd_, static_cast<off_t>(startedBack_),
                          static_cast<off_t>(written_ - startedBack_), SYNC_FILE_RANGE_WRITE);
        startedBack_ = written_;
    }
    if (written_ - syncAsked_ >= kSyncBytes) {
        sync_.Request();
        syncAsked_ = written_;
    }
}

void CReplacementFile::Write(std::string_view bytes) {
    if (error_ != 0) return;
    if (buffer_.size() + bytes.size() > kBufferBytes) {
        WriteOut(buffer_);
        buffer_.clear();
    }
    size_ += bytes.size();
    if (bytes.size() >= kBufferBytes)
        WriteOut(bytes);  // after the buffer, which is empty now
    else
        buffer_.append(bytes);
}

void CReplacementFile::Overwrite(uint64_t offset, std::string_view bytes) {
    if (error_ != 0) return;
    if (offset >= written_) {
        buffer_.replace(static_cast<size_t>(offset - written_), bytes.size(), bytes);
        return;
    }
    WriteOut(buffer_);
    buffer_.clear();
    int error = 0;
    if (!WriteAt(fd_, bytes, &offset, &error)) Fail(error);
}

std::string CReplacementFile::Failure() const {
    const int error = error_ != 0 ? error_ : sync_.Error();
    return error != 0 ? Reason(error) : "";
}

std::string CReplacementFile::Complete() {
    WriteOut(buffer_);
    buffer_.clear();
    // A flush's error is reported once: the background one may have taken it from fsync.
    sync_.Stop();
    if (const int error = sync_.Error()) Fail(error);
    if (error_ == 0 && ::fsync(fd_) != 0) Fail(errno);
    return error_ != 0 ? Reason(error_) : "";
}

std::string CReplacementFile::Replace() {
    if (error_ != 0) return Reason(error_);
    const std::string folder = NativeFolderOf(target_);
    if (temporary_.empty() && !LinkUnnamed(fd_, folder, &temporary_)) {
        temporary_.clear();
        return Reason(errno);
    }
    // The target may have been swapped for something else during the flight.
    std::string reason;
    if (!ResolveTarget(target_, &reason)) return reason;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return Reason(errno);
    replaced_ = true;
    SyncFolder(folder);
    return "";
}
