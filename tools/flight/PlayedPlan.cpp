/*
 * Copies a plan's segment kinds in order, keeping the point only for circles, and adds the given
 * marks.
 */
#include "tools/flight/PlayedPlan.h"

PlayedPlan PlayedPlanOf(const FlightPlan& plan, const std::vector<PlayMark>& marks) {
    PlayedPlan played;
    for (const PlanSegment& s : plan.segments)
        played.segments.push_back(
            {s.kind, s.kind == PlanSegmentKind::Circle ? std::optional(s.point) : std::nullopt});
    played.marks = marks;
    return played;
}
