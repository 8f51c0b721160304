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
    const auto pitch = static_cast<float>(-elevation_);
    sinPitch_ = std::sin(pitch);
    cosPitch_ = std::cos(pitch);
    // The translation's element as the product with it leaves it: a zero comes out +0.
    chordShift_ = 0.0f + static_cast<float>(-chord_);
    centerCartesian_ = ToCartesian(center_, radius);
    centerBearingEnd_ = BearingEndOf(center_.y, center_.x);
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

    // Zeroed element by element: the system's matrix type has a constructor that leaves its
    // elements as they were, so `{}` does not zero it there.
    D3DXMATRIX m;
    for (auto& row : m.m)
        for (float& element : row) element = 0.0f;
    const CNBPoint3D* const axes[3] = {&E, &N, &U};
    for (int col = 0; col < 3; ++col) {
        m.m[0][col] = static_cast<float>(axes[col]->x);
        m.m[1][col] = static_cast<float>(axes[col]->y);
        m.m[2][col] = static_cast<float>(axes[col]->z);
    }
    m._44 = 1.0f;
    return m;
}

// AzimuthBetween(current, center) + pi / 2, with the centre's end of the bearing kept.
double CGlobeSurfaceCircle::CurveHeading() const {
    return BearingBetween(BearingEndOf(current.y, current.x), centerBearingEnd_) + globe::kHalfPi;
}

double CGlobeSurfaceCircle::Length() const { return 0.0; }

// Moving the local origin back along the chord, tilted by the elevation and turned by the
// roll, and then out of the local frame, lands on the circle: the fourth row of the
// inverse of M = frame * R * T (R the yaw-pitch-roll rotation with yaw 0 and pitch -e, T
// the shift by -c along z) is that image of the origin, c cos e U - c sin e (sin r E +
// cos r N). That row is computed here as the single-precision cofactor inverse computes
// it, operation for operation and so bit for bit, with only the products and sums that
// the zeros and ones of M's fourth row and column make exact left out. A sum that starts
// from +0, as every element of a product does, is never -0, which is what lets a zero term
// go: adding a zero to it changes nothing. Where a zero's sign can reach the result, the
// operation stays.
CPoint3D CGlobeSurfaceCircle::PointAt(double t) {
    if (chord_ == 0.0) {
        current = circleStart_;
        return current;
    }
    const double theta = t * sweep_;
    const auto roll = static_cast<float>(azimuth_ + theta);
    const float sr = std::sin(roll), cr = std::cos(roll);
    const float sp = sinPitch_, cp = cosPitch_;
    constexpr float sy = 0.0f, cy = 1.0f;  // the sine and cosine of the yaw, 0
    // R's upper 3x3, as D3DXMatrixRotationYawPitchRoll multiplies it out, each element as
    // the product with T leaves it (0 + x).
    const float w[3][3] = {
        {0.0f + (cr * cy + sr * sp * sy), 0.0f + sr * cp, 0.0f + (sr * sp * cy - cr * sy)},
        {0.0f + (cr * sp * sy - sr * cy), 0.0f + cr * cp, 0.0f + (sr * sy + cr * sp * cy)},
        {0.0f + cp * sy, 0.0f + -sp, 0.0f + cp * cy}};
    // M's upper 3x3; its fourth column is (0, 0, 0, 1) and its fourth row (0, 0, h, 1).
    float a[3][3];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) sum += frame_.m[row][k] * w[k][col];
            a[row][col] = sum;
        }
    const float h = chordShift_;
    constexpr float z = 0.0f;  // M's zeros
    // The minors and the determinant as the general inverse forms them.
    const float s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const float s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const float s2 = a[0][0] * z - a[1][0] * z;
    const float s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const float s4 = a[0][1] * z - a[1][1] * z;
    const float s5 = a[0][2] * z - a[1][2] * z;
    const float c5 = a[2][2] - h * z;
    const float c4 = a[2][1] - z * z;
    const float c3 = a[2][1] * h - z * a[2][2];
    const float c2 = a[2][0] - z * z;
    const float c1 = a[2][0] * h - z * a[2][2];
    const float c0 = a[2][0] * z - z * a[2][1];
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Only a frame without axes (a centre at the globe's centre) is singular.
    if (det == 0.0f || !std::isfinite(det)) {
        current = circleStart_;
        return current;
    }
    const float k = 1.0f / det;
    const float x = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * k;
    const float y = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * k;
    const float up = (-z * s3 + z * s1 - h * s0) * k;
    const CPoint3D& c = centerCartesian_;
    current = ToGeographic(CPoint3D(x + c.x, y + c.y, up + c.z), radius);
    return current;
}
