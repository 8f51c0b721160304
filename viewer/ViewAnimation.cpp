/*
 * Moves a camera between two views in equal steps, one per Advance call after Start. Each step is
 * computed afresh from the stored end views and the frame count, so rounding does not build up.
 * Turn shifts those end views mid-flight.
 */
#include "viewer/ViewAnimation.h"

#include <cmath>

double FoldLongitude(double degrees) {
    // The 180 shift puts the seam at ±180: 190 gives 370, then 10, then -170.
    const double folded = std::fmod(degrees + 180.0, 360.0);
    // fmod keeps the dividend's sign; a result that rounds up to 360 folds to -180.
    const double shifted = folded < 0.0 ? folded + 360.0 : folded;
    return shifted >= 360.0 ? -180.0 : shifted - 180.0;
}

double FoldHeading(double degrees) {
    const double folded = std::fmod(degrees, 360.0);
    const double positive = folded < 0.0 ? folded + 360.0 : folded;
    // -0 becomes +0; a tiny negative value rounds up to 360 and folds to 0.
    return (positive >= 360.0 || positive == 0.0) ? 0.0 : positive;
}

double ShortWay(double from, double to) { return FoldLongitude(to - from); }

CameraView Interpolate(const CameraView& from, const CameraView& to, double fraction) {
    // Skips the folding below, which would turn a longitude of 180 into -180.
    if (fraction == 0.0) return from;
    auto along = [fraction](double a, double b) { return a + (b - a) * fraction; };
    // From 170 to -170 the change is +20, not -340, so halfway lands on -180.
    return {FoldLongitude(from.longitude + ShortWay(from.longitude, to.longitude) * fraction),
            along(from.latitude, to.latitude), along(from.altitude, to.altitude),
            along(from.tilt, to.tilt),
            FoldHeading(from.heading + ShortWay(from.heading, to.heading) * fraction)};
}

void CViewAnimation::Start(const CameraView& from, const CameraView& to, UINT frames) {
    from_ = from;
    to_ = to;
    frames_ = frames;
    framesDone_ = 0;
}

CameraView CViewAnimation::Advance() {
    ++framesDone_;
    // Counting first makes four frames yield 0.25, 0.5, 0.75, then the target; zero frames yield
    // the target at once.
    if (framesDone_ >= frames_) {
        Stop();
        return to_;
    }
    return Interpolate(from_, to_, static_cast<double>(framesDone_) / static_cast<double>(frames_));
}

void CViewAnimation::Turn(double tiltChange, double headingChange) {
    // Shifting both ends equally keeps the remaining tilt change intact.
    from_.tilt += tiltChange;
    to_.tilt += tiltChange;
    from_.heading = FoldHeading(from_.heading + headingChange);
    to_.heading = FoldHeading(to_.heading + headingChange);
}
