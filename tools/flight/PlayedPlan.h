// What a played flight plan adds to its track: the kind of each segment and the centres of
// circles, and the moments the timeline acted (pauses, speed changes, turns of the view).
// The picture draws them over the camera's track.
#pragma once

#include "tools/input/FlightPlan.h"

#include <optional>
#include <string>
#include <vector>

struct PlayedSegment {
    PlanSegmentKind kind = PlanSegmentKind::Line;
    std::optional<PlanPoint> centre;  // a circle's
};

enum class PlayMarkKind { Pause, Speed, View };

struct PlayMark {
    PlayMarkKind kind = PlayMarkKind::Pause;
    double time = 0;      // simulated seconds since the start, as the track counts them
    double duration = 0;  // a pause's seconds
    std::string label;    // "pause 3 s", "720 km/h", "view"
};

struct PlayedPlan {
    std::vector<PlayedSegment> segments;  // in plan order; a track's leg k is segment k
    std::vector<PlayMark> marks;          // in order of time
};

// The plan's segments and the marks of its timeline's actions, placed at the times the
// play carried them out (the track's time includes the pauses).
PlayedPlan PlayedPlanOf(const FlightPlan& plan, const std::vector<PlayMark>& marks);
