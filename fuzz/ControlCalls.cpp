/*
 * Drives a flight controller through a sequence of calls drawn from the fuzzer's bytes and checks
 * statuses, values and events against a small model of what the controller should hold.
 * FuzzControlCalls builds the pool of segments, the camera, the sinks and the controller, and
 * CControlCalls then picks the calls and updates its model as each one is checked. Playback runs
 * on the controller's own thread but sleeps on the manual clock, so it moves on only when this
 * code advances that clock. After each call the driver waits until that thread sleeps or playback
 * has ended; without this wait the same input could give different results. At the end the
 * controller is released and the reference counts of segments and sinks must be back where they
 * began.
 */
#include "ControlCalls.h"

#include "FuzzSupport.h"
#include "FuzzValues.h"
#include "SegmentCalls.h"
#include "platform/ManualClock.h"
#include "support/ManualClockScope.h"
#include "support/ScriptedCamera.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using ::Same;  // for numbers, beside the event's own

// Calls per input at most; an input whose bytes run out earlier stops earlier.
constexpr int kMaxCalls = 64;
constexpr int kMaxTicks = 64;  // per input, so that every input stays cheap
// SetUp takes pool entries 0 to 2, so the pool needs at least three. The controller's list can
// grow longer than the pool, and then holds the same segment more than once.
constexpr size_t kPoolSize = 4;
// Real time that a call or a tick may take before it counts as hung; far beyond what any
// of them needs.
constexpr auto kPatience = std::chrono::seconds(5);
constexpr DWORD kStatePoll = 10;  // milliseconds between the looks of a waiting thread
// Advance per tick, in milliseconds, for an interval of 0, which would otherwise leave the clock
// where it is.
constexpr DWORD kShortestTick = 40;

// One event as a sink received it: its identifier and arguments, last argument first.
struct CEvent {
    DISPID id;
    // Runs parallel to values: entry i of both describes argument i. A LONG is kept as a double,
    // which holds every 32-bit integer exactly, so the type has to be kept beside it.
    std::vector<VARTYPE> types;
    std::vector<double> values;
};

// The types count as well as the numbers: a VT_I4 of 1 and a VT_R8 of 1 are different arguments.
// The sizes are compared first because the loop indexes both lists by the length of one.
bool Same(const CEvent& a, const CEvent& b) {
    if (a.id != b.id || a.types != b.types || a.values.size() != b.values.size()) return false;
    for (size_t i = 0; i < a.values.size(); ++i)
        if (!Same(a.values[i], b.values[i])) return false;
    return true;
}

CEvent StateChanged(LONG state) {
    return {DISPID_OnStateChanged, {VT_I4}, {static_cast<double>(state)}};
}
CEvent SettingsChanged() { return {DISPID_OnSettingsChanged, {}, {}}; }
// DISPPARAMS holds arguments in reverse, so the value comes before the axis: axis 1 with 30
// degrees is expected as types {VT_R8, VT_I4} and values {30, 1}.
CEvent SettingsChanged(LONG axis, double value) {
    return {DISPID_OnSettingsChanged, {VT_R8, VT_I4}, {value, static_cast<double>(axis)}};
}

// An event sink that records what it receives.
class CSink final : public CStackObject<IDispatch> {
public:
    // The events' interface given here is what sets a sink apart from CStranger, whose Advise must
    // be refused.
    CSink() : CStackObject(DIID__IFlyControlEvents) {}

    // Records the event and answers with the status chosen by Fail. It can run on another thread
    // than the checks, since Stop is called from a thread of its own.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT*) override {
        Require(flags == DISPATCH_METHOD && params != nullptr && params->cNamedArgs == 0,
                "an event's call");
        CEvent event{id, {}, {}};
        for (UINT i = 0; i < params->cArgs; ++i) {
            const VARIANT& arg = params->rgvarg[i];
            event.types.push_back(arg.vt);
            // Whatever is not VT_I4 is read as a double; an argument of an unexpected type still
            // shows, because its type was recorded just before.
            event.values.push_back(arg.vt == VT_I4 ? arg.lVal : arg.dblVal);
        }
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        // The event is recorded before the failure is reported, so a failing sink is expected to
        // hold the same events as a working one.
        return failing_ ? E_FAIL : S_OK;
    }

    // Empties the record as it reads it, so that each check sees only what arrived since the one
    // before.
    std::vector<CEvent> TakeEvents() {
        std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }
    // A failing sink must not keep the others from their events.
    void Fail(bool failing) { failing_ = failing; }

private:
    std::mutex mutex_;
    std::vector<CEvent> events_;
    std::atomic<bool> failing_{false};
};

