// Notation: lambda and phi are longitude and latitude in radians, h is the distance from
// the globe's centre (radius plus altitude).
#include "geometry/GlobeSurface.h"

#include "geometry/GlobeMath.h"

#include <algorithm>
#include <cmath>

CPoint3D CGlobeSurface::GetStart() const { return start; }
void CGlobeSurface::SetStart(CPoint3D p) { start = p; }
CPoint3D CGlobeSurface::GetEnd() const { return end; }
void CGlobeSurface::SetEnd(CPoint3D p) { end = p; }
// Stores the value only; the circle's cached chord, frame and centre keep the old radius until
// Prepare runs again.
void CGlobeSurface::SetRadius(double r) { radius = r; }
double CGlobeSurface::GetRadius() const { return radius; }

CPoint3D CGlobeSurface::ToCartesian(CPoint3D p, double r) const {
    const double h = p.z + r;
    const double lambda = DegToRad(p.x);
    const double phi = DegToRad(p.y);
    const double k = h * std::cos(phi);
    return CPoint3D(k * std::cos(lambda), k * std::sin(lambda), h * std::sin(phi));
}

CPoint3D CGlobeSurface::ToGeographic(CPoint3D c, double r) const { return Geographic(c, r); }

double CGlobeSurface::AzimuthBetween(double lat1, double lon1, double lat2, double lon2) const {
    return BearingBetween(BearingEndOf(lat1, lon1), BearingEndOf(lat2, lon2));
}

double CGlobeSurface::GreatCircleLatitude(double a, double lat0, double lon, double lon0,
                                          double* out) const {
    // One wrap only: a = -90 becomes 270, and the flip below makes it 90.
    if (a < 0.0) a += 360.0;
    a = 360.0 - a;
    const double delta = DegToRad(lon) - DegToRad(lon0);
    const double slope = std::tan(DegToRad(a));
    // tan(latitude) = tan(lat0) cos(delta) + sin(delta) / (slope cos(lat0)), scaled by slope
    // cos(lat0) so that nothing is divided.
    const double y = slope * std::sin(DegToRad(lat0)) * std::cos(delta) + std::sin(delta);
    const double x = slope * std::cos(DegToRad(lat0));
    // A negative slope makes x negative: a = 45, lat0 = 0 and delta = 10 degrees give about
    // 170.15, folded next to -9.85.
    double latitude = RadToDeg(std::atan2(y, x));
    // The tangent leaves two solutions 180 degrees apart; keep the one near lat0.
    if (std::fabs(latitude - lat0) > 90.0) latitude += lat0 < latitude ? -180.0 : 180.0;
    if (out != nullptr) *out = latitude;
    return latitude;
}

double CGlobeSurface::CurveHeading() const {
    // Points keep longitude in x and latitude in y; the sum is not folded, so due north gives 5 pi
    // / 2.
    return AzimuthBetween(start.y, start.x, end.y, end.x) + globe::kHalfPi;
}
