// The module's exports, with C linkage and default visibility.
#include "DADuvovo.h"
#include "frame/DADuvovoModule.h"

#include <new>

#define DADUVOVO_EXPORT __attribute__((visibility("default")))

extern "C" DADUVOVO_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** result) {
    return TheModule().DllGetClassObject(clsid, iid, result);
}

extern "C" DADUVOVO_EXPORT HRESULT DllCanUnloadNow() { return TheModule().DllCanUnloadNow(); }

extern "C" DADUVOVO_EXPORT HRESULT DllRegisterServer() {
    try {
        return TheModule().DllRegisterServer();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

extern "C" DADUVOVO_EXPORT HRESULT DllUnregisterServer() {
    try {
        return TheModule().DllUnregisterServer();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
