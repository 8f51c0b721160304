// The position manager: which camera call places the camera, how heading and tilt are
// steered, the angle folding and the segment index of a position.
#include "control/FlyPosMgr.h"

#include "support/ManualClockScope.h"
#include "support/ScriptedCamera.h"

#include "platform/ManualClock.h"
#include "platform/Timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

// Only the point is set; the sample keeps its default time, which no test here looks at.
FlySample SampleAt(double longitude, double latitude, double altitude = 500.0) {
    FlySample sample;
    sample.point.Set(longitude, latitude, altitude);
    return sample;
}

// Longitude and latitude are compared as raw degrees, and a gap above 1 in either one means
// FlyToPosition. -179.5 and 179.5 are 1 degree apart on the globe but 359 apart as numbers, so
// they count as far. The altitudes, 9000 against 500, play no part in the choice.
TEST(CFlyPosMgr, places_the_camera_near_with_set_position_and_far_with_fly_to_position) {
    struct Case {
        double cameraLongitude, cameraLatitude, longitude, latitude;
        const char* expected;
    };
    const Case cases[] = {
        {10.0, 0.0, 11.0, 0.0, "SetPosition"},  // exactly 1 degree
        {10.0, 0.0, 11.0000001, 0.0, "FlyToPosition"},
        {10.0, 80.0, 10.0, 78.5, "FlyToPosition"},
        {-179.5, 0.0, 179.5, 0.0, "FlyToPosition"},  // no wrap across the antimeridian
    };
    const AttitudeTargets targets;
    for (const Case& c : cases) {
        ScriptedCamera camera;
        camera.ReportPosition(c.cameraLongitude, c.cameraLatitude, 9000.0);
        CFlyPosMgr manager;
        manager.Apply(SampleAt(c.longitude, c.latitude), &camera, &targets, 2.0);
        const std::vector<ScriptedCall> expected = {{"GetPosition", {}},
                                                    {c.expected, {c.longitude, c.latitude, 500.0}}};
        EXPECT_EQ(expected, camera.TakeCalls()) << c.longitude << ", " << c.latitude;
    }
}

TEST(CFlyPosMgr, writes_nothing_without_targets) {
    ScriptedCamera camera;
    CFlyPosMgr manager;
    manager.Apply(SampleAt(1.0, 1.0), &camera, nullptr, 2.0);
    EXPECT_TRUE(camera.TakeCalls().empty());
    EXPECT_EQ(1.0, manager.GetCurrentSample().point.x) << "the sample is current all the same";
}

// The difference is target minus camera heading, folded to find the shorter way round, and the
// step is at most 2 degrees. From 179 to -179 the raw -358 folds to 2, so the turn is positive;
// from 0 to 90 with an offset of -100 the target is -10 and the turn is -2.
TEST(CFlyPosMgr, turns_the_heading_towards_the_segment_heading_plus_the_offset) {
    struct Case {
        double camera, segmentDegrees, offset, step;
    };
    // In the second case the magnitude comes from the unfolded 358.5.
    const Case cases[] = {
        {179.0, -179.0, 0.0, 2.0}, {179.0, -179.5, 0.0, 2.0}, {10.0, 10.0, 0.5, 0.5},
        {10.0, 0.0, 10.0, 0.0},    {170.0, -170.0, 0.0, 2.0}, {0.0, 90.0, -100.0, -2.0},
    };
    for (const Case& c : cases) {
        ScriptedCamera camera;
        camera.ReportHeading(c.camera);
        CFlyPosMgr manager;
        // The segment heading goes in as radians, while the offset and the camera's heading are in
        // degrees.
        manager.SetHeading(c.segmentDegrees * 3.141592653589793 / 180.0);
        AttitudeTargets targets;
        targets.steerHeading = true;
        targets.headingOffset = c.offset;
        manager.Apply(SampleAt(0.0, 0.0), &camera, &targets, 2.0);
        const std::vector<ScriptedCall> calls = camera.TakeCalls();
        // GetPosition and the placement come first, and Turn is called even when the step is 0.
        ASSERT_EQ(4u, calls.size());
        EXPECT_EQ("get_Heading", calls[2].method);
        ASSERT_EQ("Turn", calls[3].method);
        EXPECT_EQ(0.0, calls[3].args[0]);
        EXPECT_EQ(0.0, calls[3].args[1]);
        EXPECT_NEAR(c.step, calls[3].args[2], 1e-9) << c.camera << " to " << c.segmentDegrees;
    }
}

