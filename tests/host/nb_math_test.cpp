/*
 * Checks the conversions between latitude, longitude and radius and the earth-centred frame, and
 * the course from one point to another. The tables are written in degrees, and Deg turns them into
 * angles at the call. CartesianToSphericalD packs its answer into a CNBPoint3D: x holds the
 * radius, y the latitude and z the longitude, both in radians, so those fields go through CNBAngle
 * before they are compared with degrees. The tests share no state and can run in any order.
 */
#include "host/NBMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kRadius = 6378137.0;  // metres

CNBAngle Deg(double degrees) { return CNBAngle::FromDegrees(degrees); }

// Takes the start point first and then the target, latitude before longitude in both; the course
// is counted clockwise from north.
double AzimuthDegrees(double lat1, double lon1, double lat2, double lon2) {
    return CNBMath::Azimuth(Deg(lat1), Deg(lon1), Deg(lat2), Deg(lon2)).Degrees();
}

// The difference of two longitudes folded into [-180, 180).
double LongitudeGap(double a, double b) { return std::remainder(a - b, 360.0); }

TEST(CNBMath, places_points_in_the_earth_centred_frame) {
    struct Case {
        double latitude, longitude, x, y, z;
    };
    const Case cases[] = {
        {0.0, 0.0, kRadius, 0.0, 0.0},   // X through latitude 0, longitude 0
        {0.0, 90.0, 0.0, kRadius, 0.0},  // Y through longitude +90
        {0.0, 180.0, -kRadius, 0.0, 0.0},  {0.0, -90.0, 0.0, -kRadius, 0.0},
        {90.0, 0.0, 0.0, 0.0, kRadius},  // Z through the north pole
        {-90.0, 45.0, 0.0, 0.0, -kRadius},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << ", " << c.longitude);
        const CNBPoint3D p =
            CNBMath::SphericalToCartesianD(Deg(c.latitude), Deg(c.longitude), kRadius);
        // The zeros are only nearly met: cos(pi/2) is about 6e-17 in a double, which times the
        // radius leaves some 4e-10.
        EXPECT_NEAR(c.x, p.x, 1e-8);
        EXPECT_NEAR(c.y, p.y, 1e-8);
        EXPECT_NEAR(c.z, p.z, 1e-8);
    }
}

TEST(CNBMath, spherical_and_cartesian_round_trip) {
    struct Case {
        double latitude, longitude, radius;
    };
    // At latitude 89.999999 a latitude taken as asin(z / r) would be off by about 1e-7 degrees,
    // far outside the 1e-9 allowed below.
    const Case cases[] = {{30.0, 114.0, kRadius},     {-33.9, 18.4, kRadius + 5000.0},
                          {51.5, -0.1, kRadius},      {0.0, 179.999, kRadius},
                          {0.0, -179.999, kRadius},   {-89.9, -45.0, kRadius},
                          {12.5, 180.0, 1.0},         {12.5, -180.0, 2.0},
                          {89.999999, 10.0, kRadius}, {-60.0, 0.0, 1e-3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << ", " << c.longitude);
        const CNBPoint3D p =
            CNBMath::SphericalToCartesianD(Deg(c.latitude), Deg(c.longitude), c.radius);
        const CNBPoint3D s = CNBMath::CartesianToSphericalD(p.x, p.y, p.z);
        // The tolerance scales with the radius, since the cases run from 1e-3 to over 6e6.
        EXPECT_NEAR(c.radius, s.x, c.radius * 1e-15);
        EXPECT_NEAR(c.latitude, CNBAngle(s.y).Degrees(), 1e-9);
        // A longitude of -180 may come back as 180; the gap of -360 then folds to 0.
        EXPECT_NEAR(0.0, LongitudeGap(c.longitude, CNBAngle(s.z).Degrees()), 1e-9);
        // The longitude comes back in (-pi, pi], the latitude in [-pi/2, pi/2].
        EXPECT_GT(s.z, -std::numbers::pi);
        EXPECT_LE(s.z, std::numbers::pi);
        EXPECT_LE(std::abs(s.y), std::numbers::pi / 2);
    }
}

