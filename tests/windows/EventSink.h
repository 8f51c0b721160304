// A connection-point sink for _IFlyControlEvents that keeps the states it was told of and
// counts the settings changes. The controller fires from its playback thread too.
#pragma once

#include <DADuvovo.h>

#include <atomic>
#include <mutex>
#include <vector>

// Events come in through Invoke, which sorts them into states, settings changes and bad calls; a
// test reads the results through the const getters, even while events still arrive. The object
// never deletes itself, so its owner must keep it alive until the source has released it.
class CEventSink final : public IDispatch {
public:
    std::vector<LONG> States() const {
        // Returns a copy made under the lock, since a push_back on another thread could move the
        // vector's storage during the read.
        std::lock_guard<std::mutex> lock(lock_);
        return states_;
    }
    int SettingsChanges() const { return settingsChanges_; }
    int BadCalls() const { return badCalls_; }
    ULONG References() const { return references_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        // A dispinterface is called through IDispatch::Invoke, so the events' own id is answered
        // with the IDispatch pointer.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID__IFlyControlEvents) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }

    // OnStateChanged(long state); OnSettingsChanged() or (long axis, double value).
    // Arguments arrive last first, as dispatch passes them.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                     EXCEPINFO*, UINT*) override {
        if (params == nullptr) return E_POINTER;
        // The argument must be exactly VT_I4; a state sent as another type ends up among the bad
        // calls.
        if (id == DISPID_OnStateChanged && params->cArgs == 1 && params->rgvarg[0].vt == VT_I4) {
            std::lock_guard<std::mutex> lock(lock_);
            states_.push_back(params->rgvarg[0].lVal);
            return S_OK;
        }
        // Only the number of arguments is checked here, not their types or values.
        if (id == DISPID_OnSettingsChanged && (params->cArgs == 0 || params->cArgs == 2)) {
            ++settingsChanges_;
            return S_OK;
        }
        // Reached by unknown ids and by known ids whose arguments do not fit.
        ++badCalls_;
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    mutable std::mutex lock_;
    std::vector<LONG> states_;
    std::atomic<int> settingsChanges_{0};
    std::atomic<int> badCalls_{0};
    // Starts at 0, with no reference for the owner, so References() gives just what others hold
    // and returns to 0 when they have let go.
    std::atomic<ULONG> references_{0};
};
