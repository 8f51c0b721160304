// A flight segment along the great-circle arc from its start point to its end point, the
// altitude carried from one to the other. The curve takes the points at Begin only.
#pragma once

#include "geometry/GlobeSurfaceLine.h"
#include "platform/AtlDispatch.h"
#include "segments/FlySegmentBase.h"

class CLineFlySegment
    : public CFlySegmentBase<CLineFlySegment, IDispatchImpl<ILineFlySegment, &LIBID_Orvelle>>,
      public CComObjectRootEx<CComMultiThreadModel>,
      public CComCoClass<CLineFlySegment> {
public:
    using InterfaceMap =
        ComInterfaceMap<CLineFlySegment, Implements<ILineFlySegment>, Implements<IFlySegment>,
                        Implements<IDispatch>, AnsweredByFreeThreadedMarshaler>;

    HRESULT FinalConstruct();
    void FinalRelease();

    HRESULT SetEndPoint(double longitude, double latitude, double altitude) override;
    HRESULT GetEndPoint(double* longitude, double* latitude, double* altitude) override;

private:
    using Base = CFlySegmentBase<CLineFlySegment, IDispatchImpl<ILineFlySegment, &LIBID_Orvelle>>;
    friend Base;

    void BuildCurve(double distance) override;
    double HeadingAfterStep() { return lineHeading_; }

    CPoint3D endPoint_;
    CGlobeSurfaceLine line_;
    double lineHeading_ = 0.0;  // the line's heading value: it depends on its end points alone
};
