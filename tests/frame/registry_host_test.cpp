// The shared library registered as a host's installer would register it, and its classes
// created through the registry by processes that never linked it.
#include "DADuvovo.h"
#include "platform/Utf8Text.h"
#include "platform/Library.h"
#include "platform/Registry.h"
#include "platform/ThreadLocale.h"
#include "support/ChildProcess.h"
#include "support/ComTestSupport.h"
#include "support/RegistryStoreScope.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

using EntryPoint = HRESULT (*)();

// Loads the shared library at run time, calls its DllRegisterServer and DllUnregisterServer, and
// reads the outcome back through the registry functions, the COM creation calls and the raw text
// of the store. Each test works in a registry store of its own, and the child processes it starts
// work on that same store. The module path test has to come before the fixture's tests, because
// they load the library under its ordinary name. The last test runs eight registering processes at
// once and deduces from their timestamps which outcome the store may hold.
constexpr char16_t kAppId[] = u"{246EEBB7-E0CF-4C7D-BC06-E246BD89D44A}";

// One class as the registry should hold it.
struct CClassEntry {
    // Text in braces, compared character by character with what the registry holds.
    const char16_t* clsid;
    const char16_t* progId;  // version-independent
    const char16_t* description;
    const char16_t* threadingModel;
    // True when the class key must have a Programmable subkey; false demands that it has none.
    bool programmable;
    // True when the class key must carry an AppID value equal to kAppId; false demands that the
    // value is absent.
    bool appId;
    const char16_t* typeLib;
};

// Motion and route share one type library, the three segments share a second, and the controller
// has a third.
const CClassEntry kClasses[] = {
    {u"{29E0F691-E9F8-467B-9F12-0E9DAA98C7EA}", u"DADuvovo.FlyMotion", u"FlyMotion Class", u"Both",
     false, true, u"{AA09A0F9-DD4A-4E34-8F9D-96BE1AFF7221}"},
    {u"{9D914B32-3DB3-48FA-B713-E74C1F9BD001}", u"DADuvovo.FlyRoute", u"FlyRoute Class",
     u"Apartment", true, true, u"{AA09A0F9-DD4A-4E34-8F9D-96BE1AFF7221}"},
    {u"{EC1CB3E9-72C1-4EE9-A41B-AAD68B558360}", u"DADuvovo.LineFlySegment", u"LineFlySegment Class",
     u"Both", true, false, u"{BA1F46E7-D5AD-4CB3-89D9-34160CF2A3C4}"},
    {u"{32395C50-E84F-435C-9A30-7D0B1F751D02}", u"DADuvovo.CircleFlySegment",
     u"CircleFlySegment Class", u"Both", true, false, u"{BA1F46E7-D5AD-4CB3-89D9-34160CF2A3C4}"},
    {u"{B0C77283-CFA2-4067-AC72-D12F45A52A3B}", u"Tamrik3D.FreeFlySegment", u"FreeFlySegment Class",
     u"Both", true, false, u"{BA1F46E7-D5AD-4CB3-89D9-34160CF2A3C4}"},
    {u"{D804FCCA-4CED-44E5-9E49-69DA6A234B42}", u"DADuvovo.FlyControl", u"FlyControl Class",
     u"Both", true, false, u"{7692F53B-D6A0-4CFE-8095-B4FB92AB271C}"},
};

// The value, or "<missing>" when the key or the value does not exist.
std::u16string Value(const std::u16string& key, const char16_t* name = nullptr) {
    std::u16string value;
    // A null name reads the key's default value. Any error gives "<missing>", so a test can expect
    // absence with an ordinary string comparison.
    if (ReadRegistryString(HKEY_CLASSES_ROOT, key.c_str(), name, &value) != ERROR_SUCCESS)
        return u"<missing>";
    return value;
}

