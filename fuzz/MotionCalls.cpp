/*
 * Drives one flight motion with calls chosen by the fuzz input and holds it against a model kept
 * beside it. FuzzMotionCalls prepares the clock, three route slots, two camera slots and the
 * motion. CMotionCalls then makes each call on the motion, a route or a camera and applies the
 * expected effect to the matching model at once, so the two must stay in step. A motion step is
 * judged by the calls the cameras recorded during it, which go to the checker of the current fly
 * mode. Where the outcome cannot be foretold, the model keeps several possible speeds or an
 * unknown stage instead of one answer.
 */
#include "MotionCalls.h"

#include "FuzzSupport.h"
#include "FuzzValues.h"
#include "support/ManualClockScope.h"
#include "support/ScriptedCamera.h"

#include <optional>
#include <vector>

namespace {

// Speed changes within this are ignored; single precision, as the motion's constants are.
constexpr double kSpeedTolerance = static_cast<double>(1e-7f);
// As a widened float this is a little below 0.0001. StepSlide compares each axis with it by a
// plain less-than.
constexpr double kSlideArrival = static_cast<double>(0.0001f);  // degrees, strictly within
// This does not bound the steps: one call may ask for 32, so 96 calls could ask for 3072. That is
// why steps have a budget of their own.
constexpr int kMaxCalls = 96;
// Steps per input: a step is cheap, but an input must stay so whatever it asks for.
constexpr int kMaxSteps = 256;
// Held by EditRoute alone; SetUp adds at most 4 points to a new route.
constexpr size_t kMaxRoutePoints = 64;

// A route that fails every call and writes nothing: the motion must fly on what it had.
class CSilentRoute final : public CStackObject<IFlyRoute> {
public:
    // With this id QueryInterface answers IFlyRoute too, so the object passes for a real route
    // until its methods are called.
    CSilentRoute() : CStackObject(IID_IFlyRoute) {}

    HRESULT get_Mode(LONG*) override { return E_FAIL; }
    HRESULT put_Mode(LONG) override { return E_FAIL; }
    HRESULT get_FlyPoint(FlyPoint3D*) override { return E_FAIL; }
    HRESULT put_FlyPoint(FlyPoint3D) override { return E_FAIL; }
    HRESULT get_TimeInterval(double*) override { return E_FAIL; }
    HRESULT put_TimeInterval(double) override { return E_FAIL; }
    HRESULT AddPoint(FlyPoint3D) override { return E_FAIL; }
    HRESULT get_PointCount(LONG*) override { return E_FAIL; }
    HRESULT GetPoint(LONG, FlyPoint3D*) override { return E_FAIL; }
    HRESULT SetPoint(LONG, FlyPoint3D) override { return E_FAIL; }
    HRESULT RemovePoint(LONG) override { return E_FAIL; }
    HRESULT ClearPoints() override { return E_FAIL; }
    HRESULT SaveToFile(BSTR) override { return E_FAIL; }
    HRESULT LoadFromFile(BSTR) override { return E_FAIL; }
};

// What a route of the module holds, as far as the motion reads it.
struct CRouteModel {
    // These defaults stand for a newly created route and are not read back from it, so they must
    // equal what the module's route starts with; otherwise a correct motion would be reported.
    LONG mode = FMD_PathFly;
    std::vector<FlyPoint3D> points;
    FlyPoint3D flyPoint{};
    double timeInterval = 10.0;
};

// The route pointer is borrowed: the owner in FuzzMotionCalls must outlive the slots.
struct CRouteSlot {
    IFlyRoute* route;
    std::optional<CRouteModel> model;  // none: the route answers nothing
};

// A scripted camera and where it is, as the motion will find it.
struct CCameraSlot {
    // The position, heading and arrival flag repeat what the scripted camera was told. Change them
    // together with the camera, or the step checks compare with a place the motion never saw.
    ScriptedCamera camera;
    double longitude = 0.0, latitude = 0.0, altitude = 0.0, heading = 0.0;
    bool arriveAtOnce = false;
    std::optional<std::vector<double>> lastTarget;  // the last FlyTo's arguments

