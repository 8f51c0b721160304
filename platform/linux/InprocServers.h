// The runtime's in-process servers: modules that the registry names for a class, loaded on
// first use and kept until CoFreeUnusedLibraries finds them unused.
#pragma once

#include "platform/Guid.h"

// The class object of a class registered with an InprocServer32 module: reads the module's
// path from HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32, loads the module unless this
// process has it already, and asks its DllGetClassObject. REGDB_E_CLASSNOTREG when the class
// or its module is not registered, REGDB_E_READREGDB when the registry cannot be read,
// CO_E_DLLNOTFOUND when the module's file is missing and CO_E_ERRORINDLL when it cannot be
// loaded or exports no DllGetClassObject.
HRESULT GetInprocServerClassObject(REFCLSID clsid, REFIID iid, void** object);

// Unloads the loaded servers whose DllCanUnloadNow answers S_OK.
void FreeUnusedInprocServers();
