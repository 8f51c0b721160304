// The controller's segment list, settings, play commands and their refusals.
#include "control/ControlFixture.h"

#include "viewer/SimViewer.h"

#include <cmath>

namespace {

// Drives one controller through its public COM methods and checks results, out values, reference
// counts and fired events. Refusals are expected as S_FALSE, null out pointers as E_POINTER, and
// out pointers start from a sentinel so that a test sees them being nulled. Fake segments supply
// the list and a recording sink collects events. Tests that play need a camera and a segment
// first, and those that stop playback drive the manual clock meanwhile, because Stop polls on it.
VARIANT Item(VARTYPE type, LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = type;
    if (type == VT_I2)
        v.iVal = static_cast<SHORT>(value);
    else
        v.lVal = value;
    return v;
}

// Fills punkVal for VT_DISPATCH as well, since the pointer members of the union share storage. No
// reference is added, so the item only borrows the object and must not be cleared.
VARIANT Item(VARTYPE type, IUnknown* unknown) {
    VARIANT v;
    VariantInit(&v);
    v.vt = type;
    v.punkVal = unknown;
    return v;
}

LONG Count(IFlyControl* control) {
    // Starts at -1, which no list can have as its count, so a call that fails to write shows up in
    // the comparison.
    LONG count = -1;
    control->get_SegmentCount(&count);
    return count;
}

using ControlObject = ControlTest;

TEST_F(ControlObject, starts_with_its_defaults) {
    double speed = 0, userValue = 0, position = -1;
    LONG interval = 0, state = -1;
    EXPECT_HR(S_OK, control->get_Speed(&speed));
    EXPECT_HR(S_OK, control->get_UserValue(&userValue));
    EXPECT_HR(S_OK, control->get_TimeInterval(&interval));
    EXPECT_HR(S_OK, control->get_State(&state));
    EXPECT_HR(S_OK, control->get_Position(&position));
    EXPECT_EQ(50.0, speed);
    EXPECT_EQ(60.0, userValue);
    EXPECT_EQ(40, interval);
    EXPECT_EQ(FST_Stopped, state);
    EXPECT_EQ(0.0, position);
    EXPECT_EQ(0, Count(control.Get()));
    // A non-null start value proves that get_Camera writes null itself when there is no camera.
    IHostCamera* noCamera = static_cast<IHostCamera*>(kSentinel);
    EXPECT_HR(S_FALSE, control->get_Camera(&noCamera));
    EXPECT_EQ(nullptr, noCamera);
}

TEST_F(ControlObject, segment_list_refuses_null_segments_and_indexes_outside_it) {
    AddFakes({100, 200});
    ComPtr<IFlySegment> other = FakeSegment::Create(300);
    EXPECT_HR(S_FALSE, control->AddSegment(nullptr));
    EXPECT_HR(S_FALSE, control->SetSegment(0, nullptr));
    // The nearest indexes on either side of a list of two: valid ones are 0 and 1.
    for (LONG index : {-1, 2}) {
        SCOPED_TRACE(index);
        EXPECT_HR(S_FALSE, control->SetSegment(index, other.Get()));
        IFlySegment* out = static_cast<IFlySegment*>(kSentinel);
        EXPECT_HR(S_FALSE, control->GetSegment(index, &out));
        EXPECT_EQ(nullptr, out);
    }
    EXPECT_EQ(2, Count(control.Get()));

    EXPECT_HR(S_OK, control->SetSegment(1, other.Get()));
    // The one left is the test's own reference. An entry still in the list counts two, as fakes[0]
    // shows below.
    EXPECT_EQ(1, fakes[1]->References()) << "the replaced entry's reference is released";
    ComPtr<IFlySegment> got;
    EXPECT_HR(S_OK, control->GetSegment(1, got.ReleaseAndGetAddressOf()));
    EXPECT_EQ(other.Get(), got.Get());
    EXPECT_EQ(2, fakes[0]->References()) << "the list holds one reference per entry";
    EXPECT_HR(S_OK, control->ClearSegments());
    EXPECT_EQ(0, Count(control.Get()));
    EXPECT_EQ(1, fakes[0]->References());
}

TEST_F(ControlObject, remove_segment_by_index_or_by_pointer_and_ignores_other_items) {
    AddFakes({100, 200});
    ASSERT_HR(S_OK, control->AddSegment(segments[0].Get()));  // list: 0, 1, 0
    // Detached to a raw pointer because the case table needs one; the test now owns that reference
    // and releases it at the end.
    RecordingSink* notASegment = RecordingSink::Create().Detach();
    struct Case {
        const char* name;
        VARIANT item;
        HRESULT expected;
        LONG countAfter;
    };
    // The cases run in order on one list, so each count builds on the one before. From 0, 1, 0,
    // the first six leave three entries; removing by pointer leaves 1, 0; removing index 0 leaves
    // just segment 0. Items of type VT_I2 and VT_R8 are ignored yet answer S_OK, unlike an index
    // or object that isn't found.
    const Case cases[] = {
        {"VT_I4 equal to the count", Item(VT_I4, 3), S_FALSE, 3},
        {"VT_I4 -1", Item(VT_I4, -1), S_FALSE, 3},
        {"VT_I2 index", Item(VT_I2, 1), S_OK, 3},
        {"VT_R8", Item(VT_R8, 0), S_OK, 3},
        {"null VT_UNKNOWN", Item(VT_UNKNOWN, static_cast<IUnknown*>(nullptr)), S_FALSE, 3},
        {"no IFlySegment", Item(VT_DISPATCH, notASegment), S_FALSE, 3},
        {"a segment added twice", Item(VT_UNKNOWN, segments[0].Get()), S_OK, 2},
        {"VT_I4 0", Item(VT_I4, 0), S_OK, 1},
    };
    for (const Case& c : cases) {
        EXPECT_HR(c.expected, control->RemoveSegment(c.item)) << c.name;
        EXPECT_EQ(c.countAfter, Count(control.Get())) << c.name;
    }
    ComPtr<IFlySegment> left;
    control->GetSegment(0, left.ReleaseAndGetAddressOf());
    EXPECT_EQ(segments[0].Get(), left.Get()) << "only the first of the two entries went";
    notASegment->Release();
}

TEST_F(ControlObject, remove_segment_treats_any_failing_query_as_absent) {
    AddFakes({100});
    ComPtr<RecordingSink> failing = RecordingSink::Create();
    // The failure code is not passed on: whatever the query returns, the item counts as not in the
    // list and the answer is S_FALSE.
    failing->queryFailure = E_UNEXPECTED;  // not E_NOINTERFACE
    EXPECT_HR(S_FALSE, control->RemoveSegment(Item(VT_UNKNOWN, failing.Get())));
    EXPECT_EQ(1, Count(control.Get()));
}

TEST_F(ControlObject, start_refuses_what_it_cannot_play_and_fires_nothing_then) {
    ComPtr<RecordingSink> sink = RecordingSink::Create();
    Connect(sink.Get());
    EXPECT_HR(S_FALSE, control->Start(0.0)) << "no segments, no camera";
    AddFakes({100, 100});
    EXPECT_HR(S_FALSE, control->Start(0.0)) << "no camera";
    ASSERT_HR(S_OK, control->put_Camera(&camera));
    // Two segments cover positions from 0 up to but not including 2, so 2.0 is the first one
    // refused.
    EXPECT_HR(S_FALSE, control->Start(2.0)) << "position equal to the count";
    // Checked before the first successful Start, so an event here could only come from a refusal.
    EXPECT_TRUE(sink->Events().empty());

    EXPECT_HR(S_OK, control->Start(-3.0));
    double position = -1;
    control->get_Position(&position);
    EXPECT_EQ(0.0, position) << "a negative position starts at 0";
    EXPECT_HR(S_FALSE, control->Start(0.0)) << "already playing";
    // A single event also proves that the second Start, refused while playing, announced nothing.
    EXPECT_EQ(std::vector<ReceivedEvent>{StateChanged(FST_Playing)}, sink->Events());
}

TEST_F(ControlObject, start_while_paused_plays_again_from_the_new_position) {
    AddFakes({1000, 1000});
    StartAndShowFirst();
    double position = -1;
    ASSERT_HR(S_OK, control->Pause(&position));
    // The whole part of a position picks the segment and the fraction is the progress in it, so
    // 1.5 is halfway along the second.
    EXPECT_HR(S_OK, control->Start(1.5));
    LONG state = -1;
    control->get_State(&state);
    EXPECT_EQ(FST_Playing, state);
    control->get_Position(&position);
    EXPECT_EQ(1.5, position);
}

TEST_F(ControlObject, pause_and_stop_write_the_position_also_when_refused) {
    AddFakes({1000, 1000});
    ASSERT_HR(S_OK, control->put_Camera(&camera));
    ASSERT_HR(S_OK, control->Start(1.25));
    // Waits until the playback routine sleeps on the manual clock. Time then stands still, so
    // Pause can be expected to report 1.25 to within rounding.
    ASSERT_TRUE(ManualClockWaitForSleepers(1, kPatience));
    double position = -1;
    ASSERT_HR(S_OK, control->Pause(&position));
    EXPECT_NEAR(1.25, position, 1e-12);
    ASSERT_HR(S_OK, control->Resume());
    // Stop waits for the routine by polling the manual clock, so something must move the clock
    // while it runs or it would not return.
    DriveClockDuring([&] { EXPECT_HR(S_OK, control->Stop(&position)); });
    // Put back to -1 before each refused call; otherwise the value from the previous call would
    // satisfy the check.
    position = -1;
    EXPECT_HR(S_FALSE, control->Pause(&position)) << "stopped";
    // The clock moved during Stop, so the position may have crept on. The tolerance of 0.01 is 10
    // m of a 1000 m segment, about 0.7 s at the default 50 km/h.
    EXPECT_NEAR(1.25, position, 0.01);
    position = -1;
    EXPECT_HR(S_FALSE, control->Stop(&position));
    EXPECT_NEAR(1.25, position, 0.01);
}

TEST_F(ControlObject, settings_refuse_values_out_of_range) {
    ComPtr<RecordingSink> sink = RecordingSink::Create();
    Connect(sink.Get());
    struct Case {
        const char* name;
        HRESULT result;
        HRESULT expected;
        bool fires;
    };
    // The setters run while this table is being built, from top to bottom, so all events have been
    // fired before the loop starts. The order matters: 50 is still the default speed when it is
    // put again, which succeeds without an event. NaN is refused as a speed but accepted as a user
    // value.
    const Case cases[] = {
        {"put_Speed(0)", control->put_Speed(0.0), S_FALSE, false},
        {"put_Speed(-1)", control->put_Speed(-1.0), S_FALSE, false},
        {"put_Speed(NaN)", control->put_Speed(std::nan("")), S_FALSE, false},
        {"put_Speed(50), the current speed", control->put_Speed(50.0), S_OK, false},
        {"put_Speed(72)", control->put_Speed(72.0), S_OK, true},
        {"put_UserValue(-0.5)", control->put_UserValue(-0.5), S_FALSE, false},
        {"put_UserValue(0)", control->put_UserValue(0.0), S_OK, true},
        {"put_UserValue(NaN)", control->put_UserValue(std::nan("")), S_OK, true},
        {"put_TimeInterval(-1)", control->put_TimeInterval(-1), S_FALSE, false},
        {"put_TimeInterval(0)", control->put_TimeInterval(0), S_OK, true},
    };
    std::vector<ReceivedEvent> expected;
    for (const Case& c : cases) {
        EXPECT_HR(c.expected, c.result) << c.name;
        if (c.fires) expected.push_back(SettingsChanged());
    }
    // Comparing the whole list also catches an event fired by a refused call or by putting the
    // unchanged speed.
    EXPECT_EQ(expected, sink->Events());
    double speed = 0;
    LONG interval = -1;
    control->get_Speed(&speed);
    control->get_TimeInterval(&interval);
    EXPECT_EQ(72.0, speed);
    EXPECT_EQ(0, interval);
}

TEST_F(ControlObject, attitude_axes_outside_0_to_2_store_nothing_and_still_fire) {
    ComPtr<RecordingSink> sink = RecordingSink::Create();
    Connect(sink.Get());
    // The event reports the axis and value as they were given, even for axis 7, and the call still
    // answers S_OK.
    EXPECT_HR(S_OK, control->SetAttitudeTarget(7, 5.0));
    EXPECT_HR(S_OK, control->EnableAttitudeControl(-1, VARIANT_TRUE));
    EXPECT_HR(S_OK, control->SetAttitudeTarget(1, 30.0));
    EXPECT_HR(S_OK, control->EnableAttitudeControl(0, 1));  // 1 is not VARIANT_TRUE
    EXPECT_EQ((std::vector<ReceivedEvent>{SettingsChanged(7, 5.0), SettingsChanged(),
                                          SettingsChanged(1, 30.0), SettingsChanged()}),
              sink->Events());
}

TEST_F(ControlObject, null_out_pointers_give_e_pointer_and_change_nothing) {
    AddFakes({1000});
    // Playback must be running here, or Pause and Stop would have nothing to act on and the state
    // check at the end would prove nothing.
    StartAndShowFirst();
    EXPECT_HR(E_POINTER, control->get_SegmentCount(nullptr));
    EXPECT_HR(E_POINTER, control->GetSegment(0, nullptr));
    EXPECT_HR(E_POINTER, control->get_Position(nullptr));
    EXPECT_HR(E_POINTER, control->get_CurrentPoint(nullptr));
    EXPECT_HR(E_POINTER, control->get_Speed(nullptr));
    EXPECT_HR(E_POINTER, control->get_Camera(nullptr));
    EXPECT_HR(E_POINTER, control->get_UserValue(nullptr));
    EXPECT_HR(E_POINTER, control->get_TimeInterval(nullptr));
    EXPECT_HR(E_POINTER, control->get_State(nullptr));
    EXPECT_HR(E_POINTER, control->Pause(nullptr));
    EXPECT_HR(E_POINTER, control->Stop(nullptr));
    LONG state = -1;
    control->get_State(&state);
    EXPECT_EQ(FST_Playing, state) << "neither Pause nor Stop acted";
}

TEST_F(ControlObject, current_point_needs_a_camera_and_a_position_in_the_list) {
    IHostPoint* point = static_cast<IHostPoint*>(kSentinel);
    EXPECT_HR(S_FALSE, control->get_CurrentPoint(&point)) << "no camera";
    EXPECT_EQ(nullptr, point);
    ASSERT_HR(S_OK, control->put_Camera(&camera));
    point = static_cast<IHostPoint*>(kSentinel);
    EXPECT_HR(S_FALSE, control->get_CurrentPoint(&point)) << "empty list";
    EXPECT_EQ(nullptr, point);

    AddFakes({1000});
    // SetStartPoint also sets the fake's current point. Nothing has stepped it yet, so the three
    // numbers must come back exactly.
    fakes[0]->SetStartPoint(12.5, -3.25, 800.0);
    point = static_cast<IHostPoint*>(kSentinel);
    // With a camera and a valid position, the call gets as far as creating the point object, and
    // that failure is passed on as it is.
    EXPECT_HR(REGDB_E_CLASSNOTREG, control->get_CurrentPoint(&point))
        << "no host point class is registered";
    EXPECT_EQ(nullptr, point);
    {
        CSimViewer viewer;  // registers the host's point class
        ComPtr<IHostPoint> hostPoint;
        ASSERT_HR(S_OK, control->get_CurrentPoint(hostPoint.ReleaseAndGetAddressOf()));
        double longitude = 0, latitude = 0, altitude = 0;
        hostPoint->get_Longitude(&longitude);
        hostPoint->get_Latitude(&latitude);
        hostPoint->get_Altitude(&altitude);
        EXPECT_EQ((std::vector<double>{12.5, -3.25, 800.0}),
                  (std::vector<double>{longitude, latitude, altitude}));
        EXPECT_TRUE(TakePlacements().empty()) << "the camera itself is not called";

        // The list now has two segments, so 1.5 is a valid start. Removing index 1 leaves one
        // segment, and the position lies past the end.
        AddFakes({1000});
        StartAndShowFirst(1.5);
        ASSERT_HR(S_OK, control->RemoveSegment(Item(VT_I4, 1)));  // the list shrinks under it
        point = static_cast<IHostPoint*>(kSentinel);
        EXPECT_HR(S_FALSE, control->get_CurrentPoint(&point)) << "position 1.5 of one segment";
        EXPECT_EQ(nullptr, point);
    }
}

TEST_F(ControlObject, camera_is_handed_out_with_a_reference) {
    ASSERT_HR(S_OK, control->put_Camera(&camera));
    // The ComPtr releases what it receives, so get_Camera must add a reference for the caller.
    ComPtr<IHostCamera> got;
    EXPECT_HR(S_OK, control->get_Camera(got.ReleaseAndGetAddressOf()));
    EXPECT_EQ(static_cast<IHostCamera*>(&camera), got.Get());
    // A null camera is accepted and clears the current one, whereas AddSegment refuses null.
    EXPECT_HR(S_OK, control->put_Camera(nullptr));
    EXPECT_HR(S_FALSE, control->get_Camera(got.ReleaseAndGetAddressOf()));
}

}  // namespace
