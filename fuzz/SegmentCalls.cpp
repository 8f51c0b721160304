/*
 * Draws up to 64 calls from the input and makes them on a free, line or circle segment, checking
 * statuses and values against a model. Values that follow from the shape of the curve are not
 * computed here: the model empties them, and an empty value lets a getter return any number. A
 * later setter makes such a value known again. One probe still tests the curve from outside, by
 * comparing a segment's progress with the length it reports itself. The run ends by reading back
 * the values that are known at all times.
 */
#include "SegmentCalls.h"

#include "FuzzSupport.h"
#include "FuzzValues.h"

#include <optional>

namespace {

using ::Same;  // for numbers, beside the record's own

// Starts at zero, which is also what a new segment must report for its points.
struct CPoint {
    double longitude = 0, latitude = 0, altitude = 0;
    bool IsFinite() const {
        return std::isfinite(longitude) && std::isfinite(latitude) && std::isfinite(altitude);
    }
};

bool Same(const CPoint& a, const CPoint& b) {
    return Same(a.longitude, b.longitude) && Same(a.latitude, b.latitude) &&
           Same(a.altitude, b.altitude);
}

// What a segment holds; a value the model cannot tell (it depends on the curve) is empty.
struct CSegmentModel {
    CPoint start;
    // Known until the first Advance, and known again after SetStartPoint.
    std::optional<CPoint> current = CPoint{};
    double startTime = 0;
    // The latest time accepted by put_StartTime, Resume or Advance. It lets a step be made with no
    // time passing, and it stays finite because other times are refused.
    double lastTime = 0;
    double userValue = 0;
    // Emptied by Begin and Advance, and set again by put_Progress, Resume or a completed probe.
    std::optional<double> progress = 0.0;
    // Its first value depends on the kind of segment, so the constructor of CSegmentCalls fills it
    // in.
    std::optional<double> heading;
    double tilt = 0;
    double worldRadius = 6378137.0;
    CPoint own;            // the line's end point or the circle's centre
    double angle = 360.0;  // the circle's, degrees
};

CPoint PickPoint(FuzzedDataProvider& input) {
    return {PickNumber(input), PickNumber(input), PickNumber(input)};
}

// A time as the controller passes it, or with any other type tag: the 8 bytes count.
VARIANT TimeOf(double date, FuzzedDataProvider& input) {
    static const VARTYPE kTypes[] = {VT_R8, VT_DATE, VT_EMPTY, VT_I4, VT_BOOL, VT_UNKNOWN};
    VARIANT time;
    VariantInit(&time);
    // The tag may say VT_UNKNOWN while the bytes hold a double. Such a value must not go to
    // VariantClear, which would take those bytes for an interface pointer and release it.
    time.vt = input.PickValueInArray(kTypes);
    time.dblVal = date;
    return time;
}

class CSegmentCalls {
public:
    CSegmentCalls(SegmentKind kind, IFlySegment* segment) : kind_(kind), segment_(segment) {
        // A new free segment must report a heading of -1, the other kinds 0.
        model_.heading = kind == SegmentKind::Free ? -1.0 : 0.0;
        if (kind == SegmentKind::Line) line_ = Query<ILineFlySegment>();
        if (kind == SegmentKind::Circle) circle_ = Query<ICircleFlySegment>();
    }

    void Run(FuzzedDataProvider& input) {
        for (int call = 0; call < 64 && input.remaining_bytes() > 0; ++call) Call(input);
        CheckKnown();
    }

private:
    template <class I>
    ComPtr<I> Query() {
        // The returned status is not looked at; a pointer left empty is what ends the check.
        ComPtr<I> result;
        segment_->QueryInterface(IidOf<I>(), result.ReleaseAndGetVoidAddress());
        Require(static_cast<bool>(result), "a segment does not answer its own interface");
        return result;
    }