// An object that is no segment and no sink, for the items that must not be taken for one.
class CStranger final : public CStackObject<IDispatch> {
public:
    CStranger() : CStackObject(IID_IDispatch) {}
};

// Release returns the count that is left, so a matching AddRef and Release read it without
// changing it: an object with one holder goes to 2 and back, and gives 1.
ULONG References(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

// Waits, spinning, until done() holds; a finding when it does not within the patience.
template <class Done>
void Await(Done done, const char* what) {
    // The deadline is in real time: the manual clock stands still while nobody advances it, so it
    // could never expire a wait.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        Require(std::chrono::steady_clock::now() < deadline, what);
        std::this_thread::yield();
    }
}

// Runs call on a thread of its own and, until it returns, advances the clock by a poll
// whenever a thread sleeps on it and mayAdvance() holds: the waits of Stop and of a paused
// routine sleep on the clock.
template <class Call, class MayAdvance>
void DriveClockDuring(Call call, MayAdvance mayAdvance, const char* what) {
    // Set only after call has returned. The join below then makes everything the call wrote
    // through its captures, such as Stop's status, visible to this thread.
    std::atomic<bool> done{false};
    std::thread caller([&] {
        call();
        done.store(true);
    });
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done.load()) {
        Require(std::chrono::steady_clock::now() < deadline, what);
        // Advancing with no sleeper would spend simulated time that wakes nobody. mayAdvance is
        // asked anew in each round, as the call changes the state while it runs.
        if (ManualClockSleepers() > 0 && mayAdvance()) ManualClockAdvance(kStatePoll);
        std::this_thread::yield();
    }
    caller.join();
}

// A segment of the pool, set up before the controller sees it: the controller's thread
// steps it, so nothing else touches it afterwards.
ComPtr<IFlySegment> NewSegment(FuzzedDataProvider& input) {
    // Builds a segment of a random kind. The interfaces it answers to decide which further points
    // it gets; one that is neither line nor circle keeps just its start point.
    static const SegmentKind kKinds[] = {SegmentKind::Line, SegmentKind::Circle, SegmentKind::Free};
    const SegmentKind kind = input.PickValueInArray(kKinds);
    ComPtr<IFlySegment> segment = NewComponent<IFlySegment>(SegmentClass(kind));
    auto coordinate = [&] {
        // Mostly small steps around zero, so that many segments are short and playback can get
        // through them in few ticks; the rest are extremes and arbitrary numbers.
        static const double kNear[] = {0.0, 0.0001, 0.001, 0.01, -0.001, 1.0, 89.9999, 180.0};
        return input.ConsumeProbability<float>() < 0.8f ? input.PickValueInArray(kNear)
                                                        : PickNumber(input);
    };
    // Drawn in declarations, which run from left to right. Drawn as arguments of the call below,
    // the order would be up to the compiler, and the same input could build different segments.
    const double x = coordinate(), y = coordinate(),
                 z = input.ConsumeBool() ? 100.0 : PickNumber(input);
    segment->SetStartPoint(x, y, z);
    // Drawn for every kind, used or not. The same three numbers serve as a line's end point and as
    // a circle's centre.
    const double ex = coordinate(), ey = coordinate(),
                 ez = input.ConsumeBool() ? 100.0 : PickNumber(input);
    ComPtr<ILineFlySegment> line;
    ComPtr<ICircleFlySegment> circle;
    if (SUCCEEDED(segment.As(&line))) line->SetEndPoint(ex, ey, ez);
    if (SUCCEEDED(segment.As(&circle))) {
        circle->SetCenter(ex, ey, ez);
        circle->put_Angle(input.ConsumeBool() ? 10.0 : PickNumber(input));
    }
    return segment;
}

// What the controller should hold. The initial values are those expected of a new controller: the
// getters are checked against them before any setter has been called.
struct CControlModel {
    // The same pool index may appear several times, as a segment may be added again.
    std::vector<size_t> segments;  // pool indexes, in list order
    LONG state = FST_Stopped;
    double speed = 50.0;
    double userValue = 60.0;
    LONG interval = 40;
    bool camera = false;
    // The cookie of a connection is its slot's index plus one. A freed slot stays in place as -1,
    // so that the later cookies keep their meaning.
    std::vector<int> slots;  // connection slots: the sink in each, -1 for none
};

