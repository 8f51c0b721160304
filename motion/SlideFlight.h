// Slide flight: the route's points are loaded into the path list and visited in turn; the
// camera dwells at each for the time interval (on the system's millisecond timer), then
// flies to the next, and the flight stops when it reaches the last. Every method runs
// under the motion's lock.
#pragma once

#include "motion/MotionSettings.h"
#include "motion/PathList.h"
#include "platform/ComPtr.h"

class CSlideFlight {
public:
    CSlideFlight(MotionSettings& settings, const ComPtr<IFlyRoute>& route, CPathList& list)
        : settings_(settings), route_(route), list_(list) {}
    CSlideFlight(const CSlideFlight&) = delete;
    CSlideFlight& operator=(const CSlideFlight&) = delete;

    // From any state: loads the route and flies to its first point.
    void Start();
    // E_OUTOFMEMORY when the points cannot be held (the flight then stops); else S_OK.
    HRESULT Step(IHostCamera* camera);

private:
    enum class Phase {
        Loading,        // the points are still to be loaded and the first fly-to sent
        Arriving,       // waiting for the camera to reach the first point
        DwellStarting,  // a point has just been reached; its dwell is still to be started
        Dwelling,       // dwelling, then flying to the next point
    };

    HRESULT LoadPoints(IHostCamera* camera);
    void StepApproach(IHostCamera* camera);
    void StepDwell(IHostCamera* camera);
    void Stop() { settings_.state.store(Stopped); }

    MotionSettings& settings_;
    const ComPtr<IFlyRoute>& route_;
    CPathList& list_;
    Phase phase_ = Phase::Loading;
    LONG index_ = 0;             // the point being flown to
    LONG pointCount_ = 0;        // points loaded
    DWORD dwellStart_ = 0;       // timeGetTime, milliseconds
    double dwellElapsed_ = 0.0;  // seconds
};
