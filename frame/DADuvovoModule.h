// The DADuvovo module: its lock count and its table of creatable classes.
#pragma once

#include "platform/AtlModule.h"

class CDADuvovoModule : public CAtlDllModule {
public:
    CDADuvovoModule();
};

// The module object of this library (it exists from static initialisation on).
CDADuvovoModule& TheModule();