// Any failure to open the key counts as absence, an unreadable store included.
bool KeyExists(const std::u16string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Returns the names in enumeration order. A key that cannot be opened gives an empty list, just
// like a key without subkeys, so a caller that cares must check that the key exists.
std::vector<std::u16string> Subkeys(HKEY key, const char16_t* path) {
    std::vector<std::u16string> names;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(key, path, 0, KEY_READ, &opened) != ERROR_SUCCESS) return names;
    WCHAR name[256];
    for (DWORD i = 0;; ++i) {
        // RegEnumKeyExW takes the buffer's capacity here and replaces it with the name's length,
        // without the terminator. It must be set again on every round, or a short name would leave
        // too little room for a longer one.
        DWORD chars = 256;
        if (RegEnumKeyExW(opened, i, name, &chars, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(name, chars);
    }
    RegCloseKey(opened);
    return names;
}

// Resolves symbolic links, since the module is expected to register the file itself and not the
// name it was loaded by.
std::u16string RealModulePath() {
    return Utf16FromUtf8(std::filesystem::canonical(DADUVOVO_LIBRARY).string());
}

// RTLD_NOLOAD gives a handle only when the library is already in the process, so asking never
// loads it. A successful call still adds a reference, and without the dlclose the question itself
// would keep the module loaded.
bool ModuleLoaded() {
    void* handle =
        dlopen(std::filesystem::canonical(DADUVOVO_LIBRARY).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

// Runs first, while nothing has loaded the module: the loader then knows it by the link.
TEST(ModulePath, is_the_real_file_behind_the_links_it_was_loaded_through) {
    // Had the module been loaded already, dlopen would return that copy for the link as well, and
    // the test would prove nothing about links.
    ASSERT_FALSE(ModuleLoaded());
    CRegistryStoreScope store;
    const std::string link = store.Folder() / "libLinked.so";
    std::filesystem::create_symlink(DADUVOVO_LIBRARY, link);
    void* module = dlopen(link.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, module) << dlerror();
    const auto doRegister = reinterpret_cast<EntryPoint>(dlsym(module, "DllRegisterServer"));
    ASSERT_NE(nullptr, doRegister);
    EXPECT_HR(S_OK, doRegister());
    // The path registered must be the link's target, not libLinked.so in the store's folder.
    EXPECT_EQ(RealModulePath(),
              Value(u"CLSID\\{29E0F691-E9F8-467B-9F12-0E9DAA98C7EA}\\InprocServer32"));
    dlclose(module);
}

// Each test has a store of its own and the module loaded as an installer loads it.
class RegistryHostTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body but not TearDown, which therefore has to cope with
    // a null module_.
    void SetUp() override {
        module_ = LoadLibraryW(Utf16FromUtf8(DADUVOVO_LIBRARY).c_str());
        ASSERT_NE(nullptr, module_);
        register_ = reinterpret_cast<EntryPoint>(GetProcAddress(module_, "DllRegisterServer"));
        unregister_ = reinterpret_cast<EntryPoint>(GetProcAddress(module_, "DllUnregisterServer"));
        ASSERT_NE(nullptr, register_);
        ASSERT_NE(nullptr, unregister_);
    }
    void TearDown() override {
        // Lets COM drop the modules it loaded for the test before the fixture gives up its own
        // reference. module_ is null when loading failed or when the test has already freed it.
        CoFreeUnusedLibraries();
        if (module_ != nullptr) FreeLibrary(module_);
    }

    // Constructed before SetUp and destroyed after TearDown, so the store is in place for as long
    // as the module is used.
    CRegistryStoreScope store_;
    HMODULE module_ = nullptr;
    EntryPoint register_ = nullptr;
    EntryPoint unregister_ = nullptr;
};

TEST_F(RegistryHostTest, writes_the_application_identifier_and_every_class) {
    ASSERT_HR(S_OK, register_());
    EXPECT_EQ(u"DADuvovo", Value(u"AppID\\" + std::u16string(kAppId)));
    EXPECT_EQ(kAppId, Value(u"AppID\\DADuvovo.DLL", u"AppID"));
    for (const CClassEntry& entry : kClasses) {
        // Copies each UTF-16 unit into one char, which is enough because the ProgIDs in the table
        // are plain ASCII.
        SCOPED_TRACE(std::string(entry.progId,
                                 entry.progId + std::char_traits<char16_t>::length(entry.progId)));
        // The table holds the version-independent name; the versioned one adds ".1", as in
        // DADuvovo.FlyRoute.1. Both must lead to the class identifier, CurVer must lead from the
        // first to the second, and the class key must name both.
        const std::u16string progId = std::u16string(entry.progId) + u".1";
        const std::u16string key = u"CLSID\\" + std::u16string(entry.clsid);
        EXPECT_EQ(entry.description, Value(progId));
        EXPECT_EQ(entry.clsid, Value(progId + u"\\CLSID"));
        EXPECT_EQ(entry.description, Value(entry.progId));
        EXPECT_EQ(entry.clsid, Value(std::u16string(entry.progId) + u"\\CLSID"));
        EXPECT_EQ(progId, Value(std::u16string(entry.progId) + u"\\CurVer"));
        EXPECT_EQ(entry.description, Value(key));
        // For the four classes without an application identifier the value has to be absent, not
        // merely empty.
        EXPECT_EQ(entry.appId ? kAppId : u"<missing>", Value(key, u"AppID"));
        EXPECT_EQ(progId, Value(key + u"\\ProgID"));
        EXPECT_EQ(entry.progId, Value(key + u"\\VersionIndependentProgID"));
        EXPECT_EQ(entry.programmable, KeyExists(key + u"\\Programmable"));
        EXPECT_EQ(RealModulePath(), Value(key + u"\\InprocServer32"));
        EXPECT_EQ(entry.threadingModel, Value(key + u"\\InprocServer32", u"ThreadingModel"));
        EXPECT_EQ(entry.typeLib, Value(key + u"\\TypeLib"));
    }
}

TEST_F(RegistryHostTest, registers_idempotently_and_unregisters_only_its_own_entries) {
    // Another server's entries under the same two keys.
    HKEY foreign = nullptr;
    // These keys sit beside the module's own under CLSID and AppID, so removing either parent as a
    // whole would take them along.
    for (const char16_t* path : {u"CLSID\\{Foreign}\\InprocServer32", u"AppID\\{Foreign}"}) {
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, path, 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &foreign, nullptr));
        RegCloseKey(foreign);
    }
    // The foreign entries have already created both parent keys, so the text after unregistering
    // can match this one exactly. From an empty store it would not, because unregistering leaves
    // CLSID and AppID behind.
    const std::string before = store_.Text();
    ASSERT_HR(S_OK, register_());
    const std::string once = store_.Text();
    ASSERT_HR(S_OK, register_());
    EXPECT_EQ(once, store_.Text()) << "ForceRemove keys are rewritten from scratch";
    ASSERT_HR(S_OK, unregister_());
    EXPECT_EQ(before, store_.Text());
}

TEST_F(RegistryHostTest, unregistering_leaves_the_CLSID_and_AppID_keys) {
    ASSERT_HR(S_OK, register_());
    ASSERT_HR(S_OK, unregister_());
    // Proves that both keys exist. The two checks that follow could not, as Subkeys also returns
    // an empty list for a missing key.
    EXPECT_EQ((std::vector<std::u16string>{u"AppID", u"CLSID"}), Subkeys(HKEY_CLASSES_ROOT, u""));
    EXPECT_TRUE(Subkeys(HKEY_CLASSES_ROOT, u"AppID").empty());
    EXPECT_TRUE(Subkeys(HKEY_CLASSES_ROOT, u"CLSID").empty());
    EXPECT_HR(S_OK, unregister_()) << "nothing left to remove is no failure";
}

TEST_F(RegistryHostTest, a_store_that_cannot_be_written_fails_and_restores_the_locale) {
    ASSERT_TRUE(SetThreadLocale(0x0409));
    const std::string foreign = "DADuvovo registry 2\n";
    // The store cannot be parsed from this text, so both directions must fail with ERROR_BADDB and
    // leave it as it is.
    store_.Write(foreign);
    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_BADDB), register_());
    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_BADDB), unregister_());
    EXPECT_EQ(foreign, store_.Text()) << "a store that does not parse is never overwritten";
    EXPECT_EQ(0x0409u, GetThreadLocale());

    // A store in a folder that does not exist is a different error from one that does not parse.
    setenv(kRegistryStoreVariable, (store_.Folder() / "missing/registry.txt").c_str(), 1);
    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), register_());
    EXPECT_EQ(0x0409u, GetThreadLocale());
    setenv(kRegistryStoreVariable, store_.Path().c_str(), 1);
    // The file still holds the text that does not parse; emptied, it counts as a store without
    // keys and registration works again.
    store_.Write("");
    EXPECT_HR(S_OK, register_());
    EXPECT_EQ(0x0409u, GetThreadLocale());
}

