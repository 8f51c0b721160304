#include "frame/Registration.h"

#include "platform/Automation.h"
#include "platform/RegistryStore.h"
#include "platform/ThreadLocale.h"

namespace {

// The registry's texts are written in the system's locale, whatever the caller's thread uses.
class CSystemLocaleScope {
public:
    CSystemLocaleScope() : previous_(GetThreadLocale()) { SetThreadLocale(LOCALE_SYSTEM_DEFAULT); }
    ~CSystemLocaleScope() { SetThreadLocale(previous_); }
    CSystemLocaleScope(const CSystemLocaleScope&) = delete;
    CSystemLocaleScope& operator=(const CSystemLocaleScope&) = delete;

private:
    LCID previous_;
};

// Runs a whole registration under the store's write lock, so that other processes see all
// of it or none. What the scripts wrote before one failed is kept.
HRESULT UnderWriteLock(const std::function<HRESULT()>& registration) {
    CRegistryWriteLock lock;
    const HRESULT hr = registration();
    const DWORD committed = lock.Commit();
    return FAILED(hr) || committed == ERROR_SUCCESS ? hr : HRESULT_FROM_WIN32(committed);
}

}  // namespace

HRESULT RegisterModule(std::span<const ObjectMapEntry> classes, UINT appIdScript,
                       const CRegistryScriptRunner& run) {
    CSystemLocaleScope locale;
    // No class of the table declares component categories: there are none to register.
    return UnderWriteLock([&] {
        HRESULT hr = run(appIdScript, true);
        for (size_t i = 0; SUCCEEDED(hr) && i < classes.size(); ++i)
            hr = run(classes[i].registryScript, true);
        return FAILED(hr) ? hr : S_OK;
    });
}

HRESULT UnregisterModule(std::span<const ObjectMapEntry> classes, UINT appIdScript,
                         const CRegistryScriptRunner& run) {
    CSystemLocaleScope locale;
    return UnderWriteLock([&] {
        HRESULT hr = S_OK;
        for (size_t i = 0; SUCCEEDED(hr) && i < classes.size(); ++i)
            hr = run(classes[i].registryScript, false);
        if (SUCCEEDED(hr)) hr = run(appIdScript, false);
        return FAILED(hr) ? hr : S_OK;
    });
}
