#include "frame/DADuvovoModule.h"

#include "control/FlyControl.h"
#include "motion/FlyMotion.h"
#include "route/FlyRoute.h"
#include "segments/CircleFlySegment.h"
#include "segments/FreeFlySegment.h"
#include "segments/LineFlySegment.h"

namespace {

// In this order registration visits the classes and a class identifier is looked up.
const CObjectMapEntry kClassTable[] = {
    {&CLSID_CircleFlySegment, &CCircleFlySegment::CreateInstance},
    {&CLSID_FlyControl, &CFlyControl::CreateInstance},
    {&CLSID_FlyMotion, &CFlyMotion::CreateInstance},
    {&CLSID_FlyRoute, &CFlyRoute::CreateInstance},
    {&CLSID_FreeFlySegment, &CFreeFlySegment::CreateInstance},
    {&CLSID_LineFlySegment, &CLineFlySegment::CreateInstance},
};

// A namespace-scope object, so it is the current module before any object exists.
CDADuvovoModule gModule;

}  // namespace

CDADuvovoModule::CDADuvovoModule() : CAtlDllModule(kClassTable) {}

CDADuvovoModule& TheModule() { return gModule; }
