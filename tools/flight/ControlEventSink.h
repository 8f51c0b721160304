// A sink for the flight controller's events (_IFlyControlEvents), connected through the
// controller's connection point. It records each event with the simulated time of its
// arrival; events arrive on the thread of the call that fired them.
#pragma once

#include "tools/flight/ControlEvents.h"

#include "DADuvovo.h"
#include "platform/ComPtr.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class CControlEventSink final : public IDispatch {
public:
    // now() gives the simulated seconds since the start of the play.
    static ComPtr<CControlEventSink> Create(std::function<double()> now);

    // Connects to the controller's events; false when it offers none.
    bool Connect(IFlyControl* control);
    void Disconnect();
    std::vector<ControlEvent> Events() const;

    HRESULT QueryInterface(REFIID iid, void** result) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

private:
    explicit CControlEventSink(std::function<double()> now) : now_(std::move(now)) {}
    ~CControlEventSink() = default;

    std::function<double()> now_;
    std::atomic<ULONG> references_{1};
    mutable std::mutex lock_;
    std::vector<ControlEvent> events_;
    ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
};
