// The registry functions over the store file: their results, and what reaches the file.
#include "platform/Registry.h"
#include "platform/RegistryStore.h"
#include "support/ComTestSupport.h"
#include "support/RegistryStoreScope.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <string>

namespace {

// Opens (creating) a key below the root; null on failure.
HKEY Create(const char16_t* path) {
    // Only the handle or null comes back, so tests that check why a creation fails call
    // RegCreateKeyExW themselves. A non-null result has to be closed by the caller.
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// Copies the view into a string because c_str() guarantees the terminator that a view need not
// have. The byte count includes it: u"value" has five characters, so (5 + 1) * 2 = 12 bytes go in,
// the size that RegQueryValueExW later reports.
LSTATUS Set(HKEY key, const char16_t* name, std::u16string_view data) {
    const std::u16string text(data);
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
}

// Looks the value up by its path from the root, so it needs no open handle and works after the key
// was closed. A null name asks for the default value.
std::u16string Read(const char16_t* subKey, const char16_t* name, LONG* status = nullptr) {
    std::u16string value;
    const LONG result = ReadRegistryString(HKEY_CLASSES_ROOT, subKey, name, &value);
    if (status != nullptr) *status = result;
    return value;
}

class RegistryTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so each gets a scope of its own. Text() and
    // Write() on it reach the file that the registry calls use, which lets a test compare the file
    // with the statuses.
    CRegistryStoreScope store_;
};

TEST_F(RegistryTest, keeps_keys_and_values_in_the_store_file) {
    HKEY key = Create(u"CLSID\\{X}\\InprocServer32");
    ASSERT_NE(nullptr, key);
    EXPECT_EQ(ERROR_SUCCESS, Set(key, nullptr, u"/lib/libThing.so"));
    EXPECT_EQ(ERROR_SUCCESS, Set(key, u"ThreadingModel", u"Both"));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));

    EXPECT_EQ(u"/lib/libThing.so", Read(u"CLSID\\{X}\\InprocServer32", nullptr));
    EXPECT_EQ(u"Both", Read(u"clsid\\{x}\\INPROCSERVER32", u"threadingmodel"))
        << "names compare without regard to case";
    // One create call made each missing level, so three sections follow, parents before children.
    // The default value is written as an unquoted @ and precedes the named one. The comparison is
    // exact: a change to the header, the blank lines or the order fails here.
    EXPECT_EQ(
        "DADuvovo registry 1\n"
        "; Keys of HKEY_CLASSES_ROOT and their string values.\n"
        "\n[CLSID]\n"
        "\n[CLSID\\{X}]\n"
        "\n[CLSID\\{X}\\InprocServer32]\n"
        "@=\"/lib/libThing.so\"\n"
        "\"ThreadingModel\"=\"Both\"\n",
        store_.Text());
}

