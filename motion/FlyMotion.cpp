#include "motion/FlyMotion.h"

#include <cmath>

namespace {

VARIANT_BOOL ToVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// A getter's answer: E_POINTER for a null out-pointer, else the value.
template <class Out, class Value>
HRESULT Answer(Out* out, const Value& value) {
    if (out == nullptr) return E_POINTER;
    *out = value;
    return S_OK;
}

}  // namespace

HRESULT CFlyMotion::get_Tilt(double* tilt) { return Answer(tilt, settings_.tilt.load()); }

HRESULT CFlyMotion::put_Tilt(double tilt) {
    settings_.tilt.store(tilt);
    return S_OK;
}

HRESULT CFlyMotion::get_Heading(double* heading) {
    return Answer(heading, settings_.heading.load());
}

// Only path flight takes a heading offset; in point flight the heading is the camera's.
HRESULT CFlyMotion::put_Heading(double heading) {
    if (Mode() == FMD_PathFly) settings_.heading.store(heading);
    return S_OK;
}

HRESULT CFlyMotion::get_Altitude(double* altitude) {
    return Answer(altitude, settings_.altitude.load());
}

HRESULT CFlyMotion::put_Altitude(double altitude) {
    settings_.altitude.store(altitude);
    return S_OK;
}

HRESULT CFlyMotion::get_Speed(double* speed) { return Answer(speed, settings_.speed.load()); }

// Slide flight has no speed: the value is dropped there.
HRESULT CFlyMotion::put_Speed(double speed) {
    ObjectLock lock(this);
    if (std::fabs(speed - settings_.speed.load()) <= kSpeedTolerance) return S_OK;
    switch (Mode()) {
    case FMD_PathFly:
        path_.ChangeSpeed(speed);
        break;
    case FMD_PointFly:
        settings_.speed.store(speed);
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CFlyMotion::get_FlyPoint(FlyPoint3D* point) {
    return Answer(point, settings_.flyPoint.Load());
}

HRESULT CFlyMotion::put_FlyPoint(FlyPoint3D point) {
    settings_.flyPoint.Store(point);
    return S_OK;
}

HRESULT CFlyMotion::get_TimeInterval(double* seconds) {
    return Answer(seconds, settings_.timeInterval.load());
}

HRESULT CFlyMotion::put_TimeInterval(double seconds) {
    if (Mode() != FMD_SlideFly) return S_FALSE;
    settings_.timeInterval.store(seconds);
    return S_OK;
}

HRESULT CFlyMotion::get_Loop(VARIANT_BOOL* loop) {
    if (Mode() != FMD_PathFly) return S_FALSE;
    return Answer(loop, ToVariantBool(settings_.loop.load()));
}

HRESULT CFlyMotion::put_Loop(VARIANT_BOOL loop) {
    if (Mode() != FMD_PathFly) return S_FALSE;
    settings_.loop.store(loop != 0);
    return S_OK;
}

HRESULT CFlyMotion::get_UseOwnValues(VARIANT_BOOL* own) {
    if (Mode() == FMD_SlideFly) return S_FALSE;
    return Answer(own, ToVariantBool(settings_.ownValues.load()));
}

HRESULT CFlyMotion::put_UseOwnValues(VARIANT_BOOL own) {
    ObjectLock lock(this);
    const FlyMode mode = Mode();
    if (mode == FMD_SlideFly) return S_FALSE;
    settings_.ownValues.store(own != 0);
    if (mode == FMD_PointFly) point_.OwnValuesChanged();
    return S_OK;
}

HRESULT CFlyMotion::get_State(LONG* state) { return Answer(state, settings_.state.load()); }

// The route's statuses are not examined: a getter that writes nothing leaves the value
// the motion had.
HRESULT CFlyMotion::put_Route(IFlyRoute* route) {
    if (route == nullptr) return E_POINTER;
    ObjectLock lock(this);
    route_ = route;
    LONG mode = settings_.flyMode.load();
    route->get_Mode(&mode);
    settings_.flyMode.store(mode);
    switch (mode) {
    case FMD_PathFly:
        path_.AttachRoute();
        break;
    case FMD_PointFly: {
        FlyPoint3D point = settings_.flyPoint.Load();
        route->get_FlyPoint(&point);
        settings_.flyPoint.Store(point);
        break;
    }
    case FMD_SlideFly: {
        double seconds = settings_.timeInterval.load();
        route->get_TimeInterval(&seconds);
        settings_.timeInterval.store(seconds);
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

// The whole step runs under the lock, the mode's part included.
HRESULT CFlyMotion::Step() {
    ObjectLock lock(this);
    IHostCamera* camera = camera_.load();
    if (camera == nullptr) return S_FALSE;
    const FlyMode mode = Mode();
    if (mode == FMD_PathFly && !path_.HasPositions()) return S_FALSE;
    if (!settings_.IsFlying()) return S_OK;
    switch (mode) {
    case FMD_PathFly:
        path_.Step(camera);
        break;
    case FMD_PointFly:
        point_.Step(camera);
        break;
    case FMD_SlideFly:
        return slide_.Step(camera);
    default:
        break;
    }
    return S_OK;
}

HRESULT CFlyMotion::Start() {
    ObjectLock lock(this);
    switch (Mode()) {
    case FMD_PathFly:
        path_.Start();
        break;
    case FMD_PointFly:
        point_.Start();
        break;
    case FMD_SlideFly:
        slide_.Start();
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CFlyMotion::Pause() {
    settings_.state.store(Paused);
    return S_OK;
}

HRESULT CFlyMotion::Stop() {
    settings_.state.store(Stopped);
    return S_OK;
}