// Makes the calls and keeps the model in step. It borrows the controller and refers to the pool,
// camera, sinks and stranger, all of which must outlive it; the connection point is the one
// interface it holds a reference on.
class CControlCalls {
public:
    CControlCalls(IFlyControl* control, std::vector<ComPtr<IFlySegment>>& pool,
                  ScriptedCamera& camera, CSink (&sinks)[2], CStranger& stranger)
        : control_(control), pool_(pool), camera_(camera), sinks_(sinks), stranger_(stranger) {
        ComPtr<IConnectionPointContainer> container;
        control_->QueryInterface(IID_IConnectionPointContainer,
                                 container.ReleaseAndGetVoidAddress());
        Require(static_cast<bool>(container), "the controller has no connection points");
        container->FindConnectionPoint(DIID__IFlyControlEvents, point_.ReleaseAndGetAddressOf());
        Require(static_cast<bool>(point_), "the controller has no events' connection point");
        ComPtr<IConnectionPoint> other;
        // The container must refuse an interface that is not its event interface, even one that
        // the controller itself implements.
        Require(container->FindConnectionPoint(IID_IFlyControl, other.ReleaseAndGetAddressOf()) ==
                    CONNECT_E_NOCONNECTION,
                "a connection point for another interface");
    }

    // Each call is settled before the next is chosen, so calls start with the routine asleep or
    // ended and with the model's state up to date.
    void Run(FuzzedDataProvider& input) {
        SetUp(input);
        for (int call = 0; call < kMaxCalls && input.remaining_bytes() > 0; ++call) {
            Call(input);
            Settle();
        }
        CheckWhole();
    }

private:
    // Most inputs begin with a few segments, the camera (steered or not) and a connected
    // sink, so that short inputs reach playback.
    void SetUp(FuzzedDataProvider& input) {
        // About one input in five skips this and starts from an empty controller.
        if (input.ConsumeProbability<float>() > 0.8f) return;
        // An exhausted provider returns the lowest value of a range, so subtracting gives an empty
        // input three segments instead of one; a draw of 2 leaves one segment.
        const size_t count = 3 - input.ConsumeIntegralInRange<size_t>(0, 2);
        for (size_t i = 0; i < count; ++i) {
            Require(control_->AddSegment(Pool(i)) == S_OK, "AddSegment status");
            model_.segments.push_back(i);
        }
        Require(control_->put_Camera(&camera_) == S_OK, "put_Camera status");
        model_.camera = true;
        // An exhausted provider gives false here, so a short input gets both axes enabled.
        for (LONG axis = 0; axis < 2; ++axis)  // heading and tilt control
            Require(control_->EnableAttitudeControl(
                        axis, input.ConsumeBool() ? VARIANT_FALSE : VARIANT_TRUE) == S_OK,
                    "EnableAttitudeControl status");
        // The sink is connected last: the settings events of the calls above reach nobody, and the
        // first ExpectEvents starts from an empty record. The first connection must get cookie 1.
        DWORD cookie = 0;
        Require(point_->Advise(&sinks_[0], &cookie) == S_OK && cookie == 1, "Advise status");
        model_.slots.push_back(0);
    }

    // The rule shared by GetSegment, SetSegment and removal by index: 0 to size - 1 are valid, and
    // an empty list has no valid index.
    bool InList(LONG index) const {
        return index >= 0 && static_cast<size_t>(index) < model_.segments.size();
    }
    // A borrowed pointer: the pool keeps its reference, and a call that stores the segment has to
    // add its own.
    IFlySegment* Pool(size_t i) const { return pool_[i].Get(); }

    // Asks the controller, not the model. Stop's clock condition relies on this, as it follows the
    // state while Stop is still running.
    LONG State() const {
        LONG state = -1;
        control_->get_State(&state);
        return state;
    }

    // Waits until the playback routine sleeps on the clock or has ended, so that what the
    // next call finds does not depend on how fast the thread ran; then takes up the state,
    // which only the end of playback changes by itself.
    void Settle() {
        if (model_.state == FST_Playing || model_.state == FST_Paused)
            Await([&] { return ManualClockSleepers() > 0 || State() == FST_Stopped; },
                  "playback neither sleeps nor ends");
        // Playing may have turned into stopped, because playback reached its end. A paused or
        // stopped controller must still be as the model has it.
        const LONG state = State();
        if (model_.state == FST_Playing)
            Require(state == FST_Playing || state == FST_Stopped,
                    "playback left the playing state but to stopped");
        else
            Require(state == model_.state, "the state changed by itself");
        model_.state = state;
    }

