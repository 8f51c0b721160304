// A shared library's COM module: its class table, its resources, and the DllGetClassObject
// and DllCanUnloadNow services and registry updates over them.
#pragma once

#include "platform/AtlCom.h"
#include "platform/AtlRegistrar.h"

#include <mutex>
#include <span>
#include <string_view>
#include <vector>

// One creatable class of a module's class table.
struct ObjectMapEntry {
    const CLSID* clsid;
    // Null while the class is not available in this build.
    ComCreatorFunc creator;
    // The "REGISTRY" resource that registers and unregisters the class.
    UINT registryScript;
};

// A resource carried in the module (the build embeds the files).
struct ModuleResource {
    UINT id;
    std::string_view type;
    std::string_view data;
};

class CAtlDllModule : public CAtlModule {
public:
    CAtlDllModule(std::span<const ObjectMapEntry> classes,
                  std::span<const ModuleResource> resources = {});
    ~CAtlDllModule() override;

    // First match in table order; the class's factory is made on the first request and
    // kept until the module goes away.
    HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** result);
    HRESULT DllCanUnloadNow() const { return GetLockCount() == 0 ? S_OK : S_FALSE; }

    std::span<const ObjectMapEntry> Classes() const { return classes_; }

    // Runs the "REGISTRY" resource `id` through the registrar with %MODULE% (the full path
    // of the module's file), the common replacements and then `extra`.
    // HRESULT_FROM_WIN32(ERROR_RESOURCE_TYPE_NOT_FOUND) when the module has no such script.
    HRESULT UpdateRegistryFromResource(UINT id, bool doRegister,
                                       std::span<const RegistrarReplacement> extra = {});

protected:
    // Replacements that every script of the module gets.
    virtual void AddCommonRGSReplacements(CRegistrar&) {}

private:
    std::span<const ObjectMapEntry> classes_;
    std::span<const ModuleResource> resources_;
    std::mutex lock_;
    std::vector<IClassFactory*> factories_;  // parallel to classes_, made on demand
};