    // Tells the camera and the model the same position; calling ReportPosition directly would
    // leave the model behind.
    void Report(double lon, double lat, double alt) {
        camera.ReportPosition(lon, lat, alt);
        longitude = lon, latitude = lat, altitude = alt;
    }
    // Follows the calls of a step: a FlyTo moves a camera that arrives at once.
    void Follow(const std::vector<ScriptedCall>& calls) {
        // With several FlyTo calls in one step the last one wins. The arguments are longitude,
        // latitude, altitude, tilt and heading; the heading is not followed, so a later
        // get_Heading is expected to give the last reported heading, not the one flown to.
        for (const ScriptedCall& call : calls) {
            if (call.method != "FlyTo") continue;
            lastTarget = call.args;
            if (arriveAtOnce)
                longitude = call.args[0], latitude = call.args[1], altitude = call.args[2];
        }
    }
};

// Where a slide flight stands, as far as the model can tell.
enum class SlideStage {
    Unknown,   // another fly mode's rebuild may have emptied the loaded points
    Loading,   // the next step loads the route and flies to its first point
    Arriving,  // waiting for the camera at the first point
    Beyond,    // dwelling and flying on
};

// The initial values are those expected of a new motion before any call. The list of speeds never
// becomes empty: PutSpeed leaves at least one entry for each speed it looks at, and a reading
// replaces the list by one value.
struct CMotionModel {
    LONG mode = FMD_PathFly;
    LONG state = Stopped;
    double tilt = 0.0, heading = 0.0, altitude = 2000.0;
    // What the speed may be: once a path flight has moved, its progress (which the model
    // does not follow) decides whether a new speed is taken.
    std::vector<double> speeds{0.2};
    FlyPoint3D flyPoint{114.0, 30.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double timeInterval = 10.0;
    bool loop = false;
    bool own = false;
    int route = -1;   // the slot attached
    int camera = -1;  // the slot attached
    // True from the beginning because point mode can be entered in mid-flight: start a path
    // flight, attach a route in point mode, and the next step must fly to the point although no
    // Start was made in that mode.
    bool pointFlyToPending = true;
    // Goes from true to false once and never back, since the model cannot prove that the list has
    // become empty again.
    bool pathListEmpty = true;  // known empty; false: not known
    bool pathMoved = false;     // a path step may have moved the progress off 0
    // Set by a path Start from Stopped and cleared by the first step that flies. Refused steps
    // leave it set, as they return before StepPath.
    bool approachPending = false;
    SlideStage slide = SlideStage::Unknown;
    // A copy taken when the route is loaded, so that later edits of the route do not change what
    // the running flight is expected to do.
    std::vector<FlyPoint3D> slidePoints;
};

// Compares through Same, so a NaN is found in the list, while 0.0 and -0.0 count as two different
// speeds.
bool Contains(const std::vector<double>& values, double value) {
    for (double v : values)
        if (Same(v, value)) return true;
    return false;
}

// Keeps the list short. In a path flight that has moved, PutSpeed adds the new speed and the
// current one for each entry: without this test the list could double with every call, with it it
// grows by at most one.
void AddOnce(std::vector<double>& values, double value) {
    if (!Contains(values, value)) values.push_back(value);
}

// Speeds that give legs of a few positions up to billions of them, and hostile ones.
double PickSpeed(FuzzedDataProvider& input) {
    // Some of these lie within kSpeedTolerance of each other, so that ignored changes are tried
    // too: after 1e-12, a put of 0.0 differs by less than 1e-7 and 1e-12 must stay.
    static const double kSpeeds[] = {0.2,  1.0,    5.0,   50.0,     500.0, 5000.0, 1e5, 1e-3,
                                     1e-6, 2.5e-4, 1e-12, 4.9e-324, 0.0,   -0.0,   -1.0};
    if (input.ConsumeBool()) return input.PickValueInArray(kSpeeds);
    return PickNumber(input);
}

// Coordinates mostly near each other, so that legs are short enough to be flown through.
double PickCoordinate(FuzzedDataProvider& input) {
    static const double kNear[] = {0.0, 0.001, 0.01};
    static const double kCoordinates[] = {0.1,   1.0,  30.0,  114.0, -66.0,
                                          89.99, 90.0, -90.0, 180.0, -180.0};
    // Half of the draws take a near value, three in ten a fixed coordinate, the rest any number.
    // An exhausted input gives probability 0 and so a near value.
    const float pick = input.ConsumeProbability<float>();
    if (pick < 0.5f) return input.PickValueInArray(kNear);
    if (pick < 0.8f) return input.PickValueInArray(kCoordinates);
    return PickNumber(input);
}

FlyPoint3D PickRoutePoint(FuzzedDataProvider& input) {
    // One draw decides for altitude, tilt and heading together, so about four points in five have
    // all three in ordinary ranges. The coordinates and the speed have their own chances of being
    // extreme.
    const bool hostile = input.ConsumeProbability<float>() < 0.2f;
    // A braced list is evaluated from left to right, so the same input bytes always make the same
    // point. Passing these as function arguments would leave the order to the compiler.
    return {PickCoordinate(input),
            PickCoordinate(input),
            hostile ? PickNumber(input) : input.ConsumeIntegralInRange(0, 10000) * 1.0,
            hostile ? PickNumber(input) : input.ConsumeIntegralInRange(0, 90) * 1.0,
            hostile ? PickNumber(input) : input.ConsumeIntegralInRange(-180, 180) * 1.0,
            PickNumber(input),
            PickSpeed(input)};
}

// A point a short leg away from `point`, cheap in input bytes.
FlyPoint3D NearPoint(FlyPoint3D point, FuzzedDataProvider& input) {
    // Both steps may be 0.0, which repeats the point and gives a leg without length. On a
    // coordinate such as 1e300 or NaN the addition changes nothing.
    static const double kSteps[] = {0.0, 0.0001, 0.001, 0.01, 0.1, -0.001};
    point.Longitude += input.PickValueInArray(kSteps);
    point.Latitude += input.PickValueInArray(kSteps);
    return point;
}

// Compares the arguments bit for bit through Same, with no tolerance: the motion has to pass
// values on unchanged, down to the sign of a zero. The sizes are compared first, so the index
// stays within the recorded arguments.
bool IsCall(const ScriptedCall& call, const char* method, std::initializer_list<double> args) {
    if (call.method != method || call.args.size() != args.size()) return false;
    size_t i = 0;
    for (double a : args)
        if (!Same(call.args[i++], a)) return false;
    return true;
}

bool Has(const std::vector<ScriptedCall>& calls, const char* method) {
    for (const ScriptedCall& call : calls)
        if (call.method == method) return true;
    return false;
}

// The motion, routes and cameras belong to the caller and must outlive this object. Each action
// first makes the real call and requires its status, then updates the model; the order of the
// draws from the input is part of what a saved input means.
class CMotionCalls {
public:
    CMotionCalls(IFlyMotion* motion, std::vector<CRouteSlot>& routes,
                 std::vector<CCameraSlot*>& cameras)
        : motion_(motion), routes_(routes), cameras_(cameras) {}

