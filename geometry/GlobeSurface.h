// The base of the curves that flight segments follow over a spherical globe: the sphere's
// radius, the curve's points and the spherical arithmetic the curves share.
//
// Positions are surface points (longitude, latitude in degrees; altitude in metres);
// bearings and headings are radians. The virtual operations are declared in their slot
// order. The curve belongs to one owner and takes no lock.
#pragma once

#include "geometry/GlobeMath.h"
#include "geometry/Point3D.h"
#include "host/NBPoint3D.h"

#include <algorithm>
#include <cmath>

class CGlobeSurface {
public:
    CGlobeSurface() = default;
    CGlobeSurface(const CGlobeSurface&) = default;
    CGlobeSurface& operator=(const CGlobeSurface&) = default;

    virtual CPoint3D GetStart() const;
    virtual void SetStart(CPoint3D p);
    virtual CPoint3D GetEnd() const;
    virtual void SetEnd(CPoint3D p);
    // Sphere radius, metres.
    virtual void SetRadius(double r);
    virtual double GetRadius() const;

    // The Earth-centred point of surface point p over a sphere of radius r (metres).
    virtual CPoint3D ToCartesian(CPoint3D p, double r) const;
    // The surface point of Earth-centred point c over a sphere of radius r: longitude in
    // [-180, 180], latitude in [-90, 90]. The origin gives (0, 0, -r).
    virtual CPoint3D ToGeographic(CPoint3D c, double r) const;
    // Initial great-circle bearing from point 1 to point 2 (degrees in), clockwise from
    // north, radians in (0, 2 pi]: due north and a point to itself give 2 pi
    // (BearingBetween, geometry/GlobeMath.h).
    virtual double AzimuthBetween(double lat1, double lon1, double lat2, double lon2) const;
    // Latitude (degrees) at longitude lon of the great circle through (lat0, lon0) with
    // azimuth 360 - a (degrees), of the two solutions the one within 90 degrees of lat0.
    // Also written to *out unless out is null. An azimuth of 0 or 180 degrees has no
    // finite slope; the result is then whatever the arithmetic gives.
    virtual double GreatCircleLatitude(double a, double lat0, double lon, double lon0,
                                       double* out) const;
    // The bearing from start to end plus pi/2, radians in (pi/2, 5 pi/2].
    virtual double CurveHeading() const;
    // Curve length, metres.
    virtual double Length() const = 0;
    // The surface point at fraction t of the curve, also kept as the current point.
    virtual CPoint3D PointAt(double t) = 0;

    // The point the last PointAt produced; (0, 0, 0) before the first.
    CPoint3D GetCurrent() const { return current; }

protected:
    // Owners hold curves by value; nothing deletes one through this base.
    ~CGlobeSurface() = default;

    // What ToGeographic gives, inline for the curves' own points, which are converted at
    // every step.
    static CPoint3D Geographic(const CPoint3D& c, double r);
    // The same, written into the fields of `out`: a step makes no point of its own.
    static void StoreGeographic(const CNBPoint3D& c, double r, CPoint3D& out);

    double radius = globe::kEarthRadius;
    CPoint3D start;
    CPoint3D end;
    CPoint3D current;
};

inline CPoint3D CGlobeSurface::Geographic(const CPoint3D& c, double r) {
    CPoint3D p;
    StoreGeographic(CNBPoint3D(c.x, c.y, c.z), r, p);
    return p;
}

// n is the length of the Earth-centred vector.
inline void CGlobeSurface::StoreGeographic(const CNBPoint3D& c, double r, CPoint3D& out) {
    if (c.x == 0.0 && c.y == 0.0 && c.z == 0.0) {
        out.x = 0.0;
        out.y = 0.0;
        out.z = -r;
        return;
    }
    // The longitude first: its inputs are at hand while the latitude's wait for n.
    const double lambda = std::atan2(c.y, c.x);
    // hypot, not the bare square root, so that a tiny vector cannot underflow to n = 0;
    // the clamp keeps rounding from taking asin outside its domain.
    const double n = std::hypot(c.x, c.y, c.z);
    const double sinPhi = std::clamp(c.z / n, -1.0, 1.0);
    // Both angles before either field: stored side by side, a copy of the point reads them
    // back in one piece.
    const double longitude = RadToDeg(lambda), latitude = RadToDeg(std::asin(sinPhi));
    out.x = longitude;
    out.y = latitude;
    out.z = n - r;
}
