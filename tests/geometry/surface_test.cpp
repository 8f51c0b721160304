// The spherical arithmetic that every curve shares, exercised through the line, which
// adds nothing to it.
#include "GeometryTestSupport.h"

#include "geometry/GlobeSurfaceLine.h"

#include <limits>

namespace {

constexpr double R = globe::kEarthRadius;
constexpr double kPi = globe::kPi;

TEST(GlobeSurface, holds_its_points_and_the_globe_radius) {
    CGlobeSurfaceLine curve;
    EXPECT_EQ(6378137.0, curve.GetRadius());
    EXPECT_TRUE(SurfacePointNear(CPoint3D(), curve.GetStart(), 0.0, 0.0));
    EXPECT_TRUE(SurfacePointNear(CPoint3D(), curve.GetEnd(), 0.0, 0.0));
    EXPECT_TRUE(SurfacePointNear(CPoint3D(), curve.GetCurrent(), 0.0, 0.0));
    curve.SetStart(CPoint3D(1, 2, 3));
    curve.SetEnd(CPoint3D(4, 5, 6));
    curve.SetRadius(1000.0);
    EXPECT_TRUE(SurfacePointNear(CPoint3D(1, 2, 3), curve.GetStart(), 0.0, 0.0));
    EXPECT_TRUE(SurfacePointNear(CPoint3D(4, 5, 6), curve.GetEnd(), 0.0, 0.0));
    EXPECT_EQ(1000.0, curve.GetRadius());
}

void ExpectCartesian(const CPoint3D& surface, double r, const CPoint3D& expected) {
    const CGlobeSurfaceLine curve;
    const CPoint3D actual = curve.ToCartesian(surface, r);
    // A micrometre and not 0, since the cosine of 90 degrees in double is about 6e-17, which times
    // R leaves 4e-10 m.
    EXPECT_LE(Distance(expected, actual), 1e-6)
        << ::testing::PrintToString(surface) << " gave " << ::testing::PrintToString(actual);
}

TEST(GlobeSurface, to_cartesian_places_surface_points_in_the_earth_centred_frame) {
    const double h = R + 1000.0;
    // x points to longitude 0 on the equator, y to 90 east and z to the north pole, and altitude
    // adds to the radius. At longitude -90 and latitude -30 that gives y = -h cos 30 = -h
    // sqrt(0.75) and z = -h / 2.
    ExpectCartesian(CPoint3D(0, 0, 0), R, CPoint3D(R, 0, 0));
    ExpectCartesian(CPoint3D(0, 0, 0), 1.0, CPoint3D(1.0, 0, 0));
    ExpectCartesian(CPoint3D(90, 0, 0), R, CPoint3D(0, R, 0));
    ExpectCartesian(CPoint3D(37, 90, 0), R, CPoint3D(0, 0, R));
    ExpectCartesian(CPoint3D(-120, -90, 1000), R, CPoint3D(0, 0, -h));
    ExpectCartesian(CPoint3D(180, 0, 1000), R, CPoint3D(-h, 0, 0));
    ExpectCartesian(CPoint3D(45, 45, 0), R, CPoint3D(R / 2, R / 2, R * std::sqrt(0.5)));
    ExpectCartesian(CPoint3D(-90, -30, 1000), R, CPoint3D(0, -h * std::sqrt(0.75), -h / 2));
}

void ExpectGeographic(const CPoint3D& c, double r, const CPoint3D& expected) {
    const CGlobeSurfaceLine curve;
    const CPoint3D actual = curve.ToGeographic(c, r);
    EXPECT_TRUE(SurfacePointNear(expected, actual, 1e-12, 1e-6))
        << "from " << ::testing::PrintToString(c);
}

TEST(GlobeSurface, to_geographic_recovers_longitude_latitude_and_altitude) {
    // The globe's centre has no direction, so longitude and latitude come out as 0 and the
    // altitude as minus the radius.
    ExpectGeographic(CPoint3D(0, 0, 0), R, CPoint3D(0, 0, -R));
    ExpectGeographic(CPoint3D(0, 0, 0), 1.0, CPoint3D(0, 0, -1.0));
    ExpectGeographic(CPoint3D(R, 0, 0), R, CPoint3D(0, 0, 0));
    ExpectGeographic(CPoint3D(0, 0, R + 50), R, CPoint3D(0, 90, 50));
    ExpectGeographic(CPoint3D(0, 0, -2 * R), R, CPoint3D(0, -90, R));
    ExpectGeographic(CPoint3D(-R, 0, 0), R, CPoint3D(180, 0, 0));
    ExpectGeographic(CPoint3D(0, -R, 0), R, CPoint3D(-90, 0, 0));
    // The vector's length is 2, hence the altitude 2 - R, and sqrt(2) / 2 is the sine of latitude
    // 45.
    ExpectGeographic(CPoint3D(1, 1, std::sqrt(2.0)), R, CPoint3D(45, 45, 2 - R));
    // So small that its squares vanish: still a direction, not a division by zero.
    ExpectGeographic(CPoint3D(1e-200, 0, 1e-200), R, CPoint3D(0, 45, -R));
    // Exact -180 comes back as its twin +180 from atan2's range.
    const CGlobeSurfaceLine curve;
    // atan2(+0.0, -R) is +pi, and the sign of that zero picks the end of the range, so the
    // longitude itself is compared.
    EXPECT_EQ(180.0, curve.ToGeographic(CPoint3D(-R, 0.0, 0.0), R).x);
}

TEST(GlobeSurface, geographic_undoes_cartesian) {
    const CGlobeSurfaceLine curve;
    // At a pole the longitude would be lost on the way, so the latitudes stop at 89.9. The 1e-10
    // degrees allowed below are about 11 micrometres on the ground.
    for (double lon : {-179.5, -90.0, -0.1, 0.0, 33.3, 120.0, 179.9, 180.0})
        for (double lat : {-89.9, -45.0, 0.0, 10.5, 60.0, 89.9})
            for (double alt : {-1000.0, 0.0, 12345.0}) {
                const CPoint3D p(lon, lat, alt);
                EXPECT_TRUE(SurfacePointNear(p, curve.ToGeographic(curve.ToCartesian(p, R), R),
                                             1e-10, 1e-6));
            }
}

// Initial bearing from a reference geodesic, as this system reports it: radians clockwise
// from north in (0, 2 pi].
double ReferenceBearing(double lat1, double lon1, double lat2, double lon2) {
    double s12, azi1, azi2;
    Sphere().Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
    // GeographicLib gives due west as -90, which becomes 270, and due north as 0, which becomes
    // 360.
    if (azi1 <= 0.0) azi1 += 360.0;
    return azi1 * kPi / 180.0;
}

TEST(GlobeSurface, azimuth_runs_clockwise_from_north_in_the_half_open_turn) {
    struct Case {
        const char* name;
        double lat1, lon1, lat2, lon2, expected;
    };
    // Latitude goes before longitude in each pair. A point has no bearing to itself; it counts as
    // due north, so a heading built on coincident points stays finite.
    const Case cases[] = {
        {"due north", 10, 20, 11, 20, 2 * kPi},
        {"due east", 0, 20, 0, 21, kPi / 2},
        {"due south", 10, 20, 9, 20, kPi},
        {"due west", 0, 20, 0, 19, 3 * kPi / 2},
        {"to itself", 35, -70, 35, -70, 2 * kPi},
        // A hair west of north rounds up to a full turn, which is north, not 0.
        {"a hair west of north", 10, 0, 11, 1e-20, 2 * kPi},
        {"over the pole", 80, 0, 80, 180, 2 * kPi},
    };
    const CGlobeSurfaceLine curve;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double azimuth = curve.AzimuthBetween(c.lat1, c.lon1, c.lat2, c.lon2);
        EXPECT_NEAR(c.expected, azimuth, 1e-12);
        // The near check alone would let through a value slightly above 2 pi, so the range is
        // checked separately and exactly.
        EXPECT_GT(azimuth, 0.0);
        EXPECT_LE(azimuth, 2 * kPi);
    }
}