// The steps share one tree, Thing with the value Name and the subkey Child, and depend on their
// order: the refused RegDeleteKeyW needs Child, the size checks need Name, and the tree is deleted
// last so that both handles outlive their keys.
TEST_F(RegistryTest, reports_the_win32_statuses) {
    HKEY key = Create(u"Thing");
    ASSERT_NE(nullptr, key);
    ASSERT_EQ(ERROR_SUCCESS, Set(key, u"Name", u"value"));
    HKEY child = Create(u"Thing\\Child");
    ASSERT_NE(nullptr, child);
    // Starts non-null, so the null check after the failed open proves that the call cleared it.
    HKEY out = static_cast<HKEY>(kSentinel);
    DWORD disposition = 0;

    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Missing", 0, KEY_READ, &out));
    EXPECT_EQ(nullptr, out);
    // A leading backslash and a doubled one both leave an empty key name in the path, which is a
    // path error. The line break further down is a parameter error instead.
    EXPECT_EQ(ERROR_BAD_PATHNAME, RegCreateKeyExW(HKEY_CLASSES_ROOT, u"\\Lead", 0, nullptr, 0,
                                                  KEY_ALL_ACCESS, nullptr, &out, nullptr));
    EXPECT_EQ(ERROR_BAD_PATHNAME, RegCreateKeyExW(HKEY_CLASSES_ROOT, u"A\\\\B", 0, nullptr, 0,
                                                  KEY_ALL_ACCESS, nullptr, &out, nullptr));
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegCreateKeyExW(HKEY_CLASSES_ROOT, u"Line\nBreak", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &out, nullptr));
    // The key was created as Thing, and THING opens that same key. disposition starts as 0, which
    // is neither of the two Win32 answers, so the value checked next must come from this call.
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, u"THING", 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &out, &disposition));
    EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(out));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(out)) << "closed twice";

    const DWORD number = 7;
    // A number is refused with a status rather than stored in some other form.
    EXPECT_EQ(ERROR_NOT_SUPPORTED, RegSetValueExW(key, u"Number", 0, REG_DWORD,
                                                  reinterpret_cast<const BYTE*>(&number), 4));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueW(key, u"Missing"));
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyW(HKEY_CLASSES_ROOT, u"Thing"))
        << "a key with subkeys is deleted as a tree";

    // Sizes: with no buffer, with too small a one, and exactly.
    DWORD type = 0;
    DWORD bytes = 0;
    // With a null buffer this is a size query: it succeeds and fills in the type and the byte
    // count.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, u"Name", nullptr, &type, nullptr, &bytes));
    EXPECT_EQ(REG_SZ, type);
    EXPECT_EQ(12u, bytes) << "five characters and the terminator";
    // Three units are 6 bytes, less than the 12 needed. The call replaces the 6 in bytes with the
    // needed size, so a caller can allocate that much and ask again.
    WCHAR small[3];
    bytes = sizeof small;
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExW(key, u"Name", nullptr, nullptr,
                                                reinterpret_cast<LPBYTE>(small), &bytes));
    EXPECT_EQ(12u, bytes);
    WCHAR name[16];
    // The count goes in as the capacity, terminator included, and comes out as the length without
    // it. "Child" needs 6, so 5 is one short, while 16 suffices and comes back as 5. It must
    // therefore be set again before each call.
    DWORD chars = 5;
    EXPECT_EQ(ERROR_MORE_DATA,
              RegEnumKeyExW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr));
    chars = 16;
    EXPECT_EQ(ERROR_SUCCESS,
              RegEnumKeyExW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(u"Child", std::u16string(name, chars));
    chars = 16;
    EXPECT_EQ(ERROR_NO_MORE_ITEMS,
              RegEnumKeyExW(key, 1, name, &chars, nullptr, nullptr, nullptr, nullptr));

    // A handle names its key by path: once the key is gone, calls on it say so.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Thing"));
    // The handle is still open, so the status differs from the ERROR_INVALID_HANDLE of a closed
    // one.
    EXPECT_EQ(ERROR_KEY_DELETED, Set(child, u"Late", u"x"));
    EXPECT_EQ(ERROR_KEY_DELETED, RegQueryValueExW(key, u"Name", nullptr, nullptr, nullptr, &bytes));
    // A path from the root no longer finds anything, hence "not found" here and "deleted" through
    // the old handles.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Thing"));
    RegCloseKey(child);
    RegCloseKey(key);
}

// Creating b, C and a in that order shows that enumeration sorts, and does so without regard to
// case: by code value C (0x43) would come before a (0x61). Deep lies one level further down and is
// not listed.
TEST_F(RegistryTest, enumerates_in_name_order_and_deletes_trees) {
    for (const char16_t* path : {u"Root\\b", u"Root\\C\\Deep", u"Root\\a"})
        RegCloseKey(Create(path));
    HKEY root = Create(u"Root");
    ASSERT_EQ(ERROR_SUCCESS, Set(root, nullptr, u"default"));
    ASSERT_EQ(ERROR_SUCCESS, Set(root, u"zeta", u"z"));
    std::u16string names;
    WCHAR name[16];
    // Ends at the first status other than success, so an error partway shows up as a shorter list
    // in the comparison below.
    for (DWORD i = 0;; ++i) {
        // Set anew in each round because the call overwrites it: the length 1 of "a" would
        // otherwise be the capacity offered for "b".
        DWORD chars = 16;
        if (RegEnumKeyExW(root, i, name, &chars, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names += std::u16string(name, chars) + u",";
    }
    EXPECT_EQ(u"a,b,C,", names);
    DWORD chars = 16;
    WCHAR data[16];
    DWORD bytes = sizeof data;
    ASSERT_EQ(ERROR_SUCCESS, RegEnumValueW(root, 0, name, &chars, nullptr, nullptr,
                                           reinterpret_cast<LPBYTE>(data), &bytes));
    EXPECT_EQ(0u, chars) << "the default value comes first, with the empty name";
    // Reads up to the terminator, which is part of the stored data because Set counts it in.
    EXPECT_EQ(u"default", std::u16string(data));

    // A null subkey empties the key itself, which stays.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteTreeW(root, nullptr));
    chars = 16;
    EXPECT_EQ(ERROR_NO_MORE_ITEMS,
              RegEnumKeyExW(root, 0, name, &chars, nullptr, nullptr, nullptr, nullptr));
    chars = 16;
    // The values went with the subkeys: neither the default nor zeta is left.
    EXPECT_EQ(ERROR_NO_MORE_ITEMS,
              RegEnumValueW(root, 0, name, &chars, nullptr, nullptr, nullptr, nullptr));
    // Succeeds now that no subkey is left; with one, the status is ERROR_ACCESS_DENIED. The handle
    // still open on the key does not prevent the deletion.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_CLASSES_ROOT, u"Root"));
    RegCloseKey(root);
    EXPECT_EQ(std::string::npos, store_.Text().find("Root"));
}

// The text has a [CLSID] section but no signature line, so the section alone must not make it a
// store. Reading and writing calls alike return ERROR_BADDB, and the last comparison shows that
// none of them touched the file.
TEST_F(RegistryTest, an_unparsable_store_is_refused_and_never_overwritten) {
    const std::string foreign = "not a registry\n[CLSID]\n";
    store_.Write(foreign);
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_BADDB, RegCreateKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr));
    EXPECT_EQ(ERROR_BADDB, RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_READ, &key));
    EXPECT_EQ(ERROR_BADDB, RegDeleteTreeW(HKEY_CLASSES_ROOT, u"CLSID"));
    // The root serves as the open key, since the refused store yields no other handle.
    EXPECT_EQ(ERROR_BADDB, Set(HKEY_CLASSES_ROOT, u"x", u"y"));
    EXPECT_EQ(foreign, store_.Text());
}

