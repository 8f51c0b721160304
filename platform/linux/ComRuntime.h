// The COM library calls: initialisation, object creation by class identifier, class
// objects registered by the running process, the free-threaded marshaler and type
// libraries. There are no apartments: every object is called directly on any thread.
#pragma once

#include "platform/ComInterfaces.h"

enum CLSCTX : DWORD {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_REMOTE_SERVER = 0x10,
    CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
    CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
    CLSCTX_ALL =
        CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
};

enum REGCLS : DWORD {
    REGCLS_SINGLEUSE = 0,
    REGCLS_MULTIPLEUSE = 1,
    REGCLS_MULTI_SEPARATE = 2,
};

enum COINIT : DWORD {
    COINIT_MULTITHREADED = 0x0,
    COINIT_APARTMENTTHREADED = 0x2,
};

// Counts initialisations per thread: S_OK for the first, S_FALSE for repeats. The
// threading model is recorded but changes nothing, as nothing is marshalled.
HRESULT CoInitializeEx(void* reserved, DWORD coinit);
HRESULT CoInitialize(void* reserved);
void CoUninitialize();

// Class objects that the running process offers (a host's own classes).
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags,
                              DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);

// Looks in the process's registered class objects first, then, for a context that allows
// an in-process server, in the registry: the module that CLSID\{clsid}\InprocServer32 names
// is loaded once per process and asked with its DllGetClassObject (every threading model is
// loaded alike, there being no apartments). REGDB_E_CLASSNOTREG for a class found in
// neither; CO_E_DLLNOTFOUND when the registered file is missing; CO_E_ERRORINDLL when it
// cannot be loaded or lacks DllGetClassObject.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID iid,
                         void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// Unloads the in-process servers loaded by CoGetClassObject whose DllCanUnloadNow says S_OK.
void CoFreeUnusedLibraries();

// The class identifier that HKEY_CLASSES_ROOT\progId\CLSID holds; a version-independent
// ProgID with a CurVer subkey answers for the ProgID that CurVer names. CO_E_CLASSSTRING
// for a ProgID that is not registered (or is not a single key name) or a class identifier
// that does not parse, REGDB_E_READREGDB when the registry cannot be read.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);

// Puts an object into its running state (IRunnableObject::Run when it has one).
HRESULT OleRun(IUnknown* object);

// An inner object answering IMarshal whose IUnknown methods delegate to `outer`.
// Nothing is marshalled here, so its marshalling methods answer E_NOTIMPL.
HRESULT CoCreateFreeThreadedMarshaler(IUnknown* outer, IUnknown** marshaler);

// Type libraries registered in this process, by identifier and version.
// TYPE_E_LIBNOTREGISTERED when none is registered under that identifier and version.
HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** lib);

// Our additions once declared here, kept reachable for code written before they had headers
// of their own. The component includes them itself and builds with DAPLATFORM_SURFACE_ONLY,
// so a Windows build can put the system's header in this one's place.
#ifndef DAPLATFORM_SURFACE_ONLY
#include "platform/TypeLibRegistry.h"
#endif
