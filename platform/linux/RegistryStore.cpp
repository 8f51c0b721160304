#include "platform/RegistryStore.h"

#include "platform/NativeFolder.h"
#include "platform/Utf8Text.h"
#include "platform/WholeFile.h"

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

struct StoreSite {
    std::string path;     // empty when no home folder can be found
    bool isDefault;       // under the XDG data folder, whose folders we may create
};

// What the write lock keeps of the store, for the thread that holds it.
struct StoreLockState {
    int depth DA_GUARDED_BY(RegistryStoreLock()) = 0;
    int fd DA_GUARDED_BY(RegistryStoreLock()) = -1;
    DWORD status DA_GUARDED_BY(RegistryStoreLock()) = ERROR_SUCCESS;
    std::string path DA_GUARDED_BY(RegistryStoreLock());  // the store that the holder locked
    // The content as the holder last read or changed it, while the file lock is held.
    std::optional<RegistryKey> content DA_GUARDED_BY(RegistryStoreLock());
    // Content holds changes the file does not.
    bool unwritten DA_GUARDED_BY(RegistryStoreLock()) = false;
};

StoreLockState& LockState() {
    static StoreLockState state;
    return state;
}

// How deep the calling thread holds the write lock.
thread_local int tLockDepth = 0;

// Tells the analysis that the calling thread holds the store's lock, which it does when
// tLockDepth says so: a CRegistryWriteLock lives further up its stack.
void AssumeHeldByThisThread() DA_ASSERT_CAPABILITY(RegistryStoreLock()) {}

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

StoreSite StoreLocation() {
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

DWORD TakeFileLock(const StoreSite& location, int* fd) {
    *fd = -1;
    if (location.path.empty()) return ERROR_PATH_NOT_FOUND;
    if (location.isDefault) MakeFolders(NativeFolderOf(location.path));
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

// Far beyond any registry of ours: a bigger file is not a store.
constexpr size_t kMaxStoreBytes = 16u << 20;

DWORD ReadStoreFile(const std::string& path, RegistryKey* root) {
    *root = RegistryKey{};
    if (path.empty()) return ERROR_PATH_NOT_FOUND;
    std::string text;
    if (!ReadRegularFileW(Utf16FromUtf8(path).c_str(), kMaxStoreBytes, &text)) {
        switch (const DWORD error = GetLastError()) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND: return ERROR_SUCCESS;  // no store yet: an empty one
            case ERROR_DIRECTORY_NOT_SUPPORTED:
            case ERROR_BAD_FILE_TYPE:
            case ERROR_FILE_TOO_LARGE: return ERROR_BADDB;
            default: return error;
        }
    }
    std::optional<RegistryKey> parsed = ParseRegistryText(text);
    if (!parsed) return ERROR_BADDB;
    *root = std::move(*parsed);
    return ERROR_SUCCESS;
}

// Replaces the store whole: after a crash it holds the old content or the new, never a part.
DWORD ReplaceStoreFile(const std::string& path, const std::string& text) {
    if (ReplaceFileContentsW(Utf16FromUtf8(path).c_str(), text.data(), text.size()))
        return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    return error == ERROR_DIRECTORY_NOT_SUPPORTED || error == ERROR_BAD_FILE_TYPE ? ERROR_BADDB
                                                                                   : error;
}

// The locked store's content, read on first use.
DWORD LockedContent(RegistryKey** content) DA_REQUIRES(RegistryStoreLock()) {
    StoreLockState& state = LockState();
    if (state.status != ERROR_SUCCESS) return state.status;
    if (!state.content) {
        RegistryKey root;
        const DWORD read = ReadStoreFile(state.path, &root);
        if (read != ERROR_SUCCESS) return read;
        state.content = std::move(root);
    }
    *content = &*state.content;
    return ERROR_SUCCESS;
}

}  // namespace

std::string RegistryStorePath() { return StoreLocation().path; }

CRecursiveMutex& RegistryStoreLock() {
    static CRecursiveMutex lock;
    return lock;
}

CRegistryWriteLock::CRegistryWriteLock() {
    StoreLockState& state = LockState();
    RegistryStoreLock().lock();
    ++tLockDepth;
    if (state.depth++ > 0) return;
    try {
        const StoreSite location = StoreLocation();
        state.path = location.path;
        state.status = TakeFileLock(location, &state.fd);
    } catch (const std::bad_alloc&) {
        state.status = ERROR_OUTOFMEMORY;
    }
}

CRegistryWriteLock::~CRegistryWriteLock() {
    StoreLockState& state = LockState();
    if (state.depth == 1) Commit();
    --tLockDepth;
    if (--state.depth == 0) {
        state.content.reset();
        if (state.fd >= 0) close(state.fd);  // releases the lock
        state.fd = -1;
    }
    RegistryStoreLock().unlock();
}

DWORD CRegistryWriteLock::Status() const { return LockState().status; }

DWORD CRegistryWriteLock::Commit() {
    StoreLockState& state = LockState();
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

DWORD ReadRegistryStore(const std::function<DWORD(const RegistryKey&)>& read) {
    try {
        if (tLockDepth > 0) {
            AssumeHeldByThisThread();
            RegistryKey* content = nullptr;
            const DWORD status = LockedContent(&content);
            return status == ERROR_SUCCESS ? read(*content) : status;
        }
        RegistryKey root;
        const DWORD status = ReadStoreFile(RegistryStorePath(), &root);
        return status == ERROR_SUCCESS ? read(root) : status;
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
}

DWORD ChangeRegistryStore(const std::function<RegistryChange(RegistryKey&)>& change) {
    CRegistryWriteLock lock;
    StoreLockState& state = LockState();
    try {
        RegistryKey* content = nullptr;
        const DWORD status = LockedContent(&content);
        if (status != ERROR_SUCCESS) return status;
        const RegistryChange result = change(*content);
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