    // Reads a point through a getter, now and then with one out-pointer null.
    template <class Getter>
    void CheckPoint(FuzzedDataProvider& input, Getter get, const std::optional<CPoint>& expected,
                    const char* what) {
        CPoint point{1, 2, 3};
        // -1 stands for no null pointer, and 0 to 2 choose the one that is null. With 1, latitude
        // is null, the call must return E_POINTER, and the other two outputs are not judged.
        const int nullOut = PickNullOut(input) ? input.ConsumeIntegralInRange(0, 2) : -1;
        const HRESULT hr =
            get(nullOut == 0 ? nullptr : &point.longitude, nullOut == 1 ? nullptr : &point.latitude,
                nullOut == 2 ? nullptr : &point.altitude);
        Require(hr == (nullOut >= 0 ? E_POINTER : S_OK), what);
        // An empty expectation leaves only the status to be checked.
        Require(nullOut >= 0 || !expected || Same(point, *expected), what);
    }

    template <class Getter>
    void CheckNumber(FuzzedDataProvider& input, Getter get, const std::optional<double>& expected,
                     const char* what) {
        // The preset reveals a getter that returns S_OK without writing.
        double value = 12345;
        const bool nullOut = PickNullOut(input);
        Require(get(nullOut ? nullptr : &value) == (nullOut ? E_POINTER : S_OK), what);
        Require(nullOut || !expected || Same(value, *expected), what);
    }

    void Call(FuzzedDataProvider& input) {
        IFlySegment* s = segment_;
        auto startPoint = [s](double* x, double* y, double* z) {
            return s->GetStartPoint(x, y, z);
        };
        auto currentPoint = [s](double* x, double* y, double* z) {
            return s->GetCurrentPoint(x, y, z);
        };
        switch (input.ConsumeIntegralInRange(0, 19)) {
        // Setting the start also moves the current point there, which makes it known again after
        // an Advance.
        case 0: {
            const CPoint p = PickPoint(input);
            Require(s->SetStartPoint(p.longitude, p.latitude, p.altitude) == S_OK,
                    "SetStartPoint status");
            model_.start = p;
            model_.current = p;
            break;
        }
        case 1:
            CheckPoint(input, startPoint, model_.start, "GetStartPoint");
            break;
        case 2: {
            const double date = PickNumber(input);
            // A time that is not a number is refused and changes nothing.
            const bool isTime = std::isfinite(date);
            // Only the number decides the status: 5.0 tagged VT_EMPTY is accepted, and NaN tagged
            // VT_R8 is refused.
            Require(s->put_StartTime(TimeOf(date, input)) == (isTime ? S_OK : E_INVALIDARG),
                    "put_StartTime status");
            // A new start time also becomes the last time, so a step to the same date afterwards
            // covers no time.
            if (isTime) model_.startTime = model_.lastTime = date;
            break;
        }
        case 3: {
            const bool nullOut = PickNullOut(input);
            VARIANT time;
            VariantInit(&time);
            Require(s->get_StartTime(nullOut ? nullptr : &time) == (nullOut ? E_POINTER : S_OK),
                    "get_StartTime status");
            // The time comes back as VT_R8 whatever tag it was given with, and neither Advance nor
            // Resume may have changed it.
            Require(nullOut || (time.vt == VT_R8 && Same(time.dblVal, model_.startTime)),
                    "get_StartTime value");
            VariantClear(&time);
            break;
        }
        case 4: {
            const double value = PickNumber(input);
            Require(s->put_UserValue(value) == S_OK, "put_UserValue status");
            model_.userValue = value;
            break;
        }
        case 5:
            CheckNumber(
                input, [s](double* v) { return s->get_UserValue(v); }, model_.userValue,
                "get_UserValue");
            break;
        case 6: {
            const double value = PickNumber(input);
            Require(s->put_Progress(value) == S_OK, "put_Progress status");
            // Progress is kept exactly as given, with no limit to the range 0 to 1.
            model_.progress = value;
            break;
        }
        case 7:
            CheckNumber(
                input, [s](double* v) { return s->get_Progress(v); }, model_.progress,
                "get_Progress");
            break;
        case 8:
            // Only the progress becomes unknown. The current point and the heading stay in the
            // model, so Begin alone must not move them; that is left to Advance.
            Require(s->Begin(PickNumber(input)) == S_OK, "Begin status");
            model_.progress.reset();  // the share of a length the model does not know
            break;
        case 9:
            Advance(input);
            break;
        case 10: {
            const double value = PickNumber(input);
            Require(s->put_Heading(value) == S_OK, "put_Heading status");
            // The heading reads back as it was put, for a line or circle too, until the next
            // Advance replaces it.
            model_.heading = value;
            if (kind_ == SegmentKind::Free) model_.progress.reset();  // a turn plans a new line
            break;
        }
        case 11:
            CheckNumber(
                input, [s](double* v) { return s->get_Heading(v); }, model_.heading, "get_Heading");
            break;
        case 12: {
            const double value = PickNumber(input);
            Require(s->put_Tilt(value) == S_OK, "put_Tilt status");
            model_.tilt = value;
            break;
        }
        case 13:
            CheckNumber(
                input, [s](double* v) { return s->get_Tilt(v); }, model_.tilt, "get_Tilt");
            break;
        case 14: {
            const double value = PickNumber(input);
            Require(s->put_WorldRadius(value) == S_OK, "put_WorldRadius status");
            // A new radius leaves known progress and the current point as they are, so the segment
            // must not work them out again at once.
            model_.worldRadius = value;
            break;
        }
        case 15:
            CheckNumber(
                input, [s](double* v) { return s->get_WorldRadius(v); }, model_.worldRadius,
                "get_WorldRadius");
            break;
        case 16:
            CheckPoint(input, currentPoint, model_.current, "GetCurrentPoint");
            break;
        case 17: {
            const double progress = PickNumber(input);
            const double date = PickNumber(input);
            const bool isTime = std::isfinite(date);
            Require(s->Resume(progress, TimeOf(date, input)) == (isTime ? S_OK : E_INVALIDARG),
                    "Resume status");
            // A refused Resume must change neither the progress nor the time. An accepted one
            // moves the last time but not the start time or the current point.
            if (!isTime) break;
            model_.progress = progress;
            model_.lastTime = date;
            break;
        }
        case 18:
            OwnCall(input);
            break;
        case 19:
            ProbeBegin(input);
            break;
        }
    }

