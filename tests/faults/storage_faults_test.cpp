// Every allocation of a route file's save and load, of a registration and of the lookups
// a host makes, and of the tool's plan loader, failed in turn: each failure is a status
// (or, for the plan loader, std::bad_alloc as it documents), leaks nothing, and leaves the
// files and the registry store as they were.
#include "FaultRuns.h"
#include "FaultSupport.h"

#include "platform/ComBstr.h"
#include "platform/Registry.h"
#include "platform/RegistryStore.h"
#include "platform/RegistryText.h"
#include "platform/Utf8Text.h"
#include "platform/WholeFile.h"
#include "support/RegistryStoreScope.h"
#include "support/TempFolder.h"
#include "tools/input/PlanFile.h"

#include <new>

namespace {

class AllocationFaults : public ::testing::Test {
protected:
    // Runs before the first test, so TMPDIR is set by the time a test makes its folder.
    static void SetUpTestSuite() { PreferMemoryTemporaryFolder(); }
};

bool IsFailureOf(HRESULT hr, std::initializer_list<HRESULT> allowed) {
    for (const HRESULT a : allowed)
        if (hr == a) return true;
    return false;
}

// Builds a new route on each call, so no run inherits points from the one before. The first
// failing call ends the work and its status is returned.
HRESULT SaveRoute(BSTR path) {
    ComPtr<IFlyRoute> route;
    HRESULT hr = CreateObject(CLSID_FlyRoute, &route);
    if (FAILED(hr)) return hr;
    for (int i = 0; i < 3 && SUCCEEDED(hr); ++i)
        hr = route->AddPoint(FlyPoint3D{114.3 + i * 0.01, 30.5, 1000.0 + i, 45.0, 90.0, 0.0, 0.2});
    return FAILED(hr) ? hr : route->SaveToFile(path);
}

// An unfailed save first gives the bytes and the folder listing that later runs are compared with.
// The file holds old content beforehand, so a save that fails half way would show as a change to
// it.
TEST_F(AllocationFaults, saving_a_route_file) {
    CTempFolder folder;
    const std::string path = folder / "route.xml";
    // Made outside the scenario, so its allocations are not among those failed.
    const CComBSTR widePath = CComBSTR::FromUtf8(path);
    const std::string old = "<old/>\n";
    WriteFileBytes(path, old);
    ASSERT_HR(S_OK, SaveRoute(widePath));
    const std::string saved = FileBytes(path);
    const std::string listing = FolderListing(folder.Path());

    FaultScenario<HRESULT> scenario;
    scenario.prepare = [&] {
        // Only a run that saved has changed the file, so after a failed save nothing is written
        // here.
        if (FileBytes(path) != old) WriteFileBytes(path, old);
    };
    scenario.run = [&] { return SaveRoute(widePath); };
    scenario.check = [&](HRESULT hr, bool failed) {
        if (hr == S_OK) {
            EXPECT_EQ(saved, FileBytes(path));
        } else {
            EXPECT_TRUE(failed);
            // S_FALSE is a success code to SUCCEEDED, but here it counts as a save that did not
            // happen, and is accepted only when an allocation failed.
            EXPECT_TRUE(IsFailureOf(hr, {E_OUTOFMEMORY, S_FALSE})) << HrText(hr);
            EXPECT_EQ(old, FileBytes(path)) << "a failed save leaves the file as it was";
        }
        EXPECT_EQ(listing, FolderListing(folder.Path())) << "no temporary is left behind";
    };
    // The result is the number of runs that had a failure: if the 26th run is the first to finish
    // without one, it is 25. The bound catches a scenario that hardly allocates, or a hook that is
    // not in effect.
    EXPECT_GT(RunWithEveryAllocationFailing(scenario), 20);
}

// Needs no prepare step, since loading only reads the file; the check confirms that its bytes stay
// the same.
TEST_F(AllocationFaults, loading_a_route_file) {
    CTempFolder folder;
    const std::string path = folder / "route.xml";
    const CComBSTR widePath = CComBSTR::FromUtf8(path);
    ASSERT_HR(S_OK, SaveRoute(widePath));
    const std::string bytes = FileBytes(path);

    struct LoadOutcome {
        HRESULT hr;
        LONG points;
    };
    FaultScenario<LoadOutcome> scenario;
    scenario.run = [&]() -> LoadOutcome {
        ComPtr<IFlyRoute> route;
        HRESULT hr = CreateObject(CLSID_FlyRoute, &route);
        if (FAILED(hr)) return {hr, -1};
        hr = route->LoadFromFile(widePath);
        LONG points = -1;
        // Asked for even after a failed load, so that the check can see whether points were left
        // behind. The count stays -1 when there was no route to ask.
        route->get_PointCount(&points);
        return {hr, points};
    };
    // Leaves out the leak check for runs whose failed allocation came from the parser; their
    // status and point count are still checked.
    scenario.unsafeLibrary = "libtinyxml";
    scenario.check = [&](const LoadOutcome& load, bool failed) {
        if (load.hr == S_OK) {
            EXPECT_EQ(3, load.points);
        } else {
            EXPECT_TRUE(failed);
            EXPECT_TRUE(IsFailureOf(load.hr, {E_OUTOFMEMORY, S_FALSE})) << HrText(load.hr);
            EXPECT_TRUE(load.points == 0 || load.points == -1) << "a failed load adds nothing";
        }
        EXPECT_EQ(bytes, FileBytes(path));
    };
    EXPECT_GT(RunWithEveryAllocationFailing(scenario), 20);
}

// Every key path and value of `key`, one a line, for comparing what stores hold.
void ListEntries(const RegistryKey& key, const std::string& path, std::set<std::string>* entries) {
    // The key itself is an entry, so a key without values still counts. With the root's path
    // empty, a subkey Kept is listed as \Kept, and its values follow the path after a bar.
    entries->insert(path);
    for (const auto& [name, value] : key.values)
        entries->insert(path + "|" + name + "=" + value.data);
    for (const auto& [name, subkey] : key.subkeys) ListEntries(subkey, path + "\\" + name, entries);
}

std::set<std::string> EntriesOf(const std::string& text) {
    std::set<std::string> entries;
    const std::optional<RegistryKey> root = ParseRegistryText(text);
    // Text that does not parse is reported and gives an empty set.
    EXPECT_TRUE(root) << "the store is whole:\n" << text;
    if (root) ListEntries(*root, "", &entries);
    return entries;
}

// A store that holds `text`. The version of a store that the process keeps is then one of
// a store that does not exist, the same before and after every run.
void PutStore(const CRegistryStoreScope& store, const std::string& text) {
    // Rewrites the file only when a run changed it; the steps below are taken either way.
    if (store.Text() != text) {
        ASSERT_TRUE(
            ReplaceFileContentsW(Utf16FromUtf8(store.Path()).c_str(), text.data(), text.size()));
    }
    const std::string missing = store.Folder() / "missing/registry.txt";
    setenv(kRegistryStoreVariable, missing.c_str(), 1);
    std::u16string value;
    // Called for its effect on what the process keeps, not for its answer, so the result is
    // ignored. The variable must point back at the real store afterwards, or the run would use the
    // missing one.
    ReadRegistryString(HKEY_CLASSES_ROOT, u"Kept", nullptr, &value);
    setenv(kRegistryStoreVariable, store.Path().c_str(), 1);
}

// A key that is not the module's, so that a registration that drops foreign entries is noticed.
constexpr char kUnrelatedStore[] = "DADuvovo registry 1\n[Kept]\n@=\"kept\"\n";

TEST_F(AllocationFaults, registering_the_module) {
    CRegistryStoreScope store;
    PutStore(store, kUnrelatedStore);
    ASSERT_HR(S_OK, DllRegisterServer());
    const std::string registered = store.Text();
    std::set<std::string> allowed = EntriesOf(registered);
    const std::set<std::string> original = EntriesOf(kUnrelatedStore);
    // A registration cut short may hold any mix of the old entries and those of a complete one, so
    // the union of both is the limit.
    allowed.insert(original.begin(), original.end());

    FaultScenario<HRESULT> scenario;
    scenario.prepare = [&] { PutStore(store, kUnrelatedStore); };
    scenario.run = [] { return DllRegisterServer(); };
    scenario.check = [&](HRESULT hr, bool failed) {
        const std::string text = store.Text();
        if (hr == S_OK) {
            // Success is held to the exact text, not just to the set of entries.
            EXPECT_EQ(registered, text);
            return;
        }
        EXPECT_TRUE(failed);
        // Running out of memory may arrive as the COM status or as the Win32 error wrapped in an
        // HRESULT; both are accepted.
        EXPECT_TRUE(IsFailureOf(hr, {E_OUTOFMEMORY, HRESULT_FROM_WIN32(ERROR_OUTOFMEMORY)}))
            << HrText(hr);
        // What the scripts before the failing one wrote stays; nothing else changes.
        for (const std::string& entry : EntriesOf(text))
            EXPECT_TRUE(allowed.count(entry)) << "unexpected entry " << entry;
        for (const std::string& entry : original)
            EXPECT_TRUE(EntriesOf(text).count(entry)) << "lost entry " << entry;
    };
    EXPECT_GT(RunWithEveryAllocationFailing(scenario), 100);
}

// The registry calls a host and the tool make, on a registered store, and one change.
struct Lookups {
    // The starting values are no success codes, so a call that was never reached cannot pass for
    // one that worked.
    HRESULT progId = E_FAIL;
    CLSID clsid{};
    LONG open = -1, enumKey = -1, enumValue = -1, query = -1, read = -1, deleteValue = -1;
    std::u16string subkey, valueName, value, module;
};

// The copy is the test's own work. Unspared, it would be counted and could throw std::bad_alloc
// out of the run.
void Keep(std::u16string* kept, std::u16string_view text) {
    const CSparedAllocations spared;
    *kept = text;
}

// Only a failed open ends the sequence early. After any other failure the remaining calls still
// run, which shows that one failed call does not spoil the next.
Lookups LookUp() {
    Lookups found;
    found.progId = CLSIDFromProgID(u"DADuvovo.FlyRoute", &found.clsid);
    HKEY key = nullptr;
    found.open = RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{9D914B32-3DB3-48FA-B713-E74C1F9BD001}",
                               0, KEY_READ, &key);
    if (found.open != ERROR_SUCCESS) return found;
    WCHAR name[64];
    DWORD chars = 64;
    found.enumKey = RegEnumKeyExW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (found.enumKey == ERROR_SUCCESS) Keep(&found.subkey, std::u16string_view(name, chars));
    WCHAR data[64];
    DWORD bytes = sizeof data;
    // The call above replaced the capacity with the length of the name it found, so the capacity
    // is set again; `bytes` needs the same before the query.
    chars = 64;
    found.enumValue = RegEnumValueW(key, 0, name, &chars, nullptr, nullptr,
                                    reinterpret_cast<LPBYTE>(data), &bytes);
    if (found.enumValue == ERROR_SUCCESS) Keep(&found.valueName, std::u16string_view(name, chars));
    bytes = sizeof data;
    found.query =
        RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<LPBYTE>(data), &bytes);
    if (found.query == ERROR_SUCCESS) Keep(&found.value, data);
    found.read = ReadRegistryString(key, u"InprocServer32", nullptr, &found.module);
    // Comes last because it changes the store: the calls above must see the registered values. The
    // prepare step puts the text back for the next run.
    found.deleteValue = RegDeleteValueW(key, u"AppID");
    RegCloseKey(key);
    return found;
}

