// The circle segment: round the vertical axis of a centre, clockwise seen from above.
#include "SegmentTestSupport.h"

namespace {

// Centre (20, 10, 0), start 0.1 degrees due north of it: a circle of about 11132 m radius.
ComPtr<ICircleFlySegment> NewCircle() {
    ComPtr<ICircleFlySegment> circle = CreateComponent<ICircleFlySegment>(CLSID_CircleFlySegment);
    EXPECT_TRUE(circle);
    if (circle) {
        // The start lies on the globe, so the radius is its distance from the centre's vertical
        // axis, 6378137 m times sin 0.1 degrees, and not the slightly longer arc. Times 2 pi, that
        // gives the 69944.06 m of kFullTurn.
        circle->SetStartPoint(20, 10.1, 0);
        circle->SetCenter(20, 10, 0);
    }
    return circle;
}

constexpr double kFullTurn = 69944.06;  // metres
constexpr double kSpeed = 100.0;        // km/h
constexpr double kMetresPerSecond = kSpeed / 3.6;

// The curve's length, read as the remaining distance of a step that covers nothing.
double LengthOf(IFlySegment* segment) { return AdvanceTo(segment, 0.0, kSpeed); }

TEST(CircleFlySegment, flies_a_full_turn_unless_given_an_angle) {
    ComPtr<ICircleFlySegment> circle = NewCircle();
    ASSERT_HR(S_OK, circle->Begin(0.0));
    const double length = LengthOf(circle.Get());
    EXPECT_NEAR(kFullTurn, length, 0.01);

    // East and west of the centre the longitude differs by 0.1 / cos 10 degrees = 0.10154, since a
    // degree of longitude is shorter at latitude 10.
    struct Case {
        double fraction;
        Point point;
        double heading;  // the bearing to the centre plus pi/2
    } const cases[] = {
        {0.25, {20.10154, 9.99998, 0}, 2 * kPi},  // east of the centre: bearing west
        {0.5, {20, 9.9, 0}, 2.5 * kPi},           // south: bearing north, 2 pi
        {0.75, {19.89846, 9.99998, 0}, kPi},      // west: bearing east
        {1.0, {20, 10.1, 0}, 1.5 * kPi},          // back at the start: bearing south
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        // Times count from 0 and not from the previous case; at constant speed the steps add up to
        // this fraction of the length.
        const double seconds = c.fraction * length / kMetresPerSecond;
        const double remaining = AdvanceTo(circle.Get(), seconds, kSpeed);
        EXPECT_NEAR(length * (1 - c.fraction), remaining, 1e-6);
        EXPECT_NEAR(c.fraction, ProgressOf(circle.Get()), 1e-12);
        EXPECT_TRUE(PointNear(c.point, CurrentPointOf(circle.Get()), 1e-5, 0.01));
        // The remainder drops whole turns, so 2.5 pi and 0.5 pi count as the same heading.
        EXPECT_NEAR(0.0, std::remainder(c.heading - HeadingOf(circle.Get()), 2 * kPi), 1e-3)
            << "a bearing of 0 reads as 2 pi";
    }
    EXPECT_NEAR(629.50, 0.25 * length / kMetresPerSecond, 0.01) << "the quarter turn's time";
    // One percent too far leaves about -699 m: the circle does not start a second round.
    EXPECT_LT(AdvanceTo(circle.Get(), 1.01 * length / kMetresPerSecond, kSpeed), 0.0)
        << "ended once round";
}

TEST(CircleFlySegment, an_angle_of_90_degrees_ends_just_past_the_point_east_of_the_centre) {
    ComPtr<ICircleFlySegment> circle = NewCircle();
    ASSERT_HR(S_OK, circle->put_Angle(90.0));
    ASSERT_HR(S_OK, circle->Begin(0.0));
    const double length = LengthOf(circle.Get());
    EXPECT_NEAR(17486.02, length, 0.01);

    // One step a metre short of the end and one a metre beyond it enclose the end. The point is
    // then read after the second step, so its tolerance of 1e-4 degrees, about 11 m, has to cover
    // that extra metre.
    EXPECT_GT(AdvanceTo(circle.Get(), (length - 1.0) / kMetresPerSecond, kSpeed), 0.0);
    EXPECT_LT(AdvanceTo(circle.Get(), (length + 1.0) / kMetresPerSecond, kSpeed), 0.0);
    EXPECT_TRUE(PointNear({20.10154, 9.99998, 0}, CurrentPointOf(circle.Get()), 1e-4, 0.01));
}

TEST(CircleFlySegment, a_negative_angle_ends_at_the_first_step) {
    ComPtr<ICircleFlySegment> circle = NewCircle();
    // The angle is accepted here and by Begin; only the negative distance of the first step shows
    // that the flight is over.
    ASSERT_HR(S_OK, circle->put_Angle(-90.0));
    ASSERT_HR(S_OK, circle->Begin(0.0));
    EXPECT_LT(AdvanceTo(circle.Get(), 1.0, kSpeed), 0.0);
}

TEST(CircleFlySegment, keeps_the_start_altitude_and_takes_its_points_at_Begin_only) {
    ComPtr<ICircleFlySegment> circle = CreateComponent<ICircleFlySegment>(CLSID_CircleFlySegment);
    ASSERT_TRUE(circle);
    circle->SetStartPoint(20.02, 10.05, 3000);
    // The centre's altitude differs from the start's, so a constant 3000 can only come from the
    // start point.
    circle->SetCenter(20, 10, 1000);
    circle->Begin(0.0);
    const double length = LengthOf(circle.Get());
    EXPECT_TRUE(PointNear({20.02, 10.05, 3000}, CurrentPointOf(circle.Get()), 1e-5, 0.01));

    // Neither change may touch the flight under way; both take effect at the next Begin.
    circle->SetCenter(40, 40, 0);
    circle->put_Angle(10.0);
    for (double fraction : {0.2, 0.45, 0.8}) {
        AdvanceTo(circle.Get(), fraction * length / kMetresPerSecond, kSpeed);
        EXPECT_NEAR(3000.0, CurrentPointOf(circle.Get()).alt, 0.01) << fraction;
        EXPECT_NEAR(fraction, ProgressOf(circle.Get()), 1e-12) << "on the first circle";
    }
    circle->Begin(0.0);
    EXPECT_GT(std::fabs(LengthOf(circle.Get()) - length), 1.0) << "the new centre and angle";
}

// A centre antipodal to the start puts the start on the centre's axis, as a centre at the
// start does: no circle, so the segment is left at its first step, its progress 0 and its
// point the start, rather than a progress in the billions from a radius of rounding.
TEST(CircleFlySegment, a_start_on_the_centres_axis_is_left_at_the_first_step) {
    const Point centres[] = {{20, 10.1, 0}, {-160, -10.1, 0}};
    for (const Point& centre : centres) {
        SCOPED_TRACE(centre.lon);
        ComPtr<ICircleFlySegment> circle = NewCircle();
        circle->SetCenter(centre.lon, centre.lat, centre.alt);
        ASSERT_HR(S_OK, circle->Begin(0.0));
        const double remaining = AdvanceTo(circle.Get(), 2.0, kSpeed);
        EXPECT_NEAR(-2.0 * kMetresPerSecond, remaining, 1e-9) << "the distance covered, passed";
        EXPECT_EQ(0.0, ProgressOf(circle.Get()));
        EXPECT_TRUE(PointNear({20, 10.1, 0}, CurrentPointOf(circle.Get()), 1e-12, 1e-9));
    }
}

TEST(CircleFlySegment, centre_reads_back_what_was_stored) {
    ComPtr<ICircleFlySegment> circle = CreateComponent<ICircleFlySegment>(CLSID_CircleFlySegment);
    ASSERT_TRUE(circle);
    // Starts at 1 so that the zeros of an unset centre must have been written; the zero tolerances
    // below ask for exact values.
    Point p{1, 1, 1};
    EXPECT_HR(S_OK, circle->GetCenter(&p.lon, &p.lat, &p.alt));
    EXPECT_TRUE(PointNear({0, 0, 0}, p, 0, 0));
    EXPECT_HR(S_OK, circle->SetCenter(-70.5, -33.25, 520));
    EXPECT_HR(S_OK, circle->GetCenter(&p.lon, &p.lat, &p.alt));
    EXPECT_TRUE(PointNear({-70.5, -33.25, 520}, p, 0, 0));
    EXPECT_HR(E_POINTER, circle->GetCenter(&p.lon, nullptr, &p.alt));
}

}  // namespace
