#include "platform/RegistryStore.h"

#include "platform/NativeFolder.h"
#include "platform/Utf8Text.h"
#include "platform/WholeFile.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct StoreSite {
    std::string path;  // empty when no home folder can be found
    bool isDefault;    // under the XDG data folder, whose folders we may create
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
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENOMEM:
        return ERROR_OUTOFMEMORY;
    default:
        return ERROR_REGISTRY_IO_FAILED;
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
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr),
                                                           &std::free);
    if (real == nullptr) return path;
    return std::string(real.get());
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

// A store that other users may write would let them choose the modules that every process
// of ours loads (InprocServer32): it is not used at all.
bool WritableByOthers(const struct stat& status) { return (status.st_mode & S_IWOTH) != 0; }

// The store's text, as ReadRegularFileW reads it; a missing file is an empty store.
DWORD ReadStoreText(const std::string& path, std::string* text) {
    text->clear();
    if (path.empty()) return ERROR_PATH_NOT_FOUND;
    if (ReadRegularFileW(Utf16FromUtf8(path).c_str(), kMaxStoreBytes, text)) return ERROR_SUCCESS;
    switch (const DWORD error = GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ERROR_SUCCESS;  // no store yet: an empty one
    case ERROR_DIRECTORY_NOT_SUPPORTED:
    case ERROR_BAD_FILE_TYPE:
    case ERROR_FILE_TOO_LARGE:
        return ERROR_BADDB;
    case ERROR_NOT_ENOUGH_MEMORY:
        return ERROR_OUTOFMEMORY;
    default:
        return error;
    }
}

// What tells one version of the store file from another without reading it. Every change
// of ours makes a new file (a new inode); the times catch anyone else's in-place edits.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

