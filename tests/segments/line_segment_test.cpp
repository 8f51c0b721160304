// The line segment: flying the great-circle arc between its points at a speed.
#include "SegmentTestSupport.h"

namespace {

constexpr double kT0 = 40000.5;  // an automation date: 6 July 2009, noon

// The expected state after a step, counted from the start of the line and not from the step
// before. Progress is a fraction of the length: beyond the end it passes 1 and remaining turns
// negative.
struct StepCase {
    double seconds;  // after the start time
    double progress;
    double lon;  // on the equator
    double remaining;
};

// Begins `line` at kT0 and checks each step, in order, as the controller would make them.
void ExpectSteps(ILineFlySegment* line, double speed, const StepCase* begin, const StepCase* end) {
    // Steps are timed from the start time. Left at its default of 0, the first step would span
    // about 40000 days of flight.
    ASSERT_HR(S_OK, line->put_StartTime(TimeAt(0.0, kT0)));
    ASSERT_HR(S_OK, line->Begin(0.0));
    for (const StepCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->seconds);
        double remaining = kNaN;
        ASSERT_HR(S_OK, line->Advance(TimeAt(c->seconds, kT0), speed, &remaining));
        EXPECT_NEAR(c->remaining, remaining, 1e-3);
        EXPECT_NEAR(c->progress, ProgressOf(line), 1e-8);  // dates near 40000 resolve ~1 us
        EXPECT_TRUE(PointNear({c->lon, 0.0, 1000.0}, CurrentPointOf(line), 1e-9, 1e-6));
    }
}

TEST(LineFlySegment, a_10_km_line_at_360_km_h_ends_after_100_seconds) {
    // About 0.0898 degrees. The length is measured on the globe's surface although the line flies
    // at 1000 m: an arc at that height would be about 1.57 m longer, far outside the tolerance on
    // remaining.
    const double end = 10000.0 / kMetresPerDegree;
    ComPtr<ILineFlySegment> line = NewLine({0, 0, 1000}, {end, 0, 1000});
    // 360 km/h is 100 m/s, so 110 s cover 11000 m. The step past the end is not clamped: the point
    // goes on along the equator, 1000 m too far.
    const StepCase steps[] = {
        {0.0, 0.0, 0.0, 10000.0},
        {50.0, 0.5, end / 2, 5000.0},
        {100.0, 1.0, end, 0.0},
        {110.0, 1.1, 1.1 * end, -1000.0},
    };
    ExpectSteps(line.Get(), 360.0, std::begin(steps), std::end(steps));
}

TEST(LineFlySegment, at_1000_km_h_along_the_equator_it_passes_its_end_after_about_400_seconds) {
    // The line is one degree long, so the fraction flown and the longitude reached are the same
    // number.
    const auto caseAt = [](double seconds) {
        const double metres = 1000.0 / 3.6 * seconds;
        return StepCase{seconds, metres / kMetresPerDegree, metres / kMetresPerDegree,
                        kMetresPerDegree - metres};
    };
    ComPtr<ILineFlySegment> line = NewLine({0, 0, 1000}, {1, 0, 1000});
    // At 277.78 m/s the end comes after about 400.75 s: 400 s stop 208 m short of it, 420 s lead
    // 5347 m past it.
    const StepCase steps[] = {caseAt(60.0), caseAt(400.0), caseAt(420.0)};
    ExpectSteps(line.Get(), 1000.0, std::begin(steps), std::end(steps));
    // Fixed figures check caseAt itself, whose formula supplies the expectations above: 60 s cover
    // 16666.67 m of 111319.49 m.
    EXPECT_NEAR(0.149719, steps[0].progress, 1e-6);
    EXPECT_NEAR(94652.82, steps[0].remaining, 0.01);
    EXPECT_GT(steps[1].remaining, 0.0);
    EXPECT_LT(steps[2].remaining, 0.0) << "beyond (1, 0, 1000), on the equator";
}

TEST(LineFlySegment, heading_is_the_bearing_to_the_end_plus_a_quarter_turn_in_radians) {
    struct Case {
        Point end;
        double heading;
    } const cases[] = {
        {{1, 0, 0}, kPi},         // east
        {{0, 1, 0}, 2.5 * kPi},   // north: the bearing is 2 pi, not 0
        {{0, -1, 0}, 1.5 * kPi},  // south
        {{-1, 0, 0}, 2.0 * kPi},  // west
    };
    // East is a bearing of pi/2 and so reads pi. The sum is not wrapped at a full turn, which is
    // why north reads 2.5 pi.
    for (const Case& c : cases) {
        ComPtr<ILineFlySegment> line = NewLine({0, 0, 0}, c.end);
        line->Begin(0.0);
        AdvanceTo(line.Get(), 1.0, 100.0);
        const double first = HeadingOf(line.Get());
        EXPECT_NEAR(c.heading, first, 1e-12) << c.end.lon << ", " << c.end.lat;
        AdvanceTo(line.Get(), 20.0, 100.0);
        EXPECT_EQ(first, HeadingOf(line.Get())) << "the same at every step";
    }
}

