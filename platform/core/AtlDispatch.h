// The dispatch half of a dual interface, served from the interface's type information in
// a registered type library that is loaded on first use and then kept.
#pragma once

#include "platform/ComRuntime.h"
#include "platform/InterfaceId.h"

#include <mutex>

// Type information of one interface in one type library; loaded once per module.
class CComTypeInfoHolder {
public:
    CComTypeInfoHolder(const IID* iid, const GUID* libid, WORD major, WORD minor)
        : iid_(iid), libid_(libid), major_(major), minor_(minor) {}

    // On success *info holds a new reference; until the library is registered every call
    // fails with the status of the load.
    HRESULT GetTI(LCID lcid, ITypeInfo** info);

private:
    const IID* iid_;
    const GUID* libid_;
    WORD major_;
    WORD minor_;
    std::mutex lock_;
    ITypeInfo* info_ = nullptr;  // kept for the life of the module
};

template <class Interface, const GUID* LibId, WORD Major = 1, WORD Minor = 0>
class IDispatchImpl : public Interface {
public:
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 1;
        return S_OK;
    }

    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
        if (info == nullptr) return E_POINTER;
        *info = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        return typeInfo_.GetTI(lcid, info);
    }

    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
        ITypeInfo* info = nullptr;
        HRESULT hr = typeInfo_.GetTI(lcid, &info);
        if (FAILED(hr)) return hr;
        hr = info->GetIDsOfNames(names, count, ids);
        info->Release();
        return hr;
    }

    HRESULT Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override {
        ITypeInfo* info = nullptr;
        HRESULT hr = typeInfo_.GetTI(lcid, &info);
        if (FAILED(hr)) return hr;
        hr = info->Invoke(static_cast<Interface*>(this), id, flags, params, result, exception,
                          argError);
        info->Release();
        return hr;
    }

private:
    static inline CComTypeInfoHolder typeInfo_{&IidOf<Interface>(), LibId, Major, Minor};
};