    void Run(FuzzedDataProvider& input) {
        SetUp(input);
        // Ends when the bytes run out, since further draws would only repeat the lowest choices.
        // The final comparison takes place even if no call was made.
        for (int call = 0; call < kMaxCalls && input.remaining_bytes() > 0; ++call) Call(input);
        CheckWhole();
    }

private:
    // No route attached and the silent route both come back as an empty optional. The reference
    // leads to the slot itself, so points edited after attaching are seen by the next Start or
    // slide load without another put_Route.
    const std::optional<CRouteModel>& AttachedRoute() const {
        static const std::optional<CRouteModel> kNone;
        return model_.route < 0 ? kNone : routes_[static_cast<size_t>(model_.route)].model;
    }
    // The silent route counts as 0 points, so a path Start with it attached is expected to change
    // nothing, even though the motion keeps the mode it took from an earlier route.
    LONG AttachedPointCount() const {
        const auto& route = AttachedRoute();
        return route ? static_cast<LONG>(route->points.size()) : 0;
    }

    // Most inputs begin with a flight of a route of a few points, attached with a camera
    // that arrives at once, so that short inputs reach far into flights.
    void SetUp(FuzzedDataProvider& input) {
        // An exhausted input yields 0 here and therefore does get the prepared flight.
        if (input.ConsumeProbability<float>() > 0.8f) return;
        CRouteSlot& slot = routes_[0];
        // Counted down from 4 because an exhausted input yields the lowest value of a range: a
        // very short input then gets 4 points rather than none.
        const int points = 4 - input.ConsumeIntegralInRange(0, 4);
        const LONG mode = input.ConsumeIntegralInRange<LONG>(FMD_PathFly, FMD_SlideFly);
        Require(slot.route->put_Mode(mode) == S_OK, "route put_Mode status");
        slot.model->mode = mode;
        FlyPoint3D point = PickRoutePoint(input);
        // Each point lies near the one before it, not near the first, so the route is a chain of
        // short legs.
        for (int i = 0; i < points; ++i) {
            if (i > 0) point = NearPoint(point, input);
            Require(slot.route->AddPoint(point) == S_OK, "route AddPoint status");
            slot.model->points.push_back(point);
        }
        // The route is filled before it is attached, because Attach takes over its mode at that
        // moment only.
        Attach(0, false);
        Attach(0, true);
        CCameraSlot& camera = *cameras_[0];
        camera.arriveAtOnce = true;
        camera.camera.ArriveAtOnce(true);
        // With fewer than two points in path mode this Start leaves the motion stopped, which the
        // model follows.
        Start();
    }

    void Call(FuzzedDataProvider& input) {
        // Drawn for every call, even for those without an out-pointer, so the bytes of a call
        // begin alike whatever is chosen.
        const bool nullOut = PickNullOut(input);
        IFlyMotion* m = motion_;
        // Both 18 and 19 fall to the default branch, which gives stepping twice the share of any
        // other choice.
        switch (input.ConsumeIntegralInRange(0, 19)) {
        case 0:
            CheckNumber(
                nullOut, [m](double* v) { return m->get_Tilt(v); }, {model_.tilt}, "get_Tilt");
            break;
        case 1: {
            const double value = PickNumber(input);
            Require(m->put_Tilt(value) == S_OK, "put_Tilt status");
            model_.tilt = value;
            break;
        }
        case 2:
            CheckNumber(
                nullOut, [m](double* v) { return m->get_Heading(v); }, {model_.heading},
                "get_Heading");
            break;
        case 3: {
            const double value = PickNumber(input);
            Require(m->put_Heading(value) == S_OK, "put_Heading status");
            // The status is S_OK in every mode, but the value is expected to be kept in path mode
            // only.
            if (model_.mode == FMD_PathFly) model_.heading = value;
            break;
        }
        case 4:
            CheckNumber(
                nullOut, [m](double* v) { return m->get_Altitude(v); }, {model_.altitude},
                "get_Altitude");
            break;
        case 5: {
            const double value = input.ConsumeBool() ? input.ConsumeIntegralInRange(0, 20000) * 1.0
                                                     : PickNumber(input);
            Require(m->put_Altitude(value) == S_OK, "put_Altitude status");
            model_.altitude = value;
            break;
        }
        case 6: {
            const double read = CheckNumber(
                nullOut, [m](double* v) { return m->get_Speed(v); }, model_.speeds, "get_Speed");
            // The reading settles which of the possible speeds is the real one. After a null
            // out-pointer CheckNumber returns its filler 12345, which must not become the speed.
            if (!nullOut) model_.speeds = {read};
            break;
        }
        case 7:
            PutSpeed(PickSpeed(input));
            break;
        case 8: {
            // Seven different fillers, so a field the getter leaves unwritten shows up as a
            // mismatch.
            FlyPoint3D point{1, 2, 3, 4, 5, 6, 7};
            Require(m->get_FlyPoint(nullOut ? nullptr : &point) == (nullOut ? E_POINTER : S_OK),
                    "get_FlyPoint status");
            Require(nullOut || Same(point, model_.flyPoint), "get_FlyPoint value");
            break;
        }
        case 9: {
            const FlyPoint3D point =
                input.ConsumeBool() ? PickRoutePoint(input) : PickFlyPoint(input);
            Require(m->put_FlyPoint(point) == S_OK, "put_FlyPoint status");
            model_.flyPoint = point;
            break;
        }
        case 10: {
            const double value =
                input.ConsumeBool() ? input.ConsumeIntegralInRange(0, 20) * 1.0 : PickNumber(input);
            // Outside slide mode the call answers S_FALSE and the old interval must stay, as the
            // next get_TimeInterval verifies.
            const bool takes = model_.mode == FMD_SlideFly;
            Require(m->put_TimeInterval(value) == (takes ? S_OK : S_FALSE),
                    "put_TimeInterval status");
            if (takes) model_.timeInterval = value;
            break;
        }
        case 11:
            CheckNumber(
                nullOut, [m](double* v) { return m->get_TimeInterval(v); }, {model_.timeInterval},
                "get_TimeInterval");
            break;
        case 12:
            Flags(input, nullOut);
            break;
        case 13:
            Command(input);
            break;
        case 14:
            Attach(input);
            break;
        case 15:
            EditRoute(input);
            break;
        case 16:
            MoveCamera(input);
            break;
        case 17: {
            LONG state = 12345;
            Require(m->get_State(nullOut ? nullptr : &state) == (nullOut ? E_POINTER : S_OK),
                    "get_State status");
            Require(nullOut ? state == 12345 : state == model_.state, "get_State value");
            break;
        }
        default: {
            const int steps = input.ConsumeIntegralInRange(1, 32);
            // The budget is shared by the whole input: 256 steps are eight full runs of 32. After
            // that this choice does nothing.
            for (int i = 0; i < steps && steps_ < kMaxSteps; ++i) Step();
            break;
        }
        }
    }

