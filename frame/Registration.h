// Registering and unregistering the module: its application identifier and each class of
// its class table, one registry script after another.
#pragma once

#include "platform/AtlModule.h"

#include <functional>
#include <span>

// Runs one of the module's registry scripts, registering or unregistering.
using CRegistryScriptRunner = std::function<HRESULT(UINT script, bool doRegister)>;

// With the calling thread's locale set to the system default (LOCALE_SYSTEM_DEFAULT) and
// restored afterwards in every case, and under the registry store's write lock (other
// processes see the whole registration or none of it): the application identifier's script,
// then each class's script in table order, stopping at the first failure, whose status is
// returned. A failed application-identifier script registers no class; what earlier scripts
// wrote stays. A store that cannot be written in the end gives that status.
HRESULT RegisterModule(std::span<const ObjectMapEntry> classes, UINT appIdScript,
                       const CRegistryScriptRunner& run);

// The same locale switch and lock: each class's script in table order, stopping at the first
// failure; only when all succeeded, the application identifier's.
HRESULT UnregisterModule(std::span<const ObjectMapEntry> classes, UINT appIdScript,
                         const CRegistryScriptRunner& run);
