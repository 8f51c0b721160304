/*
 * Checks the record that the viewer keeps of the calls made on its camera. A camera call does its
 * work and is then written to the record with its operation, slot, result, frame number and
 * values. It is counted in the total, passed to the listener, and stored as far as the capacity
 * allows. These are separate outcomes: a call can be counted and heard without being stored, and a
 * failing listener does not undo the others.
 */
#include "support/ComTestSupport.h"
#include "viewer/SimViewer.h"

#include <stdexcept>
#include <vector>

namespace {

SimViewerOptions Recording(size_t capacity, CameraCallListener listener = {}) {
    SimViewerOptions options;
    options.recordCapacity = capacity;
    options.listener = std::move(listener);
    options.windowTitle.reset();
    options.initialView = {1.0, 2.0, 3.0, 4.0, 5.0};
    return options;
}

// Setters record what they were given and getters what they handed out, so GetPosition shows the
// flight's target once the one frame has completed it. Calls made before the first frame carry
// frame 0. GetPosition has slot 7 because the methods of IDispatch take 0 to 6.
TEST(CallRecord, keeps_every_call_in_order_with_its_arguments_and_reported_values) {
    CSimViewer viewer(Recording(100));
    IHostCamera* camera = viewer.Camera();
    double longitude = 0.0, latitude = 0.0, altitude = 0.0, tilt = 0.0;
    camera->put_Tilt(60.0);
    camera->FlyTo(10.0, 20.0, 30.0, 60.0, 90.0);
    viewer.RunFrame();
    camera->GetPosition(&longitude, &latitude, &altitude);
    camera->get_Tilt(&tilt);
    camera->Turn(0.0, 0.0, 0.5);
    camera->Reserved27();

    const std::vector<CameraCall> calls = viewer.Calls().Snapshot();
    ASSERT_EQ(6u, calls.size());
    struct Expected {
        CameraOp op;
        UINT slot;
        HRESULT result;
        uint64_t frame;
        std::vector<double> args;
    };
    const Expected expected[] = {
        {CameraOp::put_Tilt, 20, S_OK, 0, {60.0}},
        {CameraOp::FlyTo, 40, S_OK, 0, {10.0, 20.0, 30.0, 60.0, 90.0}},
        {CameraOp::GetPosition, 7, S_OK, 1, {10.0, 20.0, 30.0}},
        {CameraOp::get_Tilt, 19, S_OK, 1, {60.0}},
        {CameraOp::Turn, 18, S_OK, 1, {0.0, 0.0, 0.5}},
        {CameraOp::Reserved, 27, E_NOTIMPL, 1, {}},
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].op, calls[i].op) << CameraOpName(calls[i].op);
        EXPECT_EQ(expected[i].slot, calls[i].slot);
        EXPECT_HR(expected[i].result, calls[i].result);
        EXPECT_EQ(expected[i].frame, calls[i].frame);
        // Only the first argCount entries of args belong to the call, so the comparison stops
        // there.
        EXPECT_EQ(expected[i].args, std::vector<double>(calls[i].args.begin(),
                                                        calls[i].args.begin() + calls[i].argCount));
    }
}

// Ten calls with the values 0 to 9 leave 7, 8 and 9, oldest first, while the total still counts
// all ten. Clear resets both, and recording goes on afterwards.
TEST(CallRecord, keeps_only_the_latest_calls_up_to_its_capacity_and_counts_all) {
    CSimViewer viewer(Recording(3));
    for (int i = 0; i < 10; ++i) viewer.Camera()->put_Altitude(i);
    const std::vector<CameraCall> calls = viewer.Calls().Snapshot();
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(7.0, calls[0].args[0]);
    EXPECT_EQ(8.0, calls[1].args[0]);
    EXPECT_EQ(9.0, calls[2].args[0]);
    EXPECT_EQ(10u, viewer.Calls().Total());

    viewer.Calls().Clear();
    EXPECT_TRUE(viewer.Calls().Snapshot().empty());
    EXPECT_EQ(0u, viewer.Calls().Total());
    viewer.Camera()->put_Altitude(42.0);
    ASSERT_EQ(1u, viewer.Calls().Snapshot().size());
    EXPECT_EQ(42.0, viewer.Calls().Snapshot()[0].args[0]);
}

TEST(CallRecord, streams_every_call_to_its_listener_even_when_it_keeps_none) {
    // Declared before the viewer, since the listener writes to it for as long as the viewer lives.
    std::vector<CameraOp> heard;
    CSimViewer viewer(Recording(0, [&](const CameraCall& call) { heard.push_back(call.op); }));
    for (int i = 0; i < 1000; ++i) {
        viewer.Camera()->put_Tilt(1.0);
        viewer.Camera()->FlyTo(1.0, 2.0, 3.0, 4.0, 5.0);
    }
    EXPECT_TRUE(viewer.Calls().Snapshot().empty());
    EXPECT_EQ(2000u, viewer.Calls().Total());
    ASSERT_EQ(2000u, heard.size());
    // The calls come in pairs, so even positions hold put_Tilt and odd ones FlyTo.
    EXPECT_EQ(CameraOp::put_Tilt, heard[998]);
    EXPECT_EQ(CameraOp::FlyTo, heard[999]);
}

// An exception must not cross a COM method, so it is caught and counted. The caller still gets
// S_OK, the camera has moved and the call is stored.
TEST(CallRecord, a_throwing_listener_neither_escapes_the_camera_nor_loses_the_call) {
    CSimViewer viewer(Recording(10, [](const CameraCall&) { throw std::runtime_error("full"); }));
    EXPECT_HR(S_OK, viewer.Camera()->SetPosition(1.0, 2.0, 3.0));
    EXPECT_EQ(1u, viewer.Calls().ListenerErrors());
    EXPECT_EQ(1u, viewer.Calls().Snapshot().size());
    EXPECT_EQ(1.0, viewer.View().longitude);
}

TEST(CameraOp, names_and_slots_follow_the_camera_interface) {
    EXPECT_STREQ("FlyTo", CameraOpName(CameraOp::FlyTo));
    EXPECT_EQ(40u, CameraOpSlot(CameraOp::FlyTo));
    EXPECT_STREQ("get_Altitude", CameraOpName(CameraOp::get_Altitude));
    EXPECT_EQ(47u, CameraOpSlot(CameraOp::get_Altitude));
    EXPECT_STREQ("FlightEnded", CameraOpName(CameraOp::FlightEnded));
    EXPECT_EQ(49u, CameraOpSlot(CameraOp::FlightEnded));
    // Reserved stands for many slots and has none of its own; a recorded call carries the actual
    // number, such as 27.
    EXPECT_EQ(0u, CameraOpSlot(CameraOp::Reserved));
}

}  // namespace
