/*
 * Compares the points, arc length and heading of a circle on the globe with geodesics on a sphere,
 * a closed form in double precision and plain numbers. Circle() sets centre, start and sweep and
 * then calls Prepare, after which the derived chord, elevation and arc length can be read. PointAt
 * takes a fraction of the sweep and keeps its result as the current point; CurveHeading answers
 * for that point, so the heading checks call PointAt first. Later tests cover poles and circles
 * with no radius, where results must stay finite.
 */
#include "GeometryTestSupport.h"

#include "geometry/GlobeSurfaceCircle.h"

#include <cfloat>

namespace {

constexpr double R = globe::kEarthRadius;
constexpr double kPi = globe::kPi;

// The sweep is in radians, positive for clockwise seen from above. Prepare comes last because the
// chord, elevation and arc length are derived from what the setters stored.
CGlobeSurfaceCircle Circle(const CPoint3D& center, const CPoint3D& start, double sweep) {
    CGlobeSurfaceCircle circle;
    circle.SetCenter(center);
    circle.SetCircleStart(start);
    circle.SetSweep(sweep);
    circle.Prepare();
    return circle;
}

// Points come from single-precision matrices: errors of a few float epsilons of the chord.
double SinglePrecisionTolerance(const CPoint3D& center, const CPoint3D& start) {
    // 16 * FLT_EPSILON is about 1.9e-6, so the 11132 m chord from kCenter to kNorthStart allows
    // about 0.02 m. The added micrometre keeps the bound above zero when the two points coincide.
    return 16 * FLT_EPSILON * Distance(Cartesian(center), Cartesian(start)) + 1e-6;
}

// Due north of the centre, about 11 km away, at latitude 10.
const CPoint3D kCenter(20, 10, 0);
const CPoint3D kNorthStart(20, 10.1, 0);

TEST(GlobeSurfaceCircle, prepare_derives_chord_elevation_and_arc) {
    const CGlobeSurfaceCircle circle = Circle(kCenter, kNorthStart, 2 * kPi);
    // On one sphere: the chord spans 0.1 degrees, the elevation is a right angle plus half
    // of that, and the circle's radius is R sin 0.1 degrees.
    const double tenth = 0.1 * kPi / 180;
    EXPECT_NEAR(2 * R * std::sin(tenth / 2), circle.ChordDistance(kNorthStart, kCenter, R), 1e-6);
    EXPECT_NEAR(kPi / 2 + tenth / 2, circle.ElevationAngle(), 1e-12);
    EXPECT_NEAR(2 * kPi * R * std::sin(tenth), circle.ArcLength(), 1e-6);
    // The same three values as plain numbers: the formulas above use R, so a wrong radius would
    // shift both of their sides alike and pass.
    EXPECT_NEAR(11131.95, circle.ChordDistance(kNorthStart, kCenter, R), 0.005);
    EXPECT_NEAR(1.57167, circle.ElevationAngle(), 5e-6);
    EXPECT_NEAR(69944.06, circle.ArcLength(), 0.005);
    // Length is 0 here although the arc is nearly 70 km; the distance round comes from ArcLength.
    EXPECT_EQ(0.0, circle.Length());
}

TEST(GlobeSurfaceCircle, arc_length_scales_with_the_sweep) {
    EXPECT_NEAR(69944.06 / 4, Circle(kCenter, kNorthStart, kPi / 2).ArcLength(), 0.005);
    // The sign of the sweep carries over, so a backwards circle has a negative arc length.
    EXPECT_NEAR(-69944.06, Circle(kCenter, kNorthStart, -2 * kPi).ArcLength(), 0.005);
    EXPECT_EQ(0.0, Circle(kCenter, kNorthStart, 0.0).ArcLength());
}

struct PointCase {
    const char* name;
    double sweep, t;
    CPoint3D expected;
};

TEST(GlobeSurfaceCircle, quarter_points_run_clockwise_from_a_northern_start) {
    // The eastern point is 0.1 degrees of arc away, which at latitude 10 spans 0.1 / cos 10 =
    // 0.10154 degrees of longitude. Its latitude drops to 9.99998 because a great circle leaving
    // due east bends towards the equator.
    const PointCase cases[] = {
        {"start", 2 * kPi, 0.0, {20, 10.1, 0}},
        {"east", 2 * kPi, 0.25, {20.10154, 9.99998, 0}},
        {"south", 2 * kPi, 0.5, {20, 9.9, 0}},
        {"west", 2 * kPi, 0.75, {19.89846, 9.99998, 0}},
        {"round again", 2 * kPi, 1.0, {20, 10.1, 0}},
        {"a quarter sweep ends east", kPi / 2, 1.0, {20.10154, 9.99998, 0}},
        {"past the sweep", kPi / 2, 2.0, {20, 9.9, 0}},
        {"backwards sweep goes west", -2 * kPi, 0.25, {19.89846, 9.99998, 0}},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGlobeSurfaceCircle circle = Circle(kCenter, kNorthStart, c.sweep);
        const CPoint3D p = circle.PointAt(c.t);
        EXPECT_TRUE(SurfacePointNear(c.expected, p, 5e-6, 0.01));
        EXPECT_TRUE(SurfacePointNear(p, circle.GetCurrent(), 0.0, 0.0)) << "kept as current";
    }
}

// The point at angle theta: from the centre, the circle's angular radius along the bearing
// opposite to the start's bearing to the centre, turned clockwise by theta, at the start's
// altitude.
CPoint3D ReferencePoint(const CPoint3D& center, const CPoint3D& start, double theta) {
    double s12, toCenter, azi2;
    Sphere().Inverse(start.y, start.x, center.y, center.x, s12, toCenter, azi2);
    const double angularRadius = s12 / R * 180 / kPi;
    double lat, lon;
    // ArcDirect takes the arc in degrees, hence the conversion of s12 above. For a start due north
    // toCenter is 180, so theta = 0 gives bearing 360 and lands back on the start.
    Sphere().ArcDirect(center.y, center.x, toCenter + 180 + theta * 180 / kPi, angularRadius, lat,
                       lon);
    return CPoint3D(lon, lat, start.z);
}

const CPoint3D kCircles[][2] = {
    {{20, 10, 0}, {20, 10.1, 0}},          {{20, 10, 1000}, {20.02, 10.05, 3000}},
    {{20, 10, 0}, {20.1015426599, 10, 0}},  // due east
    {{-120, 60, 500}, {-119, 61, 2500}},   {{100, -45, 0}, {99.5, -45.3, 10000}},
    {{179.9, 0, 0}, {-179.9, 0.05, 0}},
};

TEST(GlobeSurfaceCircle, points_keep_the_start_altitude_and_distance_from_the_axis) {
    for (const auto& c : kCircles) {
        SCOPED_TRACE(::testing::PrintToString(c[1]));
        for (double sweep : {2 * kPi, -1.5 * kPi}) {
            CGlobeSurfaceCircle circle = Circle(c[0], c[1], sweep);
            for (double t : {0.0, 0.1, 0.3, 0.5, 0.77, 1.0, 1.3}) {
                const CPoint3D expected = ReferencePoint(c[0], c[1], t * sweep);
                const CPoint3D p = circle.PointAt(t);
                // Measured in Cartesian space, so longitudes that wrap at the date line need no
                // special care and an altitude error counts in metres too.
                EXPECT_LE(Distance(Cartesian(expected), Cartesian(p)),
                          SinglePrecisionTolerance(c[0], c[1]))
                    << "t " << t << ": expected " << ::testing::PrintToString(expected) << ", got "
                    << ::testing::PrintToString(p);
            }
        }
    }
}

TEST(GlobeSurfaceCircle, begins_near_the_start_point) {
    // Exactly when the start lies due north or south of the centre; otherwise off by the
    // difference between the start's bearing to the centre and the reverse bearing.
    struct Case {
        CPoint3D center, start;
        // How far the first point may lie from the start. For the start due east the two bearings
        // differ by about 0.1015 * sin 10 = 0.0176 degrees, or 3.1e-4 radians, which over 11132 m
        // is 3.4 m, just inside the 3.5 allowed.
        double metres;
    };
    const Case cases[] = {
        {{20, 10, 0}, {20, 10.1, 0}, 0.01},
        {{20, 10, 0}, {20, 9.9, 0}, 0.01},
        {{20, 10, 1000}, {20.02, 10.05, 3000}, 0.5},
        {{20, 10, 0}, {20.1015426599, 10, 0}, 3.5},
    };
    for (const Case& c : cases) {
        CGlobeSurfaceCircle circle = Circle(c.center, c.start, 2 * kPi);
        const CPoint3D p = circle.PointAt(0.0);
        EXPECT_LE(Distance(Cartesian(c.start), Cartesian(p)), c.metres)
            << ::testing::PrintToString(c.start) << " began at " << ::testing::PrintToString(p);
        EXPECT_NEAR(c.start.z, p.z, 0.01);
    }
}

// Q = C' + c cos e U - c sin e (sin r E + cos r N), in double, with the axes, chord and
// elevation worked out here from the two points.
CPoint3D ClosedForm(const CPoint3D& center, const CPoint3D& start, double roll) {
    const double lambda = center.x * kPi / 180, phi = center.y * kPi / 180;
    const CPoint3D U(std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda),
                     std::sin(phi));
    const CPoint3D E(-std::sin(lambda), std::cos(lambda), 0);
    const CPoint3D N(-std::sin(phi) * std::cos(lambda), -std::sin(phi) * std::sin(lambda),
                     std::cos(phi));
    const CPoint3D C = Cartesian(center), S = Cartesian(start);
    const double c = Distance(C, S);
    // The angle between the chord and the centre's up axis. It divides by the chord, so the start
    // must differ from the centre, as it does in each pair of kCircles.
    const double e = std::acos(((S.x - C.x) * U.x + (S.y - C.y) * U.y + (S.z - C.z) * U.z) / c);
    // Splits the chord into a part along U and a part across it. The roll is the bearing towards
    // the centre, so the part across is subtracted: for a start due north the roll is pi, cr is -1
    // and the point moves by +across along N.
    const double up = c * std::cos(e), across = c * std::sin(e);
    const double sr = std::sin(roll), cr = std::cos(roll);
    return CPoint3D(C.x + up * U.x - across * (sr * E.x + cr * N.x),
                    C.y + up * U.y - across * (sr * E.y + cr * N.y),
                    C.z + up * U.z - across * (sr * E.z + cr * N.z));
}

