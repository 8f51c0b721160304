/*
 * Checks the vector operations of CNBPoint3D: scaling to unit length, the cross and dot products,
 * and copying. Components are compared through ExpectVector, whose EXPECT_DOUBLE_EQ allows four
 * units in the last place and takes 0.0 and -0.0 as equal.
 */
#include "host/NBPoint3D.h"

#include <gtest/gtest.h>

namespace {

void ExpectVector(const CNBPoint3D& expected, const CNBPoint3D& actual) {
    EXPECT_DOUBLE_EQ(expected.x, actual.x);
    EXPECT_DOUBLE_EQ(expected.y, actual.y);
    EXPECT_DOUBLE_EQ(expected.z, actual.z);
}

TEST(CNBPoint3D, normalize_keeps_the_direction_at_length_one) {
    // Tiny and huge components too, whose squares underflow or overflow.
    const CNBPoint3D cases[] = {{3.0, 4.0, 12.0},
                                {-6378137.0, 0.0, 0.0},
                                {1e-200, 1e-200, 0.0},
                                {0.0, -1e200, 1e200},
                                {0.0, -2.0, 2.0}};
    // Squaring 1e-200 gives 0 and squaring 1e200 gives infinity, so a plain root of the sum of
    // squares would fail these cases.
    for (const CNBPoint3D& v : cases) {
        const CNBPoint3D unit = v.normalize();
        EXPECT_NEAR(1.0, unit.length(), 1e-15) << v.x << " " << v.y << " " << v.z;
        const CNBPoint3D across = CNBPoint3D::cross(v.normalize(), unit);
        EXPECT_NEAR(0.0, across.length(), 1e-15) << "parallel";
        EXPECT_GT(CNBPoint3D::dot(v, unit), 0.0) << "same sense, not reversed";
    }
    ExpectVector({3.0 / 13.0, 4.0 / 13.0, 12.0 / 13.0}, CNBPoint3D(3.0, 4.0, 12.0).normalize());
    // A zero vector has no direction and stays zero instead of becoming NaN.
    ExpectVector({0.0, 0.0, 0.0}, CNBPoint3D().normalize());
}

TEST(CNBPoint3D, cross_is_the_right_handed_vector_product) {
    const CNBPoint3D x(1.0, 0.0, 0.0), y(0.0, 1.0, 0.0), z(0.0, 0.0, 1.0);
    ExpectVector(z, CNBPoint3D::cross(x, y));
    ExpectVector(x, CNBPoint3D::cross(y, z));
    ExpectVector(y, CNBPoint3D::cross(z, x));
    ExpectVector({0.0, 0.0, -1.0}, CNBPoint3D::cross(y, x));

    const CNBPoint3D a(1.0, 2.0, 3.0), b(4.0, 5.0, 6.0);
    const CNBPoint3D ab = CNBPoint3D::cross(a, b);
    ExpectVector({-3.0, 6.0, -3.0}, ab);
    // The products are small whole numbers, exact in a double: -3 + 12 - 9 is 0 without rounding.
    EXPECT_EQ(0.0, CNBPoint3D::dot(ab, a));
    EXPECT_EQ(0.0, CNBPoint3D::dot(ab, b));
    ExpectVector({0.0, 0.0, 0.0}, CNBPoint3D::cross(a, a));
}

TEST(CNBPoint3D, copies_carry_all_three_fields) {
    const CNBPoint3D original(1.5, -2.5, 3.5);
    const CNBPoint3D copy(original);
    ExpectVector(original, copy);
}

}  // namespace
