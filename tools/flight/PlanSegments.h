// A plan's segments as the component's objects, made as a host makes them: through the
// class factories of the component's exported class table.
#pragma once

#include "tools/input/FlightPlan.h"

#include "DADuvovo.h"
#include "platform/ComPtr.h"

#include <optional>
#include <string>
#include <vector>

// The segments in plan order, configured: the first starts at the plan's start point (the
// controller starts each later one where the one before it ended), lines have their end
// points, circles their centres and angles. On failure returns why, as one line.
std::optional<std::string> CreatePlanSegments(const FlightPlan& plan,
                                              std::vector<ComPtr<IFlySegment>>* segments);

// A segment as the component measures it before it is played.
// A free segment is steered by the camera, so its end and length are not known before it is
// played, nor, after it, where the later segments start.
struct SegmentMeasure {
    std::optional<PlanPoint> start;
    std::optional<PlanPoint> end;
    std::optional<double> length;  // metres as the controller flies them: what its speed covers
    // Metres on the ground (the sphere of kGlobeRadius), for lines and circles alike. The
    // component measures a line on the ground and a circle at the altitude it is flown at.
    std::optional<double> groundLength;
};

// Each segment begun at its start point and stepped to its end, in plan order: a later
// segment starts where the one before ended.
struct PlanMeasure {
    std::vector<SegmentMeasure> segments;
};
std::optional<std::string> MeasurePlan(const FlightPlan& plan, PlanMeasure* measure);
