// A flight segment round the vertical axis of a centre, from the start point through an
// angle (a full turn unless told), clockwise seen from above, at the start point's
// altitude. The curve takes the centre, the start point and the angle at Begin only.
#pragma once

#include "geometry/GlobeSurfaceCircle.h"
#include "platform/AtlDispatch.h"
#include "segments/FlySegmentBase.h"

class CCircleFlySegment
    : public CFlySegmentBase<CCircleFlySegment, IDispatchImpl<ICircleFlySegment, &LIBID_Orvelle>>,
      public CComObjectRootEx<CComMultiThreadModel>,
      public CComCoClass<CCircleFlySegment> {
public:
    using InterfaceMap =
        ComInterfaceMap<CCircleFlySegment, Implements<ICircleFlySegment>, Implements<IFlySegment>,
                        Implements<IDispatch>, AnsweredByFreeThreadedMarshaler>;

    HRESULT FinalConstruct();
    void FinalRelease();

    HRESULT SetCenter(double longitude, double latitude, double altitude) override;
    HRESULT GetCenter(double* longitude, double* latitude, double* altitude) override;
    // The angle the circle sweeps, degrees; negative sweeps end at the first step.
    HRESULT put_Angle(double degrees) override;

private:
    using Base =
        CFlySegmentBase<CCircleFlySegment, IDispatchImpl<ICircleFlySegment, &LIBID_Orvelle>>;
    friend Base;

    void BuildCurve(double distance) override;
    // The circle's own point and heading, called directly rather than through the curve's
    // virtual table: the same operations, without a point made and destroyed on the way.
    void FollowCurve(double t) { currentPoint = circle_.MoveTo(t); }
    double HeadingAfterStep() { return circle_.CurveHeading(); }

    CPoint3D center_;
    double sweep_ = 0.0;  // radians
    CGlobeSurfaceCircle circle_;
};
