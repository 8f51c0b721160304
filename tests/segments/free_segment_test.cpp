// The free segment: steered by the camera's heading, climbing with its tilt.
#include "SegmentTestSupport.h"

namespace {

constexpr double kSpeed = 100.0;  // km/h
constexpr double kMetresPerSecond = kSpeed / 3.6;

ComPtr<IFreeFlySegment> NewFree(Point start) {
    ComPtr<IFreeFlySegment> free = CreateComponent<IFreeFlySegment>(CLSID_FreeFlySegment);
    EXPECT_TRUE(free);
    if (free) {
        free->SetStartPoint(start.lon, start.lat, start.alt);
        free->put_StartTime(TimeAt(0.0));
    }
    return free;
}

// Flies the current plan from time `from` (seconds) to its end and returns that end, the
// plan's target: the remaining distance is then 0.
Point PlannedTarget(IFlySegment* segment, double from = 0.0) {
    const double length = AdvanceTo(segment, from, kSpeed);
    EXPECT_GT(length, 0.0);
    EXPECT_NEAR(0.0, AdvanceTo(segment, from + length / kMetresPerSecond, kSpeed), 1e-6);
    return CurrentPointOf(segment);
}

TEST(FreeFlySegment, a_turn_plans_a_short_line_from_the_last_point_towards_heading_plus_90) {
    struct Case {
        double heading;
        Point target;
    } const cases[] = {
        {0.0, {20.3, 9.999866, 0}},     // due east
        {45.0, {20.3, 9.704158, 0}},    // south-east
        {180.0, {19.7, 9.999866, 0}},   // due west
        {-45.0, {20.3, 10.295036, 0}},  // north-east
        {90.0, {20, 13, 0}},            // due north, three degrees
        {89.2, {20, 13, 0}},           {90.9, {20, 13, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        ComPtr<IFreeFlySegment> free = NewFree({20, 10, 0});
        free->Begin(0.0);
        ASSERT_HR(S_OK, free->put_Heading(c.heading));
        EXPECT_EQ(0.0, ProgressOf(free.Get()));
        EXPECT_TRUE(PointNear(c.target, PlannedTarget(free.Get()), 1e-6, 1e-6));
        EXPECT_EQ(c.heading, HeadingOf(free.Get())) << "steps leave the heading as steered";
    }
}

TEST(FreeFlySegment, Begin_plans_three_degrees_east_from_the_start_point) {
    ComPtr<IFreeFlySegment> free = NewFree({20, 10, 0});
    free->put_Heading(45.0);
    free->Begin(0.0);
    EXPECT_TRUE(PointNear({23, 12.9108, 0}, PlannedTarget(free.Get()), 1e-4, 1e-6));
}

TEST(FreeFlySegment, a_turn_right_after_Begin_plans_from_the_start_point) {
    ComPtr<IFreeFlySegment> free = NewFree({20, 10, 0});
    free->Begin(0.0);
    free->put_Heading(0.0);
    const Point first = PlannedTarget(free.Get());
    EXPECT_TRUE(PointNear({20.3, 9.999866, 0}, first, 1e-6, 1e-6));

    // Begun again elsewhere, the turn starts there, not where the last plan ended.
    free->SetStartPoint(-60, -20, 0);
    free->put_StartTime(TimeAt(0.0));
    free->Begin(0.0);
    free->put_Heading(180.0);
    const Point second = PlannedTarget(free.Get());
    EXPECT_NEAR(-60.3, second.lon, 1e-6);
    EXPECT_NEAR(-20.0, second.lat, 0.01);
}

TEST(FreeFlySegment, a_repeated_heading_changes_nothing_not_even_the_progress) {
    ComPtr<IFreeFlySegment> free = NewFree({20, 10, 0});
    free->Begin(0.0);
    free->put_Heading(45.0);
    AdvanceTo(free.Get(), 60.0, kSpeed);
    const double progress = ProgressOf(free.Get());
    ASSERT_GT(progress, 0.0);

    free->put_Heading(45.0);
    EXPECT_EQ(progress, ProgressOf(free.Get()));
    free->put_Heading(45.0 + 5e-9);
    EXPECT_EQ(progress, ProgressOf(free.Get())) << "closer than 1e-8 counts as the same";
    EXPECT_EQ(45.0 + 5e-9, HeadingOf(free.Get()));
    free->put_Heading(45.0 + 2e-8);
    EXPECT_EQ(0.0, ProgressOf(free.Get())) << "a new plan";
}

TEST(FreeFlySegment, climbs_with_the_tilt_at_most_the_distance_flown) {
    ComPtr<IFreeFlySegment> free = NewFree({20, 10, 0});
    free->Begin(0.0);
    free->put_Heading(0.0);  // a level line: both ends at altitude 0
    const double step = 100.0 / kMetresPerSecond;
    struct Case {
        double tilt;
        double altitude;  // after the next 100 m
    } const cases[] = {
        {120.0, 57.735},   // tan 30 degrees of climb per metre
        {0.0, 115.470},    // a tilt of 0 keeps the slope
        {150.0, 215.470},  // tan 60 is above 1: capped at the 100 m flown
        {90.0, 215.470},   // level
        {60.0, 157.735},   // descending
    };
    double seconds = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tilt);
        ASSERT_HR(S_OK, free->put_Tilt(c.tilt));
        seconds += step;
        AdvanceTo(free.Get(), seconds, kSpeed);
        EXPECT_NEAR(c.altitude, CurrentPointOf(free.Get()).alt, 1e-3);
    }
    // A new plan and a new Begin keep the height gained.
    free->put_Heading(10.0);
    AdvanceTo(free.Get(), seconds, kSpeed);
    EXPECT_NEAR(157.735, CurrentPointOf(free.Get()).alt, 1e-3);
    free->Begin(0.0);
    AdvanceTo(free.Get(), seconds + step, kSpeed);
    EXPECT_GT(CurrentPointOf(free.Get()).alt, 157.735 - 100.0) << "the climb stays";
}

TEST(FreeFlySegment, each_plan_runs_down_to_altitude_0_at_its_end_under_the_climb) {
    ComPtr<IFreeFlySegment> free = NewFree({20, 10, 1000});
    free->Begin(0.0);
    free->put_Heading(0.0);
    const double length = AdvanceTo(free.Get(), 0.0, kSpeed);
    AdvanceTo(free.Get(), length / 2 / kMetresPerSecond, kSpeed);
    EXPECT_NEAR(500.0, CurrentPointOf(free.Get()).alt, 1.0);
    AdvanceTo(free.Get(), length / kMetresPerSecond, kSpeed);
    EXPECT_NEAR(0.0, CurrentPointOf(free.Get()).alt, 1e-6);
}

}  // namespace
