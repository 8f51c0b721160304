// The shorter great-circle arc from start to end. Points along it come from spherical
// linear interpolation of the two end points' Earth-centred vectors, so the altitude is
// carried along with them.
//
// Degenerate lines: end points at the same place (central angle 0) make a line of length
// 0 whose every point is the start, its altitude blended towards the end's by t. Antipodal
// end points leave the great circle open; this line then leaves the start due north, over
// the north pole (from a pole: in the meridian plane of the start's longitude), and blends
// the altitude linearly.
#pragma once

#include "geometry/GlobeSurface.h"

class CGlobeSurfaceLine : public CGlobeSurface {
public:
    // A copy of surface point p with longitude and latitude in radians.
    CPoint3D ToRadians(CPoint3D p) const;
    // The angle at the globe's centre between a and b (longitude and latitude in radians),
    // radians in [0, pi].
    double CentralAngle(CPoint3D a, CPoint3D b) const;

    // Arc length on the sphere of the curve's radius, metres; altitudes do not count.
    double Length() const override;
    // The point at fraction t of the arc; t outside [0, 1] continues along the great
    // circle beyond the end points.
    CPoint3D PointAt(double t) override;

private:
    // What PointAt derives from the end points and the radius alone. An owner asks for a
    // point at every step of a flight, so it is kept while those stay bit for bit the same.
    struct Arc {
        CPoint3D start, end;
        double radius = 0.0;
        double cosOmega = 0.0;
        double omega = 0.0;
        double sinOmega = 0.0;
        CPoint3D A, B;  // Earth-centred end points
        bool derived = false;
    };

    // cos of the central angle in [-1, 1], exactly +-1 within rounding of it.
    static double CentralCosine(const CPoint3D& a, const CPoint3D& b);
    const Arc& CurrentArc();
    CPoint3D Interpolated(double t, const Arc& arc) const;
    CPoint3D OnCoincidentEnds(double t) const;
    CPoint3D OnAntipodalEnds(double t) const;

    Arc arc_;
};
