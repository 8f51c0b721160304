// A circle round the vertical axis of a centre point (the line from the globe's centre
// through it), through a start point, sweeping a given angle: positive sweeps run
// clockwise seen from above. Every point keeps the start point's altitude and its
// horizontal distance from the axis. Points are placed with single-precision matrices in
// a local east-north-up frame at the centre.
//
// Degenerate circles: a start at the centre (chord 0) has radius 0; every point is the
// start and the arc length is 0. A centre at a pole takes its east axis from its
// longitude, (-sin lon, cos lon, 0).
#pragma once

#include "geometry/GlobeSurface.h"
#include "platform/D3DX.h"

class CGlobeSurfaceCircle : public CGlobeSurface {
public:
    void SetCenter(CPoint3D p);
    void SetCircleStart(CPoint3D p);
    // The angle the whole circle sweeps, radians.
    void SetSweep(double s);
    // Derives elevation, chord, azimuth and frame (and what PointAt needs of them at every
    // step) from the centre, the start and the radius; the owner calls it after setting
    // them and before the first PointAt.
    void Prepare();

    // The angle at the centre between its upward vertical and the straight line to the
    // start, radians in [0, pi]; 0 when the two coincide.
    double ElevationAngle() const;
    // Straight-line distance between the Earth-centred points of surface points p and q
    // over a sphere of radius r, metres.
    double ChordDistance(CPoint3D p, CPoint3D q, double r) const;
    // Length of the swept arc, metres: the circle's radius times the sweep.
    double ArcLength() const;
    // The rotation that takes Earth-centred directions into the local east-north-up axes
    // at surface point p: v * frame = (v.E, v.N, v.U).
    D3DXMATRIX LocalFrame(CPoint3D p, double r) const;

    // The bearing from the current point to the centre plus pi/2, radians.
    double CurveHeading() const override;
    // Always 0: owners use ArcLength.
    double Length() const override;
    // The point at angle t * sweep from the start; t beyond 1 goes on round the circle.
    CPoint3D PointAt(double t) override;
    // PointAt for an owner that holds the circle itself: the point, kept as the current one.
    const CPoint3D& MoveTo(double t);

private:
    CPoint3D center_;
    CPoint3D circleStart_;
    double azimuth_ = 0.0;                        // bearing from the start to the centre, radians
    double elevation_ = 0.0;                      // radians
    double chord_ = 0.0;                          // metres
    double sweep_ = 0.0;                          // radians
    D3DXMATRIX frame_{};                          // east-north-up rotation at the centre
    float sinPitch_ = 0.0f, cosPitch_ = 1.0f;     // of the pitch -elevation, single precision
    float chordShift_ = 0.0f;                     // the shift by -chord along the local z axis
    float upTerms_[3][3] = {};                    // what the roll leaves of M's upper 3x3
    CPoint3D centerCartesian_;                    // Earth-centred point of the centre
    BearingEnd centerBearingEnd_{0.0, 1.0, 0.0};  // of the centre, for the heading
};
