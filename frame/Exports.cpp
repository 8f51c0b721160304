// The module's exports, with C linkage and the API calling convention.
#include "DADuvovo.h"
#include "frame/DADuvovoModule.h"
#include "platform/ModuleExport.h"

extern "C" DAPLATFORM_EXPORT HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                      void** result) {
    return TheModule().DllGetClassObject(clsid, iid, result);
}

extern "C" DAPLATFORM_EXPORT HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    return TheModule().DllCanUnloadNow();
}
