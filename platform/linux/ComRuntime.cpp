#include "platform/ComRuntime.h"

#include "platform/InprocServers.h"
#include "platform/Registry.h"
#include "platform/RegistryStore.h"
#include "platform/Sync.h"
#include "platform/TypeLibRegistry.h"

#include <atomic>
#include <mutex>
#include <new>
#include <vector>

namespace {

thread_local int tInitCount = 0;

// ---- Class objects registered by the running process ----

struct RegisteredClass {
    CLSID clsid;
    IUnknown* classObject;
    DWORD cookie;
};

struct ClassTable {
    std::mutex lock;
    std::vector<RegisteredClass> entries;
    DWORD nextCookie = 1;
};

ClassTable& Classes() {
    static ClassTable table;
    return table;
}

// Takes a reference on the registered class object, or returns null.
IUnknown* FindRegisteredClass(REFCLSID clsid) {
    ClassTable& table = Classes();
    std::lock_guard<std::mutex> guard(table.lock);
    for (const RegisteredClass& entry : table.entries) {
        if (entry.clsid == clsid) {
            entry.classObject->AddRef();
            return entry.classObject;
        }
    }
    return nullptr;
}

// ---- Type libraries offered in this process ----

struct RegisteredTypeLib {
    GUID libid;
    WORD major;
    WORD minor;
    ITypeLib* lib;
};

struct TypeLibTable {
    std::mutex lock;
    std::vector<RegisteredTypeLib> entries;
};

TypeLibTable& TypeLibs() {
    static TypeLibTable table;
    return table;
}

// ---- The free-threaded marshaler ----

// Aggregated inner object: its own IUnknown is non-delegating, its IMarshal delegates
// reference counting and QueryInterface to the outer object.
class CFreeThreadedMarshaler final : public IMarshal {
public:
    explicit CFreeThreadedMarshaler(IUnknown* outer) : outer_(outer), inner_(this) {}

    IUnknown* Inner() { return &inner_; }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return outer_->QueryInterface(iid, object);
    }
    ULONG AddRef() override { return outer_->AddRef(); }
    ULONG Release() override { return outer_->Release(); }