TEST(GlobeSurfaceCircle, matrices_agree_with_the_closed_form_around_a_whole_turn) {
    for (const auto& c : kCircles) {
        SCOPED_TRACE(::testing::PrintToString(c[1]));
        CGlobeSurfaceCircle circle = Circle(c[0], c[1], 2 * kPi);
        const double azimuth = circle.AzimuthBetween(c[1].y, c[1].x, c[0].y, c[0].x);
        double worst = 0.0;
        for (int k = 0; k <= 72; ++k) {
            const double t = k / 72.0;
            const CPoint3D q = ClosedForm(c[0], c[1], azimuth + t * 2 * kPi);
            worst = std::max(worst, Distance(q, Cartesian(circle.PointAt(t))));
        }
        EXPECT_LE(worst, SinglePrecisionTolerance(c[0], c[1]));
    }
}

TEST(GlobeSurfaceCircle, heading_is_the_bearing_to_the_centre_plus_a_right_angle) {
    CGlobeSurfaceCircle circle = Circle(kCenter, kNorthStart, 2 * kPi);
    circle.PointAt(0.0);
    // The point is due north, so the bearing to the centre is pi. The tolerance is wider than the
    // 1e-9 below because the point's own single-precision error counts here: 0.02 m over 11 km is
    // about 2e-6 radians.
    EXPECT_NEAR(3 * kPi / 2, circle.CurveHeading(), 1e-5);
    for (double t : {0.25, 0.6, 0.9}) {
        const CPoint3D p = circle.PointAt(t);
        double s12, azi1, azi2;
        Sphere().Inverse(p.y, p.x, kCenter.y, kCenter.x, s12, azi1, azi2);
        // GeographicLib gives azimuths from -180 to 180; this moves them to (0, 360], where north
        // is a full turn.
        if (azi1 <= 0) azi1 += 360;
        EXPECT_NEAR(azi1 * kPi / 180 + kPi / 2, circle.CurveHeading(), 1e-9) << t;
    }
    circle.PointAt(0.25);
    // Just above 2 pi (6.28319): the right angle is added to the bearing and the sum is not folded
    // back into one turn.
    EXPECT_NEAR(6.2835, circle.CurveHeading(), 5e-5);
}

