// The DADuvovo module: its lock count, its table of creatable classes and its registration.
#pragma once

#include "platform/AtlModule.h"

class CDADuvovoModule : public CAtlDllModule {
public:
    CDADuvovoModule();

    // The module's application identifier and all classes of its table, without a type
    // library (frame/Registration.h).
    HRESULT DllRegisterServer();
    HRESULT DllUnregisterServer();

    // One of the module's registry scripts; the application identifier's gets %APPID% in its
    // own replacements too.
    HRESULT RunRegistryScript(UINT script, bool doRegister);

protected:
    // %APPID%, for every script.
    void AddCommonRGSReplacements(CRegistrar& registrar) override;
};

// The module object of this library (it exists from static initialisation on).
CDADuvovoModule& TheModule();
