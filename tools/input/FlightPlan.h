// A flight plan: the controller's settings, where the flight starts, the segments it plays
// in order, and a timeline of what a person at the viewer does while it plays. Plain data;
// PlanFile.h reads it from its XML file.
#pragma once

#include "DADuvovo.h"

#include <optional>
#include <string>
#include <vector>

struct PlanPoint {
    double longitude = 0;  // degrees
    double latitude = 0;   // degrees
    double altitude = 0;   // metres
    friend bool operator==(const PlanPoint&, const PlanPoint&) = default;
};

enum class PlanSegmentKind { Line, Circle, Free };

struct PlanSegment {
    PlanSegmentKind kind = PlanSegmentKind::Line;
    PlanPoint point;     // line: the end point; circle: the centre; free: not used
    double angle = 360;  // circle: degrees swept clockwise seen from above
    int line = 0;        // of the file, for messages; 0 for a plan not read from one
    friend bool operator==(const PlanSegment& a, const PlanSegment& b) {
        return a.kind == b.kind && a.point == b.point && a.angle == b.angle;
    }
};

// The controller's settings; the defaults are the controller's own.
struct PlanSettings {
    double speed = 50;         // km/h, > 0
    LONG timeInterval = 40;    // milliseconds between ticks, >= 0
    double headingOffset = 0;  // degrees added to the segment's heading while heading control is on
    bool headingControl = false;
    double targetTilt = 0;  // degrees the camera's tilt is steered towards
    bool tiltControl = false;
    friend bool operator==(const PlanSettings&, const PlanSettings&) = default;
};

enum class PlanActionKind { Pause, Speed, View };

// What happens at a simulated time (seconds since the start of the play).
struct PlanAction {
    PlanActionKind kind = PlanActionKind::Pause;
    double at = 0;                  // seconds, >= 0
    double duration = 0;            // pause: seconds, >= 0
    double speed = 0;               // speed: km/h, > 0
    std::optional<double> heading;  // view: the camera's new heading (degrees), or kept
    std::optional<double> tilt;     // view: the camera's new tilt (degrees), or kept
    int line = 0;
    friend bool operator==(const PlanAction& a, const PlanAction& b) {
        return a.kind == b.kind && a.at == b.at && a.duration == b.duration && a.speed == b.speed &&
               a.heading == b.heading && a.tilt == b.tilt;
    }
};

struct FlightPlan {
    std::string name;  // the plan's Name, or empty
    PlanSettings settings;
    PlanPoint start;
    std::vector<PlanSegment> segments;
    std::vector<PlanAction> timeline;  // in order of time; pauses do not overlap
    friend bool operator==(const FlightPlan&, const FlightPlan&) = default;
};

// "line", "circle", "free".
const char* PlanSegmentKindName(PlanSegmentKind kind);
