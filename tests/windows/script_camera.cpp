// An in-process server of one class, the scripted camera, so that a script client can give
// the motion and the controller a camera to fly with. Registered by regsvr32 like any
// module; it writes and removes only its own two keys.
#include "ScriptedCamera.h"

#include <new>
#include <string>

namespace {

// The same GUID is spelled out again in kClassKey and in the CLSID value DllRegisterServer writes;
// the three must change together.
constexpr CLSID CLSID_ScriptCamera = MakeGuid("{723336B9-2872-4B26-BAF2-13EA76A5C54F}");
constexpr wchar_t kClassKey[] = L"CLSID\\{723336B9-2872-4B26-BAF2-13EA76A5C54F}";
constexpr wchar_t kProgIdKey[] = L"DADuvovoTest.ScriptCamera";

// Set in DllMain when the process loads the DLL; ModulePath needs it to get this DLL's path and
// not that of the running program.
HMODULE module = nullptr;
// Cameras alive: the constructor and destructor of CScriptedCamera move it through the pointer
// CreateInstance hands them.
std::atomic<LONG> objects{0};
std::atomic<LONG> locks{0};

class CCameraFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is static; a held reference keeps the module as a lock does.
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++locks); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--locks); }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        // The nothrow form turns lack of memory into an HRESULT, since no exception may leave a
        // COM method.
        auto* camera = new (std::nothrow) CScriptedCamera(&objects);
        if (camera == nullptr) return E_OUTOFMEMORY;
        // A new camera has no references, so this one keeps it alive during the query. On success
        // the count goes 1, 2, 1 and the caller holds the last; for a refused interface it goes 1,
        // 0 and Release deletes the camera.
        camera->AddRef();
        const HRESULT hr = camera->QueryInterface(iid, out);
        camera->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        lock ? ++locks : --locks;
        return S_OK;
    }
};

CCameraFactory factory;

// A null name sets the key's default value. A key that exists already is opened and its value
// overwritten, so registering twice works.
bool SetKey(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // The registry wants the size in bytes with the closing null: "Both" takes (4 + 1) * 2 = 10.
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    const LSTATUS status = RegSetValueExW(handle, name, 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(value.c_str()), bytes);
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

std::wstring ModulePath() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    // A length of zero is a failure and MAX_PATH a cut-off path; both give an empty string, which
    // DllRegisterServer refuses to write.
    return length > 0 && length < MAX_PATH ? std::wstring(path, length) : std::wstring();
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) module = instance;
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (clsid != CLSID_ScriptCamera) return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(iid, out);
}

// A live camera, a held factory or a LockServer call each keeps the module loaded.
STDAPI DllCanUnloadNow() { return objects == 0 && locks == 0 ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() {
    const std::wstring path = ModulePath();
    const std::wstring classKey = kClassKey;
    // The chain stops at the first write that fails. "Both" lets the camera be created directly in
    // either kind of apartment.
    const bool written = !path.empty() && SetKey(classKey, nullptr, L"Scripted camera") &&
                         SetKey(classKey + L"\\InprocServer32", nullptr, path) &&
                         SetKey(classKey + L"\\InprocServer32", L"ThreadingModel", L"Both") &&
                         SetKey(classKey + L"\\ProgID", nullptr, kProgIdKey) &&
                         SetKey(kProgIdKey, nullptr, L"Scripted camera") &&
                         SetKey(std::wstring(kProgIdKey) + L"\\CLSID", nullptr,
                                L"{723336B9-2872-4B26-BAF2-13EA76A5C54F}");
    return written ? S_OK : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() {
    const LSTATUS classStatus = RegDeleteTreeW(HKEY_CLASSES_ROOT, kClassKey);
    const LSTATUS progIdStatus = RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgIdKey);
    // A key that was not there counts as removed, so unregistering twice succeeds. Both deletions
    // have run by now, whatever the first one returned.
    const auto gone = [](LSTATUS s) { return s == ERROR_SUCCESS || s == ERROR_FILE_NOT_FOUND; };
    return gone(classStatus) && gone(progIdStatus) ? S_OK : SELFREG_E_CLASS;
}
