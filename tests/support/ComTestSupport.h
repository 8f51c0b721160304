// Conformance helpers shared by all suites: status codes printed in hexadecimal, "this
// object answers / refuses this interface", a reference-count reader, a fake outer object
// for aggregation, and a sentinel for out-parameters that must be reset.
#pragma once

#include "DADuvovo.h"
#include "platform/ComPtr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

inline std::string HrText(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

inline ::testing::AssertionResult HrEquals(const char* expectedText, const char* actualText,
                                           HRESULT expected, HRESULT actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actualText << " returned " << HrText(actual) << ", expected " << expectedText << " ("
           << HrText(expected) << ")";
}

#define EXPECT_HR(expected, call) EXPECT_PRED_FORMAT2(HrEquals, expected, call)
#define ASSERT_HR(expected, call) ASSERT_PRED_FORMAT2(HrEquals, expected, call)

inline void PrintTo(const GUID& guid, std::ostream* out) {
    OLECHAR text[39];
    StringFromGUID2(guid, text, 39);
    for (OLECHAR c : text)
        if (c != 0) *out << static_cast<char>(c);
}

// Out-parameters are pre-filled with this to prove that a call resets them.
inline void* const kSentinel = reinterpret_cast<void*>(uintptr_t{0xBAADF00D});

// The reference count as AddRef and Release report it.
inline ULONG RefCount(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

inline ::testing::AssertionResult Answers(IUnknown* object, REFIID iid) {
    void* result = kSentinel;
    const HRESULT hr = object->QueryInterface(iid, &result);
    if (hr != S_OK || result == nullptr || result == kSentinel)
        return ::testing::AssertionFailure() << "QueryInterface returned " << HrText(hr);
    static_cast<IUnknown*>(result)->Release();
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Refuses(IUnknown* object, REFIID iid) {
    void* result = kSentinel;
    const HRESULT hr = object->QueryInterface(iid, &result);
    if (hr == E_NOINTERFACE && result == nullptr) return ::testing::AssertionSuccess();
    if (SUCCEEDED(hr) && result != nullptr && result != kSentinel)
        static_cast<IUnknown*>(result)->Release();
    return ::testing::AssertionFailure() << "QueryInterface returned " << HrText(hr)
                                         << (result == nullptr ? "" : " without a null out");
}

// Queries and returns the interface, or null.
template <class I>
ComPtr<I> Query(IUnknown* object) {
    ComPtr<I> result;
    if (object != nullptr) object->QueryInterface(IidOf<I>(), result.ReleaseAndGetVoidAddress());
    return result;
}

// The module's class factory for a class identifier.
inline ComPtr<IClassFactory> FactoryOf(REFCLSID clsid) {
    ComPtr<IClassFactory> factory;
    DllGetClassObject(clsid, IID_IClassFactory, factory.ReleaseAndGetVoidAddress());
    return factory;
}

// Creates a class of the module stand-alone, for interface I.
template <class I>
ComPtr<I> CreateComponent(REFCLSID clsid) {
    ComPtr<I> result;
    if (ComPtr<IClassFactory> factory = FactoryOf(clsid))
        factory->CreateInstance(nullptr, IidOf<I>(), result.ReleaseAndGetVoidAddress());
    return result;
}

// An outer object that aggregates an inner one: QueryInterface answers IUnknown itself
// and hands every other identifier to the inner unknown.
class FakeOuter final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID iid, void** result) override {
        if (result == nullptr) return E_POINTER;
        if (iid == IID_IUnknown) {
            *result = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        if (inner == nullptr) {
            *result = nullptr;
            return E_NOINTERFACE;
        }
        return inner->QueryInterface(iid, result);
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG Release() override { return static_cast<ULONG>(--refs); }

    // The inner, non-delegating unknown; released by the test.
    IUnknown* inner = nullptr;
    LONG refs = 1;
};
