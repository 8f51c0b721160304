/*
 * Checks that CNBAngle, built from radians or through FromDegrees, reads back correctly in both
 * units and starts at zero.
 */
#include "host/NBAngle.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

TEST(CNBAngle, converts_between_radians_and_degrees) {
    struct Case {
        double degrees, radians;
    };
    const Case cases[] = {{0.0, 0.0},
                          {180.0, std::numbers::pi},
                          {-90.0, -std::numbers::pi / 2},
                          {360.0, 2 * std::numbers::pi},
                          {45.0, std::numbers::pi / 4}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.radians, CNBAngle::FromDegrees(c.degrees).Radians()) << c.degrees;
        // Each direction starts from its own table column, so two errors that cancel in a round
        // trip still show.
        EXPECT_DOUBLE_EQ(c.degrees, CNBAngle(c.radians).Degrees()) << c.degrees;
    }
    EXPECT_EQ(0.0, CNBAngle().Radians());
}

TEST(CNBAngle, round_trips_degrees_to_within_rounding) {
    // These degree values pass through two roundings, hence a tolerance instead of equality.
    for (double degrees : {0.1, -33.3, 114.0, 179.9999, -179.9999, 1e-9})
        EXPECT_NEAR(degrees, CNBAngle::FromDegrees(degrees).Degrees(), 1e-12) << degrees;
}

}  // namespace