TEST_F(AllocationFaults, looking_up_classes_and_deleting_a_value) {
    CRegistryStoreScope store;
    PutStore(store, "");
    ASSERT_HR(S_OK, DllRegisterServer());
    const std::string registered = store.Text();
    // The text is already right; this resets what the process keeps, so that the expected lookups
    // start as the later runs do.
    PutStore(store, registered);
    const Lookups expected = LookUp();
    ASSERT_HR(S_OK, expected.progId);
    ASSERT_EQ(ERROR_SUCCESS, expected.deleteValue);
    const std::string deleted = store.Text();
    // Proves that the deletion shows in the text, without which the last check could not tell the
    // two outcomes apart.
    ASSERT_NE(registered, deleted);

    FaultScenario<Lookups> scenario;
    scenario.prepare = [&] { PutStore(store, registered); };
    scenario.run = LookUp;
    scenario.check = [&](const Lookups& found, bool failed) {
        const auto ok = [&](LONG status, LONG expectedStatus) {
            // The out-of-memory error passes only in a run whose allocation failed; an unfailed
            // run must give the expected status.
            return status == expectedStatus ||
                   (failed && status == static_cast<LONG>(ERROR_OUTOFMEMORY));
        };
        EXPECT_TRUE(found.progId == S_OK || (failed && found.progId == E_OUTOFMEMORY))
            << HrText(found.progId);
        if (found.progId == S_OK) {
            EXPECT_EQ(expected.clsid, found.clsid);
        }
        EXPECT_TRUE(ok(found.open, ERROR_SUCCESS)) << found.open;
        // Without a key the later calls were not made and their fields still hold -1.
        if (found.open != ERROR_SUCCESS) return;
        EXPECT_TRUE(ok(found.enumKey, ERROR_SUCCESS)) << found.enumKey;
        if (found.enumKey == ERROR_SUCCESS) {
            EXPECT_EQ(expected.subkey, found.subkey);
        }
        EXPECT_TRUE(ok(found.enumValue, ERROR_SUCCESS)) << found.enumValue;
        if (found.enumValue == ERROR_SUCCESS) {
            EXPECT_EQ(expected.valueName, found.valueName);
        }
        EXPECT_TRUE(ok(found.query, ERROR_SUCCESS)) << found.query;
        if (found.query == ERROR_SUCCESS) {
            EXPECT_EQ(expected.value, found.value);
        }
        EXPECT_TRUE(ok(found.read, ERROR_SUCCESS)) << found.read;
        if (found.read == ERROR_SUCCESS) {
            EXPECT_EQ(expected.module, found.module);
        }
        EXPECT_TRUE(ok(found.deleteValue, ERROR_SUCCESS)) << found.deleteValue;
        // The deletion is all or nothing: the text is the one without the value if the call
        // succeeded, and the registered one otherwise.
        EXPECT_EQ(found.deleteValue == ERROR_SUCCESS ? deleted : registered, store.Text());
    };
    EXPECT_GT(RunWithEveryAllocationFailing(scenario), 20);
}