    void Advance(FuzzedDataProvider& input) {
        // On a drawn bit the last time is used again, giving a step in which no time passes.
        const double date = input.ConsumeBool() ? model_.lastTime : PickNumber(input);
        const double speed = PickNumber(input);
        double remaining = 0;
        const bool nullOut = PickNullOut(input);
        const bool isTime = std::isfinite(date);
        // The null pointer is judged before the time: NaN together with a null pointer gives
        // E_POINTER.
        Require(segment_->Advance(TimeOf(date, input), speed, nullOut ? nullptr : &remaining) ==
                    (nullOut  ? E_POINTER
                     : isTime ? S_OK
                              : E_INVALIDARG),
                "Advance status");
        // A refused step must leave the segment unchanged, so the model keeps its known values and
        // later getters test that.
        if (nullOut || !isTime) return;
        model_.lastTime = date;
        model_.progress.reset();
        model_.current.reset();
        // A free segment's heading is the heading it is steered by; the others take the curve's.
        if (kind_ != SegmentKind::Free) model_.heading.reset();
    }

    void OwnCall(FuzzedDataProvider& input) {
        // A free segment has neither a line nor a circle interface, so the calls below would go
        // through an empty pointer.
        if (kind_ == SegmentKind::Free) return;
        // Drawn for every choice below: the setters use it as a point, put_Angle takes only its
        // longitude, and the getters ignore it.
        const CPoint p = PickPoint(input);
        switch (input.ConsumeIntegralInRange(0, 2)) {
        case 0: {
            const HRESULT hr = line_ ? line_->SetEndPoint(p.longitude, p.latitude, p.altitude)
                                     : circle_->SetCenter(p.longitude, p.latitude, p.altitude);
            Require(hr == S_OK, "SetEndPoint / SetCenter status");
            // Progress and the current point stay known, so moving the end point or centre must
            // not disturb them before the next Begin or Advance.
            model_.own = p;
            break;
        }
        case 1:
            if (line_)
                CheckPoint(
                    input,
                    [this](double* x, double* y, double* z) { return line_->GetEndPoint(x, y, z); },
                    model_.own, "GetEndPoint");
            else
                CheckPoint(
                    input,
                    [this](double* x, double* y, double* z) { return circle_->GetCenter(x, y, z); },
                    model_.own, "GetCenter");
            break;
        default:
            // A line has no angle, so this choice does nothing for it.
            if (!circle_) return;
            Require(circle_->put_Angle(p.longitude) == S_OK, "put_Angle status");
            model_.angle = p.longitude;
            break;
        }
    }

