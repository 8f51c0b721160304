#include "platform/AtlCom.h"

namespace {

CAtlModule* gCurrentModule = nullptr;

}  // namespace

CAtlModule::CAtlModule() : previous_(gCurrentModule) { gCurrentModule = this; }

CAtlModule::~CAtlModule() {
    if (gCurrentModule == this) gCurrentModule = previous_;
}

CAtlModule* CAtlModule::Current() { return gCurrentModule; }

HRESULT InternalQueryInterface(void* object, const ComInterfaceEntry* table, REFIID iid,
                               void** result) {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    if (iid == IID_IUnknown) {
        IUnknown* unknown = table[0].resolve(object);
        unknown->AddRef();
        *result = unknown;
        return S_OK;
    }
    for (const ComInterfaceEntry* entry = table; entry->iid != nullptr; ++entry) {
        if (*entry->iid != iid) continue;
        if (entry->resolve != nullptr) {
            IUnknown* found = entry->resolve(object);
            found->AddRef();
            *result = found;
            return S_OK;
        }
        IUnknown* inner = entry->inner(object);
        return inner == nullptr ? E_NOINTERFACE : inner->QueryInterface(iid, result);
    }
    return E_NOINTERFACE;
}

HRESULT CComClassFactory::QueryInterface(REFIID iid, void** result) {
    if (result == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *result = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
}

ULONG CComClassFactory::AddRef() {
    const LONG count = InterlockedIncrement(&refCount_);
    // The module's own reference is the first; any further one is a client's.
    if (count == 2)
        if (CAtlModule* module = CAtlModule::Current()) module->Lock();
    return static_cast<ULONG>(count);
}

ULONG CComClassFactory::Release() {
    const LONG count = InterlockedDecrement(&refCount_);
    if (count == 1) {
        if (CAtlModule* module = CAtlModule::Current()) module->Unlock();
    } else if (count == 0) {
        delete this;
    }
    return static_cast<ULONG>(count);
}

HRESULT CComClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** result) {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    if (outer != nullptr && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    return creator_(outer, iid, result);
}

HRESULT CComClassFactory::LockServer(BOOL lock) {
    if (CAtlModule* module = CAtlModule::Current()) {
        if (lock != FALSE)
            module->Lock();
        else
            module->Unlock();
    }
    return S_OK;
}
