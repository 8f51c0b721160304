// What the controller's tests share: a sink for its events, and a fixture with a controller,
// a scripted camera and the manual clock, with helpers that step the playback thread one
// tick at a time. Every wait is bounded in real time; nothing sleeps for real.
#pragma once

#include "control/FakeSegment.h"
#include "support/ComTestSupport.h"
#include "support/ManualClockScope.h"
#include "support/ScriptedCamera.h"
#include "support/SpinUntil.h"

#include "platform/Sync.h"
#include "platform/ManualClock.h"
#include "platform/Timer.h"
#include "viewer/ClockDriver.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// One event as a sink received it: arguments in DISPPARAMS order (last argument first).
struct ReceivedEvent {
    DISPID id;
    std::vector<VARTYPE> types;
    std::vector<double> values;
    friend bool operator==(const ReceivedEvent&, const ReceivedEvent&) = default;
};

inline void PrintTo(const ReceivedEvent& e, std::ostream* out) {
    *out << "dispid " << e.id << " (";
    for (size_t i = 0; i < e.types.size(); ++i)
        *out << (i ? ", " : "") << "vt " << e.types[i] << " = " << e.values[i];
    *out << ")";
}

inline ReceivedEvent StateChanged(LONG state) {
    return {DISPID_OnStateChanged, {VT_I4}, {static_cast<double>(state)}};
}
inline ReceivedEvent SettingsChanged() { return {DISPID_OnSettingsChanged, {}, {}}; }
inline ReceivedEvent SettingsChanged(LONG axis, double value) {
    return {DISPID_OnSettingsChanged, {VT_R8, VT_I4}, {value, static_cast<double>(axis)}};
}

// An event sink: answers the events' interface (unless told not to) and records each call.
class RecordingSink final : public IDispatch {
public:
    static ComPtr<RecordingSink> Create() {
        ComPtr<RecordingSink> sink;
        sink.Attach(new RecordingSink());
        return sink;
    }

    std::vector<ReceivedEvent> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<ReceivedEvent> TakeEvents() {
        std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }

    HRESULT invokeResult = S_OK;
    bool answersEvents = true;
    HRESULT queryFailure = E_NOINTERFACE;  // what every refused query returns
    std::function<void()> onInvoke;        // runs inside each Invoke

    HRESULT QueryInterface(REFIID iid, void** result) override {
        if (result == nullptr) return E_POINTER;
        const bool events = iid == DIID__IFlyControlEvents && answersEvents;
        if (iid == IID_IUnknown || iid == IID_IDispatch || events) {
            *result = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *result = nullptr;
        return queryFailure;
    }
    ULONG AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG Release() override {
        const LONG n = InterlockedDecrement(&refs_);
        if (n == 0) delete this;
        return static_cast<ULONG>(n);
    }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT*) override {
        EXPECT_EQ(DISPATCH_METHOD, flags);
        EXPECT_EQ(0u, params->cNamedArgs);
        ReceivedEvent event{id, {}, {}};
        for (UINT i = 0; i < params->cArgs; ++i) {
            const VARIANT& arg = params->rgvarg[i];
            event.types.push_back(arg.vt);
            event.values.push_back(arg.vt == VT_I4 ? arg.lVal : arg.dblVal);
        }
        {
            std::lock_guard lock(mutex_);
            events_.push_back(event);
        }
        if (onInvoke) onInvoke();
        return invokeResult;
    }
    LONG References() const { return __atomic_load_n(&refs_, __ATOMIC_SEQ_CST); }

private:
    RecordingSink() = default;
    ~RecordingSink() = default;

    std::mutex mutex_;
    std::vector<ReceivedEvent> events_;
    LONG refs_ = 1;
};

class ControlTest : public ::testing::Test {
protected:
    ControlTest() {
        camera.ArriveAtOnce();
        control = CreateComponent<IFlyControl>(CLSID_FlyControl);
    }
    ~ControlTest() override { ReleaseControl(); }

