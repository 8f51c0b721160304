// The motion object: flies the host's camera along a route, one step per call of Step,
// in one of three modes: path flight (leg by leg along great circles), point flight (to
// one point, then turning there) and slide flight (from point to point, dwelling at each).
//
// Threads: the object's critical section is held for the whole of Step, Start, put_Route,
// put_Speed and put_UseOwnValues, so a leg is never rebuilt while a step reads it.
// Pause, Stop, put_Camera and the other getters and setters take no lock; every field they
// touch is atomic, and a change they make while a step runs takes effect at the next step.
//
// The motion holds a counted reference on its route and none on its camera: the camera
// holds the motion, and the host keeps the camera alive while the motion is attached.
#pragma once

#include "motion/AtomicFlyPoint.h"
#include "motion/PathInterpolation.h"
#include "platform/AtlCom.h"
#include "platform/AtlDispatch.h"
#include "platform/ComPtr.h"

#include <atomic>
#include <vector>

class CFlyMotion : public CComObjectRootEx<CComMultiThreadModel>,
                   public CComCoClass<CFlyMotion>,
                   public IDispatchImpl<IFlyMotion, &LIBID_Orvelle> {
public:
    using InterfaceMap =
        ComInterfaceMap<CFlyMotion, Implements<IFlyMotion>, Implements<IDispatch>>;

    HRESULT get_Tilt(double* tilt) override;
    HRESULT put_Tilt(double tilt) override;
    HRESULT get_Heading(double* heading) override;
    HRESULT put_Heading(double heading) override;
    HRESULT get_Altitude(double* altitude) override;
    HRESULT put_Altitude(double altitude) override;
    HRESULT get_Speed(double* speed) override;
    HRESULT put_Speed(double speed) override;
    HRESULT get_FlyPoint(FlyPoint3D* point) override;
    HRESULT put_FlyPoint(FlyPoint3D point) override;
    HRESULT get_TimeInterval(double* seconds) override;
    HRESULT put_TimeInterval(double seconds) override;
    HRESULT get_Loop(VARIANT_BOOL* loop) override;
    HRESULT put_Loop(VARIANT_BOOL loop) override;
    HRESULT get_UseOwnValues(VARIANT_BOOL* own) override;
    HRESULT put_UseOwnValues(VARIANT_BOOL own) override;
    HRESULT get_State(LONG* state) override;
    HRESULT put_Route(IFlyRoute* route) override;
    HRESULT put_Camera(IHostCamera* camera) override;
    HRESULT Step() override;
    HRESULT Start() override;
    HRESULT Pause() override;
    HRESULT Stop() override;

private:
    friend class CFlyMotionProbe;  // tests and measurements look inside through it

    // Where each mode's flight stands.
    enum class PathPhase {
        Approach,  // the fly-to the first position is still to be sent
        Arriving,  // waiting for the camera to reach it
        Legs,      // one position per step
    };
    enum class PointPhase {
        FlyTo,    // the fly-to the fly point is still to be sent
        Turning,  // turning the view in every step
    };
    enum class SlidePhase {
        Loading,        // the points are still to be loaded and the first fly-to sent
        Arriving,       // waiting for the camera to reach the first point
        DwellStarting,  // a point has just been reached; its dwell is still to be started
        Dwelling,       // dwelling, then flying to the next point
    };

    // Starts the leg at the leg index afresh: takes up its positions (none without a route
    // or when its points cannot be read) and sets the position count. The caller holds the
    // lock.
    void RebuildPath();
    // The legs kept, by what they are for; each is in one of the three slots.
    enum LegRole {
        kFlown,      // the current leg
        kFollowing,  // the leg the flight takes after it, made ready during it
        kFirst,      // leg 0, kept ready for a Start of a stopped flight
        kLegRoles
    };
    CLegPositions& LegFor(LegRole role) { return legs_[slotOf_[role]]; }
    CLegPositions& Leg() { return LegFor(kFlown); }
    // The leg kept for the role becomes the current one; the one it replaces takes that
    // role, to be made ready again.
    void Fly(LegRole role);
    LegRole BestRoleFor(const CPathLeg& leg);
    // The leg from route point `index`, with the motion's settings; false when its points
    // cannot be read.
    bool ReadLeg(LONG index, CPathLeg& leg);
    // The leg the flight takes after the current one, or again when it starts over.
    LONG FollowingLegIndex() const;
    // One piece of the work that later steps need: positions ahead, the following leg, the
    // first leg, the angles of this one.
    void WorkAhead();
    // One piece towards the leg from route point `index` in the slot of `role`: reading it
    // (again, when the settings changed since), then its first positions. False when there
    // was nothing to do.
    bool PrepareLeg(LegRole role, LONG index);

    FlyMode Mode() const { return static_cast<FlyMode>(flyMode_.load()); }
    bool IsFlying() const { return state_.load() == Flying; }
    void SetPositionIndexFromProgress();

    // Flight step parts (FlightStep.cpp); all run under the lock.
    void StepPath(IHostCamera* camera);
    void StepPathApproach(IHostCamera* camera);
    void StepPathFlight(IHostCamera* camera);
    void EndLeg(IHostCamera* camera);
    void EndPathFlight(IHostCamera* camera);
    void SendPathView(IHostCamera* camera, const FlyPoint3D& position);
    void StepPoint(IHostCamera* camera);
    HRESULT StepSlide(IHostCamera* camera);
    HRESULT LoadSlidePoints(IHostCamera* camera);
    void StepSlideApproach(IHostCamera* camera);
    void StepSlideDwell(IHostCamera* camera);

    // Settings and state, touched without the lock too.
    std::atomic<LONG> flyMode_{FMD_PathFly};
    std::atomic<LONG> state_{Stopped};
    std::atomic<IHostCamera*> camera_{nullptr};  // no reference: the camera holds us
    std::atomic<double> tilt_{0.0};              // degrees
    std::atomic<double> heading_{0.0};           // degrees
    std::atomic<double> altitude_{2000.0};       // metres
    std::atomic<double> speed_{2000.0 / 10000};  // the default altitude over 10000
    CAtomicFlyPoint flyPoint_{FlyPoint3D{114.0, 30.0, 0.0, 0.0, 0.0, 0.0, 0.0}};
    std::atomic<double> timeInterval_{10.0};     // seconds
    std::atomic<bool> loop_{false};
    std::atomic<bool> ownValues_{false};

    // The flight, under the lock only.
    ComPtr<IFlyRoute> route_;
    CLegPositions legs_[kLegRoles];
    int slotOf_[kLegRoles] = {0, 1, 2};
    // The route point where the following or the first leg starts; -1 when it is to be
    // read.
    LONG preparedIndex_[kLegRoles] = {-1, -1, -1};
    std::vector<FlyPoint3D> slidePoints_;  // a slide flight's points, as loaded
    LONG routePointCount_ = 0;  // read when a path route is attached and at a fresh Start
    LONG legIndex_ = 0;         // the route point where the current leg starts
    LONG positionCount_ = 0;    // steps of the current leg
    LONG positionIndex_ = 0;    // the next path position to send
    double progress_ = 0.0;     // position index / (position count - 1)
    PathPhase pathPhase_ = PathPhase::Approach;
    PointPhase pointPhase_ = PointPhase::FlyTo;
    SlidePhase slidePhase_ = SlidePhase::Loading;
    LONG slideIndex_ = 0;
    LONG slidePointCount_ = 0;
    DWORD dwellStart_ = 0;       // timeGetTime, milliseconds
    double dwellElapsed_ = 0.0;  // seconds
};
