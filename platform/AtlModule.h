// A shared library's COM module: its class table and the DllGetClassObject and
// DllCanUnloadNow services over it.
#pragma once

#include "platform/AtlCom.h"

#include <mutex>
#include <span>
#include <vector>

// One creatable class of a module's class table.
struct CObjectMapEntry {
    const CLSID* clsid;
    // Null while the class is not available in this build.
    ComCreatorFunc creator;
};

class CAtlDllModule : public CAtlModule {
public:
    explicit CAtlDllModule(std::span<const CObjectMapEntry> classes);
    ~CAtlDllModule() override;

    // First match in table order; the class's factory is made on the first request and
    // kept until the module goes away.
    HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** result);
    HRESULT DllCanUnloadNow() const { return GetLockCount() == 0 ? S_OK : S_FALSE; }

    std::span<const CObjectMapEntry> Classes() const { return classes_; }

private:
    std::span<const CObjectMapEntry> classes_;
    std::mutex lock_;
    std::vector<IClassFactory*> factories_;  // parallel to classes_, made on demand
};