    // The final release; a paused routine polls the clock, so it is driven meanwhile. A
    // release that lands while the routine holds its own reference returns at once, and
    // the routine's release, the final one, comes on the playback thread after the calls
    // of that tick: the camera, which lives on the stack, is kept until the controller has
    // let it go.
    void ReleaseControl() {
        DriveClockDuring([&] { control.Reset(); });
        EXPECT_TRUE(SpinUntil([&] { return camera.References() == 0; }))
            << "the controller still holds the camera";
    }

    // Adds fake segments of these lengths (metres) and keeps them for inspection.
    void AddFakes(std::initializer_list<double> lengths) {
        for (double length : lengths) {
            FakeSegment* fake = nullptr;
            ComPtr<IFlySegment> segment = FakeSegment::Create(length, 0.0, &fake);
            fakes.push_back(fake);
            segments.push_back(segment);
            ASSERT_HR(S_OK, control->AddSegment(segment.Get()));
        }
    }

    ComPtr<IConnectionPoint> EventsPoint() {
        ComPtr<IConnectionPointContainer> container =
            Query<IConnectionPointContainer>(control.Get());
        ComPtr<IConnectionPoint> point;
        if (container)
            container->FindConnectionPoint(DIID__IFlyControlEvents, point.ReleaseAndGetAddressOf());
        return point;
    }
    DWORD Connect(RecordingSink* sink) {
        DWORD cookie = 0;
        EXPECT_HR(S_OK, EventsPoint()->Advise(sink, &cookie));
        return cookie;
    }

    // Starts playback with the camera set and waits until the first sample is shown.
    void StartAndShowFirst(double position = 0.0) {
        ASSERT_HR(S_OK, control->put_Camera(&camera));
        ASSERT_HR(S_OK, control->Start(position));
        ASSERT_TRUE(driver.WaitForSleeper(nullptr)) << "the first tick's sleep";
    }
    // Lets the playback thread's sleep run out and waits until it sleeps after its next
    // sample (or ends).
    void ShowNext(DWORD interval = 40) {
        ManualClockAdvance(interval);
        ASSERT_TRUE(driver.WaitForSleeper([&] { return Stopped(); }));
    }
    bool Stopped() {
        LONG state = -1;
        control->get_State(&state);
        return state == FST_Stopped;
    }
    // Runs the clock on tick by tick until playback ends.
    ::testing::AssertionResult RunToEnd(DWORD interval = 40, int maxTicks = 100000) {
        for (int tick = 0; tick < maxTicks; ++tick) {
            if (!driver.WaitForSleeper([&] { return Stopped(); }))
                return ::testing::AssertionFailure() << "playback neither ticks nor ends";
            if (Stopped()) return ::testing::AssertionSuccess();
            ManualClockAdvance(interval);
        }
        return ::testing::AssertionFailure() << "still playing after " << maxTicks << " ticks";
    }

    // Runs call on a helper thread and, until it returns, advances the clock by 10 ms
    // whenever a thread sleeps on it (Stop's and a paused routine's polls).
    static void DriveClockDuring(const std::function<void()>& call) {
        EXPECT_TRUE(CClockDriver(kPatience).DriveDuring(call)) << "the call did not return";
    }

    // Where the camera was placed (SetPosition or FlyToPosition), in order, since last asked.
    std::vector<ScriptedCall> TakePlacements() {
        std::vector<ScriptedCall> placements;
        for (ScriptedCall& call : camera.TakeCalls())
            if (call.method == "SetPosition" || call.method == "FlyToPosition")
                placements.push_back(std::move(call));
        return placements;
    }
    // Metres from the first fake's start of each placement's longitude.
    std::vector<double> TakeDistances() {
        std::vector<double> metres;
        for (const ScriptedCall& call : TakePlacements())
            metres.push_back(call.args[0] / FakeSegment::kDegreesPerMetre);
        return metres;
    }

    ManualClockScope clock_{0};  // outlives the controller, whose thread sleeps on it
    CClockDriver driver{kPatience};
    ScriptedCamera camera;
    ComPtr<IFlyControl> control;
    std::vector<ComPtr<IFlySegment>> segments;
    std::vector<FakeSegment*> fakes;  // the same objects, for inspection
};
