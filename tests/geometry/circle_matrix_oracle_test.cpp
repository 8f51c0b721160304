// The circle's points are placed by a closed form of the one row of a matrix inverse they
// use. The oracle here is the full matrix path it replaced, kept on purpose: the frame,
// the yaw-pitch-roll rotation and the shift along the chord multiplied out and inverted in
// single precision, and the point and its heading converted as they were, written out
// here. Every point of a table of circles must come out bit for bit the same, and so must
// the heading there (which keeps the centre's end of its bearing), since the views a
// camera is sent and the tracks written from them must not move.
#include "GeometryTestSupport.h"

#include "geometry/GlobeSurfaceCircle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr double R = globe::kEarthRadius;
constexpr double kPi = globe::kPi;

// The matrix path: the circle's own derived values, put through the D3DX functions.
CPoint3D MatrixPointAt(const CGlobeSurfaceCircle& circle, const CPoint3D& center,
                       const CPoint3D& start, double sweep, double t) {
    const double chord = circle.ChordDistance(start, center, R);
    if (chord == 0.0) return start;
    const double elevation = circle.ElevationAngle();
    const double azimuth = circle.AzimuthBetween(start.y, start.x, center.y, center.x);
    const D3DXMATRIX frame = circle.LocalFrame(center, R);
    D3DXMATRIX alongChord, rotation, rotated, m, inverse;
    D3DXMatrixTranslation(&alongChord, 0.0f, 0.0f, static_cast<float>(-chord));
    D3DXMatrixRotationYawPitchRoll(&rotation, 0.0f, static_cast<float>(-elevation),
                                   static_cast<float>(azimuth + t * sweep));
    D3DXMatrixMultiply(&rotated, &rotation, &alongChord);
    D3DXMatrixMultiply(&m, &frame, &rotated);
    if (D3DXMatrixInverse(&inverse, nullptr, &m) == nullptr) return start;
    const CPoint3D c = circle.ToCartesian(center, R);
    const double x = inverse._41 + c.x, y = inverse._42 + c.y, z = inverse._43 + c.z;
    if (x == 0.0 && y == 0.0 && z == 0.0) return CPoint3D(0.0, 0.0, -R);
    const double n = std::hypot(x, y, z);
    const double sinPhi = std::clamp(z / n, -1.0, 1.0);
    return CPoint3D(RadToDeg(std::atan2(y, x)), RadToDeg(std::asin(sinPhi)), n - R);
}