TEST(CNBMath, CartesianToSphericalD_of_the_poles_and_the_origin) {
    const CNBPoint3D north = CNBMath::CartesianToSphericalD(0.0, 0.0, kRadius);
    EXPECT_EQ(kRadius, north.x);
    EXPECT_EQ(std::numbers::pi / 2, north.y);
    const CNBPoint3D south = CNBMath::CartesianToSphericalD(0.0, 0.0, -kRadius);
    EXPECT_EQ(-std::numbers::pi / 2, south.y);
    // The origin has no direction, so the angles are zero by convention; a NaN from dividing by
    // the zero radius would fail here.
    const CNBPoint3D origin = CNBMath::CartesianToSphericalD(0.0, 0.0, 0.0);
    EXPECT_EQ(0.0, origin.x);
    EXPECT_EQ(0.0, origin.y);
    EXPECT_EQ(0.0, origin.z);
}

TEST(CNBMath, Azimuth_of_the_four_cardinal_directions) {
    struct Case {
        const char* name;
        double lat2, lon2, expected;
    };
    const Case cases[] = {{"north", 10.0, 0.0, 0.0},
                          {"east", 0.0, 10.0, 90.0},
                          {"south", -10.0, 0.0, 180.0},
                          {"west", 0.0, -10.0, 270.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, AzimuthDegrees(0.0, 0.0, c.lat2, c.lon2), 1e-12) << c.name;
    // Away from the equator too: along a meridian, and towards either pole.
    EXPECT_NEAR(0.0, AzimuthDegrees(40.0, 116.0, 60.0, 116.0), 1e-12);
    EXPECT_NEAR(180.0, AzimuthDegrees(40.0, 116.0, -20.0, 116.0), 1e-12);
    // Meridians meet at the pole, so the course is due north although the longitudes differ by 30
    // degrees.
    EXPECT_NEAR(0.0, AzimuthDegrees(-70.0, -30.0, 90.0, 0.0), 1e-12);
    EXPECT_NEAR(180.0, AzimuthDegrees(35.0, 139.0, -90.0, 0.0), 1e-12);
}

TEST(CNBMath, Azimuth_across_the_antimeridian_takes_the_short_way) {
    // The plain difference of the longitudes is -358 degrees, the same turn as 2 degrees east.
    EXPECT_NEAR(90.0, AzimuthDegrees(0.0, 179.0, 0.0, -179.0), 1e-12) << "east over 180";
    EXPECT_NEAR(270.0, AzimuthDegrees(0.0, -179.0, 0.0, 179.0), 1e-12) << "west over 180";
    // The same geometry as a pair astride the prime meridian, shifted by 180 degrees.
    EXPECT_NEAR(AzimuthDegrees(10.0, -10.0, 10.0, 10.0), AzimuthDegrees(10.0, 170.0, 10.0, -170.0),
                1e-12);
    EXPECT_NEAR(AzimuthDegrees(-25.0, 5.0, -30.0, -8.0),
                AzimuthDegrees(-25.0, -175.0, -30.0, 172.0), 1e-12);
    // Equal longitudes written either way are the same meridian.
    EXPECT_NEAR(0.0, AzimuthDegrees(0.0, 180.0, 10.0, -180.0), 1e-9);
}

TEST(CNBMath, Azimuth_lies_in_a_full_circle_from_0_and_is_0_for_coincident_points) {
    EXPECT_EQ(0.0, AzimuthDegrees(30.0, 114.0, 30.0, 114.0));
    // The targets run from -179 to 178, on both sides of the start; the distant ones are reached
    // northwards over the pole, the nearer ones southwards.
    for (double lon2 = -179.0; lon2 < 180.0; lon2 += 7.0) {
        const double az = AzimuthDegrees(20.0, 0.0, -5.0, lon2);
        EXPECT_GE(az, 0.0) << lon2;
        EXPECT_LT(az, 360.0) << lon2;
    }
    // Slightly west of north comes out just below 360, not negative.
    EXPECT_NEAR(360.0, AzimuthDegrees(0.0, 0.0, 10.0, -1e-6), 1e-3);
}

}  // namespace
