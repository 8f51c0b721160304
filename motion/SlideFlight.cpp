#include "motion/SlideFlight.h"

#include "motion/CameraMoves.h"
#include "platform/Timer.h"

#include <new>

namespace {

// Arrival at a point, and the timer's unit, in single precision as the flight's constants
// are.
constexpr double kArrivalDegrees = static_cast<double>(0.0001f);
constexpr double kSecondsPerMillisecond = static_cast<double>(0.001f);
static_assert(kArrivalDegrees == 9.999999747378752e-05);
static_assert(kSecondsPerMillisecond == 0.0010000000474974513);

bool IsIndexOf(LONG index, const std::vector<FlyPoint3D>& list) {
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

}  // namespace

// Every slide flight loads the route and flies to its first point.
void CSlideFlight::Start() {
    phase_ = Phase::Loading;
    index_ = 0;
    settings_.state.store(Flying);
}

HRESULT CSlideFlight::Step(IHostCamera* camera) {
    switch (phase_) {
    case Phase::Loading:
        return LoadPoints(camera);
    case Phase::Arriving:
        StepApproach(camera);
        if (phase_ != Phase::DwellStarting) return S_OK;
        break;
    default:
        break;
    }
    StepDwell(camera);  // also in the step that reached the first point
    return S_OK;
}

// Copies the route's points into the path list and flies to the first.
HRESULT CSlideFlight::LoadPoints(IHostCamera* camera) {
    LONG count = 0;
    if (route_) route_->get_PointCount(&count);
    if (count <= 0) {
        pointCount_ = 0;
        Stop();
        return S_OK;
    }
    std::vector<FlyPoint3D>& points = list_.TakeUpSlidePoints();
    try {
        points.reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        Stop();
        return E_OUTOFMEMORY;
    }
    for (LONG i = 0; i < count; ++i) {
        FlyPoint3D point{};
        if (route_->GetPoint(i, &point) == S_OK) points.push_back(point);
    }
    pointCount_ = static_cast<LONG>(points.size());
    if (points.empty()) {
        Stop();
        return S_OK;
    }
    SendPointView(camera, points.front());
    phase_ = Phase::Arriving;
    return S_OK;
}

// Waits for the camera to reach the first point.
void CSlideFlight::StepApproach(IHostCamera* camera) {
    const std::vector<FlyPoint3D>& points = list_.SlidePoints();
    if (points.empty()) {
        Stop();
        return;
    }
    if (!IsAt(ReadCameraPlace(camera), points.front(), kArrivalDegrees)) return;
    if (pointCount_ == 1) {
        Stop();
        phase_ = Phase::Loading;
    } else {
        Increment(index_);
        phase_ = Phase::DwellStarting;
    }
}

// Dwells for the time interval, then flies to the point at the index (again each time
// another interval passes before the camera gets there).
void CSlideFlight::StepDwell(IHostCamera* camera) {
    const DWORD now = timeGetTime();
    if (phase_ == Phase::DwellStarting) {
        dwellStart_ = now;
        phase_ = Phase::Dwelling;
        return;
    }
    const std::vector<FlyPoint3D>& points = list_.SlidePoints();
    // The list was rebuilt by another fly mode: there is no point to go on to.
    if (!IsIndexOf(index_, points)) {
        Stop();
        return;
    }
    const FlyPoint3D target = points[static_cast<size_t>(index_)];
    // Unsigned 32-bit difference: right across the timer's wrap-around.
    dwellElapsed_ = static_cast<DWORD>(now - dwellStart_) * kSecondsPerMillisecond;
    if (dwellElapsed_ > settings_.timeInterval.load()) {
        dwellElapsed_ = 0.0;
        dwellStart_ = now;
        SendPointView(camera, target);
    }
    if (IsAt(ReadCameraPlace(camera), target, kArrivalDegrees)) {
        Increment(index_);
        phase_ = Phase::DwellStarting;
    }
    if (index_ == pointCount_) Stop();
}
