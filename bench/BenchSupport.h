// What the benchmark programs share: component objects created through the module's class
// factory, and times as the segments take them.
#pragma once

#include "DADuvovo.h"
#include "platform/ComPtr.h"

#include <stdexcept>

// A stand-alone object of the module for interface I; throws when it cannot be created.
template <class I>
ComPtr<I> Create(REFCLSID clsid) {
    ComPtr<IClassFactory> factory;
    ComPtr<I> object;
    DllGetClassObject(clsid, IID_IClassFactory, factory.ReleaseAndGetVoidAddress());
    if (factory) factory->CreateInstance(nullptr, IidOf<I>(), object.ReleaseAndGetVoidAddress());
    if (!object) throw std::runtime_error("cannot create a component object");
    return object;
}

// An automation date as a VT_R8 VARIANT.
inline VARIANT DateVariant(double date) {
    VARIANT time;
    VariantInit(&time);
    time.vt = VT_R8;
    time.dblVal = date;
    return time;
}
