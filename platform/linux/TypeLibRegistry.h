// Type libraries offered by the running process. Ours: on Windows a type library is a file
// that RegisterTypeLib records; here a process offers the library object itself, which
// LoadRegTypeLib then hands out.
#pragma once

#include "platform/ComInterfaces.h"

// Offers a type library object under an identifier and version (the in-process
// counterpart of registering a type library file); null removes it.
HRESULT RegisterTypeLibObject(REFGUID libid, WORD major, WORD minor, ITypeLib* lib);
