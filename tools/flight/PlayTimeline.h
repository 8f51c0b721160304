// What the person at the viewer does while a plan plays: the plan's timeline carried out on
// the controller (pause and resume, a speed change) and on the camera (a turn of the view),
// each action once its simulated time has come.
#pragma once

#include "tools/flight/PlayedPlan.h"
#include "tools/input/FlightPlan.h"

#include "DADuvovo.h"

#include <optional>
#include <vector>

class CPlayTimeline {
public:
    explicit CPlayTimeline(const std::vector<PlanAction>& actions) : actions_(actions) {}

    // Carries out every action due by `now` (simulated seconds since the start), in order;
    // a pause's resume comes before the actions of its moment. Whether there was any.
    bool CarryOut(double now, IFlyControl* control, IHostCamera* camera);

    // The earliest moment (simulated seconds) at which CarryOut has something to do: the
    // resume of the pause under way or the next action; none when nothing is left.
    std::optional<double> NextDue() const;

    // The actions carried out, with the moments they were, for the picture.
    const std::vector<PlayMark>& Marks() const { return marks_; }

private:
    const std::vector<PlanAction>& actions_;
    size_t next_ = 0;
    std::optional<double> resumeAt_;  // seconds
    std::vector<PlayMark> marks_;
};