    // Checks that each connected sink received exactly `expected`, once per slot it holds,
    // and the others nothing.
    void ExpectEvents(const std::vector<CEvent>& expected, const char* what) {
        for (int s = 0; s < 2; ++s) {
            const std::vector<CEvent> got = sinks_[s].TakeEvents();
            size_t copies = 0;
            for (int slot : model_.slots) copies += slot == s ? 1 : 0;
            bool same = got.size() == expected.size() * copies;
            // With nothing expected the count check admits only an empty record, so the loop does
            // not run and the remainder is not taken by zero. Copies are compared by wrapping
            // round: with one event expected, records 0 and 1 are both compared with it.
            for (size_t i = 0; same && i < got.size(); ++i)
                same = Same(got[i], expected[i % expected.size()]);
            Require(same, what);
        }
    }

    // Half of the draws sit at the edges of the current list: size is the first index past the
    // end, and size - 1 is the last entry, or -1 when the list is empty.
    LONG PickIndex(FuzzedDataProvider& input) const {
        const LONG size = static_cast<LONG>(model_.segments.size());
        const LONG kIndexes[] = {0, 1, -1, size, size - 1, INT32_MIN, INT32_MAX};
        if (input.ConsumeBool()) return input.PickValueInArray(kIndexes);
        return input.ConsumeIntegral<LONG>();
    }