FileStamp StampOf(const struct stat& status) {
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

// The store's stamp, or why it is not to be read (a missing store has a stamp of its own).
DWORD StampStore(const std::string& path, FileStamp* stamp) {
    *stamp = FileStamp{};
    if (path.empty()) return ERROR_PATH_NOT_FOUND;
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ERROR_SUCCESS : ErrorFromErrno(errno);
    if (!S_ISREG(status.st_mode)) return ERROR_BADDB;
    if (WritableByOthers(status)) return ERROR_INVALID_SECURITY_DESCR;
    *stamp = StampOf(status);
    return ERROR_SUCCESS;
}

timespec Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// A file changed shortly before it was read may change again within the same tick of the
// file system's clock, keeping its stamp: its text is compared until it is older than a
// tick. Stamps with fractions of a second tick at most every few milliseconds; whole
// seconds may mean a clock of one or two.
bool MayChangeUnseen(const FileStamp& stamp, const timespec& readAt) {
    if (!stamp.exists) return false;
    const bool wholeSeconds = stamp.changed.tv_nsec == 0 && stamp.modified.tv_nsec == 0;
    const long long tickNs = wholeSeconds ? 3'000'000'000LL : 20'000'000LL;
    const long long changedNs = stamp.changed.tv_sec * 1'000'000'000LL + stamp.changed.tv_nsec;
    const long long readNs = readAt.tv_sec * 1'000'000'000LL + readAt.tv_nsec;
    return changedNs + tickNs >= readNs;
}

// The parsed store as last read, kept while its file is unchanged, so that a lookup costs
// one stat and not one parse. Lookups share it; none changes it.
struct StoreSnapshot {
    std::string path;
    FileStamp stamp;
    timespec readAt{};  // before the stamp was taken
    std::string text;
    std::shared_ptr<const RegistryKey> content;
};

struct SnapshotCache {
    std::mutex mutex;
    std::shared_ptr<const StoreSnapshot> last;
};

SnapshotCache& Snapshots() {
    static SnapshotCache cache;
    return cache;
}

std::shared_ptr<const StoreSnapshot> LastSnapshot() {
    SnapshotCache& cache = Snapshots();
    std::lock_guard<std::mutex> guard(cache.mutex);
    return cache.last;
}

void KeepSnapshot(std::shared_ptr<const StoreSnapshot> snapshot) {
    SnapshotCache& cache = Snapshots();
    std::lock_guard<std::mutex> guard(cache.mutex);
    cache.last.swap(snapshot);
}  // the one replaced goes outside the lock

// The store's content now: the kept snapshot while the file's stamp says it is unchanged,
// else the file read again (and parsed again only when its text changed).
DWORD StoreContent(const std::string& path, std::shared_ptr<const RegistryKey>* content) {
    const timespec readAt = Now();
    FileStamp stamp;
    if (const DWORD status = StampStore(path, &stamp); status != ERROR_SUCCESS) return status;
    std::shared_ptr<const StoreSnapshot> last = LastSnapshot();
    const bool samePath = last && last->path == path;
    if (samePath && last->stamp == stamp && !MayChangeUnseen(stamp, last->readAt)) {
        *content = last->content;
        return ERROR_SUCCESS;
    }
    auto snapshot = std::make_shared<StoreSnapshot>();
    snapshot->path = path;
    snapshot->stamp = stamp;
    snapshot->readAt = readAt;
    if (const DWORD status = ReadStoreText(path, &snapshot->text); status != ERROR_SUCCESS)
        return status;
    if (samePath && last->text == snapshot->text) {
        snapshot->content = last->content;
    } else {
        std::optional<RegistryKey> parsed = ParseRegistryText(snapshot->text);
        if (!parsed) return ERROR_BADDB;
        snapshot->content = std::make_shared<const RegistryKey>(std::move(*parsed));
    }
    *content = snapshot->content;
    KeepSnapshot(std::move(snapshot));
    return ERROR_SUCCESS;
}

// What this process just wrote is the next snapshot, so that the next lookup need not parse
// it again (its stamp is new, so its text is still compared for a while). Without the
// memory for it, the next lookup reads the file.
void KeepWritten(const std::string& path, const timespec& writtenFrom, std::string text,
                 const RegistryKey& content) noexcept {
    try {
        struct stat status {};
        if (stat(path.c_str(), &status) != 0) return;
        auto snapshot = std::make_shared<StoreSnapshot>();
        snapshot->path = path;
        snapshot->stamp = StampOf(status);
        snapshot->readAt = writtenFrom;
        snapshot->text = std::move(text);
        snapshot->content = std::make_shared<const RegistryKey>(content);
        KeepSnapshot(std::move(snapshot));
    } catch (const std::bad_alloc&) {
    }
}

// Replaces the store whole: after a crash it holds the old content or the new, never a part.
DWORD ReplaceStoreFile(const std::string& path, const std::string& text) {
    // Never written in place, where a reader or a crash could find it half-written; and
    // never made writable by others, who could then choose the modules processes load.
    ReplaceOptions options;
    options.refuseLinkedTarget = true;
    options.ownerWritesNewFile = true;
    if (ReplaceFileContentsW(Utf16FromUtf8(path).c_str(), text.data(), text.size(), options))
        return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    if (error == ERROR_NOT_ENOUGH_MEMORY) return ERROR_OUTOFMEMORY;  // the registry's own word
    return error == ERROR_DIRECTORY_NOT_SUPPORTED || error == ERROR_BAD_FILE_TYPE ? ERROR_BADDB
                                                                                  : error;
}

// The locked store's content, read on first use.
DWORD LockedContent(RegistryKey** content) DA_REQUIRES(RegistryStoreLock()) {
    StoreLockState& state = LockState();
    if (state.status != ERROR_SUCCESS) return state.status;
    if (!state.content) {
        std::shared_ptr<const RegistryKey> now;
        const DWORD read = StoreContent(state.path, &now);
        if (read != ERROR_SUCCESS) return read;
        state.content = *now;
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
        const timespec writtenFrom = Now();
        std::string text = RegistryText(*state.content);
        written = ReplaceStoreFile(state.path, text);
        if (written == ERROR_SUCCESS)
            KeepWritten(state.path, writtenFrom, std::move(text), *state.content);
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
        std::shared_ptr<const RegistryKey> content;
        const DWORD status = StoreContent(RegistryStorePath(), &content);
        return status == ERROR_SUCCESS ? read(*content) : status;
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