TEST_F(AllocationFaults, loading_a_flight_plan) {
    const char* source = std::getenv("DADUVOVO_TEST_SOURCE_DIR");
    // The example plan is found through the environment, so the test fails at once when the
    // variable is not set.
    ASSERT_NE(nullptr, source);
    const std::string path = std::string(source) + "/examples/plan.xml";
    FlightPlan expected;
    std::string error;
    ASSERT_TRUE(LoadPlanFile(path, &expected, &error)) << error;

    struct LoadOutcome {
        enum { kLoaded, kRefused, kOutOfMemory } outcome;
        bool sameAsExpected;
        // Compared with a default plan, which is what the run passes in.
        bool untouched;
    };
    FaultScenario<LoadOutcome> scenario;
    scenario.run = [&]() -> LoadOutcome {
        FlightPlan plan;
        std::string message;
        try {
            const bool loaded = LoadPlanFile(path, &plan, &message);
            return {loaded ? LoadOutcome::kLoaded : LoadOutcome::kRefused, plan == expected,
                    plan == FlightPlan{}};
        } catch (const std::bad_alloc&) {
            // The one chosen allocation has already failed by now, so building the default plan
            // for this comparison is not failed in turn.
            return {LoadOutcome::kOutOfMemory, false, plan == FlightPlan{}};
        }
    };
    scenario.unsafeLibrary = "libtinyxml";
    scenario.check = [&](const LoadOutcome& load, bool failed) {
        // A false return means the plan was refused. The file is a good one, so even a failed run
        // must end in a load or in std::bad_alloc.
        EXPECT_NE(LoadOutcome::kRefused, load.outcome) << "running out of memory is not a bad plan";
        if (load.outcome == LoadOutcome::kLoaded) {
            EXPECT_TRUE(load.sameAsExpected);
        } else {
            EXPECT_TRUE(failed);
            EXPECT_TRUE(load.untouched) << "a plan that did not load leaves *plan as it was";
        }
    };
    EXPECT_GT(RunWithEveryAllocationFailing(scenario), 50);
}

}  // namespace
