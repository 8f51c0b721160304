// How the tool, as a host, creates the component's objects: the component's shared
// library is linked, so its class table is reached through its exported
// DllGetClassObject, and each class factory creates the objects.
#pragma once

#include "DADuvovo.h"
#include "platform/ComPtr.h"
#include "platform/InterfaceId.h"

#include <string>

// Creates an object of the component's class `clsid` and asks it for interface I.
template <class I>
HRESULT CreateComponentObject(REFCLSID clsid, ComPtr<I>* object) {
    ComPtr<IClassFactory> factory;
    HRESULT hr = DllGetClassObject(clsid, IID_IClassFactory, factory.ReleaseAndGetVoidAddress());
    if (FAILED(hr)) return hr;
    if (!factory) return E_UNEXPECTED;
    hr = factory->CreateInstance(nullptr, IidOf<I>(), object->ReleaseAndGetVoidAddress());
    if (SUCCEEDED(hr) && !*object) return E_UNEXPECTED;
    return hr;
}

// COM for this thread, for the length of a command.
class CComInitialisation {
public:
    CComInitialisation() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~CComInitialisation() { CoUninitialize(); }
    CComInitialisation(const CComInitialisation&) = delete;
    CComInitialisation& operator=(const CComInitialisation&) = delete;
};

// "0x80040111" for messages.
std::string StatusText(HRESULT hr);
