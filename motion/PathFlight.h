// Path flight: the camera flies to the first position of the route's first leg and waits
// until it is there (the approach), then takes one position of the current leg per step;
// at the end of a leg the next one is taken up, and after the last the flight stops with a
// notice to the host, or starts over at the first leg with the loop flag.
//
// The legs come from the path list's leg cache. Work that later steps need (positions
// ahead, the following leg, the first leg for a restart) is done a piece per step, so that
// no step costs much more than another. Every method runs under the motion's lock.
#pragma once

#include "motion/MotionSettings.h"
#include "motion/PathList.h"
#include "platform/ComPtr.h"

class CPathFlight {
public:
    CPathFlight(MotionSettings& settings, const ComPtr<IFlyRoute>& route, CPathList& list)
        : settings_(settings), route_(route), list_(list) {}
    CPathFlight(const CPathFlight&) = delete;
    CPathFlight& operator=(const CPathFlight&) = delete;

    // A path route was attached: its point count is read and its first leg made ready.
    void AttachRoute();
    // From Stopped: the approach to leg 0; from Paused: goes on where it was. Nothing
    // without a route of at least two points or while flying.
    void Start();
    // A step has something to send; a path flight without positions refuses steps.
    bool HasPositions() { return list_.Leg().Size() != 0; }
    void Step(IHostCamera* camera);
    // A new speed, not the current one: taken and the leg rebuilt at the same fraction,
    // except late in a leg, where the heading is turning and the speed is dropped.
    void ChangeSpeed(double speed);
    // Starts the leg at the leg index afresh: takes up its positions (none without a route
    // or when its points cannot be read) and sets the position count.
    void RebuildPath();

private:
    enum class Phase {
        Approach,  // the fly-to the first position is still to be sent
        Arriving,  // waiting for the camera to reach it
        Legs,      // one position per step
    };
    using LegRole = CPathList::LegRole;

    void StepApproach(IHostCamera* camera);
    void StepLeg(IHostCamera* camera);
    void EndLeg(IHostCamera* camera);
    void EndFlight(IHostCamera* camera);
    void SendView(IHostCamera* camera, const FlyPoint3D& position);
    void SetPositionIndexFromProgress();

    // The leg from route point `index`, with the motion's settings; false when its points
    // cannot be read.
    bool ReadLeg(LONG index, LegDefinition& leg);
    // The leg the flight takes after the current one, or again when it starts over.
    LONG FollowingLegIndex() const;
    // One piece of the work that later steps need: positions ahead, the following leg, the
    // first leg, the angles of this one.
    void WorkAhead();
    // One piece towards the leg from route point `index` in the slot of `role`: reading it
    // (again, when the settings changed since), then its first positions. False when there
    // was nothing to do.
    bool PrepareLeg(LegRole role, LONG index);

    MotionSettings& settings_;
    const ComPtr<IFlyRoute>& route_;
    CPathList& list_;
    LONG routePointCount_ = 0;  // read when a path route is attached and at a fresh Start
    LONG legIndex_ = 0;         // the route point where the current leg starts
    LONG positionCount_ = 0;    // steps of the current leg
    LONG positionIndex_ = 0;    // the next path position to send
    double progress_ = 0.0;     // position index / (position count - 1)
    Phase phase_ = Phase::Approach;
};
