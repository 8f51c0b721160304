// The playback clock and position of a controller, and the writer that turns one sample
// into camera calls: the camera is placed at the sample's point (SetPosition when it is
// within 1 degree of longitude and of latitude, FlyToPosition otherwise), then, where the
// client enabled it, its heading and its tilt are turned towards their targets by at most
// maxStep degrees per sample.
//
// The manager has no lock: the controller calls it under its object lock, except for the
// reads of the position by Pause and Stop, which is why the position is atomic.
#pragma once

#include "DADuvovo.h"
#include "geometry/Point3D.h"
#include "platform/OleDateTime.h"

#include <atomic>
#include <cstddef>

// One camera sample computed ahead of the camera.
struct FlySample {
    CPoint3D point;         // longitude, latitude (degrees), altitude (metres)
    COleDateTime time;      // simulated time of the sample
    double progress = 0.0;  // fraction of the segment's curve covered
    LONG segmentIndex = 0;  // the segment that produced it
};

// What a client asked of the camera's attitude: whether to steer its heading and its tilt,
// and towards what (degrees; the heading's target is an offset from the segment's heading).
struct AttitudeTargets {
    bool steerHeading = false;
    double headingOffset = 0.0;
    bool steerTilt = false;
    double tilt = 0.0;
};

class CFlyPosMgr {
public:
    CFlyPosMgr() = default;
    virtual ~CFlyPosMgr() = default;
    CFlyPosMgr(const CFlyPosMgr&) = delete;
    CFlyPosMgr& operator=(const CFlyPosMgr&) = delete;

    // Start and last time := now (local time, whole seconds); position := 0.
    virtual void Reset();
    // Start and last time := now; the position stays.
    void RestartClock();

    void SetPlayPosition(double position) { position_.store(position); }
    double GetPlayPosition() const { return position_.load(); }
    // The whole part of the position (floor); -1 for a position that is not finite or lies
    // below the range of a LONG, INT32_MAX above it, so that neither names a segment.
    LONG SegmentIndex() const;

    COleDateTime GetStartTime() const { return startTime_; }
    COleDateTime GetLastTime() const { return lastTime_; }
    void SetLastTime(const COleDateTime& time) { lastTime_ = time; }
    void SetHeading(double radians) { heading_ = radians; }
    FlySample GetCurrentSample() const { return currentSample_; }

    // Makes the sample current and writes it to the camera; null targets write nothing.
    void Apply(const FlySample& sample, IHostCamera* camera, const AttitudeTargets* targets,
               double maxStep);
    void ApplyToHost(IHostCamera* camera, const AttitudeTargets* targets, double maxStep,
                     double heading);

    // The signed step (degrees) from current towards target: the magnitude of the
    // difference of the folded angles, at most maxStep, in the direction of the shorter way.
    static double StepToward(double current, double target, double maxStep);
    // Folds an angle once: above 180 down by 360, then below -180 up by 360.
    static void WrapDegrees(double& degrees);

private:
    static constexpr size_t kCacheLine = 64;

    COleDateTime startTime_;
    COleDateTime lastTime_;
    FlySample currentSample_;
    double heading_ = 0.0;  // radians
    // Changes only when a segment is passed or playback restarts, but is read by any thread
    // at any time: on a line of its own (the object's size is then whole lines), away from
    // the sample that every tick writes.
    alignas(kCacheLine) std::atomic<double> position_{0.0};
};
