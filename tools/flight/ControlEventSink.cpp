/*
 * Receives the controller's events as a COM dispatch object and keeps them in a list. Connect
 * hands the sink to the controller's connection point, after which Invoke stamps and stores each
 * event, and Events returns a copy under the same lock. Disconnect must be called when done, since
 * the connection point and the sink otherwise hold references to each other.
 */
#include "tools/flight/ControlEventSink.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

double NumberOf(const VARIANT& v) {
    switch (v.vt) {
    case VT_I4:
        return v.lVal;
    case VT_R8:
        return v.dblVal;
    default:
        return std::numeric_limits<double>::quiet_NaN();  // no event of ours has others
    }
}

}  // namespace

ComPtr<CControlEventSink> CControlEventSink::Create(std::function<double()> now) {
    ComPtr<CControlEventSink> sink;
    // The count starts at 1 for the creator, and Attach takes over that reference without adding
    // another.
    sink.Attach(new CControlEventSink(std::move(now)));
    return sink;
}

bool CControlEventSink::Connect(IFlyControl* control) {
    ComPtr<IConnectionPointContainer> container;
    if (FAILED(control->QueryInterface(IID_IConnectionPointContainer,
                                       container.ReleaseAndGetVoidAddress())) ||
        !container)
        return false;
    ComPtr<IConnectionPoint> point;
    if (FAILED(container->FindConnectionPoint(DIID__IFlyControlEvents,
                                              point.ReleaseAndGetAddressOf())) ||
        !point)
        return false;
    DWORD cookie = 0;
    if (FAILED(point->Advise(this, &cookie))) return false;
    // Kept only once Advise has succeeded, so after a failed first attempt Disconnect has nothing
    // to undo.
    point_ = point;
    cookie_ = cookie;
    return true;
}

void CControlEventSink::Disconnect() {
    if (point_) point_->Unadvise(cookie_);
    point_.Reset();
    cookie_ = 0;
}

std::vector<ControlEvent> CControlEventSink::Events() const {
    std::lock_guard lock(lock_);
    return events_;
}

HRESULT CControlEventSink::QueryInterface(REFIID iid, void** result) {
    if (result == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID__IFlyControlEvents) {
        *result = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
}

ULONG CControlEventSink::AddRef() { return ++references_; }

ULONG CControlEventSink::Release() {
    // The count is held in a local because the object may be gone by the return.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT CControlEventSink::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CControlEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT CControlEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT CControlEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                  EXCEPINFO*, UINT*) {
    try {
        // The event is built before the lock is taken, so the clock function does not run while
        // the lock is held.
        ControlEvent event{now_(), id, {}};
        if (params != nullptr && params->rgvarg != nullptr)
            for (UINT i = params->cArgs; i > 0; --i)  // dispatch calls pass the last argument first
                event.arguments.push_back(NumberOf(params->rgvarg[i - 1]));
        std::lock_guard lock(lock_);
        events_.push_back(std::move(event));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