TEST_F(RegistryHostTest, finds_classes_by_progid_and_loads_their_module_once) {
    ASSERT_HR(S_OK, register_());
    // Covers the version-independent name, the versioned one, a spelling in another case, which
    // must find the same class, and a name with a different prefix.
    struct {
        const char16_t* progId;
        CLSID clsid;
    } const kProgIds[] = {
        {u"DADuvovo.FlyRoute", CLSID_FlyRoute},  // through CurVer
        {u"DADuvovo.FlyRoute.1", CLSID_FlyRoute},
        {u"dadUVOVO.flymotion", CLSID_FlyMotion},
        {u"Tamrik3D.FreeFlySegment", CLSID_FreeFlySegment},
    };
    for (const auto& entry : kProgIds) {
        CLSID clsid{};
        EXPECT_HR(S_OK, CLSIDFromProgID(entry.progId, &clsid));
        EXPECT_EQ(entry.clsid, clsid);
    }

    IClassFactory* first = nullptr;
    IClassFactory* second = nullptr;
    ASSERT_HR(S_OK, CoGetClassObject(CLSID_FlyRoute, CLSCTX_INPROC_SERVER, nullptr,
                                     IID_IClassFactory, reinterpret_cast<void**>(&first)));
    ASSERT_HR(S_OK, CoGetClassObject(CLSID_FlyRoute, CLSCTX_ALL, nullptr, IID_IClassFactory,
                                     reinterpret_cast<void**>(&second)));
    EXPECT_EQ(first, second) << "one module, one factory";
    // Each call handed out a reference of its own, so the one factory is released twice.
    first->Release();
    second->Release();

    CLSID segmentClass{};
    ASSERT_HR(S_OK, CLSIDFromProgID(u"Tamrik3D.FreeFlySegment", &segmentClass));
    ComPtr<IFreeFlySegment> segment;
    EXPECT_HR(S_OK, CoCreateInstance(segmentClass, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IFreeFlySegment, segment.ReleaseAndGetVoidAddress()));
    // Released now so that the route is the only object left to hold the module in the unloading
    // check at the end.
    segment.Reset();
    ComPtr<IFlyRoute> route;
    ASSERT_HR(S_OK, CoCreateInstance(CLSID_FlyRoute, nullptr, CLSCTX_INPROC_SERVER, IID_IFlyRoute,
                                     route.ReleaseAndGetVoidAddress()));
    EXPECT_HR(S_OK, route->AddPoint(FlyPoint3D{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_HR(REGDB_E_CLASSNOTREG,
              CoCreateInstance(CLSID_FlyRoute, nullptr, CLSCTX_LOCAL_SERVER, IID_IFlyRoute,
                               route.ReleaseAndGetVoidAddress()))
        << "the registry names in-process servers only";
    // The refused call left the pointer null, so the unloading check needs a new route.
    ASSERT_HR(S_OK, CoCreateInstance(CLSID_FlyRoute, nullptr, CLSCTX_INPROC_SERVER, IID_IFlyRoute,
                                     route.ReleaseAndGetVoidAddress()));

    // The module stays while an object lives, and goes with the last use of it.
    FreeLibrary(module_);
    // Keeps TearDown from freeing the same handle a second time.
    module_ = nullptr;
    CoFreeUnusedLibraries();
    // With the fixture's reference gone, only COM's own load remains, and it must survive this
    // call because the route's code is still needed.
    EXPECT_TRUE(ModuleLoaded());
    // The last object has to go before the next CoFreeUnusedLibraries, which may then unload the
    // module.
    route.Reset();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(ModuleLoaded());
}

TEST_F(RegistryHostTest, reports_classes_and_modules_it_cannot_use) {
    // A file that exists but cannot be loaded must give another error than a path that leads
    // nowhere.
    const std::string textFile = store_.Folder() / "not-a-library.so";
    std::ofstream(textFile) << "text\n";
    // Each case gets one step further than the one before: no server key, a path without a file, a
    // file that is no library, and a library that loads but has no DllGetClassObject.
    const struct {
        const char* what;
        std::string module;  // empty: no InprocServer32 key
        HRESULT expected;
    } kCases[] = {
        {"no server", "", REGDB_E_CLASSNOTREG},
        {"missing file", store_.Folder() / "missing.so", CO_E_DLLNOTFOUND},
        {"not a library", textFile, CO_E_ERRORINDLL},
        {"no DllGetClassObject", DAPLATFORM_LIBRARY, CO_E_ERRORINDLL},
    };
    // Must stay the same identifier as in the two key paths below, or every case would end as an
    // unregistered class.
    constexpr CLSID kClass = MakeGuid("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // Removes the previous round's class key. The result is ignored, since in the first round
        // there is nothing to delete.
        RegDeleteTreeW(HKEY_CLASSES_ROOT, u"CLSID");
        HKEY key = nullptr;
        const char16_t* path =
            c.module.empty() ? u"CLSID\\{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"
                             : u"CLSID\\{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}\\InprocServer32";
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, path, 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &key, nullptr));
        const std::u16string module = Utf16FromUtf8(c.module);
        // Sets the default value of the key just created: the server's path, or for the first case
        // an empty value on the class key itself. The size is in bytes and includes the
        // terminator, so a path of 10 characters gives 11 * 2 = 22.
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(module.c_str()),
                       static_cast<DWORD>((module.size() + 1) * sizeof(WCHAR)));
        RegCloseKey(key);
        // Starts from a sentinel, so the null check below shows that the failed call itself
        // cleared the pointer.
        void* object = kSentinel;
        EXPECT_HR(c.expected, CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IUnknown, &object));
        EXPECT_EQ(nullptr, object);
    }

    // A ProgID is one key name: a path to another key's CLSID value is not one.
    HKEY nested = nullptr;
    // Joining "Outer\Inner" and "\CLSID" into one path would find this valid value, so the lookup
    // must reject the separator in the name.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, u"Outer\\Inner\\CLSID", 0, nullptr,
                                             0, KEY_ALL_ACCESS, nullptr, &nested, nullptr));
    const std::u16string clsid = u"{29E0F691-E9F8-467B-9F12-0E9DAA98C7EA}";
    RegSetValueExW(nested, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(clsid.c_str()),
                   static_cast<DWORD>((clsid.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(nested);
    // Starts as a real class, so that GUID_NULL afterwards shows the failed lookup cleared it.
    CLSID found = CLSID_FlyMotion;
    EXPECT_HR(CO_E_CLASSSTRING, CLSIDFromProgID(u"Outer\\Inner", &found));
    EXPECT_EQ(GUID_NULL, found);
    EXPECT_HR(CO_E_CLASSSTRING, CLSIDFromProgID(u"DADuvovo.Missing", &found));
    // An unreadable store must be told apart from a ProgID that is not registered.
    store_.Write("garbage");
    EXPECT_HR(REGDB_E_READREGDB, CLSIDFromProgID(u"DADuvovo.FlyMotion", &found));
}

// Lines of a child's output that start with `prefix`.
std::string LineStarting(const std::string& output, const std::string& prefix) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) return line;
    // Names the prefix, so that a failed comparison says which line the child did not print.
    return "<no line " + prefix + ">";
}

