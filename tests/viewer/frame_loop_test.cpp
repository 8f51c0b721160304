/*
 * Checks what one frame of the simulated viewer does and in which order: the frame count rises, a
 * flight moves on, then the attached motion is stepped. Tests attach a FakeMotion whose onStep
 * action looks at the viewer, or calls back into the camera, from inside the frame. Others cover
 * RunUntil, simulated time, the manual clock behind timeGetTime, and frames run from two threads
 * beside a client. Motions are declared before their viewer, so the viewer is destroyed first and
 * can still release them.
 */
#include "support/ComTestSupport.h"
#include "viewer/FakeMotion.h"
#include "viewer/SimViewer.h"

#include "platform/Timer.h"

#include <thread>
#include <vector>

namespace {

// Flights last one frame unless a test asks for more; settings not touched here keep the defaults
// of SimViewerOptions.
SimViewerOptions NoWindow(UINT flyFrames = 1) {
    SimViewerOptions options;
    options.flyFrames = flyFrames;
    options.windowTitle.reset();
    return options;
}

TEST(SimViewerFrames, Step_is_called_once_per_frame_while_a_motion_is_kept) {
    FakeMotion motion;  // outlives the viewer, which holds a reference on it
    CSimViewer viewer(NoWindow());
    std::vector<uint64_t> framesSeen;
    // The count read inside Step already includes the current frame, which is why the five steps
    // after two idle frames see 3 to 7.
    motion.onStep = [&] { framesSeen.push_back(viewer.FrameCount()); };

    viewer.RunFrames(2);
    EXPECT_EQ(0, motion.steps.load()) << "no motion, no step";
    viewer.Camera()->SetFlyMotion(&motion);
    viewer.RunFrames(5);
    EXPECT_EQ(5, motion.steps.load());
    EXPECT_EQ((std::vector<uint64_t>{3, 4, 5, 6, 7}), framesSeen);
    viewer.Camera()->SetFlyMotion(nullptr);
    viewer.RunFrames(3);
    EXPECT_EQ(5, motion.steps.load());
    EXPECT_EQ(10u, viewer.FrameCount());
    EXPECT_EQ(5u, viewer.StepCount());
}

// The frame that sends the FlyTo has already moved its camera, so the flight uses the next three
// frames. Steps 1 to 3 see the camera short of the target and step 4 sees it there, hence one more
// frame than kFlyFrames.
TEST(SimViewerFrames, a_FlyTo_sent_in_a_Step_is_reached_by_the_Step_flyFrames_later) {
    constexpr UINT kFlyFrames = 3;
    FakeMotion motion;
    CSimViewer viewer(NoWindow(kFlyFrames));
    IHostCamera* camera = viewer.Camera();
    std::vector<bool> arrived;
    motion.onStep = [&] {
        // FakeMotion counts a step before running the action, so this holds in the first Step only
        // and the flight is never restarted.
        if (motion.steps == 1) camera->FlyTo(7.0, 8.0, 900.0, 10.0, 20.0);
        double longitude = 0.0, latitude = 0.0, altitude = 0.0;
        camera->GetPosition(&longitude, &latitude, &altitude);
        arrived.push_back(longitude == 7.0 && latitude == 8.0 && altitude == 900.0);
    };
    camera->SetFlyMotion(&motion);
    viewer.RunFrames(kFlyFrames + 1);
    EXPECT_EQ((std::vector<bool>{false, false, false, true}), arrived);

    const std::vector<CameraCall> flyTo = viewer.Calls().Snapshot(CameraOp::FlyTo);
    ASSERT_EQ(1u, flyTo.size());
    EXPECT_EQ(1u, flyTo[0].frame) << "calls are stamped with the frame they arrive in";
}

// Ten degrees in two frames gives 5, then 10, and the third frame stays at 10. Had the motion been
// stepped before the camera moved, it would have seen 0, 5, 10.
TEST(SimViewerFrames, each_frame_moves_the_camera_on_before_the_motion_steps) {
    FakeMotion motion;
    SimViewerOptions options = NoWindow(2);
    options.initialView = {0.0, 0.0, 100.0, 0.0, 0.0};
    CSimViewer viewer(options);
    std::vector<double> seenByStep;
    std::vector<double> seenAfterFrame;
    motion.onStep = [&] { seenByStep.push_back(viewer.View().longitude); };
    viewer.Camera()->SetFlyMotion(&motion);
    viewer.Camera()->FlyTo(10.0, 0.0, 100.0, 0.0, 0.0);
    for (int frame = 0; frame < 3; ++frame) {
        viewer.RunFrame();
        seenAfterFrame.push_back(viewer.View().longitude);
    }
    EXPECT_EQ((std::vector<double>{5.0, 10.0, 10.0}), seenByStep);
    EXPECT_EQ(seenByStep, seenAfterFrame) << "nothing moves the camera after the Step";
}

// SetFlyMotion(nullptr) drops the camera's reference while the motion is still running its Step,
// so the frame needs a reference of its own until Step returns. The call also re-enters the
// camera, and would hang if a non-recursive lock it needs were held across Step.
TEST(SimViewerFrames, a_motion_may_detach_itself_from_within_its_Step) {
    FakeMotion motion;
    CSimViewer viewer(NoWindow());
    motion.onStep = [&] { viewer.Camera()->SetFlyMotion(nullptr); };
    viewer.Camera()->SetFlyMotion(&motion);
    viewer.RunFrames(3);
    EXPECT_EQ(1, motion.steps.load());
    EXPECT_EQ(1u, motion.refs.load()) << "the frame's own reference is given back too";
}

// The condition is tested before the first frame and after each one. The last call starts at frame
// 15 with three frames allowed, and its condition becomes true only at 18, so without the final
// test it would return false.
TEST(SimViewerFrames, RunUntil_stops_when_the_condition_holds_or_the_frames_run_out) {
    CSimViewer viewer(NoWindow());
    EXPECT_TRUE(viewer.RunUntil([&] { return viewer.FrameCount() == 5; }, 100));
    EXPECT_EQ(5u, viewer.FrameCount());
    EXPECT_TRUE(viewer.RunUntil([] { return true; }, 0))
        << "a condition already true runs no frame";
    EXPECT_EQ(5u, viewer.FrameCount());
    EXPECT_FALSE(viewer.RunUntil([] { return false; }, 10));
    EXPECT_EQ(15u, viewer.FrameCount());
    // The condition is tested after the last allowed frame too.
    EXPECT_TRUE(viewer.RunUntil([&] { return viewer.FrameCount() == 18; }, 3));
}

// 50 frames at 25 a second make 2 seconds.
TEST(SimViewerFrames, simulated_time_follows_the_frame_rate) {
    SimViewerOptions options = NoWindow();
    options.framesPerSecond = 25.0;
    CSimViewer viewer(options);
    viewer.RunFrames(50);
    EXPECT_DOUBLE_EQ(2.0, viewer.SimulatedSeconds());
    EXPECT_EQ(25.0, viewer.FramesPerSecond());
}

// The constructor does the refusing. NaN needs its own care there: every ordered comparison with
// it is false, so a test for rate <= 0 alone would let it through.
TEST(SimViewerFrames, refuses_a_frame_rate_that_is_not_finite_and_positive) {
    for (double rate : {0.0, -60.0, std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN()}) {
        SimViewerOptions options = NoWindow();
        options.framesPerSecond = rate;
        EXPECT_THROW(CSimViewer{options}, std::invalid_argument) << rate;
    }
}

// The clock follows the total elapsed time rounded down, not a rounded step per frame. One frame
// is 16.67 ms and reads 16, and 60 frames read exactly 1000, where adding 16 each time would give
// 960. After 6060 frames the total is still exact at 101000.
TEST(SimViewerFrames, advances_the_manual_clock_by_whole_milliseconds_without_drift) {
    SimViewerOptions options = NoWindow();
    options.advanceManualClock = true;  // 60 frames per second: 16 or 17 ms a frame
    CSimViewer viewer(options);
    // The start lies 256 ms below the 32-bit limit, so the clock wraps at the 16th frame, when 266
    // ms have passed. The unsigned subtraction in the checks gives the elapsed time across the
    // wrap.
    ManualClockInstall(0xFFFFFF00u);  // the run crosses the timer's wrap-around
    viewer.RunFrame();
    EXPECT_EQ(16u, timeGetTime() - 0xFFFFFF00u);
    viewer.RunFrames(59);
    EXPECT_EQ(1000u, timeGetTime() - 0xFFFFFF00u);
    viewer.RunFrames(6000);
    EXPECT_EQ(101000u, timeGetTime() - 0xFFFFFF00u);
    // The manual clock is shared by the whole process. The checks above use EXPECT, which does not
    // leave the test on failure, so this line is still reached.
    ManualClockUninstall();
}

TEST(SimViewerFrames, leaves_the_manual_clock_alone_unless_asked) {
    CSimViewer viewer(NoWindow());
    ManualClockInstall(500);
    viewer.RunFrames(10);
    EXPECT_EQ(500u, timeGetTime());
    ManualClockUninstall();
}

// The motion's steps and a client thread call the camera at once, as a controller's
// playback thread would beside the host's frame loop; the sanitizer builds check the locks.
TEST(SimViewerFrames, camera_calls_from_other_threads_run_beside_the_frame_loop) {
    constexpr int kFrames = 2000;
    FakeMotion motion;
    SimViewerOptions options = NoWindow(4);
    // A plain counter: the listener's calls never overlap, whichever thread makes them.
    uint64_t heard = 0;
    options.listener = [&heard](const CameraCall&) { ++heard; };
    // Limits the calls kept for Snapshot, while Total goes on counting. The steps alone make 8000
    // calls, so the log is full by the end.
    options.recordCapacity = 64;
    CSimViewer viewer(options);
    IHostCamera* camera = viewer.Camera();
    motion.onStep = [&] {
        camera->put_Tilt(30.0);
        camera->FlyTo(motion.steps * 0.01, 0.0, 1000.0, 30.0, 0.0);
    };
    camera->SetFlyMotion(&motion);
    std::atomic<bool> done{false};
    std::thread client([&] {
        while (!done) {
            double longitude = 0.0, latitude = 0.0, heading = 0.0;
            camera->GetPosition(&longitude, &latitude, nullptr);
            camera->get_Heading(&heading);
            camera->Turn(0.0, 0.0, 1.0);
            (void)viewer.View();
            (void)viewer.Calls().Snapshot();
        }
    });
    // Two threads run frames on the same viewer, and no frame or step may be lost or doubled: 2000
    // each must add up to 4000.
    std::thread secondLoop([&] { viewer.RunFrames(kFrames); });
    viewer.RunFrames(kFrames);
    secondLoop.join();
    // Set only after both loops finish, so the client keeps calling for their whole run. Once it
    // has joined too, the plain counter heard can be read without a lock.
    done = true;
    client.join();
    EXPECT_EQ(2u * kFrames, viewer.FrameCount());
    EXPECT_EQ(2 * kFrames, motion.steps.load());
    EXPECT_EQ(viewer.Calls().Total(), heard);
    EXPECT_EQ(64u, viewer.Calls().Snapshot().size());
}

}  // namespace