    // Reads a number; a null out-pointer is E_POINTER. Returns what was read.
    template <class Getter>
    double CheckNumber(bool nullOut, Getter get, const std::vector<double>& expected,
                       const char* what) {
        double value = 12345;
        Require(get(nullOut ? nullptr : &value) == (nullOut ? E_POINTER : S_OK), what);
        Require(nullOut ? value == 12345 : Contains(expected, value), what);
        return value;
    }

    // Works out, for each speed the motion may have now, which speeds it may have afterwards.
    // Example: in a path flight that has moved, {0.2} and a put of 5 give {5, 0.2}; a get_Speed
    // that reads 5 then reduces the list to {5}.
    void PutSpeed(double speed) {
        Require(motion_->put_Speed(speed) == S_OK, "put_Speed status");
        std::vector<double> next;
        for (double current : model_.speeds) {
            // A NaN difference fails this test, so putting NaN counts as a change even if the
            // speed is NaN already, and so does infinity put over the same infinity.
            if (std::fabs(speed - current) <= kSpeedTolerance) {
                AddOnce(next, current);
                continue;
            }
            switch (model_.mode) {
            case FMD_PathFly:
                AddOnce(next, speed);
                // Before any path step has flown, the progress is 0 and the new speed is surely
                // taken. Afterwards the old one may remain, so both are kept.
                if (model_.pathMoved) AddOnce(next, current);
                Rebuilt();
                break;
            case FMD_PointFly:
                AddOnce(next, speed);
                break;
            // In slide mode and in unknown modes the call still succeeds, but the speed stays as
            // it was.
            default:
                AddOnce(next, current);
                break;
            }
        }
        model_.speeds = std::move(next);
    }

    // The current leg may have been built anew: it may hold positions, and the slide
    // points loaded before are gone.
    void Rebuilt() {
        // Loading is left alone because the next slide step reads the points anew, so losing the
        // old ones makes no difference.
        model_.pathListEmpty = false;
        if (model_.slide != SlideStage::Loading) model_.slide = SlideStage::Unknown;
    }