    // Draws one call, states what it must return and updates the model. Whether the out-pointer is
    // null is drawn first for every call, also for those that take none.
    void Call(FuzzedDataProvider& input) {
        const bool nullOut = PickNullOut(input);
        IFlyControl* c = control_;
        switch (input.ConsumeIntegralInRange(0, 21)) {
        case 0: {
            // A null segment is refused with S_FALSE and leaves the list alone. A real one is
            // taken in any playback state, and also when it is already listed.
            const bool null = input.ConsumeProbability<float>() < 0.2f;
            const size_t which = input.ConsumeIntegralInRange<size_t>(0, pool_.size() - 1);
            Require(c->AddSegment(null ? nullptr : Pool(which)) == (null ? S_FALSE : S_OK),
                    "AddSegment status");
            if (!null) model_.segments.push_back(which);
            break;
        }
        case 1: {
            LONG count = -7;
            Require(c->get_SegmentCount(nullOut ? nullptr : &count) == (nullOut ? E_POINTER : S_OK),
                    "get_SegmentCount status");
            Require(nullOut || count == static_cast<LONG>(model_.segments.size()),
                    "get_SegmentCount value");
            break;
        }
        case 2:
            // Accepted in any state, playing included, where the list empties under the routine;
            // Settle then accepts playback that goes on or ends.
            Require(c->ClearSegments() == S_OK, "ClearSegments status");
            model_.segments.clear();
            break;
        case 3: {
            const LONG index = PickIndex(input);
            const bool null = input.ConsumeProbability<float>() < 0.2f;
            const size_t which = input.ConsumeIntegralInRange<size_t>(0, pool_.size() - 1);
            // Both conditions must hold; otherwise the answer is S_FALSE and the old entry stays.
            const bool takes = !null && InList(index);
            Require(c->SetSegment(index, null ? nullptr : Pool(which)) == (takes ? S_OK : S_FALSE),
                    "SetSegment status");
            if (takes) model_.segments[static_cast<size_t>(index)] = which;
            break;
        }
        case 4: {
            const LONG index = PickIndex(input);
            IFlySegment* segment = nullptr;
            // The null out-pointer is tested before the index, so a bad index with a null pointer
            // gives E_POINTER, not S_FALSE.
            const HRESULT expected = nullOut ? E_POINTER : InList(index) ? S_OK : S_FALSE;
            Require(c->GetSegment(index, nullOut ? nullptr : &segment) == expected,
                    "GetSegment status");
            if (expected == S_OK) {
                Require(segment == Pool(model_.segments[static_cast<size_t>(index)]),
                        "GetSegment value");
                // GetSegment hands out a reference of its own; kept, it would make the count at
                // the end 2 or more.
                segment->Release();
            } else {
                Require(segment == nullptr, "a refused GetSegment handed out a pointer");
            }
            break;
        }
        case 5:
            RemoveSegment(input);
            break;
        case 6: {
            // Just the status is checked: the model does not follow how far playback has come.
            double position = 12345;
            Require(c->get_Position(nullOut ? nullptr : &position) == (nullOut ? E_POINTER : S_OK),
                    "get_Position status");
            break;
        }
        case 7: {
            // The host's point object is not registered here: only the refusals are tried.
            if (model_.camera) break;
            IHostPoint* point = nullptr;
            Require(c->get_CurrentPoint(&point) == S_FALSE && point == nullptr,
                    "get_CurrentPoint without a camera");
            break;
        }
        case 8: {
            double speed = 12345;
            Require(c->get_Speed(nullOut ? nullptr : &speed) == (nullOut ? E_POINTER : S_OK),
                    "get_Speed status");
            Require(nullOut || Same(speed, model_.speed), "get_Speed value");
            break;
        }
        case 9: {
            static const double kSpeeds[] = {50.0, 360.0, 3600.0, 1e6, 1e-3};
            const double speed =
                input.ConsumeBool() ? input.PickValueInArray(kSpeeds) : PickNumber(input);
            // Zero and negative speeds are refused, and so is a NaN, for which the comparison is
            // false.
            const bool takes = speed > 0.0;
            // Setting the current speed again succeeds but fires nothing: 50 on a new controller
            // returns S_OK without an event.
            const bool changes = takes && speed != model_.speed;
            Require(c->put_Speed(speed) == (takes ? S_OK : S_FALSE), "put_Speed status");
            if (changes) model_.speed = speed;
            ExpectEvents(changes ? std::vector<CEvent>{SettingsChanged()} : std::vector<CEvent>{},
                         "put_Speed events");
            break;
        }
        case 10:
            Camera(input, nullOut);
            break;
        case 11: {
            const double value = PickNumber(input);
            // Written as a negation, so that zero and a NaN are taken, unlike in put_Speed. An
            // accepted value fires the event even when it equals the old one.
            const bool takes = !(value < 0.0);
            Require(c->put_UserValue(value) == (takes ? S_OK : S_FALSE), "put_UserValue status");
            if (takes) model_.userValue = value;
            ExpectEvents(takes ? std::vector<CEvent>{SettingsChanged()} : std::vector<CEvent>{},
                         "put_UserValue events");
            break;
        }
        case 12: {
            double value = 12345;
            Require(c->get_UserValue(nullOut ? nullptr : &value) == (nullOut ? E_POINTER : S_OK),
                    "get_UserValue status");
            Require(nullOut || Same(value, model_.userValue), "get_UserValue value");
            break;
        }
        case 13: {
            static const LONG kIntervals[] = {0, 1, 40, 1000, -1, INT32_MIN, INT32_MAX};
            const LONG interval = input.ConsumeBool() ? input.PickValueInArray(kIntervals)
                                                      : input.ConsumeIntegral<LONG>();
            // Zero is a valid interval, and setting the same interval again still fires the event.
            const bool takes = interval >= 0;
            Require(c->put_TimeInterval(interval) == (takes ? S_OK : S_FALSE),
                    "put_TimeInterval status");
            if (takes) model_.interval = interval;
            ExpectEvents(takes ? std::vector<CEvent>{SettingsChanged()} : std::vector<CEvent>{},
                         "put_TimeInterval events");
            break;
        }
        case 14: {
            LONG interval = -7;
            Require(
                c->get_TimeInterval(nullOut ? nullptr : &interval) == (nullOut ? E_POINTER : S_OK),
                "get_TimeInterval status");
            Require(nullOut || interval == model_.interval, "get_TimeInterval value");
            break;
        }
        case 15:
            Start(input);
            break;
        case 16:
            Pause(nullOut);
            break;
        case 17:
            Stop(nullOut);
            break;
        case 18: {
            // Resume returns S_OK in every state, but changes the state and fires an event only
            // when paused.
            const bool wasPaused = model_.state == FST_Paused;
            Require(c->Resume() == S_OK, "Resume status");
            if (wasPaused) model_.state = FST_Playing;
            ExpectEvents(
                wasPaused ? std::vector<CEvent>{StateChanged(FST_Playing)} : std::vector<CEvent>{},
                "Resume events");
            break;
        }
        case 19:
            Attitude(input);
            break;
        case 20:
            Connection(input);
            break;
        default:
            Ticks(input.ConsumeIntegralInRange(1, 16));
            break;
        }
    }