TEST(GlobeSurfaceCircle, local_frame_columns_are_east_north_and_up) {
    // A pole takes its east axis from its longitude.
    const CPoint3D points[] = {{0, 0, 0},   {20, 10, 0},  {-120, 60, 500},
                               {30, 90, 0}, {30, -90, 0}, {-179.5, -45, 0}};
    const CGlobeSurfaceCircle circle;
    for (const CPoint3D& p : points) {
        SCOPED_TRACE(::testing::PrintToString(p));
        const double lambda = p.x * kPi / 180, phi = p.y * kPi / 180;
        // One axis per row here but one per column in the frame, hence frame.m[row][axis] below.
        // At the poles with longitude 30, east is (-0.5, 0.866, 0).
        const double axes[3][3] = {
            {-std::sin(lambda), std::cos(lambda), 0},
            {-std::sin(phi) * std::cos(lambda), -std::sin(phi) * std::sin(lambda), std::cos(phi)},
            {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)}};
        const D3DXMATRIX frame = circle.LocalFrame(p, R);
        for (int axis = 0; axis < 3; ++axis)
            for (int row = 0; row < 3; ++row)
                EXPECT_NEAR(axes[axis][row], frame.m[row][axis], 2 * FLT_EPSILON)
                    << "axis " << axis << ", component " << row;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(0.0f, frame.m[i][3]);
            EXPECT_EQ(0.0f, frame.m[3][i]);
        }
        EXPECT_EQ(1.0f, frame._44);
    }
}