    void Flags(FuzzedDataProvider& input, bool nullOut) {
        IFlyMotion* m = motion_;
        // Half of the draws are proper values, the others any 16-bit number. Every non-zero one
        // counts as true and must be read back as VARIANT_TRUE: a put of 1 reads as -1.
        const VARIANT_BOOL value = input.ConsumeBool()
                                       ? input.PickValueInArray({VARIANT_TRUE, VARIANT_FALSE})
                                       : input.ConsumeIntegral<VARIANT_BOOL>();
        // Neither VARIANT_TRUE nor VARIANT_FALSE, so a getter that writes although it answers
        // S_FALSE is noticed.
        VARIANT_BOOL read = 77;
        switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0: {
            const bool path = model_.mode == FMD_PathFly;
            Require(m->put_Loop(value) == (path ? S_OK : S_FALSE), "put_Loop status");
            if (path) model_.loop = value != 0;
            break;
        }
        case 1: {
            // The mode comes before the pointer: in a mode without looping even a null out-pointer
            // gets S_FALSE, not E_POINTER. The getter of the own-values flag below has the same
            // order.
            const HRESULT expected = model_.mode != FMD_PathFly ? S_FALSE
                                     : nullOut                  ? E_POINTER
                                                                : S_OK;
            Require(m->get_Loop(nullOut ? nullptr : &read) == expected, "get_Loop status");
            Require(expected == S_OK ? read == (model_.loop ? VARIANT_TRUE : VARIANT_FALSE)
                                     : read == 77,
                    "get_Loop value");
            break;
        }
        case 2: {
            const bool slide = model_.mode == FMD_SlideFly;
            Require(m->put_UseOwnValues(value) == (slide ? S_FALSE : S_OK),
                    "put_UseOwnValues status");
            if (slide) break;
            model_.own = value != 0;
            // Any accepted put in point mode asks for a new fly-to, even one that sets the flag to
            // the value it had.
            if (model_.mode == FMD_PointFly) model_.pointFlyToPending = true;
            break;
        }
        default: {
            const HRESULT expected = model_.mode == FMD_SlideFly ? S_FALSE
                                     : nullOut                   ? E_POINTER
                                                                 : S_OK;
            Require(m->get_UseOwnValues(nullOut ? nullptr : &read) == expected,
                    "get_UseOwnValues status");
            Require(
                expected == S_OK ? read == (model_.own ? VARIANT_TRUE : VARIANT_FALSE) : read == 77,
                "get_UseOwnValues value");
            break;
        }
        }
    }

    void Command(FuzzedDataProvider& input) {
        switch (input.ConsumeIntegralInRange(0, 2)) {
        case 0:
            Start();
            break;
        case 1:
            Require(motion_->Pause() == S_OK, "Pause status");
            // Pausing works from Stopped too, and then matters to Start: a path Start from Paused
            // only resumes. Paused before its first flight, a motion becomes Flying with a list
            // still empty, and its steps must answer S_FALSE.
            model_.state = Paused;
            break;
        default:
            Require(motion_->Stop() == S_OK, "Stop status");
            model_.state = Stopped;
            break;
        }
    }

    // The status is S_OK even where nothing starts, so the effect is visible in the state alone.
    void Start() {
        Require(motion_->Start() == S_OK, "Start status");
        switch (model_.mode) {
        case FMD_PathFly:
            // A path flight needs two points for a leg. The other modes do not look at the route
            // here: a slide flight without points becomes Flying and stops in its first step.
            if (model_.state == Flying || model_.route < 0 || AttachedPointCount() < 2) break;
            // Only a start from Stopped begins with an approach; from Paused the flight goes on
            // where it was.
            if (model_.state == Stopped) {
                model_.approachPending = true;
                Rebuilt();
            }
            model_.state = Flying;
            break;
        case FMD_PointFly:
            model_.pointFlyToPending = true;
            model_.state = Flying;
            break;
        case FMD_SlideFly:
            // Applies in mid-flight as well: starting again makes the next step read the route and
            // fly to the first point once more.
            model_.slide = SlideStage::Loading;
            model_.state = Flying;
            break;
        default:
            break;
        }
    }

    void Attach(FuzzedDataProvider& input) {
        const int which = input.ConsumeIntegralInRange(0, 3);
        if (which == 3) {  // the null pointers
            Require(motion_->put_Route(nullptr) == E_POINTER, "put_Route(null) status");
            Require(motion_->put_Camera(nullptr) == E_POINTER, "put_Camera(null) status");
            return;
        }
        Attach(which, input.ConsumeBool());
    }

    // Attaches camera slot `which` (modulo their number) or route slot `which`.
    void Attach(int which, bool camera) {
        if (camera) {
            // The choice runs from 0 to 2 and there are two cameras, so 2 wraps to the first one.
            CCameraSlot& slot = *cameras_[static_cast<size_t>(which % cameras_.size())];
            Require(motion_->put_Camera(&slot.camera) == S_OK, "put_Camera status");
            Require(slot.camera.Motion().Get() == motion_, "the camera was not given the motion");
            // Drops what the camera recorded while being attached, since the next step treats
            // every recorded call as its own.
            slot.camera.TakeCalls();
            model_.camera = which % static_cast<int>(cameras_.size());
            return;
        }
        const CRouteSlot& slot = routes_[static_cast<size_t>(which)];
        Require(motion_->put_Route(slot.route) == S_OK, "put_Route status");
        // Noted before the silent route returns below: it is the attached route although its
        // values are never read.
        model_.route = which;
        if (!slot.model) return;  // nothing read: the motion keeps what it had
        const CRouteModel& route = *slot.model;
        // A change of mode may cost the motion its loaded slide points. If loading is still to
        // come, they will be read again anyway.
        if (model_.slide != SlideStage::Loading && route.mode != model_.mode)
            model_.slide = SlideStage::Unknown;
        // Mode, fly point and interval are taken at put_Route only. Editing them on an attached
        // route changes nothing in the motion until it is attached again.
        model_.mode = route.mode;
        if (route.mode == FMD_PointFly) model_.flyPoint = route.flyPoint;
        if (route.mode == FMD_SlideFly) model_.timeInterval = route.timeInterval;
    }

