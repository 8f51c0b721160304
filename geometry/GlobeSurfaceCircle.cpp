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
    // R's third row (0 + cp sy, 0 + -sp, 0 + cp cy), which the roll does not turn, times the
    // frame's up column, each product as it joins its sum: 0 + f2 w2.
    const float w2[3] = {0.0f + cosPitch_ * 0.0f, 0.0f + -sinPitch_, 0.0f + cosPitch_};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) upTerms_[row][col] = 0.0f + frame_.m[row][2] * w2[col];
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
    return BearingFrom(current.y, current.x, centerBearingEnd_) + globe::kHalfPi;
}

double CGlobeSurfaceCircle::Length() const { return 0.0; }

// Moving the local origin back along the chord, tilted by the elevation and turned by the
// roll, and then out of the local frame, lands on the circle: the fourth row of the
// inverse of M = frame * R * T (R the yaw-pitch-roll rotation with yaw 0 and pitch -e, T
// the shift by -c along z) is that image of the origin, c cos e U - c sin e (sin r E +
// cos r N). That row is computed here as the single-precision cofactor inverse computes
// it, bit for bit, with what cannot change a bit left out:
//  - products with an exact 1, and products with an exact 0 added to a sum (a finite x
//    times 0 is a zero, and adding a zero to a nonzero sum leaves it; where the sum is
//    zero, only its sign can change, and where that sign can reach a point, the operation
//    stays);
//  - what does not turn with the roll (R's third row and its products with the frame's up
//    column) is worked out once, in Prepare.
// A sum that starts from +0, as every element of a product does, is never -0: 0 + x.
CPoint3D CGlobeSurfaceCircle::PointAt(double t) { return MoveTo(t); }

const CPoint3D& CGlobeSurfaceCircle::MoveTo(double t) {
    if (chord_ == 0.0) {
        current = circleStart_;
        return current;
    }
    const double theta = t * sweep_;
    const auto roll = static_cast<float>(azimuth_ + theta);
    const float sr = std::sin(roll), cr = std::cos(roll);
    const float sp = sinPitch_, cp = cosPitch_;
    // R's first two rows as the product with T leaves them, the yaw's terms gone: with sy =
    // 0 and cy = 1, 0 + (cr cy + sr sp sy) is 0 + cr, 0 + (sr sp cy - cr sy) is 0 + sr sp,
    // 0 + (cr sp sy - sr cy) is 0 - sr and 0 + (sr sy + cr sp cy) is 0 + cr sp, each for
    // every finite roll (a zero among them included) and NaN for any other.
    const float w0[3] = {0.0f + cr, 0.0f + sr * cp, 0.0f + sr * sp};
    const float w1[3] = {0.0f - sr, 0.0f + cr * cp, 0.0f + cr * sp};
    // M's upper 3x3, each element ((0 + f0 w0) + f1 w1) + f2 w2 as the product sums it:
    // (f0 w0 + f1 w1) + (0 + f2 w2) gives the same bits (the two differ only where the
    // leading 0 turns a -0 into +0, and then the last term's own 0 + does).
    const auto& f = frame_.m;
    const auto element = [&](int row, int col) {
        return (f[row][0] * w0[col] + f[row][1] * w1[col]) + upTerms_[row][col];
    };
    const float a00 = element(0, 0), a01 = element(0, 1), a02 = element(0, 2);
    const float a10 = element(1, 0), a11 = element(1, 1), a12 = element(1, 2);
    const float a20 = element(2, 0), a21 = element(2, 1), a22 = element(2, 2);
    const float h = chordShift_;
    constexpr float z = 0.0f;  // M's zeros
    // The minors and cofactors the row needs, as the general inverse forms them.
    const float s0 = a00 * a11 - a10 * a01;
    const float s1 = a00 * a12 - a10 * a02;
    const float s3 = a01 * a12 - a11 * a02;
    const float c3 = a21 * h - z * a22;
    const float c1 = a20 * h - z * a22;
    const float c0 = a20 * z - z * a21;
    // The determinant s0 c5 - s1 c4 + s2 c3 + s3 c2 - s4 c1 + s5 c0: s2, s4, s5 and c0 are
    // zeros and c5 = a22 - h z, c4 = a21 - z z, c2 = a20 - z z equal a22, a21, a20 but for a
    // zero's sign, so the terms left give the same value, and zero exactly where it is.
    const float det = (s0 * a22 - s1 * a21) + s3 * a20;
    // Only a frame without axes (a centre at the globe's centre) is singular.
    if (det == 0.0f || !std::isfinite(det)) {
        current = circleStart_;
        return current;
    }
    const float k = 1.0f / det;
    const float x = (-a10 * c3 + a11 * c1 - a12 * c0) * k;
    const float y = (a00 * c3 - a01 * c1 + a02 * c0) * k;
    const float up = (-z * s3 + z * s1 - h * s0) * k;
    const CPoint3D& c = centerCartesian_;
    StoreGeographic(CNBPoint3D(x + c.x, y + c.y, up + c.z), radius, current);
    return current;
}
