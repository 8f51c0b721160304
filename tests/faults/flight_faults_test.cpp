// Every allocation of a motion's path flight and of a controller's play (on the manual
// clock, its playback thread included) failed in turn: each failure is a status, nothing
// leaks, and nothing throws out of the component.
#include "FaultRuns.h"
#include "FaultSupport.h"

#include "support/ManualClockScope.h"
#include "support/ScriptedCamera.h"
#include "support/SpinUntil.h"
#include "viewer/ClockDriver.h"

#include <memory>
#include <vector>

namespace {

bool IsStatus(HRESULT hr, std::initializer_list<HRESULT> allowed) {
    for (const HRESULT a : allowed)
        if (hr == a) return true;
    return false;
}

// Every status a flight's calls returned, and how the flight ended.
struct FlightRecord {
    std::vector<HRESULT> statuses;
    LONG state = -1;
    void Add(HRESULT hr) {
        const CSparedAllocations spared;
        statuses.push_back(hr);
    }
};

// A camera that is where it is sent at once and keeps no record, so that it allocates
// nothing itself.
struct QuietCamera {
    QuietCamera() {
        camera.ArriveAtOnce();
        camera.KeepRecord(false);
    }
    ScriptedCamera camera;
};

// What f makes, made with the test's allocations spared.
template <class F>
auto Spared(F f) {
    const CSparedAllocations spared;
    return f();
}

// A failed run may answer E_OUTOFMEMORY where it would have succeeded; an unfailed run gives
// exactly the statuses of the run without faults.
auto StatusesAsExpected(const FlightRecord& expected) {
    return [&expected](const FlightRecord& flight, bool failed) {
        for (const HRESULT hr : flight.statuses)
            EXPECT_TRUE(IsStatus(hr, {S_OK, S_FALSE}) || (failed && hr == E_OUTOFMEMORY))
                << HrText(hr);
        if (!failed) {
            EXPECT_EQ(expected.statuses, flight.statuses);
        }
    };
}

FlightRecord FlyPath() {
    FlightRecord flight;
    auto quiet = Spared([] { return std::make_unique<QuietCamera>(); });
    ComPtr<IFlyRoute> route;
    ComPtr<IFlyMotion> motion;
    flight.Add(CreateObject(CLSID_FlyRoute, &route));
    flight.Add(CreateObject(CLSID_FlyMotion, &motion));
    if (!route || !motion) return flight;
    for (int i = 0; i < 3; ++i)
        flight.Add(
            route->AddPoint(FlyPoint3D{114.3 + i * 0.002, 30.5, 500.0, 45.0, 0.0, 0.0, 0.2}));
    flight.Add(motion->put_Route(route.Get()));
    flight.Add(motion->put_Camera(&quiet->camera));
    flight.Add(motion->Start());
    for (int step = 0; step < 400; ++step) {
        flight.Add(motion->Step());
        motion->get_State(&flight.state);
        if (flight.state == Stopped) break;
    }
    motion->put_Camera(nullptr);
    return flight;
}

class FlightAllocationFaults : public ::testing::Test {};

TEST_F(FlightAllocationFaults, flying_a_path_with_the_motion) {
    const FlightRecord expected = FlyPath();
    ASSERT_EQ(Stopped, expected.state) << "the flight ends unfailed";
    FaultScenario<FlightRecord> scenario;
    scenario.run = FlyPath;
    scenario.check = StatusesAsExpected(expected);
    EXPECT_GT(RunWithEveryAllocationFailing(scenario), 3);
}

FlightRecord PlayLines() {
    FlightRecord flight;
    auto clock = Spared([] { return std::make_unique<ManualClockScope>(0); });
    const CClockDriver driver(kPatience);
    auto quiet = Spared([] { return std::make_unique<QuietCamera>(); });
    ComPtr<IFlyControl> control;
    flight.Add(CreateObject(CLSID_FlyControl, &control));
    if (!control) return flight;
    for (int i = 0; i < 2; ++i) {
        ComPtr<ILineFlySegment> line;
        flight.Add(CreateObject(CLSID_LineFlySegment, &line));
        if (!line) continue;
        line->SetStartPoint(10.0 + i * 0.002, 20.0, 1000.0);
        line->SetEndPoint(10.002 + i * 0.002, 20.0, 1000.0);
        flight.Add(control->AddSegment(ComPtr<IFlySegment>(Query<IFlySegment>(line.Get())).Get()));
    }
    flight.Add(control->put_Speed(36000.0));  // 400 m a tick
    flight.Add(control->put_Camera(&quiet->camera));
    flight.Add(control->Start(0.0));
    const auto stopped = [&] {
        LONG state = -1;
        control->get_State(&state);
        return state == FST_Stopped;
    };
    for (int tick = 0; tick < 100; ++tick) {
        const CSparedAllocations spared;  // the driving is the test's, the playback thread's is not
        if (!driver.WaitForSleeper(stopped) || stopped()) break;
        ManualClockAdvance(40);
    }
    control->get_State(&flight.state);
    const bool released = Spared([&] { return driver.DriveDuring([&] { control.Reset(); }); });
    if (!released) flight.Add(E_UNEXPECTED);
    return flight;
}

TEST_F(FlightAllocationFaults, playing_lines_with_the_controller) {
    const FlightRecord expected = PlayLines();
    ASSERT_EQ(FST_Stopped, expected.state) << "the play ends unfailed";
    FaultScenario<FlightRecord> scenario;
    scenario.run = PlayLines;
    scenario.check = StatusesAsExpected(expected);
    EXPECT_GT(RunWithEveryAllocationFailing(scenario), 20);
}

}  // namespace