    HRESULT GetUnmarshalClass(REFIID, void*, DWORD, void*, DWORD, CLSID*) override {
        return E_NOTIMPL;
    }
    HRESULT GetMarshalSizeMax(REFIID, void*, DWORD, void*, DWORD, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT MarshalInterface(IStream*, REFIID, void*, DWORD, void*, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT UnmarshalInterface(IStream*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT ReleaseMarshalData(IStream*) override { return E_NOTIMPL; }
    HRESULT DisconnectObject(DWORD) override { return E_NOTIMPL; }

private:
    class CInnerUnknown final : public IUnknown {
    public:
        explicit CInnerUnknown(CFreeThreadedMarshaler* owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID iid, void** object) override {
            if (object == nullptr) return E_POINTER;
            if (iid == IID_IUnknown) {
                *object = static_cast<IUnknown*>(this);
            } else if (iid == IID_IMarshal) {
                *object = static_cast<IMarshal*>(owner_);
            } else {
                *object = nullptr;
                return E_NOINTERFACE;
            }
            static_cast<IUnknown*>(*object)->AddRef();
            return S_OK;
        }
        ULONG AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
        ULONG Release() override {
            const LONG n = InterlockedDecrement(&refs_);
            if (n == 0) delete owner_;
            return static_cast<ULONG>(n);
        }

    private:
        CFreeThreadedMarshaler* owner_;
        LONG refs_ = 1;
    };

    IUnknown* outer_;
    CInnerUnknown inner_;
};

}  // namespace

HRESULT CoInitializeEx(void*, DWORD) { return tInitCount++ == 0 ? S_OK : S_FALSE; }

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
    if (tInitCount > 0) --tInitCount;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD, DWORD, DWORD* cookie) {
    if (classObject == nullptr || cookie == nullptr) return E_INVALIDARG;
    *cookie = 0;
    ClassTable& table = Classes();
    try {
        std::lock_guard<std::mutex> guard(table.lock);
        table.entries.push_back({clsid, classObject, table.nextCookie});
        *cookie = table.nextCookie++;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    classObject->AddRef();
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
    IUnknown* revoked = nullptr;
    {
        ClassTable& table = Classes();
        std::lock_guard<std::mutex> guard(table.lock);
        for (auto it = table.entries.begin(); it != table.entries.end(); ++it) {
            if (it->cookie == cookie) {
                revoked = it->classObject;
                table.entries.erase(it);
                break;
            }
        }
    }
    if (revoked == nullptr) return CO_E_OBJNOTREG;
    revoked->Release();  // outside the lock: a factory's destructor may call back
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** object) {
    if (object == nullptr) return E_INVALIDARG;
    *object = nullptr;
    IUnknown* classObject = FindRegisteredClass(clsid);
    if (classObject == nullptr) {
        if ((context & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
        return GetInprocServerClassObject(clsid, iid, object);
    }
    const HRESULT hr = classObject->QueryInterface(iid, object);
    classObject->Release();
    return hr;
}

void CoFreeUnusedLibraries() { FreeUnusedInprocServers(); }

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                         void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory,
                                  reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(outer, iid, object);
    factory->Release();
    return hr;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
    if (progId == nullptr || clsid == nullptr) return E_INVALIDARG;
    *clsid = GUID_NULL;
    try {
        std::u16string name(progId);
        // A ProgID is one key below the root; a path would reach other keys' values.
        if (name.empty() || name.find(u'\\') != std::u16string::npos) return CO_E_CLASSSTRING;
        // The version and its class identifier come from one version of the store.
        std::u16string text;
        const LONG status = ReadRegistryView([&](const CRegistryView& view) -> LONG {
            std::u16string current;
            const LONG curVer = view.ReadString((name + u"\\CurVer").c_str(), nullptr, &current);
            if (curVer == static_cast<LONG>(ERROR_OUTOFMEMORY)) return curVer;
            if (curVer == ERROR_SUCCESS && !current.empty() &&
                current.find(u'\\') == std::u16string::npos)
                name = current;
            return view.ReadString((name + u"\\CLSID").c_str(), nullptr, &text);
        });
        if (status == static_cast<LONG>(ERROR_OUTOFMEMORY)) return E_OUTOFMEMORY;
        if (status == static_cast<LONG>(ERROR_BADDB) ||
            status == static_cast<LONG>(ERROR_REGISTRY_IO_FAILED) ||
            status == static_cast<LONG>(ERROR_ACCESS_DENIED) ||
            status == static_cast<LONG>(ERROR_INVALID_SECURITY_DESCR))
            return REGDB_E_READREGDB;
        if (status != ERROR_SUCCESS) return CO_E_CLASSSTRING;  // no such ProgID
        return CLSIDFromString(text.c_str(), clsid);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT OleRun(IUnknown* object) {
    if (object == nullptr) return E_INVALIDARG;
    IRunnableObject* runnable = nullptr;
    if (FAILED(object->QueryInterface(IID_IRunnableObject, reinterpret_cast<void**>(&runnable))))
        return S_OK;  // an object without IRunnableObject is always running
    const HRESULT hr = runnable->Run(nullptr);
    runnable->Release();
    return hr;
}

HRESULT CoCreateFreeThreadedMarshaler(IUnknown* outer, IUnknown** marshaler) {
    if (marshaler == nullptr) return E_INVALIDARG;
    *marshaler = nullptr;
    if (outer == nullptr) return E_INVALIDARG;
    auto* ftm = new (std::nothrow) CFreeThreadedMarshaler(outer);
    if (ftm == nullptr) return E_OUTOFMEMORY;
    *marshaler = ftm->Inner();
    return S_OK;
}

HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID, ITypeLib** lib) {
    if (lib == nullptr) return E_INVALIDARG;
    *lib = nullptr;
    TypeLibTable& table = TypeLibs();
    std::lock_guard<std::mutex> guard(table.lock);
    for (const RegisteredTypeLib& entry : table.entries) {
        // A registered minor version at least the one asked for satisfies the request.
        if (entry.libid == libid && entry.major == major && entry.minor >= minor) {
            entry.lib->AddRef();
            *lib = entry.lib;
            return S_OK;
        }
    }
    return TYPE_E_LIBNOTREGISTERED;
}

HRESULT RegisterTypeLibObject(REFGUID libid, WORD major, WORD minor, ITypeLib* lib) {
    ITypeLib* replaced = nullptr;
    TypeLibTable& table = TypeLibs();
    {
        std::lock_guard<std::mutex> guard(table.lock);
        try {
            table.entries.reserve(table.entries.size() + 1);  // nothing below can fail
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        for (auto it = table.entries.begin(); it != table.entries.end(); ++it) {
            if (it->libid == libid && it->major == major && it->minor == minor) {
                replaced = it->lib;
                table.entries.erase(it);
                break;
            }
        }
        if (lib != nullptr) {
            table.entries.push_back({libid, major, minor, lib});
            lib->AddRef();
        }
    }
    if (replaced != nullptr) replaced->Release();
    return S_OK;
}
