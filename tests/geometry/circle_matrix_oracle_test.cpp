// The circle's points are placed by a closed form of the one row of a matrix inverse they
// use. The oracle here is the full matrix path it replaced, kept on purpose: the frame,
// the yaw-pitch-roll rotation and the shift along the chord multiplied out and inverted in
// single precision. Every point of a table of circles must come out bit for bit the same,
// and so must the heading there (which keeps the centre's end of its bearing), since the
// views a camera is sent and the tracks written from them must not move.
#include "GeometryTestSupport.h"

#include "geometry/GlobeSurfaceCircle.h"

#include <cmath>
#include <cstring>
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
    return circle.ToGeographic(CPoint3D(inverse._41 + c.x, inverse._42 + c.y, inverse._43 + c.z),
                               R);
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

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
                CGlobeSurfaceCircle circle;
                circle.SetCenter(center);
                circle.SetCircleStart(start);
                circle.SetSweep(sweep);
                circle.Prepare();
                for (double t : fractions) {
                    const CPoint3D expected = MatrixPointAt(circle, center, start, sweep, t);
                    const CPoint3D got = circle.PointAt(t);
                    const double heading =
                        circle.AzimuthBetween(got.y, got.x, center.y, center.x) + kPi / 2;
                    ++points;
                    ASSERT_TRUE(SameBits(expected.x, got.x) && SameBits(expected.y, got.y) &&
                                SameBits(expected.z, got.z))
                        << "centre (" << center.x << ", " << center.y << ", " << center.z
                        << "), start (" << start.x << ", " << start.y << ", " << start.z
                        << "), sweep " << sweep << ", t " << t << ": expected (" << expected.x
                        << ", " << expected.y << ", " << expected.z << "), got (" << got.x << ", "
                        << got.y << ", " << got.z << ")";
                    ASSERT_TRUE(SameBits(heading, circle.CurveHeading())) << t;
                }
            }
        }
    EXPECT_EQ(17 * 13 * 5 * 71, points);
}

}  // namespace
