#include "platform/InprocServers.h"

#include "platform/Library.h"
#include "platform/Registry.h"
#include "platform/RegistryStore.h"

#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

using GetClassObjectFunc = HRESULT (*)(REFCLSID, REFIID, void**);
using CanUnloadNowFunc = HRESULT (*)();

struct LoadedServer {
    HMODULE module;
    GetClassObjectFunc getClassObject;
    CanUnloadNowFunc canUnloadNow;  // null: never unloaded
};

struct ServerTable {
    // Re-entrant: a server's DllGetClassObject may itself create objects of other servers.
    std::recursive_mutex lock;
    std::vector<LoadedServer> servers;
};

ServerTable& Servers() {
    static ServerTable table;
    return table;
}

HRESULT ServerPath(REFCLSID clsid, std::u16string* path) {
    OLECHAR text[39];
    StringFromGUID2(clsid, text, 39);
    const std::u16string key = u"CLSID\\" + std::u16string(text) + u"\\InprocServer32";
    const LONG status = ReadRegistryString(HKEY_CLASSES_ROOT, key.c_str(), nullptr, path);
    if (status == static_cast<LONG>(ERROR_FILE_NOT_FOUND)) return REGDB_E_CLASSNOTREG;
    if (status != ERROR_SUCCESS) return REGDB_E_READREGDB;
    return path->empty() ? REGDB_E_CLASSNOTREG : S_OK;
}

// The loaded server of that module file, loading it when this process does not have it.
HRESULT LoadServer(const std::u16string& path, ServerTable& table, LoadedServer** server) {
    const HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr)
        return GetLastError() == ERROR_MOD_NOT_FOUND ? CO_E_DLLNOTFOUND : CO_E_ERRORINDLL;
    // The loader knows the file however it is named; keep one entry and one use of it.
    for (LoadedServer& loaded : table.servers) {
        if (loaded.module == module) {
            FreeLibrary(module);
            *server = &loaded;
            return S_OK;
        }
    }
    const auto getClassObject =
        reinterpret_cast<GetClassObjectFunc>(GetProcAddress(module, "DllGetClassObject"));
    if (getClassObject == nullptr) {
        FreeLibrary(module);
        return CO_E_ERRORINDLL;
    }
    const auto canUnloadNow =
        reinterpret_cast<CanUnloadNowFunc>(GetProcAddress(module, "DllCanUnloadNow"));
    table.servers.push_back({module, getClassObject, canUnloadNow});
    *server = &table.servers.back();
    return S_OK;
}

}  // namespace

HRESULT GetInprocServerClassObject(REFCLSID clsid, REFIID iid, void** object) {
    try {
        std::u16string path;
        HRESULT hr = ServerPath(clsid, &path);
        if (FAILED(hr)) return hr;
        ServerTable& table = Servers();
        // Held across the call, so that the module is not unloaded under it.
        std::lock_guard<std::recursive_mutex> guard(table.lock);
        LoadedServer* server = nullptr;
        hr = LoadServer(path, table, &server);
        if (FAILED(hr)) return hr;
        const GetClassObjectFunc getClassObject = server->getClassObject;
        return getClassObject(clsid, iid, object);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

void FreeUnusedInprocServers() {
    ServerTable& table = Servers();
    std::lock_guard<std::recursive_mutex> guard(table.lock);
    for (auto it = table.servers.begin(); it != table.servers.end();) {
        if (it->canUnloadNow != nullptr && it->canUnloadNow() == S_OK) {
            FreeLibrary(it->module);
            it = table.servers.erase(it);
        } else {
            ++it;
        }
    }
}
