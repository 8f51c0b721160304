/*
 * Gives each segment kind its lower-case name, and an empty string for other values.
 */
#include "tools/input/FlightPlan.h"

const char* PlanSegmentKindName(PlanSegmentKind kind) {
    switch (kind) {
    case PlanSegmentKind::Line:
        return "line";
    case PlanSegmentKind::Circle:
        return "circle";
    case PlanSegmentKind::Free:
        return "free";
    }
    return "";
}