    // Removes by index or by object. Three outcomes are told apart: an entry goes (S_OK), an item
    // of a plain kind names nothing in the list and changes nothing (S_OK too), or the index, null
    // or foreign object is refused (S_FALSE).
    void RemoveSegment(FuzzedDataProvider& input) {
        // The variant borrows its object: no reference is added, so it must not be cleared with
        // VariantClear.
        VARIANT item;
        VariantInit(&item);
        LONG byReference = 0;
        HRESULT expected = S_OK;
        std::optional<size_t> removes;  // the list entry that goes
        switch (input.ConsumeIntegralInRange(0, 4)) {
        case 0: {
            item.vt = VT_I4;
            item.lVal = PickIndex(input);
            if (InList(item.lVal))
                removes = static_cast<size_t>(item.lVal);
            else
                expected = S_FALSE;
            break;
        }
        case 1:
        case 2: {
            // A segment of the pool, or nothing, or an object that is none.
            const int which = input.ConsumeIntegralInRange(-2, static_cast<int>(pool_.size()) - 1);
            IDispatch* object = which == -2 ? nullptr
                                : which == -1
                                    ? static_cast<IDispatch*>(&stranger_)
                                    : static_cast<IDispatch*>(Pool(static_cast<size_t>(which)));
            if (input.ConsumeBool()) {
                item.vt = VT_DISPATCH;
                item.pdispVal = object;
            } else {
                item.vt = VT_UNKNOWN;
                item.punkVal = object;
            }
            if (which < 0) {
                expected = S_FALSE;
                break;
            }
            // Only the first match goes: from {2, 0, 2}, removing segment 2 leaves {0, 2}. A pool
            // segment that is not listed leaves expected at S_OK and the list unchanged.
            for (size_t i = 0; i < model_.segments.size() && !removes; ++i)
                if (model_.segments[i] == static_cast<size_t>(which)) removes = i;
            break;
        }
        default: {
            // Any other kind of item names no entry, an index of another width included.
            static const VARTYPE kTypes[] = {VT_I2,   VT_EMPTY,         VT_R8,
                                             VT_BOOL, VT_I4 | VT_BYREF, VT_UNKNOWN | VT_BYREF};
            // The expected status stays S_OK although nothing is removed, unlike an out-of-range
            // VT_I4.
            item.vt = input.PickValueInArray(kTypes);
            if (item.vt & VT_BYREF) {
                // Zero is the index of the first entry, so a controller that followed a VT_I4
                // reference would remove that entry and no longer match the model.
                byReference = 0;
                item.byref = &byReference;
            } else {
                item.llVal = input.ConsumeIntegral<int64_t>();
            }
            break;
        }
        }
        Require(control_->RemoveSegment(item) == expected, "RemoveSegment status");
        if (removes)
            model_.segments.erase(model_.segments.begin() + static_cast<ptrdiff_t>(*removes));
    }

    void Camera(FuzzedDataProvider& input, bool nullOut) {
        if (input.ConsumeBool()) {
            const bool set = input.ConsumeBool();
            // A null camera is accepted and detaches the current one, in any state and without an
            // event.
            Require(control_->put_Camera(set ? &camera_ : nullptr) == S_OK, "put_Camera status");
            model_.camera = set;
            ExpectEvents({}, "put_Camera fired an event");
            return;
        }
        IHostCamera* camera = nullptr;
        // A null out-pointer counts before a missing camera. The camera handed out carries a
        // reference, which is released below.
        const HRESULT expected = nullOut ? E_POINTER : model_.camera ? S_OK : S_FALSE;
        Require(control_->get_Camera(nullOut ? nullptr : &camera) == expected, "get_Camera status");
        if (expected == S_OK) {
            Require(camera == &camera_, "get_Camera value");
            camera->Release();
        } else {
            Require(camera == nullptr, "a refused get_Camera handed out a pointer");
        }
    }

    void Attitude(FuzzedDataProvider& input) {
        // Axes out of range are tried on purpose: both calls must still return S_OK and fire their
        // event, and the target's event carries the axis exactly as given.
        static const LONG kAxes[] = {0, 1, 2, 3, -1, INT32_MIN, INT32_MAX};
        const LONG axis =
            input.ConsumeBool() ? input.PickValueInArray(kAxes) : input.ConsumeIntegral<LONG>();
        if (input.ConsumeBool()) {
            const double degrees = PickNumber(input);
            Require(control_->SetAttitudeTarget(axis, degrees) == S_OK, "SetAttitudeTarget status");
            ExpectEvents({SettingsChanged(axis, degrees)}, "SetAttitudeTarget events");
        } else {
            // Any 16-bit value may arrive as the flag, not just VARIANT_TRUE and VARIANT_FALSE.
            const VARIANT_BOOL enable =
                input.ConsumeBool() ? VARIANT_TRUE : input.ConsumeIntegral<VARIANT_BOOL>();
            Require(control_->EnableAttitudeControl(axis, enable) == S_OK,
                    "EnableAttitudeControl status");
            ExpectEvents({SettingsChanged()}, "EnableAttitudeControl events");
        }
    }

