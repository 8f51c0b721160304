// The controller's connection point for _IFlyControlEvents: connecting, cookies, what is
// fired when, and sinks that fail.
#include "control/ControlFixture.h"

namespace {

using Events = ControlTest;

// Checks the controller's event source through the standard connection point interfaces and
// through the events its methods fire. A sink connects with Advise, gets a cookie for its slot,
// and receives each event in slot order until Unadvise frees the slot. Recording sinks keep what
// they receive, can be told to refuse or fail, and can run a callback inside the event. Tests of
// play events need a segment and running playback, and those that call Stop must also drive the
// manual clock.
TEST_F(Events, the_container_offers_exactly_one_point_for_the_events_interface) {
    ComPtr<IConnectionPointContainer> container = Query<IConnectionPointContainer>(control.Get());
    ASSERT_TRUE(container);
    IConnectionPoint* none = static_cast<IConnectionPoint*>(kSentinel);
    // IFlyControl is a real interface of the controller but not an event source, so it has no
    // point, and the out pointer must be nulled.
    EXPECT_HR(CONNECT_E_NOCONNECTION, container->FindConnectionPoint(IID_IFlyControl, &none));
    EXPECT_EQ(nullptr, none);

    ComPtr<IConnectionPoint> point = EventsPoint();
    ASSERT_TRUE(point);
    IID iid = IID_NULL;
    EXPECT_HR(S_OK, point->GetConnectionInterface(&iid));
    EXPECT_EQ(DIID__IFlyControlEvents, iid);
    EXPECT_HR(E_POINTER, point->GetConnectionInterface(nullptr));
    EXPECT_TRUE(Answers(point.Get(), IID_IConnectionPoint));
    EXPECT_TRUE(Refuses(point.Get(), IID_IFlyControl));
    // The point is a COM object with its own identity. Its container is reached through
    // GetConnectionPointContainer, not by querying the point.
    EXPECT_TRUE(Refuses(point.Get(), IID_IConnectionPointContainer));
    ComPtr<IConnectionPointContainer> back;
    EXPECT_HR(S_OK, point->GetConnectionPointContainer(back.ReleaseAndGetAddressOf()));
    EXPECT_EQ(container.Get(), back.Get());

    ComPtr<IEnumConnectionPoints> points;
    ASSERT_HR(S_OK, container->EnumConnectionPoints(points.ReleaseAndGetAddressOf()));
    IConnectionPoint* items[2] = {nullptr, nullptr};
    ULONG fetched = 0;
    // Asking for two when there is one gives S_FALSE with one item, which proves that there is no
    // second point.
    EXPECT_HR(S_FALSE, points->Next(2, items, &fetched));
    ASSERT_EQ(1u, fetched);
    EXPECT_EQ(point.Get(), items[0]);
    // Next hands out each item with a reference that the caller must release.
    items[0]->Release();
}

TEST_F(Events, a_held_connection_point_keeps_the_controller_alive) {
    ComPtr<IConnectionPoint> point = EventsPoint();
    // Gives up the test's hold on the controller, so from here the point's own reference has to
    // keep it alive.
    ReleaseControl();
    ComPtr<IConnectionPointContainer> container;
    ASSERT_HR(S_OK, point->GetConnectionPointContainer(container.ReleaseAndGetAddressOf()));
    control = Query<IFlyControl>(container.Get());
    EXPECT_TRUE(control);
}

TEST_F(Events, advise_checks_its_arguments_and_the_sinks_interface) {
    ComPtr<IConnectionPoint> point = EventsPoint();
    ComPtr<RecordingSink> sink = RecordingSink::Create();
    // A non-zero start value shows that a failed Advise sets the cookie to 0, which is never a
    // valid one.
    DWORD cookie = 99;
    EXPECT_HR(E_POINTER, point->Advise(nullptr, &cookie));
    EXPECT_EQ(0u, cookie);
    EXPECT_HR(E_POINTER, point->Advise(sink.Get(), nullptr));
    sink->answersEvents = false;
    cookie = 99;
    // A sink that merely lacks the events interface gets the connection point's own error code;
    // other query failures come back unchanged, as the next case shows.
    EXPECT_HR(CONNECT_E_CANNOTCONNECT, point->Advise(sink.Get(), &cookie));
    EXPECT_EQ(0u, cookie);
    sink->queryFailure = E_ACCESSDENIED;
    EXPECT_HR(E_ACCESSDENIED, point->Advise(sink.Get(), &cookie)) << "passed on unchanged";
    // The one left is the test's own reference, so neither failed attempt kept one.
    EXPECT_EQ(1, sink->References()) << "a refused sink keeps no reference";
}

TEST_F(Events, cookies_are_slots_and_a_freed_slot_is_reused) {
    ComPtr<IConnectionPoint> point = EventsPoint();
    std::vector<ComPtr<RecordingSink>> sinks;
    std::vector<DWORD> cookies;
    for (int i = 0; i < 6; ++i) {  // past the first 4 slots, so the list grows
        sinks.push_back(RecordingSink::Create());
        cookies.push_back(Connect(sinks.back().Get()));
    }
    EXPECT_EQ((std::vector<DWORD>{1, 2, 3, 4, 5, 6}), cookies);
    // One reference is the test's and one the connection's; Unadvise gives back the latter.
    EXPECT_EQ(2, sinks[0]->References());
    EXPECT_HR(S_OK, point->Unadvise(1));
    EXPECT_EQ(1, sinks[0]->References());
    // 0 is never given out, 1 was freed just above, and 9 lies beyond the six connected sinks.
    for (DWORD bad : {0u, 1u, 9u}) EXPECT_HR(CONNECT_E_NOCONNECTION, point->Unadvise(bad)) << bad;
    ComPtr<RecordingSink> late = RecordingSink::Create();
    EXPECT_EQ(1u, Connect(late.Get())) << "the first free slot";

    ComPtr<IEnumConnections> connections;
    ASSERT_HR(S_OK, point->EnumConnections(connections.ReleaseAndGetAddressOf()));
    CONNECTDATA data[8];
    ULONG fetched = 0;
    EXPECT_HR(S_FALSE, connections->Next(8, data, &fetched));
    // Five of the first six sinks plus the late one. Enumeration follows the slots, so the late
    // sink in slot 1 comes first although it connected last.
    ASSERT_EQ(6u, fetched);
    EXPECT_EQ(1u, data[0].dwCookie);
    EXPECT_EQ(static_cast<IUnknown*>(late.Get()), data[0].pUnk);
    // Each entry carries its own reference to the sink, which the caller must release.
    for (ULONG i = 0; i < fetched; ++i) data[i].pUnk->Release();
}

TEST_F(Events, start_reaches_every_sink_in_connection_order) {
    AddFakes({1000});
    std::vector<int> order;
    ComPtr<RecordingSink> first = RecordingSink::Create(), second = RecordingSink::Create();
    first->onInvoke = [&] { order.push_back(1); };
    second->onInvoke = [&] { order.push_back(2); };
    Connect(first.Get());
    Connect(second.Get());
    StartAndShowFirst();
    EXPECT_EQ((std::vector<int>{1, 2}), order);
    // Besides the order, each sink must have received the event exactly once.
    for (RecordingSink* sink : {first.Get(), second.Get()})
        EXPECT_EQ(std::vector<ReceivedEvent>{StateChanged(FST_Playing)}, sink->Events());
}

TEST_F(Events, stop_from_paused_announces_the_stopped_state_after_the_routine_ended) {
    AddFakes({1000});
    ComPtr<RecordingSink> sink = RecordingSink::Create();
    Connect(sink.Get());
    std::atomic<LONG> stateSeen{-1};
    StartAndShowFirst();
    double position = 0;
    ASSERT_HR(S_OK, control->Pause(&position));
    // Set only after Pause, so the callback runs for Stop's event and not for the two before it.
    sink->onInvoke = [&] {
        LONG state = -1;
        control->get_State(&state);
        stateSeen = state;
    };
    DriveClockDuring([&] { EXPECT_HR(S_OK, control->Stop(&position)); });
    EXPECT_EQ((std::vector<ReceivedEvent>{StateChanged(FST_Playing), StateChanged(FST_Paused),
                                          StateChanged(FST_Stopped)}),
              sink->Events());
    // An event fired before the routine had ended would have let the sink read a state other than
    // FST_Stopped, such as FST_Stopping.
    EXPECT_EQ(FST_Stopped, stateSeen.load());
}

TEST_F(Events, resume_fires_only_from_the_paused_state) {
    AddFakes({1000});
    ComPtr<RecordingSink> sink = RecordingSink::Create();
    Connect(sink.Get());
    StartAndShowFirst();
    // Resume during playback succeeds but changes nothing, so it must not add an event. The
    // expected list has only one FST_Playing after FST_Paused.
    EXPECT_HR(S_OK, control->Resume());
    double position = 0;
    ASSERT_HR(S_OK, control->Pause(&position));
    EXPECT_HR(S_OK, control->Resume());
    EXPECT_EQ((std::vector<ReceivedEvent>{StateChanged(FST_Playing), StateChanged(FST_Paused),
                                          StateChanged(FST_Playing)}),
              sink->Events());
}

TEST_F(Events, a_failing_sink_does_not_stop_the_others_or_change_the_result) {
    ComPtr<RecordingSink> failing = RecordingSink::Create(), other = RecordingSink::Create();
    failing->invokeResult = E_FAIL;
    // Connected first so that it is called first; the other sink gets the event only if delivery
    // goes on after the failure.
    Connect(failing.Get());
    Connect(other.Get());
    EXPECT_HR(S_OK, control->SetAttitudeTarget(1, 30.0));
    EXPECT_EQ(std::vector<ReceivedEvent>{SettingsChanged(1, 30.0)}, other->Events());
    EXPECT_EQ(std::vector<ReceivedEvent>{SettingsChanged(1, 30.0)}, failing->Events());
}

TEST_F(Events, a_sink_may_disconnect_itself_and_connect_another_while_it_is_called) {
    ComPtr<IConnectionPoint> point = EventsPoint();
    ComPtr<RecordingSink> first = RecordingSink::Create(), second = RecordingSink::Create();
    ComPtr<RecordingSink> late = RecordingSink::Create();
    DWORD firstCookie = Connect(first.Get());
    Connect(second.Get());
    for (int i = 0; i < 2; ++i) Connect(RecordingSink::Create().Get());  // fills 4 slots
    bool once = false;
    first->onInvoke = [&] {
        // Lets the callback change the connections only once, however often the sink is called.
        if (std::exchange(once, true)) return;
        // Called from inside the delivery, so the controller must not hold a lock that Unadvise or
        // Advise needs, or this would hang.
        point->Unadvise(firstCookie);
        DWORD lateCookie = 0;
        point->Advise(late.Get(), &lateCookie);  // the 5th slot: beyond this event's slots
    };
    EXPECT_HR(S_OK, control->put_UserValue(1.0));
    // The second sink still gets the event although the one before it disconnected during the
    // delivery.
    EXPECT_EQ(1u, second->Events().size());
    EXPECT_TRUE(late->Events().empty()) << "a sink beyond the first slots misses this event";
    EXPECT_HR(S_OK, control->put_UserValue(2.0));
    // Still one after two events, because the sink disconnected during the first; the late sink
    // has one because it joined in time for the second.
    EXPECT_EQ(1u, first->Events().size());
    EXPECT_EQ(1u, late->Events().size());
}

}  // namespace
