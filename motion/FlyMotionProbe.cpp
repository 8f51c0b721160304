#include "motion/FlyMotionProbe.h"

std::optional<CFlyMotionProbe> CFlyMotionProbe::Of(IFlyMotion* motion) {
    // Checked: an interface pointer that is not our object (a proxy, another
    // implementation) gives no probe.
    CFlyMotion* implementation = dynamic_cast<CFlyMotion*>(motion);
    if (implementation == nullptr) return std::nullopt;
    return CFlyMotionProbe(*implementation);
}

std::vector<FlyPoint3D> CFlyMotionProbe::PathList() const {
    CFlyMotion::ObjectLock lock(motion_);
    const std::vector<FlyPoint3D>& slidePoints = motion_->pathList_.SlidePoints();
    if (!slidePoints.empty()) return slidePoints;
    // A copy, so that the flight's own window is left as it is.
    CLegPositions leg = motion_->pathList_.Leg();
    std::vector<FlyPoint3D> positions;
    const LONG size = leg.Size();
    for (LONG j = 0; j < size; ++j) positions.push_back(leg.Position(j));
    return positions;
}

void CFlyMotionProbe::RebuildPath() const {
    CFlyMotion::ObjectLock lock(motion_);
    motion_->path_.RebuildPath();
}