TEST(GlobeSurface, azimuth_is_the_initial_great_circle_bearing) {
    struct Case {
        double lat1, lon1, lat2, lon2;
    };
    // In two rows the raw longitude difference exceeds 180: 179 to -179 is -358 and must act as
    // the 2 degrees it is.
    const Case cases[] = {{10, 20, 30, 40},    {-33.9, 151.2, 51.5, -0.1}, {0, 0, -45, -170},
                          {89, 10, 89, -170},  {-60, 100, 20, 95},         {45, 179, 46, -179},
                          {-10, -10, -11, -9}, {70, -30, -70, 150.5}};
    const CGlobeSurfaceLine curve;
    for (const Case& c : cases) {
        EXPECT_NEAR(ReferenceBearing(c.lat1, c.lon1, c.lat2, c.lon2),
                    curve.AzimuthBetween(c.lat1, c.lon1, c.lat2, c.lon2), 1e-9)
            << c.lat1 << ", " << c.lon1 << " to " << c.lat2 << ", " << c.lon2;
    }
}

// The latitude at lon of the great circle through (lat0, lon0) with bearing 360 - a,
// from that circle's pole vector, of the two solutions the one within 90 degrees of lat0.
double ReferenceGreatCircleLatitude(double a, double lat0, double lon, double lon0) {
    const double bearing = (360.0 - a) * kPi / 180.0;
    const CPoint3D p = Cartesian(CPoint3D(lon0, lat0, 0.0), 1.0);
    const double l0 = lon0 * kPi / 180.0, f0 = lat0 * kPi / 180.0;
    const CPoint3D east(-std::sin(l0), std::cos(l0), 0.0);
    const CPoint3D north(-std::sin(f0) * std::cos(l0), -std::sin(f0) * std::sin(l0), std::cos(f0));
    const CPoint3D d(std::cos(bearing) * north.x + std::sin(bearing) * east.x,
                     std::cos(bearing) * north.y + std::sin(bearing) * east.y,
                     std::cos(bearing) * north.z + std::sin(bearing) * east.z);
    // p and d are perpendicular unit vectors in the circle's plane, so their cross product is its
    // normal. A point at longitude l and latitude f on the circle has a zero dot product with it,
    // which solves to tan f = -(pole.x cos l + pole.y sin l) / pole.z.
    const CPoint3D pole(p.y * d.z - p.z * d.y, p.z * d.x - p.x * d.z, p.x * d.y - p.y * d.x);
    const double l = lon * kPi / 180.0;
    const double latitude =
        std::atan(-(pole.x * std::cos(l) + pole.y * std::sin(l)) / pole.z) * 180.0 / kPi;
    // The arc tangent stays between -90 and 90, so a result far from lat0 is moved by 180 and may
    // then pass 90: with lat0 = 70, -30 becomes 150.
    if (latitude - lat0 > 90.0) return latitude - 180.0;
    if (lat0 - latitude > 90.0) return latitude + 180.0;
    return latitude;
}

