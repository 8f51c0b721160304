// The route object: a fly mode, a point list, a fly point and a dwell interval.
//
// Registered as apartment-threaded, but nothing here serialises calls from several
// threads as apartments would, so it counts references with interlocked operations and
// guards its data with its own lock.
#pragma once

#include "platform/AtlCom.h"
#include "platform/AtlDispatch.h"
#include "route/RouteData.h"

class CFlyRoute : public CComObjectRootEx<CComMultiThreadModel>,
                  public CComCoClass<CFlyRoute>,
                  public IDispatchImpl<IFlyRoute, &LIBID_Orvelle> {
public:
    using InterfaceMap = ComInterfaceMap<CFlyRoute, Implements<IFlyRoute>, Implements<IDispatch>>;

    HRESULT get_Mode(LONG* mode) override;
    HRESULT put_Mode(LONG mode) override;
    HRESULT get_FlyPoint(FlyPoint3D* point) override;
    HRESULT put_FlyPoint(FlyPoint3D point) override;
    HRESULT get_TimeInterval(double* seconds) override;
    HRESULT put_TimeInterval(double seconds) override;
    HRESULT AddPoint(FlyPoint3D point) override;
    HRESULT get_PointCount(LONG* count) override;
    HRESULT GetPoint(LONG index, FlyPoint3D* point) override;
    HRESULT SetPoint(LONG index, FlyPoint3D point) override;
    HRESULT RemovePoint(LONG index) override;
    HRESULT ClearPoints() override;
    HRESULT SaveToFile(BSTR path) override;
    HRESULT LoadFromFile(BSTR path) override;

private:
    bool IsValidIndex(LONG index) const;

    RouteData data_;
};