TEST(GlobeSurfaceCircle, circles_round_a_pole_keep_their_latitude) {
    // Round a pole the latitude stays put and the longitude turns by t * 360: at the north pole 30
    // - 90 = -60 after a quarter, at the south pole 30 + 90 = 120.
    const struct {
        CPoint3D center, start;
        double t;
        CPoint3D expected;
    } cases[] = {
        {{30, 90, 0}, {30, 89, 0}, 0.0, {30, 89, 0}},
        // Clockwise seen from above the north pole: westwards.
        {{30, 90, 0}, {30, 89, 0}, 0.25, {-60, 89, 0}},
        {{30, 90, 0}, {30, 89, 0}, 0.5, {-150, 89, 0}},
        // Clockwise seen from below the south pole: eastwards.
        {{30, -90, 0}, {30, -89, 0}, 0.25, {120, -89, 0}},
    };
    for (const auto& c : cases) {
        CGlobeSurfaceCircle circle = Circle(c.center, c.start, 2 * kPi);
        EXPECT_TRUE(SurfacePointNear(c.expected, circle.PointAt(c.t), 1e-5, 0.01))
            << ::testing::PrintToString(c.center) << " t " << c.t;
        EXPECT_TRUE(std::isfinite(circle.CurveHeading()));
    }
}

TEST(GlobeSurfaceCircle, a_start_at_the_centre_makes_a_point) {
    const CPoint3D p(20, 10, 500);
    CGlobeSurfaceCircle circle = Circle(p, p, 2 * kPi);
    EXPECT_EQ(0.0, circle.ArcLength());
    // With a chord of 0 there is no direction to turn, so each fraction, even 7, must give back
    // the exact point and a finite heading.
    for (double t : {0.0, 0.3, 1.0, 7.0}) {
        EXPECT_TRUE(SurfacePointNear(p, circle.PointAt(t), 0.0, 0.0)) << t;
        EXPECT_TRUE(std::isfinite(circle.CurveHeading()));
    }
}

TEST(GlobeSurfaceCircle, degenerate_circles_stay_defined) {
    struct Case {
        const char* name;
        CPoint3D center, start;
        double metres;  // how far from the start every point may be
    };
    // Straight above or below, the chord is 1000 m but runs along the up axis, so the circle's
    // radius vanishes. An altitude of -R puts the centre at the globe's centre, where there is no
    // up axis, and the points stay exactly at the start.
    const Case cases[] = {
        {"start straight above", {20, 10, 0}, {20, 10, 1000}, 0.01},
        {"start straight below", {20, 10, 1000}, {20, 10, 0}, 0.01},
        {"centre at the globe's centre", {30, 0, -R}, {10, 10, 0}, 0.0},
        {"never set", {0, 0, 0}, {0, 0, 0}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGlobeSurfaceCircle circle = Circle(c.center, c.start, 2 * kPi);
        EXPECT_NEAR(0.0, circle.ArcLength(), 1e-3);
        for (double t : {0.0, 0.4, 1.0}) {
            const CPoint3D p = circle.PointAt(t);
            ASSERT_TRUE(IsFinite(p));
            EXPECT_LE(Distance(Cartesian(c.start), Cartesian(p)), c.metres) << t;
            EXPECT_TRUE(std::isfinite(circle.CurveHeading()));
        }
    }
    // No axes at the globe's centre: east still comes from the longitude.
    const D3DXMATRIX frame = CGlobeSurfaceCircle().LocalFrame(CPoint3D(30, 0, -R), R);
    // _11 and _21 are the x and y of the east column: -sin 30 = -0.5 and cos 30 = sqrt(0.75).
    EXPECT_NEAR(-0.5, frame._11, FLT_EPSILON);
    EXPECT_NEAR(std::sqrt(0.75), frame._21, FLT_EPSILON);
}

}  // namespace
