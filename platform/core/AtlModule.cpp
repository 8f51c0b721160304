#include "platform/AtlModule.h"

#include "platform/AtlDispatch.h"
#include "platform/Library.h"

namespace {

// The full path of the module file holding `address`.
HRESULT ModulePath(const void* address, OleString* path) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCWSTR>(address), &module))
        return HRESULT_FROM_WIN32(GetLastError());
    OleString buffer(4096, OLESTR('\0'));
    const DWORD length =
        GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size()) return HRESULT_FROM_WIN32(GetLastError());
    buffer.resize(length);
    *path = std::move(buffer);
    return S_OK;
}

}  // namespace

CAtlDllModule::CAtlDllModule(std::span<const ObjectMapEntry> classes,
                             std::span<const ModuleResource> resources)
    : classes_(classes), resources_(resources), factories_(classes.size(), nullptr) {}

CAtlDllModule::~CAtlDllModule() {
    for (IClassFactory* factory : factories_)
        if (factory != nullptr) factory->Release();
}

HRESULT CAtlDllModule::DllGetClassObject(REFCLSID clsid, REFIID iid, void** result) {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    for (size_t i = 0; i < classes_.size(); ++i) {
        if (*classes_[i].clsid != clsid) continue;
        if (classes_[i].creator == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
        std::lock_guard<std::mutex> guard(lock_);
        if (factories_[i] == nullptr) {
            factories_[i] = new (std::nothrow) CComClassFactory(classes_[i].creator);
            if (factories_[i] == nullptr) return E_OUTOFMEMORY;
        }
        return factories_[i]->QueryInterface(iid, result);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CAtlDllModule::UpdateRegistryFromResource(UINT id, bool doRegister,
                                                  std::span<const RegistrarReplacement> extra) {
    const ModuleResource* script = nullptr;
    for (const ModuleResource& resource : resources_)
        if (resource.id == id && resource.type == "REGISTRY") script = &resource;
    if (script == nullptr) return HRESULT_FROM_WIN32(ERROR_RESOURCE_TYPE_NOT_FOUND);
    try {
        OleString modulePath;
        // The module object lives in the module's own data, so its address names the file.
        const HRESULT found = ModulePath(this, &modulePath);
        if (FAILED(found)) return found;
        CRegistrar registrar;
        registrar.AddReplacement(OLESTR("MODULE"), modulePath);
        AddCommonRGSReplacements(registrar);
        for (const RegistrarReplacement& replacement : extra)
            registrar.AddReplacement(replacement.name, replacement.value);
        return doRegister ? registrar.StringRegister(script->data)
                          : registrar.StringUnregister(script->data);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CComTypeInfoHolder::GetTI(LCID lcid, ITypeInfo** info) {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    std::lock_guard<std::mutex> guard(lock_);
    if (info_ == nullptr) {
        ITypeLib* lib = nullptr;
        HRESULT hr = LoadRegTypeLib(*libid_, major_, minor_, lcid, &lib);
        if (FAILED(hr)) return hr;
        hr = lib->GetTypeInfoOfGuid(*iid_, &info_);
        lib->Release();
        if (FAILED(hr)) {
            info_ = nullptr;
            return hr;
        }
    }
    info_->AddRef();
    *info = info_;
    return S_OK;
}