TEST_F(RegistryHostTest, a_process_that_never_linked_the_module_creates_by_progid) {
    ASSERT_HR(S_OK, register_());
    // Kept to show, after the flight, that the host changed nothing in the registry.
    const std::string registered = store_.Text();
    ChildRun run = RunProgram(PROGID_HOST, {TOUR_ROUTE}, "", 60);
    EXPECT_EQ(0, run.status) << run.out << run.err;
    EXPECT_EQ("DADuvovo.FlyRoute.1 lookup=0x00000000 create=0x00000000",
              LineStarting(run.out, "DADuvovo.FlyRoute.1 "));
    EXPECT_EQ("DADuvovo.FlyMotion lookup=0x00000000 create=0x00000000",
              LineStarting(run.out, "DADuvovo.FlyMotion "));
    // The flight ended once, told the host window, and left the camera at the tour's last
    // point (114.296, 30.556, 1200 m) within the last step's reach.
    const std::string flight = LineStarting(run.out, "flight ");
    unsigned ended = 0, messages = 0;
    unsigned long long frames = 0;
    double longitude = 0, latitude = 0, altitude = 0;
    // sscanf returns the number of fields it converted, so 6 means the whole line had the expected
    // form.
    ASSERT_EQ(
        6, std::sscanf(flight.c_str(), "flight ended=%u messages=%u frames=%llu camera=%lf %lf %lf",
                       &ended, &messages, &frames, &longitude, &latitude, &altitude))
        << flight;
    EXPECT_EQ(1u, ended);
    EXPECT_EQ(1u, messages);
    EXPECT_GT(frames, 1000u);
    // A thousandth of a degree is about 111 m of latitude and, at this latitude, about 96 m of
    // longitude.
    EXPECT_NEAR(114.296, longitude, 1e-3);
    EXPECT_NEAR(30.556, latitude, 1e-3);
    EXPECT_NEAR(1200.0, altitude, 1.0);
    EXPECT_EQ(registered, store_.Text()) << "the host registers nothing";

    ASSERT_HR(S_OK, unregister_());
    // With the module unregistered the lookup gives CO_E_CLASSSTRING (0x800401F3). The host then
    // tries the class identifier it was compiled with and gets REGDB_E_CLASSNOTREG (0x80040154),
    // so it flies nothing and exits with 1.
    run = RunProgram(PROGID_HOST, {TOUR_ROUTE}, "", 60);
    EXPECT_EQ(1, run.status) << run.out << run.err;
    EXPECT_EQ("DADuvovo.FlyRoute.1 lookup=0x800401F3 create=0x80040154",
              LineStarting(run.out, "DADuvovo.FlyRoute.1 "));
    EXPECT_EQ("DADuvovo.FlyMotion lookup=0x800401F3 create=0x80040154",
              LineStarting(run.out, "DADuvovo.FlyMotion "));
}

}  // namespace