    void Start(FuzzedDataProvider& input) {
        const double position =
            input.ConsumeBool() ? input.ConsumeIntegralInRange(-1, 4) * 0.5 : PickNumber(input);
        // A negative position starts at 0. The position must lie below the number of segments:
        // with two segments 1.5 starts and 2.0 is refused. A NaN fails that comparison and is
        // refused too.
        const double from = position < 0.0 ? 0.0 : position;
        // A paused controller may be started anew; only one that is already playing refuses.
        const bool takes = model_.state != FST_Playing && !model_.segments.empty() &&
                           from < static_cast<double>(model_.segments.size()) && model_.camera;
        Require(control_->Start(position) == (takes ? S_OK : S_FALSE), "Start status");
        if (takes) model_.state = FST_Playing;
        ExpectEvents(takes ? std::vector<CEvent>{StateChanged(FST_Playing)} : std::vector<CEvent>{},
                     "Start events");
    }

    double Position() const {
        double position = 12345;
        control_->get_Position(&position);
        return position;
    }

    void Pause(bool nullOut) {
        // The routine is asleep and the clock stands still, so the position cannot move between
        // this reading and the call.
        const double before = Position();
        double position = 12345;
        const bool takes = model_.state == FST_Playing;
        const HRESULT expected = nullOut ? E_POINTER : takes ? S_OK : S_FALSE;
        Require(control_->Pause(nullOut ? nullptr : &position) == expected, "Pause status");
        // With a null pointer nothing may change: the model keeps its state, and Settle would
        // report a controller that had paused.
        if (nullOut) return ExpectEvents({}, "a Pause without its out-pointer fired an event");
        // Checked for a refused Pause as well: with S_FALSE the position is still written.
        Require(Same(position, before), "Pause did not write the position");
        if (takes) model_.state = FST_Paused;
        ExpectEvents(takes ? std::vector<CEvent>{StateChanged(FST_Paused)} : std::vector<CEvent>{},
                     "Pause events");
    }

    void Stop(bool nullOut) {
        const double before = Position();
        double position = 12345;
        const bool takes = model_.state == FST_Playing || model_.state == FST_Paused;
        const HRESULT expected = nullOut ? E_POINTER : takes ? S_OK : S_FALSE;
        // Written on the calling thread and read after DriveClockDuring has joined it.
        HRESULT hr = S_OK;
        IFlyControl* control = control_;
        // The clock moves only once Stop has left the playing states: the routine must not
        // step meanwhile.
        DriveClockDuring([&] { hr = control->Stop(nullOut ? nullptr : &position); },
                         [&] {
                             // When Stop is refused for its null pointer during playback, the
                             // state stays playing and the clock therefore does not move.
                             const LONG s = State();
                             return s != FST_Playing && s != FST_Paused;
                         },
                         "Stop did not return");
        Require(hr == expected, "Stop status");
        if (nullOut) return ExpectEvents({}, "a Stop without its out-pointer fired an event");
        Require(Same(position, before), "Stop did not write the position");
        if (takes) {
            // Read before any Settle: Stop has to wait for the routine itself, and may not return
            // while playback is still winding down.
            Require(State() == FST_Stopped, "Stop returned before playback had ended");
            model_.state = FST_Stopped;
        }
        ExpectEvents(takes ? std::vector<CEvent>{StateChanged(FST_Stopped)} : std::vector<CEvent>{},
                     "Stop events");
    }

    // Lets the routine's sleep run out, tick by tick, while it plays.
    void Ticks(int count) {
        // ticks_ runs over the whole input, not one call: four calls of 16 ticks use up the 64,
        // and later ones do nothing.
        for (int i = 0; i < count && ticks_ < kMaxTicks; ++i, ++ticks_) {
            // A paused routine gets ticks too, as it polls the clock; once playback has ended the
            // remaining ticks are dropped.
            if (model_.state != FST_Playing && model_.state != FST_Paused) return;
            ManualClockAdvance(model_.interval < 1 ? kShortestTick
                                                   : static_cast<DWORD>(model_.interval));
            // Settling first lets the routine finish its step, so that an event fired during it
            // would be seen by the check below. Playback that reaches its end by itself must be
            // silent too.
            Settle();
            ExpectEvents({}, "playback fired an event");
        }
    }

