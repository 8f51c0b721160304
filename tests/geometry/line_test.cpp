/*
 * Checks the length, central angle, points and heading of a line between two points on the globe,
 * against plain numbers and GeographicLib's geodesics on a sphere. Line() sets the two ends and,
 * unlike the circle, needs no Prepare call before the curve is read. Table rows go through
 * ExpectLength and ExpectPointAt, one at a time. Several tests use ends that fix no single great
 * circle, coincident or antipodal, where a definite answer is still required.
 */
#include "GeometryTestSupport.h"

#include "geometry/GlobeSurfaceLine.h"

#include <GeographicLib/GeodesicLine.hpp>

namespace {

constexpr double R = globe::kEarthRadius;
constexpr double kPi = globe::kPi;
constexpr double kMetresPerDegree = 6378137.0 * kPi / 180.0;

CGlobeSurfaceLine Line(const CPoint3D& start, const CPoint3D& end) {
    CGlobeSurfaceLine line;
    line.SetStart(start);
    line.SetEnd(end);
    return line;
}

struct LengthCase {
    const char* name;
    CPoint3D start, end;
    double expected;
};

void ExpectLength(const LengthCase& c) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.expected, Line(c.start, c.end).Length(), 1e-6);
}

TEST(GlobeSurfaceLine, length_is_the_arc_on_the_sphere_whatever_the_altitude) {
    // Length is measured at the globe's radius and altitude plays no part: 5 km up, one degree of
    // arc is really 87 m longer, and ends 200 m apart in height have length 0.
    const LengthCase cases[] = {
        {"one degree of the equator", {0, 0, 0}, {1, 0, 0}, kMetresPerDegree},
        {"one degree, 5 km up", {0, 0, 5000}, {1, 0, 5000}, kMetresPerDegree},
        {"one degree, climbing", {0, 0, 0}, {1, 0, 9000}, kMetresPerDegree},
        {"equator to pole", {30, 0, 0}, {-100, 90, 0}, R * kPi / 2},
        {"antipodes", {20, 30, 0}, {-160, -30, 0}, R * kPi},
        {"antipodes at the poles", {0, 90, 0}, {0, -90, 0}, R * kPi},
        {"same point", {10, 20, 100}, {10, 20, 300}, 0.0},
        {"same pole, other longitude", {0, 90, 0}, {45, 90, 0}, 0.0},
    };
    for (const LengthCase& c : cases) ExpectLength(c);
    EXPECT_NEAR(111319.49, Line({0, 0, 0}, {1, 0, 0}).Length(), 0.005);
}

TEST(GlobeSurfaceLine, length_matches_the_sphere_geodesic) {
    const CPoint3D pairs[][2] = {
        {{20, 10, 0}, {40, 30, 0}},      {{151.2, -33.9, 0}, {-0.1, 51.5, 0}},
        {{0, 0, 0}, {-170, -45, 0}},     {{10, 89, 0}, {-170, 89, 0}},
        {{179, 45, 0}, {-179, 46, 0}},   {{-10, -10, 0}, {-9.99, -10.01, 0}},
        {{-30, 70, 0}, {150.5, -70, 0}}, {{100, -60, 0}, {95, 20, 0}},
    };
    for (const auto& p : pairs) {
        double s12;
        Sphere().Inverse(p[0].y, p[0].x, p[1].y, p[1].x, s12);
        EXPECT_NEAR(s12, Line(p[0], p[1]).Length(), 1e-5) << ::testing::PrintToString(p[0]);
    }
}