// Opening a FIFO for reading normally blocks until a writer appears, so a store opened that way
// would hang this test instead of failing it.
TEST(RegistryStore, refuses_a_folder_or_a_fifo_named_as_the_store_without_waiting) {
    CRegistryStoreScope store;
    const std::string folder = store.Folder() / "folder";
    const std::string fifo = store.Folder() / "fifo";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    for (const std::string& path : {folder, fifo}) {
        SCOPED_TRACE(path);
        setenv(kRegistryStoreVariable, path.c_str(), 1);
        HKEY key = nullptr;
        EXPECT_EQ(ERROR_BADDB, RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_READ, &key));
        EXPECT_EQ(ERROR_BADDB, RegCreateKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, nullptr, 0,
                                               KEY_ALL_ACCESS, nullptr, &key, nullptr));
    }
    // Creating a key is a writing call, so this checks that it put no regular file in the place of
    // either.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(RegistryText, refuses_what_is_not_a_store) {
    // From the third entry on, each text begins with the accepted signature, so its refusal comes
    // from what follows. [A\] is refused like [A\\B], for an empty key name, and "x" clashes with
    // "X" because names compare without case. \x41 would be the letter A, which needs no escape.
    const char* const kRefused[] = {
        "[CLSID]\n",              // no signature
        "DADuvovo registry 2\n",  // another version
        "DADuvovo registry 1\n@=\"value before a key\"\n",
        "DADuvovo registry 1\n[CLSID\n",    // unclosed section
        "DADuvovo registry 1\n[A\\\\B]\n",  // empty key name
        "DADuvovo registry 1\n[A\\]\n",
        "DADuvovo registry 1\n[A]\n\"x\"=\"1\"\n\"X\"=\"2\"\n",  // one name twice
        "DADuvovo registry 1\n[A]\n\"x\"=\"open\n",
        "DADuvovo registry 1\n[A]\n\"x\"=\"a\" trailing\n",
        "DADuvovo registry 1\n[A]\n\"x\"=\"\\q\"\n",    // unknown escape
        "DADuvovo registry 1\n[A]\n\"x\"=\"\\x41\"\n",  // only control characters are escaped
        "DADuvovo registry 1\n[A]\n\"\"=\"x\"\n",       // the default value is written @
        "DADuvovo registry 1\n[A]\nloose text\n",
        "DADuvovo registry 1\n[\xC3\x28]\n",  // not UTF-8
    };
    for (const char* text : kRefused) EXPECT_FALSE(ParseRegistryText(text)) << text;
    // An empty text is a store without keys, not an error.
    EXPECT_TRUE(ParseRegistryText(""));
    // Windows line ends, comments and blank lines are accepted, so a store edited by hand still
    // parses.
    EXPECT_TRUE(ParseRegistryText("DADuvovo registry 1\r\n; edited\r\n\r\n[A]\r\n@=\"x\"\r\n"));
}

