// Notation: lambda and phi are longitude and latitude (radians); A and B the Earth-centred
// end points; omega the central angle between them; wA and wB the interpolation weights.
#include "geometry/GlobeSurfaceLine.h"

#include <bit>
#include <cmath>
#include <cstdint>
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
    const Arc& arc = CurrentArc();
    if (arc.cosOmega >= 1.0)
        current = OnCoincidentEnds(t);
    else if (arc.cosOmega <= -1.0)
        current = OnAntipodalEnds(t);
    else
        current = Interpolated(t, arc);
    return current;
}

namespace {

// Bitwise, so that a kept arc is reused exactly when recomputing it would give the same
// bits (signed zeros and NaNs included).
bool SameBits(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

bool SamePoint(const CPoint3D& a, const CPoint3D& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

}  // namespace

const CGlobeSurfaceLine::Arc& CGlobeSurfaceLine::CurrentArc() {
    if (arc_.derived && SamePoint(arc_.start, start) && SamePoint(arc_.end, end) &&
        SameBits(arc_.radius, radius))
        return arc_;
    arc_.start = start;
    arc_.end = end;
    arc_.radius = radius;
    arc_.cosOmega = CentralCosine(ToRadians(start), ToRadians(end));
    arc_.omega = std::acos(arc_.cosOmega);
    arc_.sinOmega = std::sin(arc_.omega);
    arc_.A = ToCartesian(start, radius);
    arc_.B = ToCartesian(end, radius);
    arc_.derived = true;
    return arc_;
}

CPoint3D CGlobeSurfaceLine::Interpolated(double t, const Arc& arc) const {
    const CPoint3D& A = arc.A;
    const CPoint3D& B = arc.B;
    const double wA = std::sin((1.0 - t) * arc.omega) / arc.sinOmega;
    const double wB = std::sin(t * arc.omega) / arc.sinOmega;
    const CPoint3D P(wA * A.x + wB * B.x, wA * A.y + wB * B.y, wA * A.z + wB * B.z);
    return Geographic(P, radius);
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
    const CPoint3D P(cu * up.x + sn * north.x, cu * up.y + sn * north.y, cu * up.z + sn * north.z);
    return Geographic(P, radius);
}