TEST(GlobeSurfaceLine, central_angle_is_exact_for_identical_and_antipodal_points) {
    // Rounding takes the cosine sum for these a hair past or short of +-1.
    const CGlobeSurfaceLine line;
    int cases = 0;
    for (double lon = -180.0; lon <= 180.0; lon += 7.3)
        for (double lat = -89.0; lat <= 89.0; lat += 3.7) {
            const CPoint3D p = line.ToRadians(CPoint3D(lon, lat, 0));
            const CPoint3D antipode = line.ToRadians(CPoint3D(lon - 180.0, -lat, 0));
            // Compared exactly, because a tiny slip in the cosine grows: an arc cosine is
            // undefined past 1, and one rounding step short of 1 gives 1.5e-8 radians, about 0.1 m
            // on the globe.
            EXPECT_EQ(0.0, line.CentralAngle(p, p)) << lon << ", " << lat;
            EXPECT_EQ(kPi, line.CentralAngle(p, antipode)) << lon << ", " << lat;
            ++cases;
        }
    // 50 longitudes by 49 latitudes make 2450 cases; this fails if a changed step or bound leaves
    // the loops nearly empty.
    EXPECT_GT(cases, 2000);
}

TEST(GlobeSurfaceLine, to_radians_converts_longitude_and_latitude_only) {
    const CPoint3D p = CGlobeSurfaceLine().ToRadians(CPoint3D(180, -90, 1234.5));
    EXPECT_EQ(kPi, p.x);
    EXPECT_EQ(-kPi / 2, p.y);
    EXPECT_EQ(1234.5, p.z);
}

struct PointCase {
    const char* name;
    CPoint3D start, end;
    double t;
    CPoint3D expected;
    // Allowed errors of the position and of the altitude.
    double degrees, metres;
};

void ExpectPointAt(const PointCase& c) {
    SCOPED_TRACE(c.name);
    CGlobeSurfaceLine line = Line(c.start, c.end);
    const CPoint3D p = line.PointAt(c.t);
    EXPECT_TRUE(SurfacePointNear(c.expected, p, c.degrees, c.metres)) << "t = " << c.t;
    EXPECT_TRUE(SurfacePointNear(p, line.GetCurrent(), 0.0, 0.0)) << "kept as current";
}

TEST(GlobeSurfaceLine, point_at_reference_fractions) {
    // In the climbing case both end vectors get the same weight, sin 45 / sin 90 = 0.7071. Their
    // lengths are R and R + 1000, so the middle points to atan((R + 1000) / R) = 45.0045 degrees,
    // and its length exceeds R by 500.02 m rather than 500.
    const PointCase cases[] = {
        {"half of a quarter equator", {0, 0, 0}, {90, 0, 0}, 0.5, {45, 0, 0}, 1e-12, 1e-6},
        {"quarter of it", {0, 0, 0}, {90, 0, 0}, 0.25, {22.5, 0, 0}, 1e-12, 1e-6},
        // The longer end vector pulls the middle towards it and lifts it a little.
        {"climbing middle", {0, 0, 0}, {90, 0, 1000}, 0.5, {45.0045, 0, 500.02}, 5e-5, 0.005},
        {"climbing middle, closely",
         {0, 0, 0},
         {90, 0, 1000},
         0.5,
         {45.004491224331765, 0, 500.01959666237235},
         1e-9,
         1e-6},
        {"beyond the end", {0, 0, 0}, {10, 0, 0}, 1.1, {11, 0, 0}, 1e-12, 1e-6},
        {"before the start", {0, 0, 0}, {10, 0, 0}, -0.5, {-5, 0, 0}, 1e-12, 1e-6},
        {"start", {151.2, -33.9, 120}, {-0.1, 51.5, 35}, 0.0, {151.2, -33.9, 120}, 1e-12, 1e-6},
        {"end", {151.2, -33.9, 120}, {-0.1, 51.5, 35}, 1.0, {-0.1, 51.5, 35}, 1e-12, 1e-6},
        {"across the date line", {179, 0, 0}, {-179, 0, 0}, 0.5, {180, 0, 0}, 1e-12, 1e-6},
        {"over a pole", {0, 80, 500}, {180, 80, 500}, 0.5, {0, 90, 500}, 1e-9, 1e-6},
        {"towards a pole", {0, 80, 500}, {180, 80, 500}, 0.25, {0, 85, 500}, 1e-9, 1e-6},
    };
    for (const PointCase& c : cases) ExpectPointAt(c);
}