    void Connection(FuzzedDataProvider& input) {
        switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0: {
            const int s = input.ConsumeIntegralInRange(0, 1);
            DWORD cookie = 12345;
            Require(point_->Advise(&sinks_[s], &cookie) == S_OK, "Advise status");
            // The lowest free slot is used again: after Unadvise(1) on two connections the next
            // Advise gives cookie 1, not 3. A sink may hold several slots at once.
            size_t slot = 0;
            while (slot < model_.slots.size() && model_.slots[slot] != -1) ++slot;
            if (slot == model_.slots.size()) model_.slots.push_back(-1);
            model_.slots[slot] = s;
            Require(cookie == slot + 1, "Advise cookie");
            break;
        }
        case 1: {
            const DWORD cookie = input.ConsumeBool() ? input.ConsumeIntegralInRange<DWORD>(0, 4)
                                                     : input.ConsumeIntegral<DWORD>();
            // Cookie 0 is ruled out before cookie - 1 is used as an index, where it would wrap
            // round. A cookie already given back finds -1 and is refused.
            const bool held =
                cookie >= 1 && cookie <= model_.slots.size() && model_.slots[cookie - 1] != -1;
            Require(point_->Unadvise(cookie) == (held ? S_OK : CONNECT_E_NOCONNECTION),
                    "Unadvise status");
            if (held) model_.slots[cookie - 1] = -1;
            break;
        }
        case 2: {
            DWORD cookie = 12345;
            const bool nullSink = input.ConsumeBool();
            // Exactly one of the two pointers is null, and either alone must give E_POINTER.
            Require(point_->Advise(nullSink ? nullptr : &sinks_[0], nullSink ? &cookie : nullptr) ==
                        E_POINTER,
                    "Advise with a null pointer");
            // The cookie starts as 12345, so the zero shows that the refused Advise cleared it.
            Require(point_->Advise(&stranger_, &cookie) == CONNECT_E_CANNOTCONNECT && cookie == 0,
                    "Advise of a sink without the events' interface");
            break;
        }
        default:
            sinks_[input.ConsumeIntegralInRange(0, 1)].Fail(input.ConsumeBool());
            break;
        }
    }

    // Compares the whole list and the settings once more, so that a call with an unnoticed side
    // effect on something it should not touch is still found. The state needs no look here, as
    // Settle checks it after each call.
    void CheckWhole() {
        LONG count = -1, interval = -1;
        double speed = 0, userValue = 0;
        control_->get_SegmentCount(&count);
        control_->get_Speed(&speed);
        control_->get_UserValue(&userValue);
        control_->get_TimeInterval(&interval);
        Require(count == static_cast<LONG>(model_.segments.size()) && Same(speed, model_.speed) &&
                    Same(userValue, model_.userValue) && interval == model_.interval,
                "the controller differs from the model");
        for (LONG i = 0; i < count; ++i) {
            IFlySegment* segment = nullptr;
            Require(control_->GetSegment(i, &segment) == S_OK &&
                        segment == Pool(model_.segments[static_cast<size_t>(i)]),
                    "a segment differs from the model");
            // Gives back the reference that GetSegment added, before the final counts are taken.
            segment->Release();
        }
    }

    // Borrowed, without a reference, so that this object does not delay the controller's final
    // release.
    IFlyControl* control_;
    std::vector<ComPtr<IFlySegment>>& pool_;
    ScriptedCamera& camera_;
    CSink (&sinks_)[2];
    CStranger& stranger_;
    ComPtr<IConnectionPoint> point_;
    CControlModel model_;
    // Ticks spent so far by this input, against kMaxTicks.
    int ticks_ = 0;
};

}  // namespace

void FuzzControlCalls(FuzzedDataProvider& input) {
    // Declared first and so destroyed last: the controller's thread and the final release below
    // still need the manual clock.
    const ManualClockScope clock(input.ConsumeIntegral<DWORD>());
    // Sinks, stranger, camera and pool are declared outside the controller's block, so they are
    // still there while it lets go of them.
    CSink sinks[2];
    CStranger stranger;
    ScriptedCamera camera;
    camera.KeepRecord(false);
    camera.ArriveAtOnce(input.ConsumeBool());
    std::vector<ComPtr<IFlySegment>> pool;
    for (size_t i = 0; i < kPoolSize; ++i) pool.push_back(NewSegment(input));
    {
        ComPtr<IFlyControl> control = NewComponent<IFlyControl>(CLSID_FlyControl);
        // A temporary, gone at the end of this statement together with its reference on the
        // connection point, before the controller is reset.
        CControlCalls(control.Get(), pool, camera, sinks, stranger).Run(input);
        // The final release stops a paused routine, which polls the clock.
        DriveClockDuring([&] { control.Reset(); }, [] { return true; },
                         "the final release did not return");
    }
    // Every reference the controller took is given back.
    for (const ComPtr<IFlySegment>& segment : pool)
        Require(References(segment.Get()) == 1, "the controller did not release a segment");
    // Sinks still connected when the calls ran out are covered too: the controller's end must
    // release them without an Unadvise. A count of 1 is the stack object's own.
    Require(sinks[0].References() == 1 && sinks[1].References() == 1 && stranger.References() == 1,
            "the controller did not release a sink");
}
