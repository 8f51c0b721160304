#include "motion/FlyMotion.h"

#include "motion/PathInterpolation.h"

#include <algorithm>
#include <cmath>

namespace {

// Speed changes smaller than this are ignored, and a progress this close to 1 counts as
// the end of a leg; single precision, as the flight's constants are.
constexpr double kSpeedTolerance = static_cast<double>(1e-7f);
static_assert(kSpeedTolerance == 1.0000000116860974e-07);
// Past this fraction of a leg the heading turns; a new speed would move the camera back.
constexpr double kLatestSpeedChange = 0.9;

VARIANT_BOOL ToVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// A getter's answer: E_POINTER for a null out-pointer, else the value.
template <class Out, class Value>
HRESULT Answer(Out* out, const Value& value) {
    if (out == nullptr) return E_POINTER;
    *out = value;
    return S_OK;
}

}  // namespace

HRESULT CFlyMotion::get_Tilt(double* tilt) {
    return Answer(tilt, tilt_.load());
}

HRESULT CFlyMotion::put_Tilt(double tilt) {
    tilt_.store(tilt);
    return S_OK;
}

HRESULT CFlyMotion::get_Heading(double* heading) {
    return Answer(heading, heading_.load());
}

// Only path flight takes a heading offset; in point flight the heading is the camera's.
HRESULT CFlyMotion::put_Heading(double heading) {
    if (Mode() == FMD_PathFly) heading_.store(heading);
    return S_OK;
}

HRESULT CFlyMotion::get_Altitude(double* altitude) {
    return Answer(altitude, altitude_.load());
}

HRESULT CFlyMotion::put_Altitude(double altitude) {
    altitude_.store(altitude);
    return S_OK;
}

HRESULT CFlyMotion::get_Speed(double* speed) {
    return Answer(speed, speed_.load());
}

HRESULT CFlyMotion::put_Speed(double speed) {
    ObjectLock lock(this);
    if (std::fabs(speed - speed_.load()) <= kSpeedTolerance) return S_OK;
    switch (Mode()) {
    case FMD_PathFly:
        // Late in a leg the heading is turning; the new speed is dropped there.
        if (progress_ <= kLatestSpeedChange || std::fabs(progress_ - 1.0) < kSpeedTolerance) {
            speed_.store(speed);
            if (routePointCount_ > 1) {
                RebuildPath();
                SetPositionIndexFromProgress();
            }
        }
        break;
    case FMD_PointFly:
        speed_.store(speed);
        break;
    default:
        break;
    }
    return S_OK;
}

// The rebuilt leg goes on at the same fraction. A progress of 1 is a leg that has only
// just begun (the step that ended the last one has built it) or a flight that has ended:
// both start at the leg's first position.
void CFlyMotion::SetPositionIndexFromProgress() {
    if (std::fabs(progress_ - 1.0) < kSpeedTolerance) {
        positionIndex_ = 0;
        return;
    }
    const double index = std::trunc(positionCount_ * progress_);
    const double last = std::max(positionCount_ - 1.0, 0.0);
    positionIndex_ = index > 0.0 ? static_cast<LONG>(std::min(index, last)) : 0;
}

HRESULT CFlyMotion::get_FlyPoint(FlyPoint3D* point) {
    return Answer(point, flyPoint_.Load());
}

HRESULT CFlyMotion::put_FlyPoint(FlyPoint3D point) {
    flyPoint_.Store(point);
    return S_OK;
}

HRESULT CFlyMotion::get_TimeInterval(double* seconds) {
    return Answer(seconds, timeInterval_.load());
}

HRESULT CFlyMotion::put_TimeInterval(double seconds) {
    if (Mode() != FMD_SlideFly) return S_FALSE;
    timeInterval_.store(seconds);
    return S_OK;
}

HRESULT CFlyMotion::get_Loop(VARIANT_BOOL* loop) {
    if (Mode() != FMD_PathFly) return S_FALSE;
    return Answer(loop, ToVariantBool(loop_.load()));
}

HRESULT CFlyMotion::put_Loop(VARIANT_BOOL loop) {
    if (Mode() != FMD_PathFly) return S_FALSE;
    loop_.store(loop != 0);
    return S_OK;
}