TEST(RegistryText, keeps_every_character_of_names_and_values) {
    RegistryKey root;
    // The maps are keyed by the lower-case name, while the name field keeps the spelling as given.
    // The brackets in this name are the characters that delimit a section line, so the parser must
    // not take the first ] for the end.
    RegistryKey& key = root.subkeys["k ]["];
    key.name = "K ][";
    // Mixes what needs escaping, quotes, backslashes and control characters up to 0x7F, with UTF-8
    // text in the default value below, which is filed under the empty name.
    key.values["quote\"back\\slash"] = {"Quote\"Back\\Slash", "line\nbreak\ttab\r\x01\x7F"};
    key.values[""] = {"", "caf\xC3\xA9 \xE6\xB8\xAF"};
    const std::string text = RegistryText(root);
    const std::optional<RegistryKey> parsed = ParseRegistryText(text);
    // Has to stop the test on failure, because the lines below dereference the optional.
    ASSERT_TRUE(parsed) << text;
    // Writing the parsed tree again must give the same text, which also covers parts that the
    // single checks below leave out.
    EXPECT_EQ(text, RegistryText(*parsed));
    const RegistryKey& back = parsed->subkeys.at("k ][");
    EXPECT_EQ("K ][", back.name);
    EXPECT_EQ("line\nbreak\ttab\r\x01\x7F", back.values.at("quote\"back\\slash").data);
    EXPECT_EQ("Quote\"Back\\Slash", back.values.at("quote\"back\\slash").name);
    EXPECT_EQ("caf\xC3\xA9 \xE6\xB8\xAF", back.values.at("").data);
}

// Where the store lives, by the environment.
class RegistryStorePathTest : public ::testing::Test {
protected:
    // Copies each value into a string, since the pointer from getenv may not outlive a later
    // setenv. nullopt records a variable that was not set, as distinct from one set to nothing.
    void SetUp() override {
        for (const char* name : {kRegistryStoreVariable, "XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
    }
    // gtest runs this even after a failed ASSERT in the test, so the changed environment does not
    // reach the tests that follow. Variables that were unset are removed again rather than set to
    // an empty text.
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(RegistryStorePathTest, follows_the_variable_then_the_xdg_data_folder) {
    // The path is worked out from the environment at each call, so every change below shows at
    // once.
    setenv(kRegistryStoreVariable, "/tmp/some/store.txt", 1);
    EXPECT_EQ("/tmp/some/store.txt", RegistryStorePath());
    unsetenv(kRegistryStoreVariable);
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ("/data/home/DADuvovo/registry.txt", RegistryStorePath());
    setenv("HOME", "/home/user", 1);
    // A relative XDG_DATA_HOME counts as unset, and the path falls back to .local/share below
    // HOME.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ("/home/user/.local/share/DADuvovo/registry.txt", RegistryStorePath());
    setenv(kRegistryStoreVariable, "", 1);
    EXPECT_EQ("/home/user/.local/share/DADuvovo/registry.txt", RegistryStorePath())
        << "an empty variable is no setting";
}

TEST_F(RegistryStorePathTest, makes_the_default_folder_and_writes_through_links) {
    CTempFolder folder;
    // With the variable unset the store goes to the default place below XDG_DATA_HOME, and the
    // first write makes the folders that are missing.
    unsetenv(kRegistryStoreVariable);
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    HKEY key = Create(u"Made");
    ASSERT_NE(nullptr, key);
    RegCloseKey(key);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "data/DADuvovo/registry.txt"));
    // The folder is open to its owner alone, mode 0700.
    EXPECT_EQ(std::filesystem::perms::owner_all,
              std::filesystem::status(folder / "data/DADuvovo").permissions());

    // A store named through a link stays a link to the file that changes.
    std::filesystem::create_symlink(folder / "data/DADuvovo/registry.txt", folder / "link.txt");
    setenv(kRegistryStoreVariable, (folder / "link.txt").c_str(), 1);
    // A write that renamed a new file onto the link would turn the link into a regular file. The
    // link must survive, and the new section must appear in the file it points to.
    RegCloseKey(Create(u"Linked"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.txt"));
    std::ifstream in(folder / "data/DADuvovo/registry.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, text.find("\n[Linked]\n")) << text;

    // A store in a folder that does not exist reads as empty, and cannot be written.
    setenv(kRegistryStoreVariable, (folder / "missing/registry.txt").c_str(), 1);
    // Unlike the default folder, a missing folder named by the variable is not created.
    HKEY none = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Made", 0, KEY_READ, &none));
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, RegCreateKeyExW(HKEY_CLASSES_ROOT, u"Made", 0, nullptr, 0,
                                                    KEY_ALL_ACCESS, nullptr, &none, nullptr));
}

}  // namespace