    void EditRoute(FuzzedDataProvider& input) {
        // Only the first two slots, as the silent route has no model and the dereference below
        // needs one.
        CRouteSlot& slot = routes_[input.ConsumeIntegralInRange<size_t>(0, 1)];
        CRouteModel& model = *slot.model;
        IFlyRoute* route = slot.route;
        switch (input.ConsumeIntegralInRange(0, 5)) {
        case 0: {
            // Values just outside the modes and wholly arbitrary ones are accepted by the route.
            // They reach the motion with the next attach and exercise the default branches of the
            // model.
            const LONG mode = input.ConsumeBool() ? input.ConsumeIntegralInRange<LONG>(-1, 3)
                                                  : input.ConsumeIntegral<LONG>();
            Require(route->put_Mode(mode) == S_OK, "route put_Mode status");
            model.mode = mode;
            break;
        }
        case 1: {
            const int run = input.ConsumeIntegralInRange(1, 8);
            for (int i = 0; i < run && model.points.size() < kMaxRoutePoints; ++i) {
                const FlyPoint3D point = PickRoutePoint(input);
                Require(route->AddPoint(point) == S_OK, "route AddPoint status");
                model.points.push_back(point);
            }
            break;
        }
        case 2: {
            // Without this, size() - 1 would wrap round for an empty route and the index would be
            // meaningless.
            if (model.points.empty()) break;
            const size_t index = input.ConsumeIntegralInRange<size_t>(0, model.points.size() - 1);
            Require(route->RemovePoint(static_cast<LONG>(index)) == S_OK,
                    "route RemovePoint status");
            model.points.erase(model.points.begin() + static_cast<ptrdiff_t>(index));
            break;
        }
        case 3:
            Require(route->ClearPoints() == S_OK, "route ClearPoints status");
            model.points.clear();
            break;
        case 4: {
            const FlyPoint3D point =
                input.ConsumeBool() ? PickRoutePoint(input) : PickFlyPoint(input);
            Require(route->put_FlyPoint(point) == S_OK, "route put_FlyPoint status");
            model.flyPoint = point;
            break;
        }
        default: {
            const double seconds =
                input.ConsumeBool() ? input.ConsumeIntegralInRange(0, 5) * 1.0 : PickNumber(input);
            Require(route->put_TimeInterval(seconds) == S_OK, "route put_TimeInterval status");
            model.timeInterval = seconds;
            break;
        }
        }
    }

    void MoveCamera(FuzzedDataProvider& input) {
        // May pick the camera that is not attached; its new place counts once it is attached.
        CCameraSlot& slot = *cameras_[input.ConsumeIntegralInRange<size_t>(0, cameras_.size() - 1)];
        switch (input.ConsumeIntegralInRange(0, 4)) {
        case 0:  // where it was sent last
            // There is no target before the first FlyTo that Follow has seen. This choice lets a
            // slide flight arrive although the camera does not arrive at once.
            if (slot.lastTarget)
                slot.Report((*slot.lastTarget)[0], (*slot.lastTarget)[1], (*slot.lastTarget)[2]);
            break;
        case 1:
            slot.Report(PickCoordinate(input), PickCoordinate(input), PickNumber(input));
            break;
        case 2:
            slot.arriveAtOnce = input.ConsumeBool();
            slot.camera.ArriveAtOnce(slot.arriveAtOnce);
            break;
        case 3:
            slot.heading = PickNumber(input);
            slot.camera.ReportHeading(slot.heading);
            break;
        default: {
            // Two advances of 0x80000000 add up to 2^32, a full round of a DWORD.
            static const DWORD kMilliseconds[] = {1, 999, 1000, 5000, 10001, 60000, 0x80000000u};
            ManualClockAdvance(input.ConsumeBool() ? input.PickValueInArray(kMilliseconds)
                                                   : input.ConsumeIntegral<DWORD>());
            break;
        }
        }
    }

    // Makes one step and gathers what it did: the status, the state before and after, and the
    // calls recorded by the attached camera. Steps that do not fly are dealt with here; the others
    // go to the checker of the mode.
    void Step() {
        ++steps_;
        CCameraSlot* camera =
            model_.camera < 0 ? nullptr : cameras_[static_cast<size_t>(model_.camera)];
        // Taken before the step, since Follow may move the camera with the step's own FlyTo.
        // Arrival has to be judged by where the camera was when the motion asked.
        const double longitude = camera ? camera->longitude : 0.0;
        const double latitude = camera ? camera->latitude : 0.0;
        const HRESULT hr = motion_->Step();
        std::vector<ScriptedCall> calls;
        // Every camera is emptied, not only the attached one, so that a call to a camera replaced
        // earlier is caught in the step that made it.
        for (CCameraSlot* slot : cameras_) {
            std::vector<ScriptedCall> taken = slot->camera.TakeCalls();
            Require(slot == camera || taken.empty(), "a step called a camera that is not attached");
            if (slot == camera) calls = std::move(taken);
        }
        if (camera) camera->Follow(calls);
        LONG state = -1;
        motion_->get_State(&state);
        const LONG before = model_.state;
        // The model adopts the reported state first; the checks below then decide whether the
        // change from the earlier one was allowed.
        model_.state = state;
        if (!camera) {
            Require(hr == S_FALSE && state == before, "a step without a camera");
            return;
        }
        if (model_.mode == FMD_PathFly && model_.pathListEmpty) {
            Require(hr == S_FALSE, "a path step with an empty path list is not refused");
        }
        // S_FALSE is accepted in path mode only. A step while paused or stopped may answer S_OK,
        // but must neither call the camera nor change the state.
        if (hr == S_FALSE || before != Flying) {
            Require(hr == S_FALSE || hr == S_OK, "Step status");
            Require(hr == S_OK || model_.mode == FMD_PathFly, "a refused step outside path flight");
            Require(calls.empty() && state == before,
                    "a step that does not fly called the camera or changed the state");
            return;
        }
        Require(hr == S_OK, "Step status");
        switch (model_.mode) {
        case FMD_PathFly:
            StepPath(calls, state);
            break;
        case FMD_PointFly:
            StepPoint(calls, state, *camera);
            break;
        case FMD_SlideFly:
            StepSlide(calls, state, longitude, latitude);
            break;
        default:
            // A mode outside the three known ones keeps flying without doing anything.
            Require(calls.empty() && state == Flying,
                    "a step in an unknown fly mode did something");
            break;
        }
    }

