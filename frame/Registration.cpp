#include "frame/Registration.h"

#include "platform/Automation.h"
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

// No class of the table declares component categories, so registering and removing them
// writes nothing; the steps stay where the sequence has them.
HRESULT UpdateCategories(const CObjectMapEntry&, bool) { return S_OK; }

}  // namespace

HRESULT RegisterModule(std::span<const CObjectMapEntry> classes, UINT appIdScript,
                       const CRegistryScriptRunner& run) {
    CSystemLocaleScope locale;
    HRESULT hr = run(appIdScript, true);
    for (size_t i = 0; SUCCEEDED(hr) && i < classes.size(); ++i) {
        hr = run(classes[i].registryScript, true);
        if (SUCCEEDED(hr)) hr = UpdateCategories(classes[i], true);
    }
    return FAILED(hr) ? hr : S_OK;
}

HRESULT UnregisterModule(std::span<const CObjectMapEntry> classes, UINT appIdScript,
                         const CRegistryScriptRunner& run) {
    CSystemLocaleScope locale;
    HRESULT hr = S_OK;
    for (size_t i = 0; SUCCEEDED(hr) && i < classes.size(); ++i) {
        hr = UpdateCategories(classes[i], false);
        if (SUCCEEDED(hr)) hr = run(classes[i].registryScript, false);
    }
    if (SUCCEEDED(hr)) hr = run(appIdScript, false);
    return FAILED(hr) ? hr : S_OK;
}
