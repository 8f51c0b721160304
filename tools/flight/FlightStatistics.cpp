#include "tools/flight/FlightStatistics.h"

#include "tools/flight/GlobeDistance.h"
#include "tools/output/TextFormat.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kAloft = 1;  // metres above the ground from which a camera has left it

}  // namespace

void CStatisticsCounter::Add(const FlightSample& sample) {
    Add(sample, FixOf(sample.longitude, sample.latitude));
}

void CStatisticsCounter::Add(const FlightSample& sample, const GlobeFix& fix) {
    FlightStatistics& s = statistics_;
    if (!s.grounded && sample.altitude <= 0 && any_ && s.highest >= kAloft) s.grounded = sample;
    if (!any_) {
        any_ = true;
        first_ = last_ = sample;
        lastFix_ = fix;
        s.lowest = s.highest = sample.altitude;
        return;
    }
    // Summed hop by hop, in order, with the library's own sines, arcsine and hypot: the
    // summaries show this sum to the millimetre, and no cheaper form keeps all its bits.
    s.distance += FlownDistance(lastFix_, last_.altitude, fix, sample.altitude);
    lastFix_ = fix;
    s.lowest = std::min(s.lowest, sample.altitude);
    s.highest = std::max(s.highest, sample.altitude);
    s.turned += HeadingChange(last_.heading, sample.heading);
    s.frames = sample.frame - first_.frame;
    s.duration = sample.time - first_.time;
    last_ = sample;
}

FlightStatistics StatisticsOf(const FlightTrack& track) {
    CStatisticsCounter counter;
    for (const FlightSample& sample : track.samples) counter.Add(sample);
    return counter.Statistics();
}

double HeadingChange(double from, double to) {
    // fmod leaves a value smaller than 360 as it is, exactly.
    double change = to - from;
    if (!(std::abs(change) < 360)) change = std::fmod(change, 360.0);
    if (change > 180) change -= 360;
    if (change <= -180) change += 360;
    return change;
}

std::string Headline(const FlightInfo& flight, const FlightStatistics& statistics) {
    std::string text = KindName(flight) + ", ";
    if (flight.route.mode != FMD_PointFly)
        text += Counted(LegCount(flight.route), LegNoun(flight)) + ", ";
    const char* frame = flight.plan ? "tick" : "frame";  // a plan plays one sample a tick
    return text + Counted(statistics.frames, frame) + ", " + Fixed(statistics.duration, 1) +
           " s, " + Fixed(statistics.distance / 1000, 2) + " km";
}
