#include "frame/DADuvovoModule.h"

#include "control/FlyControl.h"
#include "frame/ModuleResources.h"
#include "frame/Registration.h"
#include "motion/FlyMotion.h"
#include "route/FlyRoute.h"
#include "segments/CircleFlySegment.h"
#include "segments/FreeFlySegment.h"
#include "segments/LineFlySegment.h"

namespace {

// In this order registration visits the classes and a class identifier is looked up.
const ObjectMapEntry kClassTable[] = {
    {&CLSID_CircleFlySegment, &CCircleFlySegment::CreateInstance, IDR_CIRCLEFLYSEGMENT},
    {&CLSID_FlyControl, &CFlyControl::CreateInstance, IDR_FLYCONTROL},
    {&CLSID_FlyMotion, &CFlyMotion::CreateInstance, IDR_FLYMOTION},
    {&CLSID_FlyRoute, &CFlyRoute::CreateInstance, IDR_FLYROUTE},
    {&CLSID_FreeFlySegment, &CFreeFlySegment::CreateInstance, IDR_FREEFLYSEGMENT},
    {&CLSID_LineFlySegment, &CLineFlySegment::CreateInstance, IDR_LINEFLYSEGMENT},
};

// %APPID%: the application identifier of DADuvovo.h in its registry text form.
OleString AppIdText() {
    OLECHAR text[39] = {};
    StringFromGUID2(APPID_DADuvovo, text, 39);
    return text;
}

// A namespace-scope object, so it is the current module before any object exists.
CDADuvovoModule gModule;

}  // namespace

// kClassTable has to stay defined above gModule in this file, so that it is initialised before
// this constructor uses it.
CDADuvovoModule::CDADuvovoModule() : CAtlDllModule(kClassTable, ModuleResources()) {}

void CDADuvovoModule::AddCommonRGSReplacements(CRegistrar& registrar) {
    registrar.AddReplacement(OLESTR("APPID"), AppIdText());
}

HRESULT CDADuvovoModule::RunRegistryScript(UINT script, bool doRegister) {
    if (script != IDR_DADUVOVO) return UpdateRegistryFromResource(script, doRegister);
    const RegistrarReplacement appId[] = {{OLESTR("APPID"), AppIdText()}};
    return UpdateRegistryFromResource(script, doRegister, appId);
}

HRESULT CDADuvovoModule::DllRegisterServer() {
    return RegisterModule(Classes(), IDR_DADUVOVO, [this](UINT script, bool doRegister) {
        return RunRegistryScript(script, doRegister);
    });
}

// The direction reaches the script through the callback's doRegister, which the helper supplies.
HRESULT CDADuvovoModule::DllUnregisterServer() {
    return UnregisterModule(Classes(), IDR_DADUVOVO, [this](UINT script, bool doRegister) {
        return RunRegistryScript(script, doRegister);
    });
}

// gModule has internal linkage, so code in other files reaches it through this reference.
CDADuvovoModule& TheModule() { return gModule; }
