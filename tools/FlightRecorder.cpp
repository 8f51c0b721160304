/*
 * Turns each camera pose into a track sample; the leg tracker follows the position first, so the
 * sample carries the leg of that same frame.
 */
#include "tools/FlightRecorder.h"

#include <utility>

// legs_ is built from track_.route because route has been moved from by then.
CFlightRecorder::CFlightRecorder(std::string name, RouteSnapshot route, double frameRate)
    : track_{std::move(name), std::move(route), {}, frameRate}, legs_(track_.route) {}

void CFlightRecorder::Record(int64_t frame, const CameraPose& pose) {
    legs_.Follow(pose.longitude, pose.latitude);
    FlightSample sample;
    sample.frame = frame;
    sample.time = static_cast<double>(frame) / track_.frameRate;
    sample.longitude = pose.longitude;
    sample.latitude = pose.latitude;
    sample.altitude = pose.altitude;
    sample.tilt = pose.tilt;
    sample.heading = pose.heading;
    sample.leg = legs_.Leg();
    track_.samples.push_back(sample);
}
