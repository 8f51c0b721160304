// A flight segment steered by the host camera: it flies on in the direction of the
// camera's heading and climbs or descends with its tilt. Every change of heading plans a
// new short line from the line's last point; the height gained from the tilt (the climb)
// comes on top of the line's own altitude, which runs down towards 0 at each plan's end.
#pragma once

#include "geometry/GlobeSurfaceLine.h"
#include "platform/AtlDispatch.h"
#include "segments/FlySegmentBase.h"

class CFreeFlySegment
    : public CFlySegmentBase<CFreeFlySegment, IDispatchImpl<IFreeFlySegment, &LIBID_Orvelle>>,
      public CComObjectRootEx<CComMultiThreadModel>,
      public CComCoClass<CFreeFlySegment> {
public:
    using InterfaceMap =
        ComInterfaceMap<CFreeFlySegment, Implements<IFreeFlySegment>, Implements<IFlySegment>,
                        Implements<IDispatch>, AnsweredByFreeThreadedMarshaler>;

    HRESULT FinalConstruct();
    void FinalRelease();

    // As every segment's, plus the climb; the heading stays the one it is steered by.
    HRESULT Advance(VARIANT time, double speed, double* remaining) override;
    // Degrees; a heading that changed re-plans the line from its last point.
    HRESULT put_Heading(double heading) override;
    // The heading it is steered by, degrees.
    HRESULT get_Heading(double* heading) override;
    // Degrees; sets the climb per metre flown, except that a tilt of 0 keeps it.
    HRESULT put_Tilt(double tilt) override;

private:
    void BuildCurve(double distance) override;
    // The line from `from` to the target, started at its beginning.
    void PlanLine(const CPoint3D& from, double distance);

    CGlobeSurfaceLine line_;
    CPoint3D target_;     // the planned line's end; its altitude stays 0
    double climb_ = 0.0;  // metres gained since creation, on top of the line's altitude
    double slope_ = 0.0;  // metres of climb per metre flown
    // The heading it is steered by, degrees, as the host gives it; -1 until one is given.
    double headingDegrees_ = -1.0;
};
