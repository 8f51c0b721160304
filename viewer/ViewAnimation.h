// A camera flight from one view to another over a whole number of frames.
#pragma once

#include "viewer/CameraView.h"

#include "platform/WinTypes.h"

// Longitude folded into [-180, 180), heading into [0, 360) (degrees).
double FoldLongitude(double degrees);
double FoldHeading(double degrees);
// The signed change from one angle to another the short way round, in [-180, 180).
double ShortWay(double from, double to);
// The view a fraction of the way from one view to the other (0 gives from, exactly).
CameraView Interpolate(const CameraView& from, const CameraView& to, double fraction);

class CViewAnimation {
public:
    bool Active() const { return framesDone_ < frames_; }
    void Start(const CameraView& from, const CameraView& to, UINT frames);
    void Stop() { frames_ = framesDone_ = 0; }
    // One frame on from `now`: the interpolated view, or the target exactly at the last frame.
    CameraView Advance();

    // The rest of the flight keeps a value set meanwhile, or turns with the camera.
    void SetTilt(double tilt) { from_.tilt = to_.tilt = tilt; }
    void SetHeading(double heading) { from_.heading = to_.heading = heading; }
    void SetAltitude(double altitude) { from_.altitude = to_.altitude = altitude; }
    void Turn(double tiltChange, double headingChange);

private:
    CameraView from_;
    CameraView to_;
    UINT frames_ = 0;
    UINT framesDone_ = 0;
};
