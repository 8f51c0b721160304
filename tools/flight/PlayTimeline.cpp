/*
 * Carries out a plan's timed actions on the controller and camera as the caller's time reaches
 * them. An index marks the next action, and a separate moment holds the pending resume; NextDue
 * reports the earlier of the two.
 */
#include "tools/flight/PlayTimeline.h"

#include "tools/output/TextFormat.h"

bool CPlayTimeline::CarryOut(double now, IFlyControl* control, IHostCamera* camera) {
    const size_t first = next_;
    const bool resumed = resumeAt_ && now >= *resumeAt_;
    if (resumed) {
        control->Resume();
        resumeAt_.reset();
    }
    // One call catches up on several actions if time has jumped past them.
    while (next_ < actions_.size() && actions_[next_].at <= now) {
        const PlanAction& a = actions_[next_++];
        switch (a.kind) {
        case PlanActionKind::Pause: {
            double ignored = 0;
            control->Pause(&ignored);
            // The pause counts from when it was carried out: planned at 5 s for 3 s but reached at
            // 5.02, it ends at 8.02. A zero-length pause resumes on the next call.
            resumeAt_ = now + a.duration;
            marks_.push_back(
                {PlayMarkKind::Pause, now, a.duration, "pause " + Trimmed(a.duration, 3) + " s"});
            break;
        }
        case PlanActionKind::Speed:
            control->put_Speed(a.speed);
            marks_.push_back({PlayMarkKind::Speed, now, 0, Trimmed(a.speed, 3) + " km/h"});
            break;
        case PlanActionKind::View:
            if (a.heading) camera->put_Heading(*a.heading);
            if (a.tilt) camera->put_Tilt(*a.tilt);
            marks_.push_back({PlayMarkKind::View, now, 0, "view"});
            break;
        }
    }
    return resumed || next_ != first;
}

std::optional<double> CPlayTimeline::NextDue() const {
    std::optional<double> due = resumeAt_;
    if (next_ < actions_.size() && (!due || actions_[next_].at < *due)) due = actions_[next_].at;
    return due;
}
