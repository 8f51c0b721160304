// The store file as other writers and users meet it: what they change is seen by the next
// lookup, a lookup reads one version of it, it is never written in place, and it is never
// used when others may write it.
#include "platform/ComRuntime.h"
#include "platform/Registry.h"
#include "platform/RegistryStore.h"
#include "platform/Utf8Text.h"
#include "platform/WholeFile.h"
#include "support/ChildProcess.h"
#include "support/ComTestSupport.h"
#include "support/RegistryStoreScope.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The values one, two, six and ten are all three letters long, so the files have equal sizes and a
// change cannot be noticed by size alone.
std::string StoreWith(const std::string& value) {
    return "DADuvovo registry 1\n[Thing]\n@=\"" + value + "\"\n";
}

// A null value name reads the key's default value, the one the store writes as @.
LONG Read(std::u16string* value) {
    return ReadRegistryString(HKEY_CLASSES_ROOT, u"Thing", nullptr, value);
}

// Closes the key at once, so only the status is left to judge. Outside a held write lock that
// status includes the writing of the store; inside one it does not, as the hard link test shows.
LSTATUS CreateKey(const char16_t* path) {
    HKEY key = nullptr;
    const LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS) RegCloseKey(key);
    return status;
}

bool Replace(const std::string& path, const std::string& text) {
    return ReplaceFileContentsW(Utf16FromUtf8(path).c_str(), text.data(), text.size());
}

class RegistryStoreTest : public ::testing::Test {
protected:
    // Built anew for each test, so every test has a store to itself.
    CRegistryStoreScope store_;
};

TEST_F(RegistryStoreTest, a_change_made_elsewhere_is_seen_by_the_next_lookup) {
    // Copied so that the changes below can work on the file directly, without going through the
    // registry functions.
    const std::string path = store_.Path();
    const struct {
        const char* how;
        std::function<void()> change;
        LONG status;
        std::u16string value;
    } kChanges[] = {
        {"replaced by a rename, same size", [&] { Replace(path, StoreWith("two")); }, ERROR_SUCCESS,
         u"two"},
        {"rewritten in place, same size", [&] { store_.Write(StoreWith("six")); }, ERROR_SUCCESS,
         u"six"},
        {"removed", [&] { std::filesystem::remove(path); }, ERROR_FILE_NOT_FOUND, u""},
        {"spoilt in place", [&] { store_.Write("DADuvovo registry 1\n[Thing\n"); }, ERROR_BADDB,
         u""},
        {"replaced by another process",
         [&] {
             const std::string script = "printf '%s' '" + StoreWith("ten") + "' > '" + path +
                                        ".new' && mv '" + path + ".new' '" + path + "'";
             // The assertion returns only from this lambda; the checks after c.change() still run.
             // The new text is written under another name and moved over the store, so no reader
             // can meet half of it.
             ASSERT_EQ(0, RunProgram("/bin/sh", {"-c", script}, "", 30).status);
         },
         ERROR_SUCCESS, u"ten"},
    };
    // A change right after the store was written, within a tick of the file system's clock,
    // and one after the store is older than that tick.
    for (const bool aged : {false, true}) {
        for (const auto& c : kChanges) {
            SCOPED_TRACE(std::string(c.how) + (aged ? ", store aged" : ", store new"));
            // Puts back a good store, which also repairs what the previous case removed or spoilt.
            store_.Write(StoreWith("one"));
            // Only the passing of the file system's clock ages a file's stamp.
            if (aged) std::this_thread::sleep_for(std::chrono::milliseconds(60));
            std::u16string value;
            // This first read gives the registry the chance to remember the old contents; without
            // it the test could not catch a stale copy.
            ASSERT_EQ(ERROR_SUCCESS, Read(&value));
            ASSERT_EQ(u"one", value);
            c.change();
            // Emptied so that a read that fails cannot appear to return the value left by the
            // first one.
            value.clear();
            EXPECT_EQ(c.status, Read(&value));
            EXPECT_EQ(c.value, value);
        }
    }
}

TEST_F(RegistryStoreTest, a_lookup_racing_a_deletion_finds_the_class_or_nothing) {
    constexpr char16_t kClass[] = u"{5E1D2C3B-4A59-4687-9A1B-2C3D4E5F6071}";
    const std::string key = "CLSID\\" + Utf8FromUtf16(kClass);
    // The class names a library that does not exist, so creation can end in just two proper ways:
    // the class is not registered, or it is found and its library is not. Any other result means
    // that the lookup itself went wrong.
    const std::string with = "DADuvovo registry 1\n[CLSID]\n[" + key + "]\n[" + key +
                             "\\InprocServer32]\n@=\"/nowhere/libGone.so\"\n";
    const std::string without = "DADuvovo registry 1\n[CLSID]\n";
    CLSID clsid{};
    ASSERT_HR(S_OK, CLSIDFromString(kClass, &clsid));
    ASSERT_TRUE(Replace(store_.Path(), with));

    // Another writer registers and unregisters the class over and over.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // Even rounds remove the class and odd ones restore it. Each swaps the whole file, so a
        // reader should meet one version or the other.
        for (int i = 0; i < 300; ++i) Replace(store_.Path(), i % 2 == 0 ? without : with);
        done = true;
    });
    const std::u16string valuePath = Utf16FromUtf8(key + "\\InprocServer32");
    int lookups = 0, readFailures = 0, deleted = 0;
    // No fatal assertion is used in this loop: returning while the thread is still joinable would
    // end the whole program. Odd results are counted and judged after the join.
    while (!done) {
        std::u16string value;
        const LONG status =
            ReadRegistryString(HKEY_CLASSES_ROOT, valuePath.c_str(), nullptr, &value);
        // Success and not found are the two states the file ever has; any other status means the
        // walk along the key path mixed two versions.
        if (status != ERROR_SUCCESS && status != static_cast<LONG>(ERROR_FILE_NOT_FOUND)) ++deleted;
        void* object = nullptr;
        const HRESULT hr =
            CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object);
        // Creation makes several lookups, which may fall on either side of a swap, so both results
        // are accepted.
        if (hr != REGDB_E_CLASSNOTREG && hr != CO_E_DLLNOTFOUND) ++readFailures;
        ++lookups;
    }
    writer.join();
    // Guards against passing emptily, should the writer finish before the first lookup.
    EXPECT_GT(lookups, 0);
    EXPECT_EQ(0, deleted) << "of " << lookups << " lookups, a key found deleted half-way";
    EXPECT_EQ(0, readFailures) << "of " << lookups << " creations, the registry was unreadable";
}

