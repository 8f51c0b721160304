// The module's register and unregister sequences: script order, the thread locale, and
// stopping at the first failure.
#include "frame/DADuvovoModule.h"
#include "frame/ModuleResources.h"
#include "frame/Registration.h"
#include "platform/Registry.h"
#include "platform/ThreadLocale.h"
#include "support/ComTestSupport.h"
#include "support/RegistryStoreScope.h"

#include <vector>

namespace {

// Checks the module's register and unregister sequences through the runner callback they are
// given. A recorder notes the script, direction and thread locale of each call and can fail a
// chosen one; the tests compare its notes with two expected orders and check that the caller's
// locale is back afterwards. The last two tests let the module's own script runner write into a
// registry store made for the test, to see what a partial or failed run leaves behind.
constexpr LCID kCallerLocale = 0x0409;

// The locale is read while the script runs, because the sequence has put the caller's locale back
// by the time it returns.
struct CScriptCall {
    UINT script;
    bool doRegister;
    LCID locale;
};

// Records each script run and fails the one numbered `failAt` (counting from 0).
class CRecordingRunner {
public:
    // SIZE_MAX matches no call index, so by default every script succeeds.
    explicit CRecordingRunner(size_t failAt = SIZE_MAX) : failAt_(failAt) {}

    // The callback holds a pointer to this recorder, which must therefore stay in place while a
    // sequence is using it.
    CRegistryScriptRunner Runner() {
        return [this](UINT script, bool doRegister) {
            calls.push_back({script, doRegister, GetThreadLocale()});
            // The call is stored before this test, so size() - 1 is its own index: with failAt 2
            // the third call sees 3 - 1 == 2 and fails. The failing script is recorded too.
            return calls.size() - 1 == failAt_ ? E_ACCESSDENIED : S_OK;
        };
    }
    std::vector<UINT> Scripts() const {
        std::vector<UINT> scripts;
        for (const CScriptCall& call : calls) scripts.push_back(call.script);
        return scripts;
    }

    std::vector<CScriptCall> calls;

private:
    size_t failAt_;
};

// Script 101 comes first when registering and last when unregistering; the other six keep the same
// order both ways.
const std::vector<UINT> kRegisterOrder = {101, 108, 110, 102, 104, 109, 107};
const std::vector<UINT> kUnregisterOrder = {108, 110, 102, 104, 109, 107, 101};

TEST(Registration, runs_the_scripts_in_class_table_order_in_the_system_locale) {
    // The caller's locale differs from LOCALE_SYSTEM_DEFAULT, so both a missing switch and a
    // missing restore would show.
    ASSERT_TRUE(SetThreadLocale(kCallerLocale));
    for (bool doRegister : {true, false}) {
        CRecordingRunner runner;
        const auto run = doRegister ? RegisterModule : UnregisterModule;
        EXPECT_HR(S_OK, run(TheModule().Classes(), IDR_DADUVOVO, runner.Runner()));
        EXPECT_EQ(doRegister ? kRegisterOrder : kUnregisterOrder, runner.Scripts());
        for (const CScriptCall& call : runner.calls) {
            EXPECT_EQ(doRegister, call.doRegister);
            EXPECT_EQ(LOCALE_SYSTEM_DEFAULT, call.locale) << "script " << call.script;
        }
        EXPECT_EQ(kCallerLocale, GetThreadLocale());
    }
}

TEST(Registration, stops_at_the_first_failing_script_and_restores_the_locale) {
    ASSERT_TRUE(SetThreadLocale(kCallerLocale));
    for (bool doRegister : {true, false}) {
        const std::vector<UINT>& order = doRegister ? kRegisterOrder : kUnregisterOrder;
        for (size_t failAt = 0; failAt < order.size(); ++failAt) {
            SCOPED_TRACE(testing::Message() << (doRegister ? "register" : "unregister")
                                            << ", failing script " << order[failAt]);
            CRecordingRunner runner(failAt);
            const auto run = doRegister ? RegisterModule : UnregisterModule;
            EXPECT_HR(E_ACCESSDENIED, run(TheModule().Classes(), IDR_DADUVOVO, runner.Runner()));
            // The expected prefix includes the failing script: failAt 2 while registering gives
            // 101, 108, 110.
            EXPECT_EQ(std::vector<UINT>(order.begin(), order.begin() + failAt + 1),
                      runner.Scripts());
            EXPECT_EQ(kCallerLocale, GetThreadLocale());
        }
    }
}

bool ClassRegistered(const char16_t* clsid) {
    HKEY key = nullptr;
    const std::u16string path = u"CLSID\\" + std::u16string(clsid);
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

TEST(Registration, a_failing_script_keeps_what_the_earlier_ones_wrote) {
    CRegistryStoreScope store;
    // The module's own scripts, but the route's fails before it writes.
    const CRegistryScriptRunner run = [](UINT script, bool doRegister) {
        // The route's script is refused without being run; the others really write to the test's
        // store.
        return script == IDR_FLYROUTE ? E_ACCESSDENIED
                                      : TheModule().RunRegistryScript(script, doRegister);
    };
    EXPECT_HR(E_ACCESSDENIED, RegisterModule(TheModule().Classes(), IDR_DADUVOVO, run));
    std::u16string name;
    EXPECT_EQ(ERROR_SUCCESS,
              ReadRegistryString(HKEY_CLASSES_ROOT,
                                 u"AppID\\{246EEBB7-E0CF-4C7D-BC06-E246BD89D44A}", nullptr, &name));
    EXPECT_EQ(u"DADuvovo", name);
    // The three classes whose scripts precede the route's stay registered, since a failure undoes
    // nothing; the route and the two after it never get there.
    EXPECT_TRUE(ClassRegistered(u"{32395C50-E84F-435C-9A30-7D0B1F751D02}"));   // circle segment
    EXPECT_TRUE(ClassRegistered(u"{D804FCCA-4CED-44E5-9E49-69DA6A234B42}"));   // controller
    EXPECT_TRUE(ClassRegistered(u"{29E0F691-E9F8-467B-9F12-0E9DAA98C7EA}"));   // motion
    EXPECT_FALSE(ClassRegistered(u"{9D914B32-3DB3-48FA-B713-E74C1F9BD001}"));  // route
    EXPECT_FALSE(ClassRegistered(u"{B0C77283-CFA2-4067-AC72-D12F45A52A3B}"));  // free segment
    EXPECT_FALSE(ClassRegistered(u"{EC1CB3E9-72C1-4EE9-A41B-AAD68B558360}"));  // line segment
}

TEST(Registration, a_script_the_module_lacks_is_a_failure) {
    CRegistryStoreScope store;
    // 103 is a number absent from both orders above; the call has to report the missing resource
    // and write nothing.
    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_RESOURCE_TYPE_NOT_FOUND),
              TheModule().RunRegistryScript(103, true));
    EXPECT_EQ("", store.Text());
}

}  // namespace