TEST(GlobeSurfaceLine, point_at_follows_the_sphere_geodesic_at_even_altitude) {
    struct Case {
        CPoint3D start, end;
        double metres;
    };
    const Case cases[] = {
        {{20, 10, 800}, {40, 30, 800}, 1e-6},
        {{151.2, -33.9, 0}, {-0.1, 51.5, 0}, 1e-6},
        {{-10, -10, 50}, {-9.99, -10.01, 50}, 1e-6},
        // 0.17 degrees short of antipodal: the cosine law fixes the central angle to about
        // 1e-14 radians there, and the interpolation weights magnify that in the altitude.
        {{-30, 70, 10000}, {150.5, -70, 10000}, 1e-3},
    };
    for (const Case& c : cases) {
        // InverseLine sets up the geodesic through both ends. Arc and ArcPosition work in degrees
        // of arc, so t * Arc is the same fraction of the way that PointAt is asked for, including
        // 1.25, a quarter beyond the end.
        const GeographicLib::GeodesicLine reference =
            Sphere().InverseLine(c.start.y, c.start.x, c.end.y, c.end.x);
        CGlobeSurfaceLine line = Line(c.start, c.end);
        for (double t : {0.1, 0.37, 0.5, 0.9, 1.25}) {
            double lat, lon;
            reference.ArcPosition(t * reference.Arc(), lat, lon);
            EXPECT_TRUE(
                SurfacePointNear(CPoint3D(lon, lat, c.start.z), line.PointAt(t), 1e-9, c.metres))
                << ::testing::PrintToString(c.start) << " t = " << t;
        }
    }
}

TEST(GlobeSurfaceLine, coincident_ends_give_the_start_with_a_blended_altitude) {
    // Ends at one place give no direction to follow, so longitude and latitude stay the start's
    // and the altitude alone moves, in proportion to t: 100 + 2 * 200 = 500 at t = 2. At a pole
    // the start's longitude is kept.
    const PointCase cases[] = {
        {"start", {10, 20, 100}, {10, 20, 300}, 0.0, {10, 20, 100}, 0.0, 0.0},
        {"a quarter", {10, 20, 100}, {10, 20, 300}, 0.25, {10, 20, 150}, 0.0, 0.0},
        {"end", {10, 20, 100}, {10, 20, 300}, 1.0, {10, 20, 300}, 0.0, 0.0},
        {"beyond the end", {10, 20, 100}, {10, 20, 300}, 2.0, {10, 20, 500}, 0.0, 0.0},
        {"one pole, two longitudes", {0, 90, 0}, {45, 90, 0}, 0.5, {0, 90, 0}, 0.0, 0.0},
    };
    for (const PointCase& c : cases) ExpectPointAt(c);
    // Identical points whose cosine sum rounds short of 1 still make a line of length 0.
    for (double lat = -89.0; lat <= 89.0; lat += 0.7) {
        // Many latitudes are tried because how the cosine sum rounds depends on the value.
        CGlobeSurfaceLine line = Line({33.3, lat, 0}, {33.3, lat, 0});
        EXPECT_EQ(0.0, line.Length()) << lat;
        EXPECT_TRUE(SurfacePointNear(CPoint3D(33.3, lat, 0), line.PointAt(0.5), 0.0, 0.0));
    }
}