TEST_F(RegistryStoreTest, a_store_with_other_hard_links_is_read_but_never_written_in_place) {
    const std::string original = StoreWith("one");
    store_.Write(original);
    const std::string other = store_.Folder() / "other-name.txt";
    // Gives the same file a second name. Replacing the store by a rename would leave that name on
    // the old contents, and writing in place would change the file under both names.
    ASSERT_EQ(0, link(store_.Path().c_str(), other.c_str()));
    std::u16string value;
    EXPECT_EQ(ERROR_SUCCESS, Read(&value));
    EXPECT_EQ(u"one", value);
    EXPECT_EQ(ERROR_TOO_MANY_LINKS, CreateKey(u"Other"));
    {
        // While the lock is held, changes are only collected, so creating the key succeeds and the
        // refusal appears at Commit.
        CRegistryWriteLock lock;
        EXPECT_EQ(ERROR_SUCCESS, CreateKey(u"Held"));
        EXPECT_EQ(ERROR_TOO_MANY_LINKS, lock.Commit());
    }
    EXPECT_EQ(original, store_.Text());
    struct stat status {};
    ASSERT_EQ(0, stat(other.c_str(), &status));
    // A count of 2 shows that the store's name was not moved to a new file; the text comparison
    // above could not tell that alone.
    EXPECT_EQ(2u, status.st_nlink) << "both names still share the one file";

    // Once the other name is gone, the store is replaced as any other.
    std::filesystem::remove(other);
    EXPECT_EQ(ERROR_SUCCESS, CreateKey(u"Other"));
    EXPECT_NE(std::string::npos, store_.Text().find("[Other]"));
}

// Sets the process's umask for the scope.
class CUmaskScope {
public:
    explicit CUmaskScope(mode_t mask) : previous_(umask(mask)) {}
    ~CUmaskScope() { umask(previous_); }
    CUmaskScope(const CUmaskScope&) = delete;
    CUmaskScope& operator=(const CUmaskScope&) = delete;

private:
    mode_t previous_;
};

// Keeps the permission bits, including the set-id and sticky ones, and drops the file type. A file
// that cannot be examined gives 0, which matches none of the expected modes.
mode_t ModeOf(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The starting mode is 0644, from which the umask can only take away: 0000 and 0002 leave 0644,
// and 0077 leaves 0600. Group and others gain no write permission even when the umask would allow
// it.
TEST_F(RegistryStoreTest, a_new_store_is_writable_by_its_owner_alone_whatever_the_umask) {
    const struct {
        mode_t umask;
        mode_t mode;
    } kCases[] = {{0000, 0644}, {0002, 0644}, {0022, 0644}, {0077, 0600}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.umask);
        // The mode is chosen only when the file is created, so each case has to start without one.
        std::filesystem::remove(store_.Path());
        const CUmaskScope mask(c.umask);
        ASSERT_EQ(ERROR_SUCCESS, CreateKey(u"Made"));
        EXPECT_EQ(c.mode, ModeOf(store_.Path()));
    }
    // A store given other permissions by its owner keeps them when it changes.
    ASSERT_EQ(0, chmod(store_.Path().c_str(), 0664));
    ASSERT_EQ(ERROR_SUCCESS, CreateKey(u"Again"));
    EXPECT_EQ(0664u, ModeOf(store_.Path()));
}

TEST_F(RegistryStoreTest, a_store_that_others_may_write_is_not_used) {
    const std::string original = StoreWith("one");
    store_.Write(original);
    std::u16string value;
    // Reading once while the store is acceptable means that the refusal below must come from a new
    // look at the permissions, even if the contents were remembered.
    ASSERT_EQ(ERROR_SUCCESS, Read(&value)) << "known before it was opened to others";
    ASSERT_EQ(0, chmod(store_.Path().c_str(), 0666));
    EXPECT_EQ(ERROR_INVALID_SECURITY_DESCR, Read(&value));
    EXPECT_EQ(ERROR_INVALID_SECURITY_DESCR, CreateKey(u"Other"));
    CLSID clsid{};
    // The failure is reported as an unreadable registry and not as an unknown class, so callers
    // can tell the two apart.
    EXPECT_HR(REGDB_E_READREGDB, CLSIDFromProgID(u"Thing", &clsid));
    EXPECT_EQ(original, store_.Text());
    // A refused store is left exactly as found: neither its text nor its permissions are altered.
    EXPECT_EQ(0666u, ModeOf(store_.Path()));

    // Once others may no longer write it, the store is usable again without being rewritten.
    ASSERT_EQ(0, chmod(store_.Path().c_str(), 0664));
    EXPECT_EQ(ERROR_SUCCESS, Read(&value)) << "a group that may write is the owner's choice";
}

}  // namespace
