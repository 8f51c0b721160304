// duvovo-typelib: registers or unregisters a type library file, for the module's dispatch
// callers (the module itself registers none).
//   duvovo-typelib /register FILE     LoadTypeLibEx with REGKIND_REGISTER
//   duvovo-typelib /unregister FILE   UnRegisterTypeLib of the library that FILE holds
// Exit status 0 on success, 1 on a failure (its status on stderr), 2 on a usage error.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

int Usage() {
    std::fwprintf(stderr, L"usage: duvovo-typelib /register FILE | /unregister FILE\n");
    return 2;
}

int Failed(const wchar_t* what, const std::wstring& path, HRESULT status) {
    std::fwprintf(stderr, L"duvovo-typelib: %ls %ls failed: 0x%08lX\n", what, path.c_str(),
                  static_cast<unsigned long>(status));
    return 1;
}

// The registry names the file by its full path, whatever the caller's current folder.
std::wstring FullPath(const wchar_t* path) {
    const DWORD needed = GetFullPathNameW(path, 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path, needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return path;
    full.resize(length);
    return full;
}

int Register(const std::wstring& path) {
    ITypeLib* lib = nullptr;
    const HRESULT loaded = LoadTypeLibEx(path.c_str(), REGKIND_REGISTER, &lib);
    if (FAILED(loaded)) return Failed(L"registering", path, loaded);
    lib->Release();
    return 0;
}

int Unregister(const std::wstring& path) {
    ITypeLib* lib = nullptr;
    const HRESULT loaded = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &lib);
    if (FAILED(loaded)) return Failed(L"reading", path, loaded);
    TLIBATTR* attributes = nullptr;
    HRESULT status = lib->GetLibAttr(&attributes);
    if (SUCCEEDED(status)) {
        status = UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum,
                                   attributes->wMinorVerNum, attributes->lcid, attributes->syskind);
        lib->ReleaseTLibAttr(attributes);
    }
    lib->Release();
    return FAILED(status) ? Failed(L"unregistering", path, status) : 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return Usage();
    const std::wstring verb = argv[1];
    const std::wstring path = FullPath(argv[2]);
    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int result = 2;
    if (_wcsicmp(verb.c_str(), L"/register") == 0)
        result = Register(path);
    else if (_wcsicmp(verb.c_str(), L"/unregister") == 0)
        result = Unregister(path);
    else
        Usage();
    if (SUCCEEDED(initialised)) CoUninitialize();
    return result;
}
