// Notation: O is the globe's centre, C the circle's centre and S its start point; d is the
// chord |CS|, a = |OC|^2 and s = |OS|^2; gamma is the angle at C between C->O and C->S and
// e = pi - gamma the elevation. U, E, N are the up, east and north axes at C; r is the
// roll, the bearing from the start to the centre plus the angle swept so far.
#include "geometry/GlobeSurfaceCircle.h"

#include "host/NBPoint3D.h"

#include <algorithm>
#include <cmath>

void CGlobeSurfaceCircle::SetCenter(CPoint3D p) { center_ = p; }
void CGlobeSurfaceCircle::SetCircleStart(CPoint3D p) { circleStart_ = p; }
void CGlobeSurfaceCircle::SetSweep(double s) { sweep_ = s; }

void CGlobeSurfaceCircle::Prepare() {
    elevation_ = ElevationAngle();
    chord_ = ChordDistance(circleStart_, center_, radius);
    azimuth_ = AzimuthBetween(circleStart_.y, circleStart_.x, center_.y, center_.x);
    frame_ = LocalFrame(center_, radius);
    D3DXMatrixTranslation(&alongChord_, 0.0f, 0.0f, static_cast<float>(-chord_));
    centerCartesian_ = ToCartesian(center_, radius);
}

double CGlobeSurfaceCircle::ChordDistance(CPoint3D p, CPoint3D q, double r) const {
    const CPoint3D P = ToCartesian(p, r);
    const CPoint3D Q = ToCartesian(q, r);
    const double dx = P.x - Q.x, dy = P.y - Q.y, dz = P.z - Q.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double CGlobeSurfaceCircle::ElevationAngle() const {
    const double d = ChordDistance(circleStart_, center_, radius);
    const double a = (radius + center_.z) * (radius + center_.z);
    const double s = (radius + circleStart_.z) * (radius + circleStart_.z);
    const double denominator = std::sqrt(a) * 2.0 * std::sqrt(d * d);
    // No triangle: the start is at the centre, or the centre at the globe's centre.
    if (denominator == 0.0) return 0.0;
    // Rounding can take the cosine just past +-1 when S lies straight above or below C.
    const double cosGamma = std::clamp((a + d * d - s) / denominator, -1.0, 1.0);
    return globe::kPi - std::acos(cosGamma);
}

double CGlobeSurfaceCircle::ArcLength() const { return std::sin(elevation_) * chord_ * sweep_; }

D3DXMATRIX CGlobeSurfaceCircle::LocalFrame(CPoint3D p, double r) const {
    const CPoint3D P = ToCartesian(p, r);
    const CNBPoint3D U = CNBPoint3D(P.x, P.y, P.z).normalize();
    CNBPoint3D E = CNBPoint3D::cross(CNBPoint3D(0.0, 0.0, 1.0), U);
    // At a pole given in degrees the product is tiny but still points east of the
    // longitude; only an up vector exactly on the axis loses it, so take it from there.
    if (E.length() == 0.0)
        E = CNBPoint3D(-std::sin(DegToRad(p.x)), std::cos(DegToRad(p.x)), 0.0);
    else
        E = E.normalize();
    const CNBPoint3D N = CNBPoint3D::cross(U, E);

    D3DXMATRIX m{};
    const CNBPoint3D* const axes[3] = {&E, &N, &U};
    for (int col = 0; col < 3; ++col) {
        m.m[0][col] = static_cast<float>(axes[col]->x);
        m.m[1][col] = static_cast<float>(axes[col]->y);
        m.m[2][col] = static_cast<float>(axes[col]->z);
    }
    m._44 = 1.0f;
    return m;
}

double CGlobeSurfaceCircle::CurveHeading() const {
    return AzimuthBetween(current.y, current.x, center_.y, center_.x) + globe::kHalfPi;
}

double CGlobeSurfaceCircle::Length() const { return 0.0; }

// Moving the local origin back along the chord, tilted by the elevation and turned by the
// roll, and then out of the local frame, lands on the circle: the fourth row of the
// inverse is that image of the origin, that is c cos e U - c sin e (sin r E + cos r N).
CPoint3D CGlobeSurfaceCircle::PointAt(double t) {
    if (chord_ == 0.0) {
        current = circleStart_;
        return current;
    }
    const double theta = t * sweep_;
    D3DXMATRIX R, W, M, I;
    D3DXMatrixRotationYawPitchRoll(&R, 0.0f, static_cast<float>(-elevation_),
                                   static_cast<float>(azimuth_ + theta));
    D3DXMatrixMultiply(&W, &R, &alongChord_);
    D3DXMatrixMultiply(&M, &frame_, &W);
    // Only a frame without axes (a centre at the globe's centre) is singular.
    if (D3DXMatrixInverse(&I, nullptr, &M) == nullptr) {
        current = circleStart_;
        return current;
    }
    const CPoint3D& c = centerCartesian_;
    current = ToGeographic(CPoint3D(I._41 + c.x, I._42 + c.y, I._43 + c.z), radius);
    return current;
}