TEST(LineFlySegment, a_step_without_time_or_speed_stays_and_an_earlier_time_goes_back) {
    ComPtr<ILineFlySegment> line = NewLine({0, 0, 0}, {1, 0, 0});
    line->Begin(0.0);
    AdvanceTo(line.Get(), 60.0, 1000.0);
    const double progress = ProgressOf(line.Get());
    const Point here = CurrentPointOf(line.Get());

    EXPECT_NEAR(kMetresPerDegree * (1 - progress), AdvanceTo(line.Get(), 60.0, 1000.0), 1e-6);
    EXPECT_EQ(progress, ProgressOf(line.Get())) << "same time";
    EXPECT_TRUE(PointNear(here, CurrentPointOf(line.Get()), 1e-12, 1e-6));

    EXPECT_NEAR(kMetresPerDegree * (1 - progress), AdvanceTo(line.Get(), 90.0, 0.0), 1e-6);
    EXPECT_EQ(progress, ProgressOf(line.Get())) << "speed 0";

    // The step at speed 0 moved the clock to 90 s but not the segment, so this one spans -30 s:
    // 8333 m back, from progress 0.1497 to 0.0749. Had the clock stayed at 60 s, nothing would
    // move here.
    AdvanceTo(line.Get(), 60.0, 1000.0);
    EXPECT_NEAR(progress - 1000.0 / 3.6 * 30.0 / kMetresPerDegree, ProgressOf(line.Get()), 1e-12)
        << "30 seconds back, at the speed of the step";
}

TEST(LineFlySegment, begun_past_its_length_it_reports_a_negative_distance_at_once) {
    ComPtr<ILineFlySegment> line = NewLine({0, 0, 0}, {1, 0, 0});
    // Begin takes the distance already covered, in metres, and sets the progress from it before a
    // step is made.
    line->Begin(kMetresPerDegree + 250.0);
    EXPECT_NEAR(1.0 + 250.0 / kMetresPerDegree, ProgressOf(line.Get()), 1e-12);
    EXPECT_NEAR(-250.0, AdvanceTo(line.Get(), 0.0, 100.0), 1e-6);
}

TEST(LineFlySegment, takes_its_points_at_Begin_only) {
    ComPtr<ILineFlySegment> line = NewLine({0, 0, 0}, {1, 0, 0});
    line->Begin(0.0);
    line->SetEndPoint(0, 1, 0);
    AdvanceTo(line.Get(), 36.0, 1000.0);
    EXPECT_TRUE(
        PointNear({10000.0 / kMetresPerDegree, 0, 0}, CurrentPointOf(line.Get()), 1e-9, 1e-6))
        << "still due east";

    // SetStartPoint overwrites the current point at once but leaves the curve alone. The next step
    // computes the point from that curve again, which brings the latitude back to 0.
    line->SetStartPoint(5, 5, 5);
    EXPECT_TRUE(PointNear({5, 5, 5}, CurrentPointOf(line.Get()), 0, 0)) << "until the next step";
    AdvanceTo(line.Get(), 72.0, 1000.0);
    EXPECT_NEAR(0.0, CurrentPointOf(line.Get()).lat, 1e-12);

    line->Begin(0.0);
    AdvanceTo(line.Get(), 108.0, 1000.0);
    const Point p = CurrentPointOf(line.Get());
    EXPECT_LT(p.lon, 5.0);
    EXPECT_LT(p.lat, 5.0) << "from (5, 5, 5) towards (0, 1, 0)";
}

TEST(LineFlySegment, user_value_and_world_radius_are_only_stored) {
    ComPtr<ILineFlySegment> line = NewLine({0, 0, 0}, {1, 0, 0});
    // Were this radius used, the degree would be about 17.45 m long.
    line->put_WorldRadius(1000.0);
    line->put_UserValue(-3.0);
    line->Begin(0.0);
    EXPECT_NEAR(kMetresPerDegree, AdvanceTo(line.Get(), 0.0, 100.0), 1e-6)
        << "the line keeps the globe's radius";
    // 36 s at 100 km/h are 1000 m, so the user value of -3 neither scales nor reverses the flight.
    EXPECT_NEAR(kMetresPerDegree - 1000.0, AdvanceTo(line.Get(), 36.0, 100.0), 1e-6);
}

TEST(LineFlySegment, end_point_reads_back_what_was_stored) {
    ComPtr<ILineFlySegment> line = CreateComponent<ILineFlySegment>(CLSID_LineFlySegment);
    ASSERT_TRUE(line);
    Point p{1, 1, 1};
    EXPECT_HR(S_OK, line->GetEndPoint(&p.lon, &p.lat, &p.alt));
    EXPECT_TRUE(PointNear({0, 0, 0}, p, 0, 0));
    EXPECT_HR(S_OK, line->SetEndPoint(-12.5, 48.25, 3000));
    EXPECT_HR(S_OK, line->GetEndPoint(&p.lon, &p.lat, &p.alt));
    EXPECT_TRUE(PointNear({-12.5, 48.25, 3000}, p, 0, 0));
    EXPECT_HR(E_POINTER, line->GetEndPoint(nullptr, &p.lat, &p.alt));
}

}  // namespace