namespace {

// One line printed by a worker. The times are nanoseconds of the monotonic clock, which all
// processes share, so operations of different workers can be compared.
struct COperation {
    std::string name;  // register or unregister
    long long begin = 0;
    long long end = 0;
    std::string status;
};

std::vector<COperation> Operations(const std::string& output) {
    std::vector<COperation> operations;
    std::istringstream lines(output);
    // Stops at the first line that does not yield all four fields, so an incomplete last line is
    // dropped. The status stays text and is compared as printed.
    for (COperation op; lines >> op.name >> op.begin >> op.end >> op.status;)
        operations.push_back(op);
    return operations;
}

TEST_F(RegistryHostTest, eight_processes_registering_at_once_leave_a_whole_store) {
    // The two whole outcomes, from a store of their own.
    std::string registered;
    // Not the text of an empty store, because the CLSID and AppID keys remain after unregistering.
    std::string unregistered;
    {
        // While this scope lives, registration goes to its store; after the block it goes to the
        // fixture's again.
        CRegistryStoreScope reference;
        ASSERT_HR(S_OK, register_());
        registered = reference.Text();
        ASSERT_HR(S_OK, unregister_());
        unregistered = reference.Text();
    }
    // The store must hold one of the two whole outcomes before the reading starts, as a store
    // never registered into matches neither text and would count as torn.
    ASSERT_HR(S_OK, register_());

    std::vector<std::unique_ptr<CChildProcess>> workers;
    // Different seeds give the workers different mixes of operations. Each runs at least one, and
    // goes on until one ends after 300 ms.
    for (int seed = 1; seed <= 8; ++seed)
        workers.push_back(std::make_unique<CChildProcess>(
            REGISTRATION_WORKER,
            std::vector<std::string>{DADUVOVO_LIBRARY, "300", std::to_string(seed)}));
    // Meanwhile every read finds a whole store, and a whole registration or none.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int reads = 0;
    int torn = 0;
    auto running = [&] {
        return std::any_of(workers.begin(), workers.end(), [](auto& w) { return !w->Ended(); });
    };
    // The deadline keeps a worker that hangs from holding the test here forever.
    while (running() && std::chrono::steady_clock::now() < deadline) {
        HKEY key = nullptr;
        // Opening a key makes the registry code parse the store, while the comparison of the text
        // below also catches a store that parses but holds only part of a registration.
        const LSTATUS status = RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_READ, &key);
        if (status == ERROR_SUCCESS) RegCloseKey(key);
        const std::string text = store_.Text();
        // Comparing whole texts works because registering again rewrites the same text. The status
        // and the text come from two separate reads, between which a worker may have changed the
        // store, so each is judged by itself.
        if (status == static_cast<LSTATUS>(ERROR_BADDB) ||
            (text != registered && text != unregistered))
            ++torn;
        ++reads;
    }
    EXPECT_EQ(0, torn) << "of " << reads << " reads";

