#include "platform/InprocServers.h"

#include "platform/Library.h"
#include "platform/Registry.h"
#include "platform/RegistryStore.h"
#include "platform/Utf8Text.h"

#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using GetClassObjectFunc = HRESULT (*)(REFCLSID, REFIID, void**);
using CanUnloadNowFunc = HRESULT (*)();

// The file a registered path named when its module was loaded: while the path still names
// that file, the loader would hand out the same module, so it is not asked again.
struct ServerFile {
    std::u16string path;
    std::string native;
    dev_t device = 0;
    ino_t inode = 0;
};

struct LoadedServer {
    HMODULE module;
    GetClassObjectFunc getClassObject;
    CanUnloadNowFunc canUnloadNow;  // null: never unloaded
    std::vector<ServerFile> files;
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
    if (status == static_cast<LONG>(ERROR_OUTOFMEMORY)) return E_OUTOFMEMORY;
    if (status != ERROR_SUCCESS) return REGDB_E_READREGDB;
    return path->empty() ? REGDB_E_CLASSNOTREG : S_OK;
}

std::optional<ServerFile> FileOf(const std::u16string& path) {
    ServerFile file{path, "", 0, 0};
    struct stat status {};
    if (!Utf8FromUtf16(path.c_str(), &file.native, true) || stat(file.native.c_str(), &status) != 0)
        return std::nullopt;
    file.device = status.st_dev;
    file.inode = status.st_ino;
    return file;
}

bool IsSameFile(const ServerFile& known, const ServerFile& now) {
    return known.path == now.path && known.device == now.device && known.inode == now.inode;
}

// The server loaded from the file that `path` still names.
LoadedServer* KnownServer(const std::u16string& path, ServerTable& table) {
    for (LoadedServer& loaded : table.servers) {
        for (const ServerFile& known : loaded.files) {
            struct stat status {};
            if (known.path == path && stat(known.native.c_str(), &status) == 0 &&
                status.st_dev == known.device && status.st_ino == known.inode)
                return &loaded;
        }
    }
    return nullptr;
}

// Without the memory to remember it, the file is only looked up again next time.
void Remember(std::optional<ServerFile> file, LoadedServer& server) noexcept {
    if (!file) return;
    for (const ServerFile& known : server.files)
        if (IsSameFile(known, *file)) return;
    try {
        server.files.push_back(std::move(*file));
    } catch (const std::bad_alloc&) {
    }
}

// The loaded server of that module file, loading it when this process does not have it.
HRESULT LoadServer(const std::u16string& path, ServerTable& table, LoadedServer** server) {
    if (LoadedServer* known = KnownServer(path, table)) {
        *server = known;
        return S_OK;
    }
    // Taken before the load, so that a file swapped in meanwhile is not taken for this one.
    std::optional<ServerFile> file = FileOf(path);
    const HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr)
        return GetLastError() == ERROR_MOD_NOT_FOUND ? CO_E_DLLNOTFOUND : CO_E_ERRORINDLL;
    // The loader knows the file however it is named; keep one entry and one use of it.
    for (LoadedServer& loaded : table.servers) {
        if (loaded.module == module) {
            FreeLibrary(module);
            Remember(std::move(file), loaded);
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
    try {
        table.servers.push_back({module, getClassObject, canUnloadNow, {}});
    } catch (const std::bad_alloc&) {
        FreeLibrary(module);
        throw;
    }
    *server = &table.servers.back();
    Remember(std::move(file), **server);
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
