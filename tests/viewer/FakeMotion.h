// A motion object that only counts its Step calls and runs a test's action in each; every
// other method answers E_NOTIMPL. Reference counted like a real one, so tests can see
// whether the viewer keeps a reference.
#pragma once

#include "DADuvovo.h"

#include <atomic>
#include <functional>

// The count opens at 1 for the test that owns the object on its stack. Nothing here deletes it, so
// it has to outlive whatever still holds a pointer to it. An attached viewer shows up as a rise in
// refs, and a clean detach as the return to 1.
class FakeMotion final : public IFlyMotion {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IFlyMotion) {
            *out = static_cast<IFlyMotion*>(this);
            // A pointer handed out carries its own reference, which the caller owes a Release for.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Reaching zero frees nothing. The count is unsigned, so one Release too many after zero shows
    // up as a huge number, not as -1.
    ULONG Release() override { return --refs; }  // lives on the test's stack

    HRESULT Step() override {
        // Counted before the action runs, so the action reads its own number: during the first
        // Step it sees steps == 1.
        ++steps;
        // Calling an empty std::function throws, so the check lets a test leave onStep unset and
        // only count.
        if (onStep) onStep();
        return S_OK;
    }

    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    HRESULT get_Tilt(double*) override { return E_NOTIMPL; }
    HRESULT put_Tilt(double) override { return E_NOTIMPL; }
    HRESULT get_Heading(double*) override { return E_NOTIMPL; }
    HRESULT put_Heading(double) override { return E_NOTIMPL; }
    HRESULT get_Altitude(double*) override { return E_NOTIMPL; }
    HRESULT put_Altitude(double) override { return E_NOTIMPL; }
    HRESULT get_Speed(double*) override { return E_NOTIMPL; }
    HRESULT put_Speed(double) override { return E_NOTIMPL; }
    HRESULT get_FlyPoint(FlyPoint3D*) override { return E_NOTIMPL; }
    HRESULT put_FlyPoint(FlyPoint3D) override { return E_NOTIMPL; }
    HRESULT get_TimeInterval(double*) override { return E_NOTIMPL; }
    HRESULT put_TimeInterval(double) override { return E_NOTIMPL; }
    HRESULT get_Loop(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_Loop(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_UseOwnValues(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_UseOwnValues(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_State(LONG*) override { return E_NOTIMPL; }
    HRESULT put_Route(IFlyRoute*) override { return E_NOTIMPL; }
    HRESULT put_Camera(IHostCamera*) override { return E_NOTIMPL; }
    HRESULT Start() override { return E_NOTIMPL; }
    HRESULT Pause() override { return E_NOTIMPL; }
    HRESULT Stop() override { return E_NOTIMPL; }

    std::atomic<ULONG> refs{1};
    // Atomic because a test may run frames, and so steps, from two threads at once.
    std::atomic<int> steps{0};
    std::function<void()> onStep;  // set before the motion is attached
};