    std::vector<COperation> operations;
    for (auto& worker : workers) {
        const ChildRun run = worker->Wait(1);
        EXPECT_EQ(0, run.status) << run.out << run.err;
        const std::vector<COperation> own = Operations(run.out);
        EXPECT_FALSE(own.empty()) << run.err;
        operations.insert(operations.end(), own.begin(), own.end());
    }
    // Waiting for other processes must not turn into an error: each single operation has to
    // succeed.
    for (const COperation& op : operations) EXPECT_EQ("0x00000000", op.status) << op.name;

    const std::string final = store_.Text();
    ASSERT_TRUE(final == registered || final == unregistered) << final;
    // The operations run one at a time, so the last to run is one of those that had not ended
    // when the last one began; when all of them did the same, the store shows that.
    long long lastBegin = 0;
    for (const COperation& op : operations) lastBegin = std::max(lastBegin, op.begin);
    std::vector<std::string> candidates;
    // With operations at 10-34, 20-40, 30-60 and 35-50, the last begin is 35. The first ended at
    // 34, before that one started, so it cannot have run last; the other three can.
    for (const COperation& op : operations)
        if (op.end >= lastBegin) candidates.push_back(op.name);
    ASSERT_FALSE(candidates.empty());
    // When the candidates differ, the times cannot tell which ran last, and the check for a whole
    // outcome above is all that can be asked.
    if (std::all_of(candidates.begin(), candidates.end(),
                    [&](const std::string& name) { return name == candidates.front(); })) {
        EXPECT_EQ(candidates.front() == "register" ? registered : unregistered, final);
    }
}

}  // namespace
