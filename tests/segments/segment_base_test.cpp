// What every segment kind shares through IFlySegment: its defaults, the values it stores,
// times read from VARIANTs, null out-pointers, curves of length 0, numbers that are not
// finite, and a client reading a segment while another thread steps it.
#include "SegmentTestSupport.h"

#include <cstring>
#include <functional>
#include <thread>

namespace {

// One row for each class under test. Its name becomes part of the test name, so it must be unique
// and made of letters, digits or underscores.
struct Kind {
    const char* name;
    const CLSID* clsid;
    double heading;  // after construction
};

// GoogleTest finds this overload by the argument's type. Without it a parameter would be printed
// as raw bytes, pointers included.
void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

std::vector<Kind> Kinds() {
    return {
        {"Line", &CLSID_LineFlySegment, 0.0},
        {"Circle", &CLSID_CircleFlySegment, 0.0},
        {"Free", &CLSID_FreeFlySegment, -1.0},
    };
}

class EverySegment : public ::testing::TestWithParam<Kind> {
protected:
    // Returns a value, so it can only use the non-fatal EXPECT_TRUE, and a failed creation comes
    // back as a null pointer. That is why each test asserts the result before using it.
    ComPtr<IFlySegment> Create() {
        ComPtr<IFlySegment> segment = CreateComponent<IFlySegment>(*GetParam().clsid);
        EXPECT_TRUE(segment);
        return segment;
    }
};

// The VARIANT must be initialised first, because the getter frees what it finds there. The VT_R8
// it leaves owns nothing and needs no VariantClear.
double StartTimeOf(IFlySegment* segment) {
    VARIANT time;
    VariantInit(&time);
    EXPECT_HR(S_OK, segment->get_StartTime(&time));
    EXPECT_EQ(VT_R8, time.vt);
    return time.dblVal;
}

TEST_P(EverySegment, starts_with_the_documented_values) {
    ComPtr<IFlySegment> segment = Create();
    ASSERT_TRUE(segment);
    // Filled with ones, so that zeros read back prove the getter wrote them.
    Point start{1, 1, 1};
    EXPECT_HR(S_OK, segment->GetStartPoint(&start.lon, &start.lat, &start.alt));
    EXPECT_TRUE(PointNear({0, 0, 0}, start, 0, 0));
    EXPECT_TRUE(PointNear({0, 0, 0}, CurrentPointOf(segment.Get()), 0, 0));
    EXPECT_EQ(0.0, StartTimeOf(segment.Get()));
    EXPECT_EQ(0.0, ProgressOf(segment.Get()));
    EXPECT_EQ(GetParam().heading, HeadingOf(segment.Get()));
    double value = kNaN;
    EXPECT_HR(S_OK, segment->get_UserValue(&value));
    EXPECT_EQ(0.0, value);
    EXPECT_HR(S_OK, segment->get_Tilt(&value));
    EXPECT_EQ(0.0, value);
    EXPECT_HR(S_OK, segment->get_WorldRadius(&value));
    EXPECT_EQ(6378137.0, value);
}

TEST_P(EverySegment, stores_and_returns_its_values) {
    using Put = HRESULT (IFlySegment::*)(double);
    using Get = HRESULT (IFlySegment::*)(double*);
    struct Property {
        const char* name;
        Put put;
        Get get;
    } const properties[] = {
        {"UserValue", &IFlySegment::put_UserValue, &IFlySegment::get_UserValue},
        {"Progress", &IFlySegment::put_Progress, &IFlySegment::get_Progress},
        {"Heading", &IFlySegment::put_Heading, &IFlySegment::get_Heading},
        {"Tilt", &IFlySegment::put_Tilt, &IFlySegment::get_Tilt},
        {"WorldRadius", &IFlySegment::put_WorldRadius, &IFlySegment::get_WorldRadius},
    };
    ComPtr<IFlySegment> segment = Create();
    ASSERT_TRUE(segment);
    for (const Property& p : properties) {
        // Nothing is clamped or wrapped on the way in: a progress of -12.5 or a negative radius
        // comes back exactly as it was put.
        for (double value : {-12.5, 0.0, 7.25e6}) {
            double read = kNaN;
            EXPECT_HR(S_OK, (segment.Get()->*p.put)(value));
            EXPECT_HR(S_OK, (segment.Get()->*p.get)(&read));
            EXPECT_EQ(value, read) << p.name;
        }
    }
    EXPECT_HR(S_OK, segment->SetStartPoint(10, 20, 300));
    Point start{};
    EXPECT_HR(S_OK, segment->GetStartPoint(&start.lon, &start.lat, &start.alt));
    EXPECT_TRUE(PointNear({10, 20, 300}, start, 0, 0));
    EXPECT_TRUE(PointNear({10, 20, 300}, CurrentPointOf(segment.Get()), 0, 0))
        << "the start point is the current point until the next step";
}

// A VARIANT whose 8 value bytes are those of `date`, under another type tag.
VARIANT Tagged(VARTYPE vt, double date) {
    VARIANT time;
    VariantInit(&time);
    time.vt = vt;
    // Copies the bits, not the number: assigning the date to llVal would convert 40000.5 to 40000.
    std::memcpy(&time.llVal, &date, sizeof date);
    return time;
}

TEST_P(EverySegment, reads_a_time_as_the_date_in_its_value_bytes_whatever_its_type) {
    ComPtr<IFlySegment> segment = Create();
    ASSERT_TRUE(segment);
    // Under VT_BSTR and VT_UNKNOWN the date's bytes stand where a pointer belongs. Such a VARIANT
    // must not reach VariantClear or VariantCopy, which would follow that pointer, so the setter
    // may take only the value bytes and the test does not clear its argument.
    for (VARTYPE vt : {VT_DATE, VT_R8, VT_I8, VT_EMPTY, VT_BSTR, VT_UNKNOWN}) {
        EXPECT_HR(S_OK, segment->put_StartTime(Tagged(vt, 40000.5)));
        EXPECT_EQ(40000.5, StartTimeOf(segment.Get())) << "type " << vt;
    }
    // get_StartTime copies into the caller's VARIANT, freeing what it held.
    VARIANT time;
    VariantInit(&time);
    time.vt = VT_BSTR;
    // The string passes to get_StartTime, which frees it, so there is no SysFreeString here.
    time.bstrVal = SysAllocString(OLESTR("earlier"));
    EXPECT_HR(S_OK, segment->get_StartTime(&time));
    EXPECT_EQ(VT_R8, time.vt);
    EXPECT_EQ(40000.5, time.dblVal);
}

TEST_P(EverySegment, steps_from_the_start_time_and_from_a_resumed_time) {
    ComPtr<IFlySegment> segment = Create();
    ASSERT_TRUE(segment);
    // Only the start point is set. The line then runs to its default end (0, 0, 0), the circle
    // goes round its default centre there, and the free segment follows the plan Begin makes. All
    // are longer than the 1000 m flown below.
    segment->SetStartPoint(20, 10.1, 0);
    segment->put_StartTime(TimeAt(0.0, 40000.0));
    segment->Begin(0.0);
    double remaining = kNaN;
    // No time has passed since the start time, so this step covers nothing and its remaining
    // distance is the whole length.
    ASSERT_HR(S_OK, segment->Advance(TimeAt(0.0, 40000.0), 100.0, &remaining));
    const double length = remaining;
    ASSERT_GT(length, 1000.0);
    ASSERT_HR(S_OK, segment->Advance(TimeAt(36.0, 40000.0), 100.0, &remaining));
    EXPECT_NEAR(length - 1000.0, remaining, 1e-3) << "36 s at 100 km/h since the start time";

    // Resume sets the progress and the time the next step counts from. The 464 s since the last
    // step are therefore not flown; at 100 km/h they would add about 12889 m.
    ASSERT_HR(S_OK, segment->Resume(0.5, TimeAt(500.0, 40000.0)));
    EXPECT_EQ(0.5, ProgressOf(segment.Get()));
    ASSERT_HR(S_OK, segment->Advance(TimeAt(536.0, 40000.0), 100.0, &remaining));
    EXPECT_NEAR(length / 2 - 1000.0, remaining, 1e-3) << "36 s since the resumed time";
}

TEST_P(EverySegment, a_null_out_pointer_gives_E_POINTER_and_writes_nothing) {
    ComPtr<IFlySegment> segment = Create();
    ASSERT_TRUE(segment);
    segment->SetStartPoint(1, 2, 3);
    using PointGetter = HRESULT (IFlySegment::*)(double*, double*, double*);
    for (PointGetter get : {&IFlySegment::GetStartPoint, &IFlySegment::GetCurrentPoint}) {
        // Each pointer is null in turn. The other two must keep their -7, so all three have to be
        // checked before the first is written: a getter that wrote as it went would fail when the
        // last one is missing.
        for (int missing = 0; missing < 3; ++missing) {
            double out[3] = {-7, -7, -7};
            double* ptrs[3] = {&out[0], &out[1], &out[2]};
            ptrs[missing] = nullptr;
            EXPECT_HR(E_POINTER, (segment.Get()->*get)(ptrs[0], ptrs[1], ptrs[2]));
            for (double v : out) EXPECT_EQ(-7, v);
        }
    }
    EXPECT_HR(E_POINTER, segment->get_UserValue(nullptr));
    EXPECT_HR(E_POINTER, segment->get_Progress(nullptr));
    EXPECT_HR(E_POINTER, segment->get_Heading(nullptr));
    EXPECT_HR(E_POINTER, segment->get_Tilt(nullptr));
    EXPECT_HR(E_POINTER, segment->get_WorldRadius(nullptr));
    EXPECT_HR(E_POINTER, segment->get_StartTime(nullptr));

    segment->Begin(0.0);
    // Carried out, this step would cover about 2778 m. The pointer must be checked before the
    // segment moves, or the caller would lose a step it was told had failed.
    EXPECT_HR(E_POINTER, segment->Advance(TimeAt(100.0), 100.0, nullptr));
    EXPECT_EQ(0.0, ProgressOf(segment.Get())) << "a refused step does not move";
    EXPECT_TRUE(PointNear({1, 2, 3}, CurrentPointOf(segment.Get()), 0, 0));
}

// GoogleTest pairs tests with instantiations when it registers them, so the EverySegment tests
// further down run for every kind as well.
INSTANTIATE_TEST_SUITE_P(Segments, EverySegment, ::testing::ValuesIn(Kinds()),
                         [](const auto& test) { return std::string(test.param.name); });

// Curves of length 0 are never divided by: the segment stays at its start with progress 0
// and reports the metres covered on it, negated, as its remaining distance.
struct ZeroCase {
    const char* name;
    const CLSID* clsid;
    std::function<void(IFlySegment*)> configure;  // after SetStartPoint(20, 10, 500)
    // False leaves out the call to Begin, so the segment is stepped with no curve at all.
    bool begun;
};

void PrintTo(const ZeroCase& c, std::ostream* out) { *out << c.name; }

template <class I>
std::function<void(IFlySegment*)> With(std::function<void(I*)> configure) {
    return [configure](IFlySegment* segment) { configure(Query<I>(segment).Get()); };
}

// The line to altitude 9000 belongs here because length is measured along the globe: a purely
// vertical line has none. The free segment appears only unbegun, as its Begin plans a line three
// degrees long.
std::vector<ZeroCase> ZeroCases() {
    const auto nothing = [](IFlySegment*) {};
    return {
        {"LineNeverBegun", &CLSID_LineFlySegment, nothing, false},
        {"LineEndingAtItsStart", &CLSID_LineFlySegment,
         With<ILineFlySegment>([](ILineFlySegment* s) { s->SetEndPoint(20, 10, 500); }), true},
        {"LineEndingAboveItsStart", &CLSID_LineFlySegment,
         With<ILineFlySegment>([](ILineFlySegment* s) { s->SetEndPoint(20, 10, 9000); }), true},
        {"CircleNeverBegun", &CLSID_CircleFlySegment, nothing, false},
        {"CircleOfAngle0", &CLSID_CircleFlySegment,
         With<ICircleFlySegment>([](ICircleFlySegment* s) {
             // A centre 0.1 degrees away gives a real radius, so the length of 0 comes from the
             // angle alone.
             s->SetCenter(20.1, 10, 0);
             s->put_Angle(0);
         }),
         true},
        {"CircleStartingAtItsCentre", &CLSID_CircleFlySegment,
         With<ICircleFlySegment>([](ICircleFlySegment* s) { s->SetCenter(20, 10, 500); }), true},
        {"FreeNeverBegun", &CLSID_FreeFlySegment, nothing, false},
    };
}

class ZeroLength : public ::testing::TestWithParam<ZeroCase> {};

TEST_P(ZeroLength, stays_at_the_start_and_reports_the_distance_covered_as_overshoot) {
    const ZeroCase& c = GetParam();
    for (double distance : {0.0, 250.0}) {
        SCOPED_TRACE(distance);
        ComPtr<IFlySegment> segment = CreateComponent<IFlySegment>(*c.clsid);
        ASSERT_TRUE(segment);
        segment->SetStartPoint(20, 10, 500);
        c.configure(segment.Get());
        // A segment that is not begun has no use for the distance, and its overshoot counts from 0
        // in both rounds.
        const double begun = c.begun ? distance : 0.0;
        if (c.begun) {
            ASSERT_HR(S_OK, segment->Begin(distance));
        }
        // Holds after Begin(250) too, where 250 divided by the length of 0 would be infinite.
        EXPECT_EQ(0.0, ProgressOf(segment.Get()));

        double remaining = kNaN;
        ASSERT_HR(S_OK, segment->Advance(TimeAt(0.0), 360.0, &remaining));
        EXPECT_EQ(-begun, remaining) << "nothing covered since Begin";
        // After Begin(250) the 1000 m of this step make it -1250: the distance keeps adding up
        // although the point stays put.
        ASSERT_HR(S_OK, segment->Advance(TimeAt(10.0), 360.0, &remaining));
        EXPECT_NEAR(-(begun + 1000.0), remaining, 1e-9) << "10 s at 100 m/s";
        EXPECT_EQ(0.0, ProgressOf(segment.Get()));
        EXPECT_TRUE(PointNear({20, 10, 500}, CurrentPointOf(segment.Get()), 1e-9, 1e-6));
        // Two coinciding points give no direction to take a bearing from, so only a finite heading
        // is asked for, not a particular one.
        EXPECT_TRUE(std::isfinite(HeadingOf(segment.Get())));
    }
}

INSTANTIATE_TEST_SUITE_P(Segments, ZeroLength, ::testing::ValuesIn(ZeroCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// Numbers that are not finite are stored and computed as given, but for times; nothing
// crashes or loops.
TEST_P(EverySegment, takes_numbers_that_are_not_finite_as_given) {
    const double inf = std::numeric_limits<double>::infinity();
    ComPtr<IFlySegment> segment = Create();
    ASSERT_TRUE(segment);
    segment->SetStartPoint(20, 10, 0);
    segment->Begin(0.0);
    double remaining = 0.0;

    EXPECT_HR(S_OK, segment->Advance(TimeAt(10.0), inf, &remaining));
    // Infinity and NaN both pass here, as the result depends on how the infinite distance is used
    // further on.
    EXPECT_FALSE(std::isfinite(ProgressOf(segment.Get()))) << "an infinite speed";
    EXPECT_FALSE(std::isfinite(remaining));

    for (double bad : {kNaN, inf, -inf}) {
        EXPECT_HR(S_OK, segment->put_Heading(bad));
        EXPECT_HR(S_OK, segment->put_Tilt(bad));
        EXPECT_HR(S_OK, segment->SetStartPoint(bad, bad, bad));
        // The time is kept finite because a start time that is not would be refused with
        // E_INVALIDARG. Setting it again gives each round the same start on the one segment they
        // share.
        EXPECT_HR(S_OK, segment->put_StartTime(TimeAt(0.0)));
        EXPECT_HR(S_OK, segment->Begin(bad));
        EXPECT_HR(S_OK, segment->Advance(TimeAt(1.0), 100.0, &remaining));
        EXPECT_HR(S_OK, segment->Resume(bad, TimeAt(1.0)));
        EXPECT_HR(S_OK, segment->Advance(TimeAt(2.0), bad, &remaining));
        double tilt = 0.0;
        segment->get_Tilt(&tilt);
        // NaN differs even from itself, so EXPECT_EQ on the values would fail for it; comparing
        // isnan works for all three.
        EXPECT_EQ(std::isnan(bad), std::isnan(tilt));
    }
}

// A time that is not a number is refused wherever a segment takes one: nothing changes, so
// the next step with a time goes on from the last one.
TEST_P(EverySegment, refuses_a_time_that_is_not_a_number_and_goes_on_after_it) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const double bad : {kNaN, inf, -inf}) {
        SCOPED_TRACE(bad);
        ComPtr<IFlySegment> segment = Create();
        ASSERT_TRUE(segment);
        segment->SetStartPoint(20, 10, 0);
        segment->put_Heading(90.0);
        ASSERT_HR(S_OK, segment->put_StartTime(TimeAt(0.0)));
        segment->Begin(0.0);
        const double before = AdvanceTo(segment.Get(), 10.0, 100.0);
        const double progress = ProgressOf(segment.Get());

        // NaN equals nothing, so the check below passes only if the refused step still writes the
        // remaining distance of the last good one. A null pointer, by contrast, is refused with
        // nothing written.
        double remaining = kNaN;
        EXPECT_HR(E_INVALIDARG, segment->Advance(TimeAt(bad), 100.0, &remaining));
        EXPECT_EQ(before, remaining) << "the distance left as it was";
        EXPECT_HR(E_INVALIDARG, segment->put_StartTime(TimeAt(bad)));
        EXPECT_EQ(0.0, StartTimeOf(segment.Get()));
        // Both arguments are refused together: the progress must not become 0.5 when the time
        // beside it is bad.
        EXPECT_HR(E_INVALIDARG, segment->Resume(0.5, TimeAt(bad)));
        EXPECT_EQ(progress, ProgressOf(segment.Get()));

        // 10 s more at 100 km/h: 277.8 m, as from the last good step.
        const double after = AdvanceTo(segment.Get(), 20.0, 100.0);
        EXPECT_NEAR(before - 1000.0 / 3.6, after, 1e-6);
        const Point p = CurrentPointOf(segment.Get());
        EXPECT_TRUE(std::isfinite(p.lon) && std::isfinite(p.lat) && std::isfinite(p.alt));
    }
}

// The controller steps a segment on its worker thread while a client reads it; the reads
// take the object's lock, so ThreadSanitizer finds no race and every value read is whole.
TEST_P(EverySegment, can_be_read_while_another_thread_steps_it) {
    ComPtr<IFlySegment> segment = Create();
    ASSERT_TRUE(segment);
    segment->SetStartPoint(0, 0, 1000);
    segment->put_StartTime(TimeAt(0.0));
    segment->Begin(0.0);
    // 2000 steps of 0.04 s at 360 km/h are 4 m each, 8 km in all.
    constexpr int kSteps = 2000;
    std::thread stepper([&] {
        for (int i = 1; i <= kSteps; ++i) {
            double remaining = 0.0;
            segment->Advance(TimeAt(i * 0.04), 360.0, &remaining);
            // Stored after the step, the user value tells the reader how far the stepper has come
            // and ends its loop at kSteps.
            segment->put_UserValue(i);
        }
    });
    double user = 0.0;
    int reads = 0;
    // The second bound, 100000 reads, ends the loop even if the stepper stalls.
    while (user < kSteps && reads < 50 * kSteps) {
        const Point p = CurrentPointOf(segment.Get());
        if (!std::isfinite(p.lon) || !std::isfinite(p.lat) || !std::isfinite(p.alt)) {
            ADD_FAILURE() << "a point read while stepping is not whole";
            // Leaves the loop and not the test: destroying a thread that has not been joined would
            // terminate the whole program.
            break;
        }
        segment->get_UserValue(&user);
        ++reads;
    }
    // After the join no step is outstanding, so the value read next must be the last one stored.
    stepper.join();
    // The reader may run out of its bounded reads first on a busy machine.
    segment->get_UserValue(&user);
    EXPECT_EQ(kSteps, user);
}

}  // namespace
