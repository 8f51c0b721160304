/*
 * Turns camera poses into flight samples, following the route's legs as it goes. RecordFrame also
 * passes each sample to the statistics.
 */
#include "tools/flight/FlightRecorder.h"

CFlightRecorder::CFlightRecorder(const FlightInfo& flight)
    : frameRate_(flight.frameRate), legs_(flight.route) {}

FlightSample CFlightRecorder::Record(int64_t frame, const CameraPose& pose) {
    fix_ = FixOf(pose.longitude, pose.latitude);
    // Follow must come before Leg is read below, so that the leg belongs to this pose.
    legs_.Follow(fix_);
    FlightSample sample;
    sample.frame = frame;
    // At 25 frames a second, frame 50 gives 2 seconds.
    sample.time = static_cast<double>(frame) / frameRate_;
    sample.longitude = pose.longitude;
    sample.latitude = pose.latitude;
    sample.altitude = pose.altitude;
    sample.tilt = pose.tilt;
    sample.heading = pose.heading;
    sample.leg = legs_.Leg();
    return sample;
}

FlightSample RecordFrame(CFlightRecorder& recorder, CStatisticsCounter& statistics, int64_t frame,
                         const CameraPose& pose) {
    const FlightSample sample = recorder.Record(frame, pose);
    // LastFix belongs to the latest Record, so this call must follow it.
    statistics.Add(sample, recorder.LastFix());
    return sample;
}
