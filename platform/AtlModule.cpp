/*
 * Hands out class factories and type information from caches filled on first request, under a lock
 * so that concurrent first calls do not create two.
 */
#include "platform/AtlModule.h"

#include "platform/AtlDispatch.h"

CAtlDllModule::CAtlDllModule(std::span<const CObjectMapEntry> classes)
    : classes_(classes), factories_(classes.size(), nullptr) {}

CAtlDllModule::~CAtlDllModule() {
    for (IClassFactory* factory : factories_)
        if (factory != nullptr) factory->Release();
}

HRESULT CAtlDllModule::DllGetClassObject(REFCLSID clsid, REFIID iid, void** result) {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    for (size_t i = 0; i < classes_.size(); ++i) {
        if (*classes_[i].clsid != clsid) continue;
        // A null creator ends the search: a later entry with the same clsid is not tried.
        if (classes_[i].creator == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
        std::lock_guard<std::mutex> guard(lock_);
        if (factories_[i] == nullptr) {
            factories_[i] = new (std::nothrow) CComClassFactory(classes_[i].creator);
            if (factories_[i] == nullptr) return E_OUTOFMEMORY;
        }
        // An unsupported iid fails here, but the factory stays cached for the next request.
        return factories_[i]->QueryInterface(iid, result);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CComTypeInfoHolder::GetTI(LCID lcid, ITypeInfo** info) {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    std::lock_guard<std::mutex> guard(lock_);
    // The lcid counts only until a load succeeds; later calls get the same info_ whatever locale
    // they ask for.
    if (info_ == nullptr) {
        ITypeLib* lib = nullptr;
        HRESULT hr = LoadRegTypeLib(*libid_, major_, minor_, lcid, &lib);
        if (FAILED(hr)) return hr;
        hr = lib->GetTypeInfoOfGuid(*iid_, &info_);
        lib->Release();
        if (FAILED(hr)) {
            // Kept null so that the next call tries the load again.
            info_ = nullptr;
            return hr;
        }
    }
    info_->AddRef();
    *info = info_;
    return S_OK;
}
