#include "platform/RegistryStore.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct CStoreLocation {
    std::string path;     // empty when no home folder can be found
    bool isDefault;       // under the XDG data folder, whose folders we may create
};

struct CLockState {
    std::recursive_mutex mutex;
    int depth = 0;
    int fd = -1;
    DWORD status = ERROR_SUCCESS;
    std::string path;  // the store that the holder locked
    // The content as the holder last read or changed it, while the file lock is held.
    std::optional<CRegistryKey> content;
    bool unwritten = false;  // content holds changes the file does not
};

CLockState& LockState() {
    static CLockState state;
    return state;
}

// How deep the calling thread holds the write lock.
thread_local int tLockDepth = 0;

DWORD ErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS: return ERROR_ACCESS_DENIED;
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        case ENOMEM: return ERROR_OUTOFMEMORY;
        default: return ERROR_REGISTRY_IO_FAILED;
    }
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return "";
}

CStoreLocation StoreLocation() {
    const char* named = std::getenv(kRegistryStoreVariable);
    if (named != nullptr && named[0] != '\0') return {named, false};
    // XDG base directories are absolute: a relative XDG_DATA_HOME is ignored.
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base = data != nullptr && data[0] == '/' ? std::string(data) : "";
    if (base.empty()) {
        const std::string home = HomeFolder();
        if (home.empty()) return {"", true};
        base = home + "/.local/share";
    }
    return {base + "/DADuvovo/registry.txt", true};
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The default store's folders are made on first use, private to the user as the base
// directory rules ask.
void MakeFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        mkdir(folder.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos) break;
    }
}

// The file a write replaces: through symbolic links, so that a link to the store stays one.
std::string ResolvedPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

DWORD TakeFileLock(const CStoreLocation& location, int* fd) {
    *fd = -1;
    if (location.path.empty()) return ERROR_PATH_NOT_FOUND;
    if (location.isDefault) MakeFolders(FolderOf(location.path));
    const std::string lockPath = ResolvedPath(location.path) + ".lock";
    const int opened = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (opened < 0) return ErrorFromErrno(errno);
    int locked;
    do {
        locked = flock(opened, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const DWORD status = ErrorFromErrno(errno);
        close(opened);
        return status;
    }
    *fd = opened;
    return ERROR_SUCCESS;
}

DWORD ReadStoreFile(const std::string& path, CRegistryKey* root) {
    *root = CRegistryKey{};
    if (path.empty()) return ERROR_PATH_NOT_FOUND;
    // Non-blocking, so that a FIFO named as the store is refused instead of waited on.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? ERROR_SUCCESS : ErrorFromErrno(errno);
    struct stat status {};
    DWORD result = ERROR_SUCCESS;
    std::string text;
    if (fstat(fd, &status) != 0) {
        result = ErrorFromErrno(errno);
    } else if (!S_ISREG(status.st_mode)) {
        result = ERROR_BADDB;
    } else {
        char buffer[16384];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) result = ErrorFromErrno(errno);
            if (got <= 0) break;
            text.append(buffer, static_cast<size_t>(got));
        }
    }
    close(fd);
    if (result != ERROR_SUCCESS) return result;
    std::optional<CRegistryKey> parsed = ParseRegistryText(text);
    if (!parsed) return ERROR_BADDB;
    *root = std::move(*parsed);
    return ERROR_SUCCESS;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

// Renames a complete new file over the store. It is flushed first, so that after a crash
// the store's name holds the old content or the new, never a part.
DWORD ReplaceStoreFile(const std::string& path, const std::string& text) {
    const std::string target = ResolvedPath(path);
    struct stat status {};
    const bool exists = stat(target.c_str(), &status) == 0;
    std::string temporary = FolderOf(target) + "/.registry-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return ErrorFromErrno(errno);
    // A new store is private to its user (mkostemp's 0600); a replaced one keeps its bits.
    bool complete = (!exists || fchmod(fd, status.st_mode & 07777) == 0) &&
                    WriteAll(fd, text) && fsync(fd) == 0;
    int error = complete ? 0 : errno;
    if (close(fd) != 0 && complete) {
        complete = false;
        error = errno;
    }
    if (complete && rename(temporary.c_str(), target.c_str()) == 0) return ERROR_SUCCESS;
    if (complete) error = errno;
    unlink(temporary.c_str());
    return ErrorFromErrno(error);
}

// The locked store's content, read on first use. Call with the write lock held.
DWORD LockedContent(CRegistryKey** content) {
    CLockState& state = LockState();
    if (state.status != ERROR_SUCCESS) return state.status;
    if (!state.content) {
        CRegistryKey root;
        const DWORD read = ReadStoreFile(state.path, &root);
        if (read != ERROR_SUCCESS) return read;
        state.content = std::move(root);
    }
    *content = &*state.content;
    return ERROR_SUCCESS;
}

}  // namespace

std::string RegistryStorePath() { return StoreLocation().path; }

CRegistryWriteLock::CRegistryWriteLock() {
    CLockState& state = LockState();
    state.mutex.lock();
    ++tLockDepth;
    if (state.depth++ > 0) return;
    try {
        const CStoreLocation location = StoreLocation();
        state.path = location.path;
        state.status = TakeFileLock(location, &state.fd);
    } catch (const std::bad_alloc&) {
        state.status = ERROR_OUTOFMEMORY;
    }
}

CRegistryWriteLock::~CRegistryWriteLock() {
    CLockState& state = LockState();
    if (state.depth == 1) Commit();
    --tLockDepth;
    if (--state.depth == 0) {
        state.content.reset();
        if (state.fd >= 0) close(state.fd);  // releases the lock
        state.fd = -1;
    }
    state.mutex.unlock();
}

DWORD CRegistryWriteLock::Status() const { return LockState().status; }

DWORD CRegistryWriteLock::Commit() {
    CLockState& state = LockState();
    if (!state.unwritten) return ERROR_SUCCESS;
    state.unwritten = false;
    DWORD written = ERROR_OUTOFMEMORY;
    try {
        written = ReplaceStoreFile(state.path, RegistryText(*state.content));
    } catch (const std::bad_alloc&) {
    }
    // What the file does not hold is gone; the next change starts from the file again.
    if (written != ERROR_SUCCESS) state.content.reset();
    return written;
}

DWORD ReadRegistryStore(const std::function<DWORD(const CRegistryKey&)>& read) {
    try {
        if (tLockDepth > 0) {
            CRegistryKey* content = nullptr;
            const DWORD status = LockedContent(&content);
            return status == ERROR_SUCCESS ? read(*content) : status;
        }
        CRegistryKey root;
        const DWORD status = ReadStoreFile(RegistryStorePath(), &root);
        return status == ERROR_SUCCESS ? read(root) : status;
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
}

DWORD ChangeRegistryStore(const std::function<CRegistryChange(CRegistryKey&)>& change) {
    CRegistryWriteLock lock;
    CLockState& state = LockState();
    try {
        CRegistryKey* content = nullptr;
        const DWORD status = LockedContent(&content);
        if (status != ERROR_SUCCESS) return status;
        const CRegistryChange result = change(*content);
        if (result.status != ERROR_SUCCESS) return result.status;
        state.unwritten = state.unwritten || result.changed;
        // Alone, the change is written at once; under the caller's lock, when it commits.
        return state.depth == 1 ? lock.Commit() : ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        // The change may have stopped half-way: what it and the unwritten ones did is lost,
        // and the next change starts from the file.
        state.content.reset();
        state.unwritten = false;
        return ERROR_OUTOFMEMORY;
    }
}