HRESULT CFlyMotion::get_UseOwnValues(VARIANT_BOOL* own) {
    if (Mode() == FMD_SlideFly) return S_FALSE;
    return Answer(own, ToVariantBool(ownValues_.load()));
}

HRESULT CFlyMotion::put_UseOwnValues(VARIANT_BOOL own) {
    ObjectLock lock(this);
    const FlyMode mode = Mode();
    if (mode == FMD_SlideFly) return S_FALSE;
    ownValues_.store(own != 0);
    // The point flight's target view depends on the flag: fly there again.
    if (mode == FMD_PointFly) pointFlyToPending_ = true;
    return S_OK;
}

HRESULT CFlyMotion::get_State(LONG* state) {
    return Answer(state, state_.load());
}

// The route's statuses are not examined: a getter that writes nothing leaves the value
// the motion had.
HRESULT CFlyMotion::put_Route(IFlyRoute* route) {
    if (route == nullptr) return E_POINTER;
    ObjectLock lock(this);
    route_ = route;
    LONG mode = flyMode_.load();
    route->get_Mode(&mode);
    flyMode_.store(mode);
    switch (mode) {
    case FMD_PathFly:
        route->get_PointCount(&routePointCount_);
        break;
    case FMD_PointFly: {
        FlyPoint3D point = flyPoint_.Load();
        route->get_FlyPoint(&point);
        flyPoint_.Store(point);
        break;
    }
    case FMD_SlideFly: {
        double seconds = timeInterval_.load();
        route->get_TimeInterval(&seconds);
        timeInterval_.store(seconds);
        break;
    }
    default:
        break;
    }
    return S_OK;
}

HRESULT CFlyMotion::put_Camera(IHostCamera* camera) {
    if (camera == nullptr) return E_POINTER;
    camera_.store(camera);
    camera->SetFlyMotion(this);
    return S_OK;
}

HRESULT CFlyMotion::Start() {
    ObjectLock lock(this);
    switch (Mode()) {
    case FMD_PathFly: {
        const LONG state = state_.load();
        if (state == Flying || !route_) break;
        LONG count = 0;
        route_->get_PointCount(&count);
        if (count < 2) break;
        // A stopped flight starts over with the approach; a paused one goes on.
        if (state == Stopped) {
            // The legs are counted from the route as it is now: one filled after it was
            // attached would otherwise end its flight at a leg that does not exist.
            routePointCount_ = count;
            pathApproach_ = true;
            pathApproachPending_ = true;
            legIndex_ = 0;
            positionIndex_ = 0;
            RebuildPath();
        }
        state_.store(Flying);
        break;
    }
    case FMD_PointFly:
        pointFlyToPending_ = true;
        state_.store(Flying);
        break;
    case FMD_SlideFly:
        // Every slide flight loads the route and flies to its first point.
        slideApproach_ = true;
        slideRestart_ = true;
        slideIndex_ = 0;
        state_.store(Flying);
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CFlyMotion::Pause() {
    state_.store(Paused);
    return S_OK;
}

HRESULT CFlyMotion::Stop() {
    state_.store(Stopped);
    return S_OK;
}

void CFlyMotion::RebuildPath() {
    pathList_.clear();
    if (!route_) return;
    // A leg whose points cannot be read (the route shrank) has no positions.
    FlyPoint3D a{};
    FlyPoint3D b{};
    if (legIndex_ < 0 || legIndex_ == INT32_MAX) return;
    if (route_->GetPoint(legIndex_, &a) != S_OK || route_->GetPoint(legIndex_ + 1, &b) != S_OK)
        return;
    InterpolatePath(a, b);
}

void CFlyMotion::InterpolatePath(FlyPoint3D a, FlyPoint3D b) {
    CPathLeg leg;
    leg.start = a;
    leg.end = b;
    leg.ownValues = ownValues_.load();
    leg.altitude = altitude_.load();
    leg.tilt = tilt_.load();
    leg.speed = speed_.load();
    // A next leg whose end point cannot be read is not turned towards.
    if (route_ && int64_t{legIndex_} < int64_t{routePointCount_} - 2)
        leg.turnsToNext = route_->GetPoint(legIndex_ + 2, &leg.next) == S_OK;
    positionCount_ = InterpolateLeg(leg, pathList_);
}