TEST(CFlyPosMgr, steers_the_tilt_from_30_to_45_in_eight_ticks) {
    ScriptedCamera camera;
    // The tilt is reported once, so each tick must start from what the tick before wrote. Seven
    // steps of 2 reach 44, the eighth is cut to the remaining 1, and the ninth writes 45 again.
    camera.ReportTilt(30.0);
    CFlyPosMgr manager;
    AttitudeTargets targets;
    targets.steerTilt = true;
    targets.tilt = 45.0;
    std::vector<double> tilts;
    for (int tick = 0; tick < 9; ++tick) {
        manager.Apply(SampleAt(0.0, 0.0), &camera, &targets, 2.0);
        for (const ScriptedCall& call : camera.TakeCalls())
            if (call.method == "put_Tilt") tilts.push_back(call.args[0]);
    }
    EXPECT_EQ((std::vector<double>{32, 34, 36, 38, 40, 42, 44, 45, 45}), tilts);
}

// At most one turn of 360 is added or taken, so 600 comes out as 240, still outside the range.
TEST(CFlyPosMgr, folds_angles_once_and_steps_the_short_way) {
    const std::pair<double, double> folds[] = {
        {180.0, 180.0}, {-180.0, -180.0}, {181.0, -179.0}, {600.0, 240.0}, {-190.0, 170.0}};
    for (auto [in, out] : folds) {
        double angle = in;
        CFlyPosMgr::WrapDegrees(angle);
        EXPECT_EQ(out, angle) << in;
    }
    EXPECT_EQ(2.0, CFlyPosMgr::StepToward(170.0, -170.0, 2.0));
    EXPECT_EQ(0.0, CFlyPosMgr::StepToward(25.0, 25.0, 2.0));
}

// Truncation would turn -0.5 into segment 0, hence the floor. Values beyond a LONG cannot simply
// be cast, as the result would be undefined: 1e300 is held at INT32_MAX, while -1e300 and NaN give
// -1.
TEST(CFlyPosMgr, segment_index_is_the_floor_of_the_position_and_names_no_segment_when_wild) {
    const std::pair<double, LONG> cases[] = {{2.999, 2},         {-0.5, -1},         {0.0, 0},
                                             {std::nan(""), -1}, {1e300, INT32_MAX}, {-1e300, -1}};
    CFlyPosMgr manager;
    for (auto [position, index] : cases) {
        manager.SetPlayPosition(position);
        EXPECT_EQ(index, manager.SegmentIndex()) << position;
    }
}

TEST(CFlyPosMgr, reset_reads_the_calendar_to_the_second_and_restarting_keeps_the_position) {
    ManualClockScope clock(0);
    ManualClockAdvance(1500);
    CFlyPosMgr manager;
    manager.SetPlayPosition(3.5);
    manager.RestartClock();
    EXPECT_EQ(3.5, manager.GetPlayPosition());
    const DATE start = manager.GetStartTime().m_dt;
    // The clock stands at 1.5 s, but the start time drops the half second. Dates count in days, so
    // that half would show as 5.8e-6, far above the tolerance.
    EXPECT_NEAR(46023.0 + 1.0 / 86400.0, start, 1e-9) << "2026-01-01 00:00:01";
    EXPECT_EQ(start, manager.GetLastTime().m_dt);
    manager.Reset();
    EXPECT_EQ(0.0, manager.GetPlayPosition());
}

}  // namespace
