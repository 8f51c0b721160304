// What the fuzz targets share: a check that stops the run, object creation and a folder of
// the run's own.
#pragma once

#include "DADuvovo.h"
#include "platform/ComPtr.h"
#include "platform/InterfaceId.h"
#include "platform/Sync.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Ends the run with a finding when the condition does not hold.
inline void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

// A new object of the module's class, for interface I; the run stops when there is none.
template <class I>
ComPtr<I> NewComponent(REFCLSID clsid) {
    ComPtr<IClassFactory> factory;
    DllGetClassObject(clsid, IID_IClassFactory, factory.ReleaseAndGetVoidAddress());
    Require(static_cast<bool>(factory), "no class factory");
    ComPtr<I> object;
    factory->CreateInstance(nullptr, IidOf<I>(), object.ReleaseAndGetVoidAddress());
    Require(static_cast<bool>(object), "cannot create an object");
    return object;
}

// A dispatch object of the fuzzer's own, on the stack: it answers IUnknown, IDispatch and
// interface I, its count only tells whether the component let its references go, and its
// dispatch methods are not implemented unless a derived class overrides them.
template <class I>
class CStackObject : public I {
public:
    HRESULT QueryInterface(REFIID iid, void** result) override {
        if (result == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == answered_) {
            *result = static_cast<I*>(this);
            this->AddRef();
            return S_OK;
        }
        *result = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG Release() override { return static_cast<ULONG>(InterlockedDecrement(&refs_)); }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    LONG References() const { return refs_; }

protected:
    explicit CStackObject(REFIID answered) : answered_(answered) {}

private:
    IID answered_;
    LONG refs_ = 1;
};

// A folder of the run's own, in memory where the system offers one, since the targets
// write files on every input (and saving flushes them to the disk).
class CFuzzFolder {
public:
    CFuzzFolder() {
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "fuzz-XXXXXX").string();
        Require(mkdtemp(pattern.data()) != nullptr, "cannot make a folder");
        path_ = pattern;
    }
    ~CFuzzFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    CFuzzFolder(const CFuzzFolder&) = delete;
    CFuzzFolder& operator=(const CFuzzFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const char* name) const { return path_ + "/" + name; }
    // Removes everything inputs before left in it.
    void Empty() const {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

private:
    std::string path_;
};
