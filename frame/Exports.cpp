// The module's exports, with C linkage and default visibility.
#include "DADuvovo.h"
#include "frame/DADuvovoModule.h"

#define DADUVOVO_EXPORT __attribute__((visibility("default")))

extern "C" DADUVOVO_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** result) {
    return TheModule().DllGetClassObject(clsid, iid, result);
}

extern "C" DADUVOVO_EXPORT HRESULT DllCanUnloadNow() { return TheModule().DllCanUnloadNow(); }
