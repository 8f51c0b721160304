#include "control/FlyPosMgr.h"

#include "geometry/GlobeMath.h"

#include <cmath>
#include <cstdint>

namespace {

// Farther than this (degrees of longitude or latitude) the camera flies instead of jumping.
constexpr double kNearDegrees = 1.0;

bool IsFinite(const CPoint3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

void CFlyPosMgr::Reset() {
    RestartClock();
    position_.store(0.0);
}

// With both times equal, the first queued sample falls one interval after the start, because
// FillQueue steps from the last time while its queue is empty.
void CFlyPosMgr::RestartClock() {
    startTime_ = COleDateTime::GetCurrentTime();
    lastTime_ = startTime_;
}

// Rounding down matters below zero: -0.5 gives -1, which names no segment, where a plain cast
// would give 0.
LONG CFlyPosMgr::SegmentIndex() const {
    const double whole = std::floor(position_.load());
    if (!(whole >= static_cast<double>(INT32_MIN))) return -1;  // NaN too
    if (whole > static_cast<double>(INT32_MAX)) return INT32_MAX;
    return static_cast<LONG>(whole);
}

void CFlyPosMgr::Apply(const FlySample& sample, IHostCamera* camera, const AttitudeTargets* targets,
                       double maxStep) {
    currentSample_ = sample;
    ApplyToHost(camera, targets, maxStep, heading_);
}

void CFlyPosMgr::ApplyToHost(IHostCamera* camera, const AttitudeTargets* targets, double maxStep,
                             double heading) {
    if (targets == nullptr) return;
    const CPoint3D& p = currentSample_.point;
    double longitude = 0.0, latitude = 0.0, unused = 0.0;
    camera->GetPosition(&longitude, &latitude, &unused);
    // No value that is not a number reaches the camera: a point, an angle or a target that
    // is none leaves that write out.
    if (IsFinite(p)) {
        if (std::fabs(longitude - p.x) > kNearDegrees || std::fabs(latitude - p.y) > kNearDegrees)
            camera->FlyToPosition(p.x, p.y, p.z);
        else
            camera->SetPosition(p.x, p.y, p.z);
    }
    if (targets->steerHeading) {
        const double target = RadToDeg(heading) + targets->headingOffset;
        double current = 0.0;
        camera->get_Heading(&current);
        if (std::isfinite(current) && std::isfinite(target))
            camera->Turn(0.0, 0.0, StepToward(current, target, maxStep));
    }
    if (targets->steerTilt) {
        double tilt = 0.0;
        camera->get_Tilt(&tilt);
        const double tilted = tilt + StepToward(tilt, targets->tilt, maxStep);
        if (std::isfinite(tilted) && std::isfinite(targets->tilt)) camera->put_Tilt(tilted);
    }
}

// The folded difference decides only the sign: from 170 to -170 with maxStep 2, -340 folds to 20,
// so the step is +2.
double CFlyPosMgr::StepToward(double current, double target, double maxStep) {
    WrapDegrees(target);
    WrapDegrees(current);
    double difference = target - current;
    // The magnitude comes from the difference before it is folded.
    if (std::fabs(difference) < maxStep) maxStep = std::fabs(difference);
    WrapDegrees(difference);
    return difference > 0.0 ? maxStep : -maxStep;
}

void CFlyPosMgr::WrapDegrees(double& degrees) {
    if (degrees > 180.0) degrees -= 360.0;
    if (degrees < -180.0) degrees += 360.0;
}
