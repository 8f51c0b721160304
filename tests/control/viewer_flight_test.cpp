// A line, a circle and a free segment played in one list on the simulated viewer, tick by
// tick on the manual clock: the camera passes from each segment to the next and ends where
// the last one's plan ends.
#include "control/ControlFixture.h"

#include "viewer/SimViewer.h"

namespace {

template <class I>
ComPtr<I> Segment(REFCLSID clsid) {
    ComPtr<I> segment = CreateComponent<I>(clsid);
    EXPECT_TRUE(segment);
    return segment;
}

std::vector<double> StartOf(IFlySegment* segment) {
    double longitude = 0, latitude = 0, altitude = 0;
    segment->GetStartPoint(&longitude, &latitude, &altitude);
    return {longitude, latitude, altitude};
}

using ViewerFlight = ControlTest;

TEST_F(ViewerFlight, a_line_a_circle_and_a_free_segment_end_where_the_segments_say) {
    SimViewerOptions options;
    options.flyFrames = 0;  // the frame loop does not run: far moves arrive at once too
    options.windowTitle.reset();
    CSimViewer viewer(options);

    ComPtr<ILineFlySegment> line = Segment<ILineFlySegment>(CLSID_LineFlySegment);
    ComPtr<ICircleFlySegment> circle = Segment<ICircleFlySegment>(CLSID_CircleFlySegment);
    ComPtr<IFreeFlySegment> free = Segment<IFreeFlySegment>(CLSID_FreeFlySegment);
    ASSERT_TRUE(line && circle && free);
    line->SetStartPoint(10.0, 20.0, 1000.0);
    line->SetEndPoint(10.02, 20.0, 1000.0);
    circle->SetCenter(10.03, 20.0, 1000.0);
    circle->put_Angle(180.0);  // clockwise from the west of the centre round to its east
    for (IFlySegment* segment :
         {static_cast<IFlySegment*>(line.Get()), static_cast<IFlySegment*>(circle.Get()),
          static_cast<IFlySegment*>(free.Get())})
        ASSERT_HR(S_OK, control->AddSegment(segment));
    ASSERT_HR(S_OK, control->put_Speed(36000.0));  // 400 m a tick
    ASSERT_HR(S_OK, control->put_Camera(viewer.Camera()));
    ASSERT_HR(S_OK, control->Start(0.0));
    ASSERT_TRUE(RunToEnd(40, 1000));

    constexpr double kStepDegrees = 0.005;  // a little more than one tick's 400 m
    const std::vector<double> circleStart = StartOf(circle.Get());
    EXPECT_NEAR(10.02, circleStart[0], kStepDegrees);
    EXPECT_NEAR(20.0, circleStart[1], kStepDegrees);
    const std::vector<double> freeStart = StartOf(free.Get());
    EXPECT_NEAR(10.04, freeStart[0], kStepDegrees) << "half way round the centre";
    EXPECT_NEAR(20.0, freeStart[1], kStepDegrees);
    // With the camera's heading 0 the free segment flies due east along a 0.3-degree plan.
    const CameraView end = viewer.View();
    EXPECT_NEAR(freeStart[0] + 0.3, end.longitude, kStepDegrees);
    EXPECT_NEAR(freeStart[1], end.latitude, 0.01);
    double position = 0;
    control->get_Position(&position);
    EXPECT_EQ(3.0, position) << "the list is played out";
    const size_t placements = viewer.Calls().Snapshot(CameraOp::SetPosition).size() +
                              viewer.Calls().Snapshot(CameraOp::FlyToPosition).size();
    EXPECT_GT(placements, 80u) << "one placement per tick over some 36 km";
    EXPECT_LT(placements, 110u);
}

}  // namespace
