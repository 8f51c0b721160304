// Point flight: one fly-to the fly point, then in every step, the first included, the tilt
// and a heading change of the speed (degrees). It never ends by itself. Every method runs
// under the motion's lock.
#pragma once

#include "motion/MotionSettings.h"

class CPointFlight {
public:
    explicit CPointFlight(MotionSettings& settings) : settings_(settings) {}
    CPointFlight(const CPointFlight&) = delete;
    CPointFlight& operator=(const CPointFlight&) = delete;

    // From any state: flies to the fly point again.
    void Start();
    // The fly-to depends on the own-values flag: it is sent again at the next step.
    void OwnValuesChanged() { phase_ = Phase::FlyTo; }
    void Step(IHostCamera* camera);

private:
    enum class Phase {
        FlyTo,    // the fly-to the fly point is still to be sent
        Turning,  // turning the view in every step
    };

    void FlyToPoint(IHostCamera* camera, const FlyPoint3D& point, bool own);

    MotionSettings& settings_;
    Phase phase_ = Phase::FlyTo;
};
