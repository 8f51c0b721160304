/*
 * Drives the simulated viewer's camera through IHostCamera, as a client would, and checks the view
 * that results. Each test builds its own CSimViewer with a chosen flight length and start view,
 * sends camera calls, and moves time on only by running frames. Results are read back through the
 * interface getters or straight from View(), and the call log shows what was recorded. The later
 * tests cover error codes, interface queries, and who holds references on the motion and on the
 * camera.
 */
#include "support/ComTestSupport.h"
#include "viewer/FakeMotion.h"
#include "viewer/SimViewer.h"

#include <cmath>
#include <limits>

namespace {

// The view as a client reads it through the camera interface.
CameraView Reported(IHostCamera* camera) {
    CameraView view;
    // GetPosition accepts a null altitude pointer, though not a null longitude or latitude.
    // Altitude comes from its own getter below, so that getter is exercised too.
    EXPECT_HR(S_OK, camera->GetPosition(&view.longitude, &view.latitude, nullptr));
    EXPECT_HR(S_OK, camera->get_Altitude(&view.altitude));
    EXPECT_HR(S_OK, camera->get_Tilt(&view.tilt));
    EXPECT_HR(S_OK, camera->get_Heading(&view.heading));
    return view;
}

// A flight takes flyFrames frames to arrive. The default start has a different value in each
// field, so a mixed-up field shows in the comparison.
SimViewerOptions Flying(UINT flyFrames, CameraView start = {10.0, 20.0, 5000.0, 30.0, 40.0}) {
    SimViewerOptions options;
    options.flyFrames = flyFrames;
    options.initialView = start;
    options.windowTitle.reset();
    return options;
}

// Compares the plain numbers without folding angles, so -180 and 180, or headings 0 and 360, count
// as different. Altitudes run into the thousands and get a wider tolerance than the angles.
void ExpectNear(const CameraView& expected, const CameraView& actual) {
    constexpr double kTolerance = 1e-9;
    EXPECT_NEAR(expected.longitude, actual.longitude, kTolerance);
    EXPECT_NEAR(expected.latitude, actual.latitude, kTolerance);
    EXPECT_NEAR(expected.altitude, actual.altitude, 1e-6);
    EXPECT_NEAR(expected.tilt, actual.tilt, kTolerance);
    EXPECT_NEAR(expected.heading, actual.heading, kTolerance);
}

// Arrival is compared with ==, so the last frame has to yield the caller's own numbers and not a
// rounded sum of steps. The longitude shows why: from 10 the short way to 190.123456789 runs
// downwards to about -169.88, yet the camera must report 190.123456789.
TEST(SimCamera, FlyTo_reports_the_requested_view_exactly_after_the_configured_frames) {
    // Values that no interpolation reproduces by accident, and an unfolded longitude.
    const CameraView target{190.123456789, -33.3, 1234.5678, 61.7, 359.99};
    for (UINT frames : {0u, 1u, 7u}) {
        SCOPED_TRACE(frames);
        CSimViewer viewer(Flying(frames));
        ASSERT_HR(S_OK, viewer.Camera()->FlyTo(target.longitude, target.latitude, target.altitude,
                                               target.tilt, target.heading));
        // Covers the frames before arrival: six of them for a flight of 7, none for flights of 0
        // or 1.
        for (UINT frame = 1; frame < frames; ++frame) {
            viewer.RunFrame();
            EXPECT_TRUE(viewer.IsMoving()) << "frame " << frame;
            EXPECT_NE(target, Reported(viewer.Camera())) << "frame " << frame;
        }
        // With zero frames the camera must already be at the target when FlyTo returns, so no
        // frame is run before the check.
        if (frames > 0) viewer.RunFrame();
        EXPECT_FALSE(viewer.IsMoving());
        EXPECT_EQ(target, Reported(viewer.Camera()));
        viewer.RunFrames(3);
        EXPECT_EQ(target, Reported(viewer.Camera())) << "the camera stays where it arrived";
    }
}

// Longitude 170 to -170 is 20 degrees eastwards, so four frames add 5 each. The halfway value 180
// is expected as -180, which fixes the side of the seam that longitudes fold to. Heading goes from
// 350 up through 0 to 10 in the same way, while altitude gains 500 and tilt 10 a frame.
TEST(SimCamera, FlyTo_moves_linearly_and_the_short_way_across_the_antimeridian) {
    CSimViewer viewer(Flying(4, {170.0, 10.0, 1000.0, 20.0, 350.0}));
    viewer.Camera()->FlyTo(-170.0, 30.0, 3000.0, 60.0, 10.0);
    const CameraView expected[] = {
        {175.0, 15.0, 1500.0, 30.0, 355.0},
        {-180.0, 20.0, 2000.0, 40.0, 0.0},
        {-175.0, 25.0, 2500.0, 50.0, 5.0},
        {-170.0, 30.0, 3000.0, 60.0, 10.0},
    };
    for (const CameraView& view : expected) {
        viewer.RunFrame();
        ExpectNear(view, viewer.View());
    }
}

// The second flight gets its full two frames from longitude 5: 5 to 0, then 0 to -5. Starting from
// the old origin would give -2.5 after its first frame, and keeping the old frame count would land
// on -5 one frame early.
TEST(SimCamera, a_new_FlyTo_starts_again_from_where_the_camera_is) {
    CSimViewer viewer(Flying(2, {0.0, 0.0, 0.0, 0.0, 0.0}));
    viewer.Camera()->FlyTo(10.0, 0.0, 0.0, 0.0, 0.0);
    viewer.RunFrame();  // halfway: longitude 5
    viewer.Camera()->FlyTo(-5.0, 0.0, 0.0, 0.0, 0.0);
    viewer.RunFrame();
    EXPECT_DOUBLE_EQ(0.0, viewer.View().longitude);
    viewer.RunFrame();
    EXPECT_EQ(-5.0, viewer.View().longitude);
}

// One frame of the ten moves tilt from 30 to 32 and heading from 40 to 41, a tenth of the way to
// 50. SetPosition then replaces only the position, and the flight's remaining tilt and heading
// changes are dropped with it.
TEST(SimCamera, SetPosition_places_the_camera_at_once_and_ends_a_flight) {
    CSimViewer viewer(Flying(10));
    IHostCamera* camera = viewer.Camera();
    camera->FlyTo(50.0, 50.0, 50.0, 50.0, 50.0);
    viewer.RunFrame();
    ASSERT_HR(S_OK, camera->SetPosition(-12.5, 45.25, 800.0));
    EXPECT_FALSE(viewer.IsMoving());
    // Twice the length of the flight, so one that was still running would have carried the camera
    // off to 50 by now.
    viewer.RunFrames(20);
    const CameraView view = viewer.View();
    EXPECT_EQ(-12.5, view.longitude);
    EXPECT_EQ(45.25, view.latitude);
    EXPECT_EQ(800.0, view.altitude);
    // Tilt and heading stay where the one frame of flight left them.
    EXPECT_DOUBLE_EQ(32.0, view.tilt);
    EXPECT_DOUBLE_EQ(41.0, view.heading);
}

// A third of the way from 10, 20, 5000 to 13, 23, 8000 is 11, 21, 6000. Tilt and heading keep the
// start values 30 and 40 throughout.
TEST(SimCamera, FlyToPosition_flies_like_FlyTo_and_keeps_tilt_and_heading) {
    CSimViewer viewer(Flying(3));
    ASSERT_HR(S_OK, viewer.Camera()->FlyToPosition(13.0, 23.0, 8000.0));
    viewer.RunFrame();
    ExpectNear({11.0, 21.0, 6000.0, 30.0, 40.0}, viewer.View());
    viewer.RunFrames(2);
    EXPECT_EQ((CameraView{13.0, 23.0, 8000.0, 30.0, 40.0}), Reported(viewer.Camera()));
}

// After one frame of four, tilt is 20 and heading has gone from 350 to 0. put_Tilt replaces both
// the current tilt and the flight's target of 50, so 45 remains at the end. Turn shifts the
// current heading to 20 and the target from 30 to 50. The longitude still reaches 4, so neither
// call ends the flight.
TEST(SimCamera, put_Tilt_and_Turn_hold_for_the_rest_of_a_flight) {
    CSimViewer viewer(Flying(4, {0.0, 0.0, 100.0, 10.0, 350.0}));
    IHostCamera* camera = viewer.Camera();
    camera->FlyTo(4.0, 0.0, 100.0, 50.0, 30.0);
    viewer.RunFrame();
    ASSERT_HR(S_OK, camera->put_Tilt(45.0));
    ASSERT_HR(S_OK, camera->Turn(0.0, 0.0, 20.0));
    EXPECT_EQ(45.0, viewer.View().tilt);
    EXPECT_DOUBLE_EQ(20.0, viewer.View().heading) << "0 (one frame on) plus 20";
    viewer.RunFrames(3);
    EXPECT_EQ(4.0, viewer.View().longitude);
    EXPECT_EQ(45.0, viewer.View().tilt);
    EXPECT_DOUBLE_EQ(50.0, viewer.View().heading) << "the target heading turned with the camera";
}

// The result lies from 0 up to but not including 360: 350 + 20 gives 10, 5 - 10 gives 355, and 180
// - 540 = -360 gives 0. A heading of -90 is folded to 270 even when the change is zero.
TEST(SimCamera, Turn_adds_its_third_value_to_the_heading_folded_into_a_full_circle) {
    struct Case {
        double heading, change, expected;
    };
    const Case cases[] = {{10.0, 5.5, 15.5},   {350.0, 20.0, 10.0}, {5.0, -10.0, 355.0},
                          {-90.0, 0.0, 270.0}, {0.0, 720.0, 0.0},   {180.0, -540.0, 0.0}};
    CSimViewer viewer(Flying(1));
    for (const Case& c : cases) {
        viewer.PlaceCamera({0.0, 0.0, 0.0, 30.0, c.heading});
        ASSERT_HR(S_OK, viewer.Camera()->Turn(0.0, 0.0, c.change));
        EXPECT_DOUBLE_EQ(c.expected, viewer.View().heading) << c.heading << " + " << c.change;
        EXPECT_EQ(30.0, viewer.View().tilt);
    }
}

// One bad argument in any position refuses the whole call, so the finite values beside it must not
// be applied either.
TEST(SimCamera, refuses_values_that_are_not_finite_and_changes_nothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const CameraView start{1.0, 2.0, 3.0, 4.0, 5.0};
    CSimViewer viewer(Flying(1, start));
    IHostCamera* camera = viewer.Camera();
    EXPECT_HR(E_INVALIDARG, camera->FlyTo(nan, 0.0, 0.0, 0.0, 0.0));
    EXPECT_HR(E_INVALIDARG, camera->FlyTo(0.0, 0.0, 0.0, 0.0, inf));
    EXPECT_HR(E_INVALIDARG, camera->FlyToPosition(0.0, -inf, 0.0));
    EXPECT_HR(E_INVALIDARG, camera->SetPosition(0.0, 0.0, nan));
    EXPECT_HR(E_INVALIDARG, camera->Turn(0.0, 0.0, nan));
    EXPECT_HR(E_INVALIDARG, camera->put_Tilt(inf));
    EXPECT_HR(E_INVALIDARG, camera->put_Heading(nan));
    EXPECT_HR(E_INVALIDARG, camera->put_Altitude(nan));
    // Flights last one frame here, so a wrongly accepted one would land now and show in the
    // comparison. A NaN that slipped in would fail it too, since NaN equals nothing.
    viewer.RunFrame();
    EXPECT_EQ(start, viewer.View());
    EXPECT_EQ(8u, viewer.Calls().Total()) << "refused calls are recorded too";
}

TEST(SimCamera, answers_null_out_pointers_with_E_POINTER_and_reserved_slots_with_E_NOTIMPL) {
    CSimViewer viewer(Flying(1));
    IHostCamera* camera = viewer.Camera();
    double value = 0.0;
    EXPECT_HR(E_POINTER, camera->GetPosition(nullptr, &value, &value));
    EXPECT_HR(E_POINTER, camera->GetPosition(&value, nullptr, &value));
    EXPECT_HR(E_POINTER, camera->get_Altitude(nullptr));
    EXPECT_HR(E_POINTER, camera->get_Tilt(nullptr));
    EXPECT_HR(E_POINTER, camera->get_Heading(nullptr));
    EXPECT_HR(E_POINTER, camera->GetFlyMotion(nullptr));
    EXPECT_HR(E_NOTIMPL, camera->Reserved14());
    EXPECT_HR(E_NOTIMPL, camera->Reserved33());
    EXPECT_HR(E_NOTIMPL, camera->Reserved46());
    // Starts at 7 so that a method returning S_OK without writing the count is noticed.
    UINT count = 7;
    EXPECT_HR(S_OK, camera->GetTypeInfoCount(&count));
    EXPECT_EQ(0u, count);

    // Filtering by operation leaves out the getter calls above. The entries come back in call
    // order, each with the slot number of the method called.
    const std::vector<CameraCall> reserved = viewer.Calls().Snapshot(CameraOp::Reserved);
    ASSERT_EQ(3u, reserved.size());
    EXPECT_EQ(14u, reserved[0].slot);
    EXPECT_EQ(33u, reserved[1].slot);
    EXPECT_EQ(46u, reserved[2].slot);
}

TEST(SimCamera, answers_its_interfaces) {
    CSimViewer viewer(Flying(1));
    EXPECT_TRUE(Answers(viewer.Camera(), IID_IHostCamera));
    EXPECT_TRUE(Answers(viewer.Camera(), IID_IDispatch));
    EXPECT_TRUE(Refuses(viewer.Camera(), IID_IFlyMotion));
    // In COM, an object that refuses IMarshal is left to standard marshaling.
    EXPECT_TRUE(Refuses(viewer.Camera(), IID_IMarshal));
}

// The count goes from 1 to 2 on attaching and back to 1 on detaching. The motion is declared
// outside the block so that it is still there to be read after the viewer is destroyed.
TEST(SimCamera, keeps_a_counted_reference_on_the_motion_until_detached) {
    FakeMotion motion;
    {
        CSimViewer viewer(Flying(1));
        IHostCamera* camera = viewer.Camera();
        ASSERT_HR(S_OK, camera->SetFlyMotion(&motion));
        EXPECT_EQ(2u, motion.refs.load());

        ComPtr<IFlyMotion> handedOut;
        ASSERT_HR(S_OK, camera->GetFlyMotion(handedOut.ReleaseAndGetAddressOf()));
        EXPECT_EQ(&motion, handedOut.Get());
        // The pointer from GetFlyMotion holds a reference of its own. Unless it is given back
        // here, the count after detaching would be 2.
        handedOut.Reset();

        ASSERT_HR(S_OK, camera->SetFlyMotion(nullptr));
        EXPECT_EQ(1u, motion.refs.load());
        // A non-null start value proves that GetFlyMotion writes null when no motion is kept, and
        // still answers S_OK.
        IFlyMotion* none = static_cast<IFlyMotion*>(kSentinel);
        ASSERT_HR(S_OK, camera->GetFlyMotion(&none));
        EXPECT_EQ(nullptr, none);

        // Attached again so that the viewer's destructor has a reference to release.
        camera->SetFlyMotion(&motion);
    }
    EXPECT_EQ(1u, motion.refs.load()) << "the viewer lets its motion go when it closes";
}

TEST(SimCamera, counts_FlightEnded) {
    CSimViewer viewer(Flying(1));
    EXPECT_EQ(0u, viewer.FlightsEnded());
    EXPECT_HR(S_OK, viewer.Camera()->FlightEnded(VARIANT_TRUE));
    EXPECT_EQ(1u, viewer.FlightsEnded());
    const std::vector<CameraCall> ended = viewer.Calls().Snapshot(CameraOp::FlightEnded);
    ASSERT_EQ(1u, ended.size());
    // VARIANT_TRUE is -1, and the log keeps arguments as doubles.
    EXPECT_EQ(-1.0, ended[0].args[0]);
}

// The reference in kept must keep the camera alive by itself, and its methods must work without
// reaching into the destroyed viewer.
TEST(SimCamera, outlives_the_viewer_while_referenced) {
    ComPtr<IHostCamera> kept;
    {
        CSimViewer viewer(Flying(1));
        kept = viewer.Camera();
    }
    EXPECT_HR(S_OK, kept->SetPosition(1.0, 2.0, 3.0));
    double longitude = 0.0, latitude = 0.0;
    EXPECT_HR(S_OK, kept->GetPosition(&longitude, &latitude, nullptr));
    EXPECT_EQ(1.0, longitude);
}

}  // namespace
