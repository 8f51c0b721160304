// Where the registry lives here, and how its file is read and changed.
//
// The store is one text file (platform/RegistryText.h): the file that DADUVOVO_REGISTRY
// names, else $XDG_DATA_HOME/DADuvovo/registry.txt, else ~/.local/share/DADuvovo/registry.txt.
// A missing file is an empty store. Every change takes the store's write lock (an advisory
// lock on the file beside it, STORE.lock, shared by every process), reads the store, and
// replaces the file by renaming a complete, flushed new one over it (platform/WholeFile.h),
// so a reader sees the old or the new store whole. A file that does not parse is refused
// with ERROR_BADDB and never overwritten. A store that other users may write is not used at
// all (ERROR_INVALID_SECURITY_DESCR): they could choose the modules every process loads. A
// store with several hard links is read but never changed (ERROR_TOO_MANY_LINKS), since it
// could only be written in place. A new store is writable by its owner alone.
//
// A process keeps the store's last parse and reads the file again only when its stamp (the
// file's identity, size and times) changed, or when it changed so recently that another
// change within the same tick of the file system's clock would keep the stamp.
#pragma once

#include "platform/LastError.h"
#include "platform/Mutex.h"
#include "platform/RegistryText.h"
#include "platform/ThreadAnnotations.h"

#include <functional>
#include <string>

inline constexpr char kRegistryStoreVariable[] = "DADUVOVO_REGISTRY";

// The store's path by the rules above (read anew on every call).
std::string RegistryStorePath();

// Holds the store's write lock from construction to destruction, so that several changes
// (a whole registration) reach the store together, with no other process's in between.
// Re-entrant within the process; other threads of the process wait for it as other processes
// do. While it is held, the holder's changes go to the store it locked, and are kept in
// memory until Commit (or the outermost lock's end) writes them in one replacement of the
// file: other processes see all of them or none.
//
// To clang's thread-safety analysis it holds RegistryStoreLock(), the process's lock of the
// store, which guards what the lock keeps of the store.
CRecursiveMutex& RegistryStoreLock();

class DA_SCOPED_CAPABILITY CRegistryWriteLock {
public:
    CRegistryWriteLock() DA_ACQUIRE(RegistryStoreLock());
    // Commits what is not yet written when it is the outermost lock.
    ~CRegistryWriteLock() DA_RELEASE();
    CRegistryWriteLock(const CRegistryWriteLock&) = delete;
    CRegistryWriteLock& operator=(const CRegistryWriteLock&) = delete;

    // ERROR_SUCCESS while the lock is held; otherwise why it could not be taken.
    DWORD Status() const DA_REQUIRES(RegistryStoreLock());
    // Writes the changes made so far; ERROR_SUCCESS, or why the file could not be written
    // (the changes are then lost and the file is as it was).
    DWORD Commit() DA_REQUIRES(RegistryStoreLock());
};

// A string value of subKey below key (a null or empty name is the default value), read from
// one version of the store: the registry functions' status (ERROR_FILE_NOT_FOUND for a key
// or value that is not there), ERROR_SUCCESS when *value holds it, up to any terminator.
LONG ReadRegistryString(HKEY key, const char16_t* subKey, const char16_t* name,
                        std::u16string* value);

// One version of the store, for a lookup that reads several values which must agree.
class CRegistryView {
public:
    explicit CRegistryView(const RegistryKey& root) : root_(root) {}
    // As ReadRegistryString below HKEY_CLASSES_ROOT.
    LONG ReadString(const char16_t* subKey, const char16_t* name, std::u16string* value) const;

private:
    const RegistryKey& root_;
};

// Lets `look` read the store as it is now, all of it from one version, and returns its
// status, or why the store cannot be read.
LONG ReadRegistryView(const std::function<LONG(const CRegistryView&)>& look);

// ---- For the registry functions ----

// Lets `read` look at the store's content now and returns its status, or why the store
// cannot be read (ERROR_BADDB for a file that does not parse).
DWORD ReadRegistryStore(const std::function<DWORD(const RegistryKey&)>& read);

// What a change did: its status, and whether the content changed (only then is the file
// written). A change that fails leaves the content as it found it.
struct RegistryChange {
    DWORD status = ERROR_SUCCESS;
    bool changed = false;
};

// Reads the store under its write lock, lets `change` edit the content and writes the result
// when the change succeeded and changed something. Returns the change's status, or the
// store's when it cannot be read, locked or written. Under a CRegistryWriteLock held by the
// caller, the content is read once and kept, and written when that lock commits.
DWORD ChangeRegistryStore(const std::function<RegistryChange(RegistryKey&)>& change);
