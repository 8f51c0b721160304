// The module's exports, with C linkage and the API calling convention.
#include "DADuvovo.h"
#include "frame/DADuvovoModule.h"
#include "platform/ModuleExport.h"

#include <new>

extern "C" DAPLATFORM_EXPORT HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                      void** result) {
    return TheModule().DllGetClassObject(clsid, iid, result);
}

extern "C" DAPLATFORM_EXPORT HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    return TheModule().DllCanUnloadNow();
}

extern "C" DAPLATFORM_EXPORT HRESULT STDAPICALLTYPE DllRegisterServer() {
    // The caller comes in through a C interface that cannot carry C++ exceptions, so a failed
    // allocation while the scripts run has to leave as a status.
    try {
        return TheModule().DllRegisterServer();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

extern "C" DAPLATFORM_EXPORT HRESULT STDAPICALLTYPE DllUnregisterServer() {
    // As on registering, std::bad_alloc becomes E_OUTOFMEMORY, while a status that the module
    // returns itself passes through unchanged.
    try {
        return TheModule().DllUnregisterServer();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
