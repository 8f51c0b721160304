/*
 * Checks the default state of CPoint3D, its field access and its copying, then the degree and
 * radian conversions against known angles. Point values are compared exactly because they are only
 * stored and read back. The conversion table allows for rounding, with exact checks for a right
 * angle and a half turn.
 */
#include "GeometryTestSupport.h"

#include "geometry/GlobeMath.h"
#include "geometry/Point3D.h"

#include <type_traits>

namespace {

TEST(Point3D, starts_at_the_origin) {
    const CPoint3D p;
    EXPECT_EQ(0.0, p.x);
    EXPECT_EQ(0.0, p.y);
    EXPECT_EQ(0.0, p.z);
    // Deleting a derived object through a CPoint3D pointer relies on this virtual destructor, so
    // losing it stops the build.
    static_assert(std::has_virtual_destructor_v<CPoint3D>);
}

TEST(Point3D, set_and_get_carry_the_fields_in_order) {
    CPoint3D p(1.0, 2.0, 3.0);
    double x = 0, y = 0, z = 0;
    p.Get(&x, &y, &z);
    EXPECT_EQ(1.0, x);
    EXPECT_EQ(2.0, y);
    EXPECT_EQ(3.0, z);
    p.Set(-20.5, 10.25, 3000.0);
    // A null output pointer skips that field, so y is read from the member below.
    p.Get(&x, nullptr, &z);
    EXPECT_EQ(-20.5, x);
    EXPECT_EQ(3000.0, z);
    EXPECT_EQ(10.25, p.y);
}

TEST(Point3D, copies_are_independent) {
    CPoint3D original(4.0, 5.0, 6.0);
    CPoint3D copy(original);
    CPoint3D assigned;
    EXPECT_EQ(&assigned, &(assigned = original));
    // Changing the source afterwards shows that neither copy shares its storage.
    original.Set(0.0, 0.0, 0.0);
    EXPECT_EQ(4.0, copy.x);
    EXPECT_EQ(5.0, copy.y);
    EXPECT_EQ(6.0, copy.z);
    EXPECT_EQ(4.0, assigned.x);
    EXPECT_EQ(5.0, assigned.y);
    EXPECT_EQ(6.0, assigned.z);
}

TEST(AngleConversion, uses_pi_to_double_precision_in_both_directions) {
    struct Case {
        double degrees, radians;
    };
    const Case cases[] = {{0.0, 0.0},
                          {180.0, 3.141592653589793},
                          {90.0, 1.5707963267948966},
                          {-360.0, -6.283185307179586},
                          {1.0, 0.017453292519943295}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.radians, DegToRad(c.degrees)) << c.degrees;
        EXPECT_DOUBLE_EQ(c.degrees, RadToDeg(c.radians)) << c.radians;
    }
    // d * pi / 180 in that order: exact for a right angle.
    EXPECT_EQ(globe::kHalfPi, DegToRad(90.0));
    EXPECT_EQ(180.0, RadToDeg(globe::kPi));
}

}  // namespace
