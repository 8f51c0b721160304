// The positions of a path leg: their count, places, altitudes, tilts and headings, the turn
// towards the next leg, and agreement with the formula evaluated plainly.
#include "motion/MotionFixture.h"
#include "motion/ReferencePath.h"

#include <numbers>

namespace {

// Each helper acts on motion, the component under test: Build gives it a new route and starts it,
// UseOwnValues changes its settings, and Path reads back the positions of the leg in hand.
// Settings outlive a Build, so a test that needs both kinds of flight builds first without own
// values and then with them.
class PathLeg : public MotionTest {
protected:
    // Builds leg 0 of a path route of these points, as Start from the stopped state does.
    std::vector<FlyPoint3D> Build(std::initializer_list<FlyPoint3D> points) {
        // A test may call Build several times on one motion. Stopping first brings each Start to
        // the same state, so the positions returned belong to the new route and not to a flight
        // already under way.
        EXPECT_HR(S_OK, motion->Stop());
        Attach(MakeRoute(FMD_PathFly, points));
        EXPECT_HR(S_OK, motion->Start());
        return Path();
    }
    // Takes effect with the next Build: a leg that is already built keeps its positions in these
    // tests, so the call has to come first.
    void UseOwnValues(double altitude, double tilt, double speed) {
        ASSERT_HR(S_OK, motion->put_UseOwnValues(VARIANT_TRUE));
        ASSERT_HR(S_OK, motion->put_Altitude(altitude));
        ASSERT_HR(S_OK, motion->put_Tilt(tilt));
        ASSERT_HR(S_OK, motion->put_Speed(speed));
    }
    std::vector<double> Headings() {
        std::vector<double> headings;
        for (const FlyPoint3D& p : Path()) headings.push_back(p.Heading);
        return headings;
    }
};

// Angles compared on the circle: -180 and 180 are the same longitude.
double AngleDifference(double a, double b) { return std::remainder(a - b, 360.0); }

TEST_F(PathLeg, spaces_the_worked_example_evenly_with_linear_altitudes) {
    const FlyPoint3D a = Point(114, 30, 1000), b = Point(114, 30.01, 3000);
    EXPECT_NEAR(0.00017453, CentralAngleOf(a, b), 1e-8);
    const std::vector<FlyPoint3D> path = Build({a, b});
    ASSERT_EQ(278u, path.size());
    for (size_t j = 0; j < path.size(); ++j) {
        // 278 positions make 277 steps, so position j lies at the fraction j / 277: j = 0 gives
        // 1000 and j = 277 gives exactly the end altitude of 3000.
        EXPECT_NEAR(1000 + 2000.0 * static_cast<double>(j) / 277, path[j].Altitude, 1e-9) << j;
        EXPECT_NEAR(114.0, path[j].Longitude, 1e-5);
        EXPECT_EQ(0.0, path[j].Heading) << "due north, no offsets";
    }
    // The two degree constants are single precision and not exact inverses.
    EXPECT_NEAR(a.Latitude, path.front().Latitude, 1e-5);
    EXPECT_NEAR(b.Latitude, path.back().Latitude, 1e-5);
    EXPECT_NEAR(b.Longitude, path.back().Longitude, 1e-5);
    // The error of the degree constants is almost the same at neighbouring positions and cancels
    // in their difference. The step of 0.01 / 277, about 0.0000361 degrees, can therefore be held
    // to 1e-9 where the ends allow only 1e-5.
    for (size_t j = 1; j < path.size(); ++j)
        EXPECT_NEAR(0.01 / 277, path[j].Latitude - path[j - 1].Latitude, 1e-9) << j;
}

// Fewer than two positions (n of 0 or 1): the start point alone, exactly as the route has it.
TEST_F(PathLeg, a_leg_too_short_for_two_positions_holds_its_start_point_unchanged) {
    // The 7 in the reserved field and the nonzero speed tell a copied start point from a computed
    // position, which carries 0 in both.
    const FlyPoint3D a{114, 30, 1000, 12, 33, 7, 0.2};
    for (double positions : {0.0, 1.0}) {
        const FlyPoint3D b = Point(114, 30.001, 1000);
        FlyPoint3D start = a;
        // The count falls as the speed rises, so the start speed is what sets the wanted number of
        // positions for a fixed pair of points.
        start.Speed = SpeedForPositions(a, b, positions);
        const std::vector<FlyPoint3D> path = Build({start, b});
        ASSERT_EQ(1u, path.size()) << positions;
        EXPECT_TRUE(SameRecord(start, path[0])) << "raw heading, reserved and speed kept";
    }
    // Coincident points; at this latitude the cosine sum of the central angle rounds above 1.
    const FlyPoint3D same = Point(114, 5.18);
    // The arc cosine of a value above 1 is NaN, and a NaN count would build nothing, as the next
    // test shows. One position proves that the angle was taken as 0 instead.
    EXPECT_EQ(1u, Build({same, same}).size()) << "coincident points";
}

TEST_F(PathLeg, builds_nothing_when_the_count_is_not_a_positive_32_bit_number) {
    const FlyPoint3D b = Point(115, 31);
    // The count divides by the speed: 0 gives infinity, -0.2 a negative count, NaN stays NaN, and
    // 1e-12 gives about 7e15 positions for these 147 km, far beyond 32 bits. Converting such a
    // double to an integer is undefined in C++, so the range has to be checked before the
    // conversion.
    for (double speed : {0.0, -0.2, 1e-12, std::nan("")}) {
        EXPECT_TRUE(Build({Point(114, 30, 0, 0, 0, speed), b}).empty()) << speed;
        // An empty leg is no error: Start has succeeded inside Build and the motion still counts
        // as flying.
        EXPECT_EQ(Flying, State());
    }
}

// n = 40: the first position past 0.9 is 36 (36/39 = 0.923), so the turn spans 3 steps.
TEST_F(PathLeg, turns_the_heading_towards_the_next_leg_over_the_last_tenth) {
    const FlyPoint3D a = Point(114, 30), b = Point(114, 30.05), c = Point(114.05, 30.05);
    const double d = Course(b, c);  // this leg's course is 0
    // The great circle from b to c starts slightly north of east, so d is about 89.99 and not
    // exactly 90. The expected headings use d itself for that reason.
    ASSERT_NEAR(90, d, 0.1);
    struct Case {
        double positions;
        std::vector<double> lastHeadings;  // the rest are 0
    };
    // With 40 positions, 36 still has heading 0 and 37, 38 and 39 take one, two and three thirds
    // of the turn. With 5 the fractions are 0, 0.25, 0.5, 0.75 and 1, so only the last is past
    // 0.9: there are no steps to spread the turn over, and that position takes it whole. The same
    // holds for 2.
    for (const Case& t :
         {Case{40, {0, d / 3, 2 * d / 3, d}}, Case{5, {0, 0, d}}, Case{2, {0, d}}}) {
        FlyPoint3D start = a;
        start.Speed = SpeedForPositions(a, b, t.positions);
        Build({start, b, c});
        const std::vector<double> headings = Headings();
        ASSERT_EQ(static_cast<size_t>(t.positions), headings.size());
        // Index of the first listed heading: 40 - 4 = 36 for the first case. Positions before it
        // must still have the leg's own course of 0.
        const size_t first = headings.size() - t.lastHeadings.size();
        for (size_t j = 0; j < headings.size(); ++j)
            EXPECT_NEAR(j < first ? 0.0 : t.lastHeadings[j - first], headings[j], 1e-12)
                << "n " << t.positions << ", position " << j;
    }
}

TEST_F(PathLeg, turns_the_short_way_across_north) {
    // This leg heads about 350 degrees, the next about 10: a turn of 20, not -340.
    const FlyPoint3D a = Point(114, 30), b = Point(113.998, 30.01), c = Point(114, 30.02);
    const double az = Course(a, b), az2 = Course(b, c);
    ASSERT_TRUE(az > 345 && az < 355 && az2 > 5 && az2 < 15) << az << " " << az2;
    // The turn taken through north: with courses of 350 and 10 it is 10 + 360 - 350 = 20.
    const double d = az2 + 360 - az;
    Build({a, b, c});
    EXPECT_NEAR(az, Path().front().Heading, 1e-9);
    // The heading runs on past 360, to about 370 here, so that it grows steadily through the turn.
    // Wrapping it to 10 would put a jump in the middle of the sequence.
    EXPECT_NEAR(az + d, Path().back().Heading, 1e-9) << "not wrapped without own values";

    UseOwnValues(500, 15, 0.2);
    Build({a, b, c});
    // The same flight now goes from about -10 to about 10, which passes through 0 without a jump.
    EXPECT_NEAR(az - 360, Path().front().Heading, 1e-9) << "own values: within +-180";
    EXPECT_NEAR(az2, Path().back().Heading, 1e-9);
}

TEST_F(PathLeg, with_own_values_uses_the_motions_altitude_tilt_and_speed) {
    // The points' altitudes, tilts, heading offsets and speed all differ from the own values set
    // below, so a value taken from the route by mistake would show.
    const FlyPoint3D a = Point(10, 45, 100, 1, 200, 0.01), b = Point(9, 45.2, 9000, 50, -100);
    UseOwnValues(500, 22, 0.3);
    const std::vector<FlyPoint3D> path = Build({a, b});
    // The length of the arc is measured at the own altitude of 500, not at the 100 or 9000 of the
    // points, and the own speed replaces the start point's 0.01. The cast below drops the fraction
    // of a position.
    const double n = (kGlobeRadius + 500) * CentralAngleOf(a, b) * 50 / (0.3 * 1000);
    ASSERT_EQ(static_cast<size_t>(n), path.size());
    for (const FlyPoint3D& p : path) {
        EXPECT_EQ(500.0, p.Altitude);
        EXPECT_EQ(22.0, p.Tilt);
        // The leg runs west and a little north, a course of about 286, which wraps to about -74.
        // The offsets 200 and -100 must not be added.
        EXPECT_NEAR(Course(a, b) - 360, p.Heading, 1e-9) << "the course alone, wrapped";
    }
}

TEST_F(PathLeg, flies_a_course_within_a_millionth_of_a_full_turn_as_north) {
    const FlyPoint3D a = Point(114, 30), b = Point(114 - 1e-10, 30.01);
    const double az = Course(a, b);
    // Makes sure the points really give the case: 1e-10 degrees west over 0.01 north is a course
    // about 5e-7 short of 360. The headings below are compared exactly, because it has to become 0
    // and not merely come close.
    ASSERT_TRUE(az < 360 && az > 360 - 1e-6) << az;
    for (const FlyPoint3D& p : Build({a, b})) EXPECT_EQ(0.0, p.Heading);
}

// Antipodal points lie on every great circle through them: the leg follows the start
// point's meridian northwards over the pole.
TEST_F(PathLeg, flies_antipodal_end_points_over_the_north_pole) {
    // The high speed keeps the count near 2000 for half the globe.
    const FlyPoint3D a = Point(10, 0, 0, 0, 0, 500);
    // Exactly opposite in the flight's own degrees, whose factor is single precision.
    const FlyPoint3D b = Point(10 + std::numbers::pi / kDegreeFactor, 0);
    // Equal to the last bit on purpose: with the slightest gap the end points would fix a great
    // circle of their own, and the test would miss its case.
    ASSERT_EQ(std::numbers::pi, CentralAngleOf(a, b));
    const std::vector<FlyPoint3D> path = Build({a, b});
    ASSERT_EQ(static_cast<size_t>(kGlobeRadius * std::numbers::pi * 50 / (500 * 1000)),
              path.size());
    // This is the pole itself only when the count is odd, as it must be for the latitude check of
    // 90 below; with an even count the pole would fall between two positions.
    const size_t middle = (path.size() - 1) / 2;
    const double startLongitude = path.front().Longitude;
    EXPECT_NEAR(a.Longitude, startLongitude, 1e-5);
    for (size_t j = 0; j < path.size(); ++j) {
        ASSERT_TRUE(std::isfinite(path[j].Latitude) && std::isfinite(path[j].Longitude)) << j;
        EXPECT_EQ(0.0, path[j].Heading) << "the course of a northward meridian";
        if (j > 0) {
            const bool rising = j <= middle;
            // Latitude climbs up to the pole and falls after it, so the comparison must be true
            // for the first half and false for the second.
            EXPECT_EQ(rising, path[j].Latitude > path[j - 1].Latitude) << j;
        }
        // Longitude has no meaning at the pole, so the middle position is left out.
        if (j != middle) {
            // The far side's longitude, a half turn on, in the flight's own degrees.
            const double side = j < middle ? 0 : -std::numbers::pi * 180 / kHalfTurn;
            EXPECT_NEAR(0, AngleDifference(startLongitude + side, path[j].Longitude), 1e-9) << j;
        }
    }
    EXPECT_NEAR(90, path[middle].Latitude, 1e-5);
    EXPECT_NEAR(0, path.back().Latitude, 1e-9);
    EXPECT_NEAR(0, AngleDifference(b.Longitude, path.back().Longitude), 1e-5);

    EXPECT_TRUE(SameRecord(path.back(), Build({a, b}).back())) << "the same circle each time";
}

TEST_F(PathLeg, flies_nearly_antipodal_end_points_without_an_undefined_position) {
    for (const FlyPoint3D& b : {Point(190, 0), Point(190, 1e-9), Point(10, -90)}) {
        // The third end point is the south pole, so its leg starts at the north pole; the other
        // two start on the equator.
        const FlyPoint3D a = Point(10, b.Latitude == -90 ? 90 : 0, 0, 0, 0, 500);
        const std::vector<FlyPoint3D> path = Build({a, b});
        ASSERT_GT(path.size(), 1000u);
        for (const FlyPoint3D& p : path)
            ASSERT_TRUE(std::isfinite(p.Latitude) && std::isfinite(p.Longitude) &&
                        std::isfinite(p.Heading));
        // Only the latitude is compared, since one of the legs ends at a pole, where any longitude
        // names the same point.
        EXPECT_NEAR(b.Latitude, path.back().Latitude, 1e-5);
    }
}

// The fast build against the formula evaluated plainly, with its single-precision
// constants, in double precision: positions within 1e-9 degrees, altitudes within 1e-6 m.
TEST_F(PathLeg, agrees_with_the_formula_evaluated_plainly) {
    // next counts only with hasNext, and altitude, tilt and speed only with own; otherwise they
    // are placeholders.
    struct Case {
        const char* name;
        FlyPoint3D a, b;
        bool hasNext;
        FlyPoint3D next;
        bool own;
        double altitude, tilt, speed;
    };
    const Case cases[] = {
        {"worked example",
         Point(114, 30, 1000),
         Point(114, 30.01, 3000),
         false,
         {},
         false,
         0,
         0,
         0},
        {"100 km, offsets, turn", Point(114, 30, 1000, 10, 5, 0.2),
         Point(114.6, 30.7, 3000, 30, -5), true, Point(115.5, 30.9), false, 0, 0, 0},
        {"across the antimeridian", Point(179.5, -10, 0, 0, 0, 0.5), Point(-179.5, -9.5, 800), true,
         Point(-178, -9), false, 0, 0, 0},
        {"near the pole",
         Point(0, 89.5, 0, 5, 0, 1),
         Point(90, 89.6, 0, 15),
         false,
         {},
         false,
         0,
         0,
         0},
        {"a quarter of the globe", Point(-70, -30, 0, 0, 0, 50), Point(30, 50, 10000), true,
         Point(40, 60), false, 0, 0, 0},
        {"own values, westward", Point(10, 45, 100), Point(9, 45.2, 900), true, Point(8, 46), true,
         500, 20, 0.3},
        {"offsets near a half turn", Point(100, 10, 0, 0, 170, 0.2), Point(100.2, 9, 0, 0, -170),
         true, Point(100.5, 8.8), false, 0, 0, 0},
        {"own values near a half turn", Point(100, 10), Point(99.9, 9), true, Point(100, 8), true,
         100, 0, 0.25},
        {"a short leg with a turn", Point(1, 1, 0, 0, 0, 3.5), Point(1.01, 1), true,
         Point(1.02, 1.01), false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new motion for each case, because own values set for one case would otherwise stay on
        // for the cases after it.
        motion = CreateComponent<IFlyMotion>(CLSID_FlyMotion);
        if (c.own) UseOwnValues(c.altitude, c.tilt, c.speed);
        if (c.hasNext)
            Build({c.a, c.b, c.next});
        else
            Build({c.a, c.b});
        // next points into the cases array, which outlives the leg; null stands for a last leg,
        // which has no turn at its end.
        ReferenceLeg leg{c.a,    c.b,    c.hasNext ? &c.next : nullptr, c.own, c.altitude,
                         c.tilt, c.speed};
        const ReferencePath expected = ComputeReferencePath(leg);
        const std::vector<FlyPoint3D> path = Path();
        ASSERT_EQ(expected.positions.size(), path.size());
        // With fewer than two positions the path would be the copied start point, and nothing
        // interpolated would be compared.
        ASSERT_GT(path.size(), 2u);
        for (size_t j = 0; j < path.size(); ++j) {
            const FlyPoint3D& e = expected.positions[j];
            const FlyPoint3D& p = path[j];
            ASSERT_NEAR(e.Latitude, p.Latitude, 1e-9) << j;
            ASSERT_NEAR(0, AngleDifference(e.Longitude, p.Longitude), 1e-9) << j;
            ASSERT_NEAR(e.Altitude, p.Altitude, 1e-6) << j;
            ASSERT_NEAR(e.Tilt, p.Tilt, 1e-9) << j;
            ASSERT_NEAR(0, AngleDifference(e.Heading, p.Heading), 1e-9) << j;
            // The check above accepts headings a full turn apart, such as 370 and 10. This one
            // does not, so a failure here alone means that the value is right but wrapped
            // differently.
            ASSERT_NEAR(e.Heading, p.Heading, 1e-9) << j << ": wrapped differently";
            ASSERT_EQ(0.0, p.Reserved);
            ASSERT_EQ(0.0, p.Speed);
        }
    }
}

}  // namespace
