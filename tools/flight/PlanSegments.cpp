/*
 * Turns a flight plan's segments into configured component objects and, on request, measures them
 * by flying them briefly. MeasurePlan first has CreatePlanSegments build the objects, then walks
 * them in plan order, handing the end of one to the next as its start. Where a start is unknown
 * the measure stays partly empty instead of failing. Creation errors come back as text, and the
 * caller's output is replaced only on success.
 */
#include "tools/flight/PlanSegments.h"

#include "tools/flight/ComponentHost.h"

#include "host/HostContract.h"

namespace {

// One second of automation date.
constexpr double kDaysPerSecond = 1.0 / 86400.0;
// A speed whose metres per second are easy to invert: 1000 m/s.
constexpr double kMeasureSpeed = 3600.0;

VARIANT DateVariant(double date) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = date;
    return v;
}

template <class I>
std::optional<std::string> Create(REFCLSID clsid, const char* kind, ComPtr<I>* object) {
    const HRESULT hr = CreateComponentObject(clsid, object);
    // Names the kind of segment and the status, so the caller can pass the text on unchanged; no
    // value means success.
    if (FAILED(hr)) return std::string("cannot create a ") + kind + " segment: " + StatusText(hr);
    return std::nullopt;
}

std::optional<std::string> CreateSegment(const PlanSegment& s, ComPtr<IFlySegment>* segment) {
    const PlanPoint& p = s.point;
    switch (s.kind) {
    case PlanSegmentKind::Line: {
        ComPtr<ILineFlySegment> line;
        if (auto error = Create(CLSID_LineFlySegment, "line", &line)) return error;
        line->SetEndPoint(p.longitude, p.latitude, p.altitude);
        *segment = line.Get();
        return std::nullopt;
    }
    case PlanSegmentKind::Circle: {
        ComPtr<ICircleFlySegment> circle;
        if (auto error = Create(CLSID_CircleFlySegment, "circle", &circle)) return error;
        circle->SetCenter(p.longitude, p.latitude, p.altitude);
        circle->put_Angle(s.angle);
        *segment = circle.Get();
        return std::nullopt;
    }
    case PlanSegmentKind::Free: {
        ComPtr<IFreeFlySegment> free;
        if (auto error = Create(CLSID_FreeFlySegment, "free", &free)) return error;
        *segment = free.Get();
        return std::nullopt;
    }
    }
    // Reached only by a kind outside the three enumerators, since each case above returns.
    return "unknown segment kind";
}

PlanPoint CurrentPoint(IFlySegment* segment) {
    PlanPoint p;
    segment->GetCurrentPoint(&p.longitude, &p.latitude, &p.altitude);
    return p;
}

// Begins the segment at `start` and steps it once without moving, which answers its
// length, then once over its whole length, which leaves it at its end. A circle is flown at
// its start's altitude, where its radius from the axis is (R + altitude) / R times the
// radius of its shadow on the ground.
SegmentMeasure Measure(IFlySegment* segment, PlanSegmentKind kind, const PlanPoint& start) {
    segment->SetStartPoint(start.longitude, start.latitude, start.altitude);
    segment->put_StartTime(DateVariant(0));
    segment->Begin(0);
    double length = 0;
    segment->Advance(DateVariant(0), 0, &length);
    double remaining = 0;
    // At 3600 km/h a metre takes a millisecond, so length / 1000 is the flight time in seconds. A
    // 5000 m line gives 5 s, passed as 5/86400 of a day.
    segment->Advance(DateVariant(length / 1000 * kDaysPerSecond), kMeasureSpeed, &remaining);
    // At an altitude equal to the globe's radius, a circle's ground length is half its flown
    // length.
    const double ground = kind == PlanSegmentKind::Circle
                              ? length * kGlobeRadius / (kGlobeRadius + start.altitude)
                              : length;
    // The current point must be read after the second Advance; before it the segment has not yet
    // been moved to its end.
    return {start, CurrentPoint(segment), length, ground};
}

}  // namespace

std::optional<std::string> CreatePlanSegments(const FlightPlan& plan,
                                              std::vector<ComPtr<IFlySegment>>* segments) {
    std::vector<ComPtr<IFlySegment>> created;
    for (const PlanSegment& s : plan.segments) {
        ComPtr<IFlySegment> segment;
        if (auto error = CreateSegment(s, &segment)) return error;
        created.push_back(segment);
    }
    if (!created.empty())
        created.front()->SetStartPoint(plan.start.longitude, plan.start.latitude,
                                       plan.start.altitude);
    *segments = std::move(created);
    return std::nullopt;
}

std::optional<std::string> MeasurePlan(const FlightPlan& plan, PlanMeasure* measure) {
    std::vector<ComPtr<IFlySegment>> segments;
    if (auto error = CreatePlanSegments(plan, &segments)) return error;
    PlanMeasure measured;
    // Empty while the place reached so far is unknown. For Line, Free, Line, Circle, the free
    // segment empties it, the second line gets no length but supplies its end point, and the
    // circle is measured from there.
    std::optional<PlanPoint> start = plan.start;
    for (size_t i = 0; i < segments.size(); ++i) {
        const PlanSegment& s = plan.segments[i];
        SegmentMeasure m;
        if (start && s.kind != PlanSegmentKind::Free) {
            m = Measure(segments[i].Get(), s.kind, *start);
        } else {
            // A circle without a known start keeps no end either, so the gap lasts until the next
            // line.
            m.start = start;
            if (s.kind == PlanSegmentKind::Line) m.end = s.point;
        }
        measured.segments.push_back(m);
        start = m.end;
    }
    *measure = std::move(measured);
    return std::nullopt;
}