    void StepPath(const std::vector<ScriptedCall>& calls, LONG state) {
        // Stays set for the rest of the input, even after a stop, because the model does not learn
        // when the progress returns to 0.
        model_.pathMoved = true;
        const bool stopped = state == Stopped;
        Require(state == Flying || stopped, "a path step set a state other than stopped");
        Require(!(stopped && model_.loop), "a looping path flight stopped");
        // Stopping and FlightEnded must come in the same step. This also guarantees that the list
        // is not empty when its last call is looked at below.
        Require(stopped == Has(calls, "FlightEnded"),
                "a path flight stopped without FlightEnded, or the other way");
        if (stopped)
            Require(IsCall(calls.back(), "FlightEnded", {VARIANT_TRUE}),
                    "FlightEnded is not the step's last call");
        // Every view is the tilt, then the fly-to with that tilt; own values replace the
        // route's altitude and tilt.
        for (size_t i = 0; i < calls.size(); ++i) {
            const ScriptedCall& call = calls[i];
            if (call.method == "put_Tilt") {
                // Argument 3 of FlyTo is the tilt: put_Tilt with 30 must be followed directly by a
                // FlyTo whose fourth argument is 30. With the reverse test below, the two calls
                // can only occur as pairs.
                Require(i + 1 < calls.size() && calls[i + 1].method == "FlyTo" &&
                            Same(calls[i + 1].args[3], call.args[0]),
                        "a path view's tilt is not followed by its fly-to");
                continue;
            }
            if (call.method == "FlyTo") {
                Require(i > 0 && calls[i - 1].method == "put_Tilt",
                        "a path fly-to without its tilt");
                if (model_.own)
                    Require(Same(call.args[2], model_.altitude) && Same(call.args[3], model_.tilt),
                            "a path view with own values has not the motion's altitude and tilt");
                continue;
            }
            // Anything beyond the views, these two queries and the end notice is a finding, Turn
            // for example.
            Require(call.method == "GetPosition" || call.method == "get_Altitude" ||
                        call.method == "FlightEnded",
                    "a path step made an unexpected call");
        }
        if (model_.approachPending) {
            // The pairing above has already shown that a FlyTo follows this put_Tilt. A first step
            // that only asked for the position would fail here.
            Require(calls.size() >= 2 && calls[0].method == "put_Tilt",
                    "the approach did not fly to the first position");
            model_.approachPending = false;
        }
    }

    // Expects an exact sequence: with a fly-to pending and own values get_Heading, FlyTo, put_Tilt
    // and Turn; without own values the same less get_Heading; and with nothing pending only
    // put_Tilt and Turn.
    void StepPoint(const std::vector<ScriptedCall>& calls, LONG state, const CCameraSlot& camera) {
        Require(state == Flying, "a point flight changed its state");
        const FlyPoint3D& f = model_.flyPoint;
        size_t i = 0;
        // Require ends the run when the calls are used up, so the index never passes the end.
        auto next = [&]() -> const ScriptedCall& {
            Require(i < calls.size(), "a point step made too few calls");
            return calls[i++];
        };
        if (model_.pointFlyToPending) {
            if (model_.own) {
                Require(IsCall(next(), "get_Heading", {}),
                        "a point fly-to with own values did not read the heading");
                // The heading read from the camera becomes the motion's own, and get_Heading on
                // the motion must return it from now on.
                model_.heading = camera.heading;
                Require(
                    IsCall(next(), "FlyTo",
                           {f.Longitude, f.Latitude, model_.altitude, model_.tilt, camera.heading}),
                    "a point fly-to with own values");
            } else {
                Require(IsCall(next(), "FlyTo",
                               {f.Longitude, f.Latitude, f.Altitude, f.Tilt, f.Heading}),
                        "a point fly-to");
            }
            model_.pointFlyToPending = false;
        }
        Require(IsCall(next(), "put_Tilt", {model_.own ? model_.tilt : f.Tilt}),
                "a point step's tilt");
        const ScriptedCall& turn = next();
        Require(turn.method == "Turn" && turn.args.size() == 3 && Same(turn.args[0], 0.0) &&
                    Same(turn.args[1], 0.0),
                "a point step's turn");
        if (model_.own) {
            Require(Contains(model_.speeds, turn.args[2]),
                    "a point step turned by another speed than the motion's");
            // The turn shows which of the possible speeds the motion really has, so the list
            // shrinks to it, as after get_Speed.
            model_.speeds = {turn.args[2]};
        } else {
            Require(Same(turn.args[2], f.Speed),
                    "a point step turned by another speed than the fly point's");
        }
        Require(i == calls.size(), "a point step made too many calls");
    }