TEST(GlobeSurface, great_circle_latitude_reference_cases) {
    struct Case {
        const char* name;
        double a, lat0, lon, lon0, expected;
    };
    // With a = 45 the bearing is 360 - 45 = 315, north-west, so one degree east along the circle
    // lies further south and the latitude is negative. The values -45, 135 and 315 give bearings
    // 45, 225 and 45, the two directions along one great circle, hence one expected latitude.
    const Case cases[] = {
        // atan2 gives 180 here; the fold brings it back by 180.
        {"at the reference longitude", 45, 0, 20, 20, 0.0},
        {"one degree east", 45, 0, 21, 20, -0.99984772607723},
        {"the same circle from a - 90", -45, 0, 21, 20, 0.99984772607725},
        {"the same circle from a + 90", 135, 0, 21, 20, 0.99984772607725},
        {"the same circle from a + 270", 315, 0, 21, 20, 0.99984772607725},
        // atan2 gives about -169 here; the fold brings it up by 180.
        {"folded upwards", 45, 10, 19, 20, 10.980203439130463},
    };
    const CGlobeSurfaceLine curve;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // NaN equals nothing, itself included, so the comparison with out below can pass only if
        // the call has written to it.
        double out = std::numeric_limits<double>::quiet_NaN();
        const double latitude = curve.GreatCircleLatitude(c.a, c.lat0, c.lon, c.lon0, &out);
        EXPECT_NEAR(c.expected, latitude, 1e-12);
        EXPECT_EQ(latitude, out);
        // The out pointer may be null; the returned latitude is the same.
        EXPECT_EQ(latitude, curve.GreatCircleLatitude(c.a, c.lat0, c.lon, c.lon0, nullptr));
    }
}

TEST(GlobeSurface, great_circle_latitude_lies_on_the_great_circle) {
    const CGlobeSurfaceLine curve;
    // No a here is a multiple of 180: the circle would then be a meridian, pole.z would be 0 up to
    // rounding and the reference would divide by it.
    for (double a : {-30.0, 10.0, 45.0, 100.0, 200.0, 300.0})
        for (double lat0 : {-60.0, 0.0, 10.0, 70.0})
            for (double dlon : {-30.0, -1.0, 0.5, 40.0}) {
                const double lon0 = 20.0, lon = lon0 + dlon;
                EXPECT_NEAR(ReferenceGreatCircleLatitude(a, lat0, lon, lon0),
                            curve.GreatCircleLatitude(a, lat0, lon, lon0, nullptr), 1e-9)
                    << "a " << a << ", lat0 " << lat0 << ", lon " << lon;
            }
}

}  // namespace
