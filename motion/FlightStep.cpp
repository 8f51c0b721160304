// The flight step: each call of Step advances the flight of the current fly mode by one
// step, under the motion's lock, and moves the camera. The statuses of the camera's
// methods are not examined; a read that reports nothing counts as "not there yet".
#include "motion/FlyMotion.h"

#include "host/HostContract.h"
#include "motion/PathInterpolation.h"
#include "platform/Timer.h"
#include "platform/Window.h"

#include <cmath>
#include <limits>
#include <new>

namespace {

// Arrival of the camera at the first position of a path flight.
constexpr double kArrivalDegrees = 0.0001;
constexpr double kArrivalMetres = 100.0;
// Arrival at a slide point, and the rest, in single precision as the flight's constants are.
constexpr double kSlideArrivalDegrees = static_cast<double>(0.0001f);
constexpr double kEndOfLegTolerance = static_cast<double>(1e-8f);  // progress against 1
constexpr double kSecondsPerMillisecond = static_cast<double>(0.001f);
static_assert(kSlideArrivalDegrees == 9.999999747378752e-05);
static_assert(kEndOfLegTolerance == 9.99999993922529e-09);
static_assert(kSecondsPerMillisecond == 0.0010000000474974513);

constexpr double kNotReported = std::numeric_limits<double>::quiet_NaN();

struct CCameraPlace {
    double longitude;  // degrees
    double latitude;   // degrees
};

CCameraPlace CameraPlace(IHostCamera* camera) {
    double longitude = kNotReported;
    double latitude = kNotReported;
    double altitude = kNotReported;
    camera->GetPosition(&longitude, &latitude, &altitude);
    return {longitude, latitude};
}

// Strictly within; never for a value not reported.
bool Near(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

bool IsAt(const CCameraPlace& place, const FlyPoint3D& point, double tolerance) {
    return Near(point.Longitude, place.longitude, tolerance) &&
           Near(point.Latitude, place.latitude, tolerance);
}

// A view is sent as the tilt, then the fly-to.
void SendView(IHostCamera* camera, double longitude, double latitude, double altitude,
              double tilt, double heading) {
    camera->put_Tilt(tilt);
    camera->FlyTo(longitude, latitude, altitude, tilt, heading);
}

void SendPointView(IHostCamera* camera, const FlyPoint3D& point) {
    SendView(camera, point.Longitude, point.Latitude, point.Altitude, point.Tilt,
             point.Heading);
}

void Increment(LONG& index) {
    if (index < std::numeric_limits<LONG>::max()) ++index;
}

bool IsIndexOf(LONG index, const std::vector<FlyPoint3D>& list) {
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

void NotifyHostWindow() {
    HWND window = FindWindowW(nullptr, kVoyagerWindowTitle);
    if (window == nullptr) window = FindWindowW(nullptr, kLumenWindowTitle);
    if (window != nullptr)
        PostMessageW(window, kFlightEndedMessage, kFlightEndedWParam, kFlightEndedLParam);
}

}  // namespace

HRESULT CFlyMotion::Step() {
    ObjectLock lock(this);
    IHostCamera* camera = camera_.load();
    if (camera == nullptr) return S_FALSE;
    const FlyMode mode = Mode();
    if (mode == FMD_PathFly && Leg().Size() == 0) return S_FALSE;
    if (!IsFlying()) return S_OK;
    switch (mode) {
    case FMD_PathFly:
        StepPath(camera);
        break;
    case FMD_PointFly:
        StepPoint(camera);
        break;
    case FMD_SlideFly:
        return StepSlide(camera);
    default:
        break;
    }
    return S_OK;
}

// ---- Path flight ----

void CFlyMotion::StepPath(IHostCamera* camera) {
    if (pathPhase_ == PathPhase::Legs)
        StepPathFlight(camera);
    else
        StepPathApproach(camera);
}

void CFlyMotion::SendPathView(IHostCamera* camera, const FlyPoint3D& position) {
    if (!ownValues_.load()) {
        SendPointView(camera, position);
        return;
    }
    SendView(camera, position.Longitude, position.Latitude, altitude_.load(), tilt_.load(),
             WrapHeadingOnce(position.Heading + heading_.load()));
}

// Flies to the first position, then waits until the camera is there, working ahead
// meanwhile.
void CFlyMotion::StepPathApproach(IHostCamera* camera) {
    const FlyPoint3D first = Leg().Position(0);
    if (pathPhase_ == PathPhase::Approach) {
        SendPathView(camera, first);
        pathPhase_ = PathPhase::Arriving;
    } else {
        WorkAhead();
    }
    const CCameraPlace place = CameraPlace(camera);
    double altitude = kNotReported;
    camera->get_Altitude(&altitude);
    const double targetAltitude = ownValues_.load() ? altitude_.load() : first.Altitude;
    if (IsAt(place, first, kArrivalDegrees) && Near(targetAltitude, altitude, kArrivalMetres)) {
        pathPhase_ = PathPhase::Legs;
        Increment(positionIndex_);  // the flight goes on with the second position
    }
}

// One position per step; the step that sends a leg's last position ends the leg. A step
// that has to make its position (the flight moved, as a speed change does) does no other
// work.
void CFlyMotion::StepPathFlight(IHostCamera* camera) {
    bool workAhead = true;
    if (positionIndex_ >= 0 && positionIndex_ < Leg().Size()) {
        workAhead = Leg().IsAtHand(positionIndex_);
        SendPathView(camera, Leg().Position(positionIndex_));
    }
    progress_ = positionIndex_ / (positionCount_ - 1.0);
    if (std::fabs(progress_ - 1.0) < kEndOfLegTolerance) {
        EndLeg(camera);
    } else {
        Increment(positionIndex_);
        if (workAhead) WorkAhead();
    }
}

void CFlyMotion::EndLeg(IHostCamera* camera) {
    if (int64_t{legIndex_} != int64_t{routePointCount_} - 2) {
        Increment(legIndex_);
        positionIndex_ = 0;
        RebuildPath();
    } else if (loop_.load()) {
        // Leg 0 again, without an approach: the camera is at the route's last point.
        legIndex_ = 0;
        positionIndex_ = 0;
        RebuildPath();
    } else {
        EndPathFlight(camera);
    }
}

void CFlyMotion::EndPathFlight(IHostCamera* camera) {
    state_.store(Stopped);
    camera->FlightEnded(VARIANT_TRUE);
    // Posted, not sent: the step does not wait for the host window.
    NotifyHostWindow();
}

// ---- Point flight ----

// One fly-to the fly point, then the tilt and a heading change in every step.
void CFlyMotion::StepPoint(IHostCamera* camera) {
    const FlyPoint3D point = flyPoint_.Load();
    const bool own = ownValues_.load();
    if (pointPhase_ == PointPhase::FlyTo) {
        if (own) {
            // Keeps the camera's heading: the view turns on from where it looks now.
            double heading = heading_.load();
            camera->get_Heading(&heading);
            heading_.store(heading);
            camera->FlyTo(point.Longitude, point.Latitude, altitude_.load(), tilt_.load(),
                          heading);
        } else {
            camera->FlyTo(point.Longitude, point.Latitude, point.Altitude, point.Tilt,
                          point.Heading);
        }
        pointPhase_ = PointPhase::Turning;
    }
    if (own) {
        camera->put_Tilt(tilt_.load());
        camera->Turn(0.0, 0.0, speed_.load());
    } else {
        camera->put_Tilt(point.Tilt);
        camera->Turn(0.0, 0.0, point.Speed);
    }
}

// ---- Slide flight ----

HRESULT CFlyMotion::StepSlide(IHostCamera* camera) {
    switch (slidePhase_) {
    case SlidePhase::Loading:
        return LoadSlidePoints(camera);
    case SlidePhase::Arriving:
        StepSlideApproach(camera);
        if (slidePhase_ != SlidePhase::DwellStarting) return S_OK;
        break;
    default:
        break;
    }
    StepSlideDwell(camera);  // also in the step that reached the first point
    return S_OK;
}

// Copies the route's points into the path list and flies to the first.
HRESULT CFlyMotion::LoadSlidePoints(IHostCamera* camera) {
    LONG count = 0;
    if (route_) route_->get_PointCount(&count);
    if (count <= 0) {
        slidePointCount_ = 0;
        state_.store(Stopped);
        return S_OK;
    }
    // The path list now holds the slide points: the path flight's leg is gone.
    Leg().Clear();
    slidePoints_.clear();
    try {
        slidePoints_.reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        state_.store(Stopped);
        return E_OUTOFMEMORY;
    }
    for (LONG i = 0; i < count; ++i) {
        FlyPoint3D point{};
        if (route_->GetPoint(i, &point) == S_OK) slidePoints_.push_back(point);
    }
    slidePointCount_ = static_cast<LONG>(slidePoints_.size());
    if (slidePoints_.empty()) {
        state_.store(Stopped);
        return S_OK;
    }
    SendPointView(camera, slidePoints_.front());
    slidePhase_ = SlidePhase::Arriving;
    return S_OK;
}

// Waits for the camera to reach the first point.
void CFlyMotion::StepSlideApproach(IHostCamera* camera) {
    if (slidePoints_.empty()) {
        state_.store(Stopped);
        return;
    }
    if (!IsAt(CameraPlace(camera), slidePoints_.front(), kSlideArrivalDegrees)) return;
    if (slidePointCount_ == 1) {
        state_.store(Stopped);
        slidePhase_ = SlidePhase::Loading;
    } else {
        Increment(slideIndex_);
        slidePhase_ = SlidePhase::DwellStarting;
    }
}

// Dwells for the time interval, then flies to the point at the slide index (again each
// time another interval passes before the camera gets there).
void CFlyMotion::StepSlideDwell(IHostCamera* camera) {
    const DWORD now = timeGetTime();
    if (slidePhase_ == SlidePhase::DwellStarting) {
        dwellStart_ = now;
        slidePhase_ = SlidePhase::Dwelling;
        return;
    }
    // The list was rebuilt by another fly mode: there is no point to go on to.
    if (!IsIndexOf(slideIndex_, slidePoints_)) {
        state_.store(Stopped);
        return;
    }
    const FlyPoint3D target = slidePoints_[static_cast<size_t>(slideIndex_)];
    // Unsigned 32-bit difference: right across the timer's wrap-around.
    dwellElapsed_ = static_cast<DWORD>(now - dwellStart_) * kSecondsPerMillisecond;
    if (dwellElapsed_ > timeInterval_.load()) {
        dwellElapsed_ = 0.0;
        dwellStart_ = now;
        SendPointView(camera, target);
    }
    if (IsAt(CameraPlace(camera), target, kSlideArrivalDegrees)) {
        Increment(slideIndex_);
        slidePhase_ = SlidePhase::DwellStarting;
    }
    if (slideIndex_ == slidePointCount_) state_.store(Stopped);
}
