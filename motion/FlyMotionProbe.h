// A look inside a motion for tests and measurements, which hosts never need: the path list
// as the flight sees it (the current leg's positions, made by the code that makes what the
// flight sends, or a slide flight's points) and the leg's rebuild. Each call takes the
// motion's lock.
#pragma once

#include "motion/FlyMotion.h"

#include <optional>
#include <vector>

class CFlyMotionProbe {
public:
    // A probe of `motion` when it is this module's motion object, else none.
    static std::optional<CFlyMotionProbe> Of(IFlyMotion* motion);

    // The current leg's positions in order, or the slide points when a slide flight loaded
    // them last.
    std::vector<FlyPoint3D> PathList() const;
    // Makes the current leg afresh from its points, as a flight that has computed nothing
    // of it yet does, and hands each position in order to `take`.
    template <class Take>
    void MakeLegAfresh(Take&& take) const {
        CFlyMotion::ObjectLock lock(motion_);
        CLegPositions leg;
        leg.Begin(motion_->pathList_.Leg().Leg());
        const LONG size = leg.Size();
        for (LONG j = 0; j < size; ++j) take(leg.Position(j));
    }
    // Starts the current leg afresh, as the step that reaches it does.
    void RebuildPath() const;

private:
    explicit CFlyMotionProbe(CFlyMotion& motion) : motion_(&motion) {}

    CFlyMotion* motion_;
};
