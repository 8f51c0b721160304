// Notation: lambda and phi are longitude and latitude (radians); A and B the Earth-centred
// end points; omega the central angle between them; wA and wB the interpolation weights.
#include "geometry/GlobeSurfaceLine.h"

#include <cmath>
#include <limits>

CPoint3D CGlobeSurfaceLine::ToRadians(CPoint3D p) const {
    return CPoint3D(DegToRad(p.x), DegToRad(p.y), p.z);
}

double CGlobeSurfaceLine::CentralCosine(const CPoint3D& a, const CPoint3D& b) {
    const double sum =
        std::cos(a.y) * std::cos(b.y) * std::cos(a.x - b.x) + std::sin(b.y) * std::sin(a.y);
    // For coincident or antipodal points rounding leaves the sum up to an epsilon either
    // side of +-1. That is below what the formula resolves (about 0.1 m on the globe), so
    // such sums count as +-1: coincident points are 0 apart, and acos stays defined.
    constexpr double kResolution = 2.0 * std::numeric_limits<double>::epsilon();
    if (sum >= 1.0 - kResolution) return 1.0;
    if (sum <= -1.0 + kResolution) return -1.0;
    return sum;
}

double CGlobeSurfaceLine::CentralAngle(CPoint3D a, CPoint3D b) const {
    return std::acos(CentralCosine(a, b));
}

double CGlobeSurfaceLine::Length() const {
    return radius * CentralAngle(ToRadians(start), ToRadians(end));
}

CPoint3D CGlobeSurfaceLine::PointAt(double t) {
    // sin omega vanishes at both ends of the range, where the interpolation has no plane.
    const double cosOmega = CentralCosine(ToRadians(start), ToRadians(end));
    if (cosOmega >= 1.0)
        current = OnCoincidentEnds(t);
    else if (cosOmega <= -1.0)
        current = OnAntipodalEnds(t);
    else
        current = Interpolated(t, std::acos(cosOmega));
    return current;
}

CPoint3D CGlobeSurfaceLine::Interpolated(double t, double omega) const {
    const CPoint3D A = ToCartesian(start, radius);
    const CPoint3D B = ToCartesian(end, radius);
    const double sinOmega = std::sin(omega);
    const double wA = std::sin((1.0 - t) * omega) / sinOmega;
    const double wB = std::sin(t * omega) / sinOmega;
    const CPoint3D P(wA * A.x + wB * B.x, wA * A.y + wB * B.y, wA * A.z + wB * B.z);
    return ToGeographic(P, radius);
}

CPoint3D CGlobeSurfaceLine::OnCoincidentEnds(double t) const {
    return CPoint3D(start.x, start.y, start.z + t * (end.z - start.z));
}

CPoint3D CGlobeSurfaceLine::OnAntipodalEnds(double t) const {
    const double lambda = DegToRad(start.x);
    const double phi = DegToRad(start.y);
    // Unit vectors: up at the start, and north there (at a pole, the limit of north along
    // the meridian of the start's longitude).
    const CPoint3D up(std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda),
                      std::sin(phi));
    const CPoint3D north(-std::sin(phi) * std::cos(lambda), -std::sin(phi) * std::sin(lambda),
                         std::cos(phi));
    const double turn = t * globe::kPi;
    const double h = (radius + start.z) + t * (end.z - start.z);
    const double cu = h * std::cos(turn), sn = h * std::sin(turn);
    const CPoint3D P(cu * up.x + sn * north.x, cu * up.y + sn * north.y,
                     cu * up.z + sn * north.z);
    return ToGeographic(P, radius);
}