    void StepSlide(const std::vector<ScriptedCall>& calls, LONG state, double longitude,
                   double latitude) {
        Require(state == Flying || state == Stopped, "a slide step set a state other than stopped");
        Require(!Has(calls, "FlightEnded"), "a slide flight called FlightEnded");
        switch (model_.slide) {
        case SlideStage::Loading: {
            const auto& route = AttachedRoute();
            // No route, the silent route and a route without points are treated alike. The stage
            // stays Loading.
            if (!route || route->points.empty()) {
                Require(state == Stopped && calls.empty(),
                        "a slide flight without points did not stop at once");
                return;
            }
            model_.slidePoints = route->points;
            const FlyPoint3D& first = model_.slidePoints.front();
            Require(state == Flying && calls.size() == 2 &&
                        IsCall(calls[0], "put_Tilt", {first.Tilt}) &&
                        IsCall(calls[1], "FlyTo",
                               {first.Longitude, first.Latitude, first.Altitude, first.Tilt,
                                first.Heading}),
                    "a slide flight did not fly to its first point");
            model_.slide = SlideStage::Arriving;
            // Loading may fill the list that path steps depend on, so a path step after a change
            // of mode need no longer be refused.
            model_.pathListEmpty = false;
            return;
        }
        case SlideStage::Arriving: {
            const FlyPoint3D& first = model_.slidePoints.front();
            // Each axis is compared by itself and without wrapping: 30.00005 has reached 30.0,
            // 30.0002 has not, and -180 is 360 away from 180. A NaN coordinate never counts as
            // reached, so such a flight waits at this stage.
            const bool there = std::fabs(first.Longitude - longitude) < kSlideArrival &&
                               std::fabs(first.Latitude - latitude) < kSlideArrival;
            if (!there) {
                Require(state == Flying && calls.size() == 1 && IsCall(calls[0], "GetPosition", {}),
                        "a slide flight moved on before its first point was reached");
            } else if (model_.slidePoints.size() == 1) {
                Require(state == Stopped, "a one-point slide flight did not stop at its point");
                // If the motion later flies in slide mode without a new slide Start, its next step
                // is expected to load the route again.
                model_.slide = SlideStage::Loading;
            } else {
                Require(state == Flying, "a slide flight stopped at its first point");
                model_.slide = SlideStage::Beyond;
            }
            return;
        }
        // For Unknown and Beyond the model cannot foretell the calls, so only the tests before the
        // switch apply.
        default:
            return;
        }
    }

    // Catches a value that changed without its getter being drawn during the run. The two flags
    // are left out, as their getters answer only in certain modes.
    void CheckWhole() {
        double tilt = 0, heading = 0, altitude = 0, speed = 0, seconds = 0;
        FlyPoint3D point{};
        LONG state = -1;
        motion_->get_Tilt(&tilt);
        motion_->get_Heading(&heading);
        motion_->get_Altitude(&altitude);
        motion_->get_Speed(&speed);
        motion_->get_TimeInterval(&seconds);
        motion_->get_FlyPoint(&point);
        motion_->get_State(&state);
        Require(Same(tilt, model_.tilt) && Same(heading, model_.heading) &&
                    Same(altitude, model_.altitude) && Contains(model_.speeds, speed) &&
                    Same(seconds, model_.timeInterval) && Same(point, model_.flyPoint) &&
                    state == model_.state,
                "the motion differs from the model");
    }

    IFlyMotion* motion_;
    std::vector<CRouteSlot>& routes_;
    std::vector<CCameraSlot*>& cameras_;
    CMotionModel model_;
    int steps_ = 0;
};

}  // namespace

void FuzzMotionCalls(FuzzedDataProvider& input) {
    // The start time comes from the input, so flights near the wrap of the DWORD can be reached.
    // The scope is declared first and so outlives everything that may read the clock.
    const ManualClockScope clock(input.ConsumeIntegral<DWORD>());
    CSilentRoute silent;
    const ComPtr<IFlyRoute> first = NewComponent<IFlyRoute>(CLSID_FlyRoute);
    const ComPtr<IFlyRoute> second = NewComponent<IFlyRoute>(CLSID_FlyRoute);
    // The order matters: slots 0 and 1 have models and may be edited, slot 2 is the silent route.
    // The slots hold plain pointers, kept valid by the objects declared above.
    std::vector<CRouteSlot> routes{
        {first.Get(), CRouteModel{}}, {second.Get(), CRouteModel{}}, {&silent, std::nullopt}};
    {
        // Locals are destroyed in reverse order: the pointer to the motion goes first, then the
        // cameras with their references to it. The block must end before the count is read: it
        // starts at 1, so 1 means that every reference taken on the silent route was given back.
        CCameraSlot cameraA, cameraB;
        std::vector<CCameraSlot*> cameras{&cameraA, &cameraB};
        ComPtr<IFlyMotion> motion = NewComponent<IFlyMotion>(CLSID_FlyMotion);
        CMotionCalls(motion.Get(), routes, cameras).Run(input);
    }
    // The cameras held the motion's last references; it holds the route it had.
    Require(silent.References() == 1, "the motion did not release the route it held");
}