TEST(GlobeSurfaceLine, antipodal_ends_go_over_the_north_pole) {
    // Any great circle through a point also passes its antipode, so a rule must choose one: go
    // north first. From latitude 30 a quarter of the way is 30 + 45 = 75; half way is 120, which
    // is latitude 60 on the opposite meridian, 20 - 180 = -160.
    const PointCase cases[] = {
        {"start", {20, 30, 0}, {-160, -30, 0}, 0.0, {20, 30, 0}, 1e-9, 1e-6},
        {"north first", {20, 30, 0}, {-160, -30, 0}, 0.25, {20, 75, 0}, 1e-9, 1e-6},
        {"past the pole", {20, 30, 0}, {-160, -30, 0}, 0.5, {-160, 60, 0}, 1e-9, 1e-6},
        {"end", {20, 30, 0}, {-160, -30, 0}, 1.0, {-160, -30, 0}, 1e-9, 1e-6},
        {"from the south", {-100, -45, 0}, {80, 45, 0}, 0.5, {-100, 45, 0}, 1e-9, 1e-6},
        {"altitude blended", {20, 30, 0}, {-160, -30, 1000}, 0.5, {-160, 60, 500}, 1e-9, 1e-6},
        // From a pole: the meridian plane of the start's longitude.
        {"from the north pole", {45, 90, 0}, {45, -90, 0}, 0.5, {-135, 0, 0}, 1e-9, 1e-6},
        {"from the south pole", {45, -90, 0}, {45, 90, 0}, 0.5, {45, 0, 0}, 1e-9, 1e-6},
        {"along the equator", {0, 0, 0}, {180, 0, 0}, 0.5, {0, 90, 0}, 1e-9, 1e-6},
    };
    for (const PointCase& c : cases) ExpectPointAt(c);
}

TEST(GlobeSurfaceLine, no_point_is_undefined_for_finite_ends) {
    // Coincident and antipodal ends, poles, points about 1e-12 degrees apart, and -180 against
    // 180, which name one meridian by different numbers. In such cases a division by the sine of
    // the central angle could give NaN or infinity.
    const CPoint3D ends[][2] = {
        {{0, 0, 0}, {0, 0, 0}},         {{20, 30, 7}, {-160, -30, -7}},
        {{0, 90, 0}, {180, -90, 0}},    {{33.3, 12.9, 0}, {33.3, 12.9, 1}},
        {{1e-12, 0, 0}, {0, 1e-12, 0}}, {{-180, 45, 0}, {180, 45, 0}},
    };
    for (const auto& e : ends) {
        CGlobeSurfaceLine line = Line(e[0], e[1]);
        EXPECT_TRUE(std::isfinite(line.Length()));
        EXPECT_TRUE(std::isfinite(line.CurveHeading()));
        for (double t : {-1.0, 0.0, 0.3, 1.0, 2.5})
            EXPECT_TRUE(IsFinite(line.PointAt(t))) << ::testing::PrintToString(e[0]) << " t " << t;
    }
}

TEST(GlobeSurfaceLine, heading_is_the_bearing_from_start_to_end_plus_a_right_angle) {
    struct Case {
        const char* name;
        CPoint3D start, end;
        double expected;
    };
    // Latitudes go before longitudes: east along latitude 10 is not north along 0.
    double s12, azi1, azi2;
    // The great circle to a point on the same parallel starts a little north of east, at about
    // 89.91 degrees, so the expected value is taken from the geodesic. With latitude and longitude
    // swapped the bearing would be due north.
    Sphere().Inverse(10, 0, 10, 1, s12, azi1, azi2);
    // The bearing lies in (0, 2 pi] with north as a full turn, and the right angle is added
    // without folding back: due north gives 5 pi / 2 and due west 2 pi.
    const Case cases[] = {
        {"due east", {0, 0, 0}, {10, 0, 0}, kPi},
        {"due north", {0, 0, 0}, {0, 10, 0}, 2 * kPi + kPi / 2},
        {"due south", {5, 10, 0}, {5, -10, 0}, kPi + kPi / 2},
        {"due west", {5, 0, 0}, {-5, 0, 0}, 3 * kPi / 2 + kPi / 2},
        {"east along latitude 10", {0, 10, 0}, {1, 10, 0}, azi1 * kPi / 180 + kPi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No PointAt call is needed first, because a line's heading here depends on its two ends.
        EXPECT_NEAR(c.expected, Line(c.start, c.end).CurveHeading(), 1e-12);
    }
}

}  // namespace
