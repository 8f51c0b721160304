/*
 * Maps the Win32 module calls onto the dynamic loader; a module handle is the value dlopen gave,
 * passed on unchanged. Names are converted from UTF-16 to UTF-8 on the way in, and file paths back
 * on the way out. Loading a module, or finding one without the unchanged-refcount flag, takes one
 * use of it, which FreeLibrary gives back through dlclose. Failures set a last-error code and
 * return null, FALSE or 0.
 */
#include "platform/Library.h"

#include "platform/Utf8Text.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Utf8Of(LPCWSTR text, std::string* utf8) { return Utf8FromUtf16(text, utf8, true); }

// realpath given no buffer returns memory from malloc, hence std::free as the deleter. An empty
// result stands for any failure.
std::string RealPath(const char* path) {
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path, nullptr), &std::free);
    if (real == nullptr) return "";
    return std::string(real.get());
}

std::string ProgramPath() {
    char path[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length; -1 for an
    // error and 0 both give an empty path.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    return std::string(path, static_cast<size_t>(length));
}

HMODULE AsModule(void* handle) { return static_cast<HMODULE>(handle); }

HMODULE Fail(DWORD code) {
    SetLastError(code);
    return nullptr;
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR fileName) {
    std::string name;
    if (fileName == nullptr || !Utf8Of(fileName, &name) || name.empty())
        return Fail(ERROR_INVALID_PARAMETER);
    // With a slash the name is a file path, so stat can tell a missing file from one the loader
    // refuses. A bare name is searched for by dlopen, where each failure counts as not found.
    if (name.find('/') != std::string::npos) {
        struct stat status {};
        if (stat(name.c_str(), &status) != 0) return Fail(ERROR_MOD_NOT_FOUND);
        // The loader then knows the module by its full path, whatever the folder later.
        name = RealPath(name.c_str());
        if (name.empty()) return Fail(ERROR_MOD_NOT_FOUND);
        // RTLD_NOW binds functions at once, so an undefined one fails the load here and not at a
        // later call.
        void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        return handle != nullptr ? AsModule(handle) : Fail(ERROR_BAD_EXE_FORMAT);
    }
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle != nullptr ? AsModule(handle) : Fail(ERROR_MOD_NOT_FOUND);
}

BOOL FreeLibrary(HMODULE module) {
    if (module == nullptr || dlclose(module) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    if (module == nullptr || name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* symbol = dlsym(module, name);
    if (symbol == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module) {
    if (module == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *module = nullptr;
    // RTLD_NODELETE keeps the module in memory even after its last dlclose.
    const int pin = (flags & GET_MODULE_HANDLE_EX_FLAG_PIN) != 0 ? RTLD_NODELETE : 0;
    void* handle = nullptr;
    // Here name is an address: dladdr1 finds the link map of the object holding it, and dlopen
    // with RTLD_NOLOAD then takes a use of that object without loading anything.
    if ((flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) != 0) {
        Dl_info info{};
        link_map* map = nullptr;
        if (name == nullptr ||
            dladdr1(name, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
            map == nullptr) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return FALSE;
        }
        // The program's own entry has no name.
        handle = map->l_name[0] == '\0' ? dlopen(nullptr, RTLD_LAZY | pin)
                                        : dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD | pin);
    } else if (name == nullptr) {
        handle = dlopen(nullptr, RTLD_LAZY | pin);
    } else {
        std::string file;
        if (Utf8Of(name, &file)) handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD | pin);
    }
    if (handle == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    // The module stays loaded: the caller named it by something inside it, or it was loaded.
    if ((flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) != 0) dlclose(handle);
    *module = AsModule(handle);
    return TRUE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    if (fileName == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::string path;
    link_map* map = nullptr;
    if (module != nullptr && dlinfo(module, RTLD_DI_LINKMAP, &map) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    path = map == nullptr || map->l_name[0] == '\0' ? ProgramPath() : RealPath(map->l_name);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    std::u16string wide;
    if (!Utf16FromUtf8(path, &wide, true)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    // size counts the terminator: a path of 10 characters needs size 11, and with size 10 it is
    // cut to 9 characters and 10 is returned.
    if (wide.size() >= size) {
        std::memcpy(fileName, wide.data(), (size - 1) * sizeof(WCHAR));
        fileName[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(fileName, wide.data(), wide.size() * sizeof(WCHAR));
    fileName[wide.size()] = 0;
    return static_cast<DWORD>(wide.size());
}
