// The firing side of the controller's connection point for _IFlyControlEvents.
//
// Each event visits the slots that exist when it begins; a slot is read under the owner's
// lock (re-entry for a caller that holds it) and the sink is called outside that read, so
// a sink may connect or disconnect while it runs. Events are fired on the caller's thread.
// The result is the last sink's Invoke status (S_OK with none); callers ignore it.
#pragma once

#include "DADuvovo.h"
#include "platform/AtlConnectionPoint.h"

template <class T>
class CProxy_IFlyControlEvents : public IConnectionPointImpl<T, &DIID__IFlyControlEvents> {
public:
    HRESULT Fire_OnStateChanged(LONG state) {
        VARIANT args[1];
        SetLong(&args[0], state);
        return Fire(DISPID_OnStateChanged, args, 1);
    }
    HRESULT Fire_OnSettingsChanged() { return Fire(DISPID_OnSettingsChanged, nullptr, 0); }
    // Dispatch arguments go last first.
    HRESULT Fire_OnSettingsChanged(LONG axis, double value) {
        VARIANT args[2];
        VariantInit(&args[0]);
        args[0].vt = VT_R8;
        args[0].dblVal = value;
        SetLong(&args[1], axis);
        return Fire(DISPID_OnSettingsChanged, args, 2);
    }

private:
    static void SetLong(VARIANT* v, LONG value) {
        VariantInit(v);
        v->vt = VT_I4;
        v->lVal = value;
    }

    // args holds plain values only, so each sink gets a fresh copy it cannot disturb.
    HRESULT Fire(DISPID id, const VARIANT* args, UINT count) {
        HRESULT result = S_OK;
        const int slots = this->SinkSlots();
        for (int i = 0; i < slots; ++i) {
            IUnknown* sink = this->SinkAt(i);
            if (sink == nullptr) continue;
            VARIANT copies[2];
            for (UINT a = 0; a < count; ++a) copies[a] = args[a];
            DISPPARAMS params{count > 0 ? copies : nullptr, nullptr, count, 0};
            VARIANT returned;
            VariantInit(&returned);
            // The sink was asked for the events' dispatch interface, so it is an IDispatch.
            result = static_cast<IDispatch*>(sink)->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT,
                                                           DISPATCH_METHOD, &params, &returned,
                                                           nullptr, nullptr);
            VariantClear(&returned);
            for (UINT a = 0; a < count; ++a) VariantClear(&copies[a]);
            sink->Release();
        }
        return result;
    }
};