// The initial great-circle bearing from p to q plus pi/2, as the circle's heading was
// formed: the bearing in (0, 2 pi], due north as 2 pi.
double OracleHeading(const CPoint3D& p, const CPoint3D& q) {
    const double phi1 = DegToRad(p.y), lambda1 = DegToRad(p.x);
    const double phi2 = DegToRad(q.y), lambda2 = DegToRad(q.x);
    const double y = std::cos(phi2) * std::sin(lambda1 - lambda2);
    const double x = std::cos(phi1) * std::sin(phi2) -
                     std::sin(phi1) * std::cos(phi2) * std::cos(lambda1 - lambda2);
    double w = std::atan2(y, x);
    if (w < 0.0) w += globe::kTwoPi;
    const double bearing = globe::kTwoPi - w;
    return (bearing == 0.0 ? globe::kTwoPi : bearing) + kPi / 2;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Compares every fraction's point and heading with the oracle's and counts the points.
void ExpectMatrixPathsPoints(const CPoint3D& center, const CPoint3D& start, double sweep,
                             const std::vector<double>& fractions, int& points) {
    CGlobeSurfaceCircle circle;
    circle.SetCenter(center);
    circle.SetCircleStart(start);
    circle.SetSweep(sweep);
    circle.Prepare();
    for (double t : fractions) {
        const CPoint3D expected = MatrixPointAt(circle, center, start, sweep, t);
        const CPoint3D got = circle.PointAt(t);
        ++points;
        ASSERT_TRUE(SameBits(expected.x, got.x) && SameBits(expected.y, got.y) &&
                    SameBits(expected.z, got.z))
            << std::hexfloat << "centre (" << center.x << ", " << center.y << ", " << center.z
            << "), start (" << start.x << ", " << start.y << ", " << start.z << "), sweep " << sweep
            << ", t " << t << ": expected (" << expected.x << ", " << expected.y << ", "
            << expected.z << "), got (" << got.x << ", " << got.y << ", " << got.z << ")";
        ASSERT_TRUE(SameBits(OracleHeading(got, center), circle.CurveHeading()))
            << std::hexfloat << "t " << t;
    }
}

struct Offset {
    double longitude, latitude, altitude;  // of the start from the centre
};

TEST(GlobeSurfaceCircle, every_point_is_bit_for_bit_the_matrix_paths) {
    const CPoint3D centers[] = {
        {0, 0, 0},       {0, 90, 0},  {0, -90, 0},        {180, 0, 0},
        {-180, 45, 100}, {20, 10, 0}, {114.49, 30.55, 0}, {-73.9, 40.7, 500},
        {0, 89.999, 0},  {90, 0, 0},  {-90, -30, 0},      {45, 60, -200},
        {10, 0, 0},      {0, 10, 0},  {-0.0, -0.0, 0},    {179.999, -89.5, 3000},
        {30, 0, -R},  // the globe's centre: no frame
    };
    const Offset offsets[] = {
        {0, 0.1, 0},  {0.1, 0, 0},    {0, -0.1, 0},     {-0.1, 0, 0},        {1e-7, 0, 0},
        {0, 1e-9, 0}, {30, 0, 0},     {0, 60, 0},       {0.05, -0.02, 1200}, {0, 0, 1000},
        {0, 0, 0},    {-120, 10, 50}, {0.3, 0.3, -500},
    };
    const double sweeps[] = {2 * kPi, -2 * kPi, kPi / 3, 0.0, 100.0};
    std::vector<double> fractions = {0.0, -0.0, 1e-12, 1.0, 1.25, -0.5, 7.0, NAN};
    for (int i = 1; i < 64; ++i) fractions.push_back(i / 64.0);

    int points = 0;
    for (const CPoint3D& center : centers)
        for (const Offset& o : offsets) {
            const CPoint3D start(center.x + o.longitude, center.y + o.latitude,
                                 center.z + o.altitude);
            for (double sweep : sweeps) {
                ExpectMatrixPathsPoints(center, start, sweep, fractions, points);
                if (HasFatalFailure()) return;
            }
        }
    EXPECT_EQ(17 * 13 * 5 * 71, points);
}

// Circles anywhere, of any size and sweep, at the fractions whose roll (the bearing to the
// centre plus the angle swept) comes nearest 0, a quarter, a half and three quarters of a
// turn, where the roll's sine or cosine is smallest and a zero's sign could show, at a roll
// of exactly 0, and at fractions beyond many turns.
TEST(GlobeSurfaceCircle, points_near_every_quarter_roll_are_bit_for_bit_the_matrix_paths) {
    std::mt19937_64 random(20251230);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int points = 0;
    for (int i = 0; i < 400; ++i) {
        const CPoint3D center(360 * unit(random) - 180, 180 * unit(random) - 90,
                              2000 * unit(random) - 1000);
        const double reach = std::pow(10.0, -8 + 9.5 * unit(random));  // degrees
        const CPoint3D start(center.x + reach * (2 * unit(random) - 1),
                             std::clamp(center.y + reach * (2 * unit(random) - 1), -90.0, 90.0),
                             center.z + 3000 * unit(random));
        const double sweep = (i % 2 == 0 ? 1 : -1) * 20 * kPi * unit(random);
        const double azimuth =
            CGlobeSurfaceCircle().AzimuthBetween(start.y, start.x, center.y, center.x);
        std::vector<double> fractions = {unit(random), 1e6 * unit(random)};
        for (int quarter = -4; quarter <= 4; ++quarter) {
            const double t = (quarter * kPi / 2 - azimuth) / sweep;
            fractions.insert(fractions.end(),
                             {t, std::nextafter(t, -1e300), std::nextafter(t, 1e300)});
        }
        ExpectMatrixPathsPoints(center, start, sweep, fractions, points);
        // A sweep back by the bearing itself: at t = 1 the roll is exactly +0.
        ExpectMatrixPathsPoints(center, start, -azimuth, {1.0, 0.5, 2.0}, points);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(400 * (29 + 3), points);
}

}  // namespace