    // Begun at 0 and stepped by nothing, a segment reports its whole length as remaining;
    // begun again at d, it has covered d of that length. Only for finite curves.
    void ProbeBegin(FuzzedDataProvider& input) {
        // A free segment's curve hangs on its heading, which must be known and finite; the other
        // kinds need their own point. The angle is tested for all kinds, but it stays at 360
        // unless the segment is a circle.
        const bool finite =
            model_.start.IsFinite() && std::isfinite(model_.lastTime) &&
            (kind_ == SegmentKind::Free ? model_.heading && std::isfinite(*model_.heading)
                                        : model_.own.IsFinite()) &&
            std::isfinite(model_.angle);
        if (!finite) return;
        const double distance = PickNumber(input);
        double length = 0;
        // The order matters. Beginning at 0 clears the distance covered, so the step at speed 0 to
        // the last time reports the full length. Only then is the segment begun at the distance
        // under test; otherwise the remaining length would already lack what had been covered.
        Require(segment_->Begin(0.0) == S_OK, "Begin status");
        Require(segment_->Advance(TimeOf(model_.lastTime, input), 0.0, &length) == S_OK,
                "Advance status");
        Require(segment_->Begin(distance) == S_OK, "Begin status");
        double progress = 0;
        segment_->get_Progress(&progress);
        // These are emptied before the early return below, because the step has already let the
        // curve set them, even when no length comes out.
        model_.current.reset();
        if (kind_ != SegmentKind::Free) model_.heading.reset();
        model_.progress.reset();
        if (std::isnan(length)) return;  // a curve that has no length, such as antipodes
        // With a length of 200, a distance of 50 must give 0.25 and one of 300 must give 1.5, so
        // progress is not held to 1. A length of 0 gives 0 and avoids the division.
        const double expected = length == 0.0 ? 0.0 : distance / length;
        Require(Same(progress, expected), "a begun segment's progress is not its distance's share");
        // This is the one place where progress is known right after a Begin.
        model_.progress = progress;
    }

    // Compares only values that change through their own setters, so it catches another call, such
    // as Advance, altering them on the side. Progress, heading and the current point are left out
    // because the model may not know them.
    void CheckKnown() {
        double value = 0;
        segment_->get_UserValue(&value);
        Require(Same(value, model_.userValue), "the user value differs from the model");
        segment_->get_Tilt(&value);
        Require(Same(value, model_.tilt), "the tilt differs from the model");
        segment_->get_WorldRadius(&value);
        Require(Same(value, model_.worldRadius), "the world radius differs from the model");
        CPoint start;
        segment_->GetStartPoint(&start.longitude, &start.latitude, &start.altitude);
        Require(Same(start, model_.start), "the start point differs from the model");
    }

    SegmentKind kind_;
    // Borrowed from the caller, which must keep the segment alive during the run. The two pointers
    // below hold references of their own.
    IFlySegment* segment_;
    // Set for a line only, as circle_ is for a circle; OwnCall tells the two kinds apart by which
    // pointer is set.
    ComPtr<ILineFlySegment> line_;
    ComPtr<ICircleFlySegment> circle_;
    CSegmentModel model_;
};

}  // namespace

void FuzzSegmentCalls(FuzzedDataProvider& input, SegmentKind kind) {
    // Each input starts with a new segment of the given kind, to match the model's first values.
    // The ComPtr outlives the temporary that borrows it on the next line.
    const ComPtr<IFlySegment> segment = NewComponent<IFlySegment>(SegmentClass(kind));
    CSegmentCalls(kind, segment.Get()).Run(input);
}
