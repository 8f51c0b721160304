/*
 * Reduces a recorded track to its totals in one pass over neighbouring samples, and formats those
 * totals as a title line.
 */
#include "tools/FlightStatistics.h"

#include "tools/GlobeDistance.h"
#include "tools/TextFormat.h"

#include <algorithm>

FlightStatistics StatisticsOf(const FlightTrack& track) {
    FlightStatistics statistics;
    const auto& samples = track.samples;
    // front() and back() below need a sample; an empty track gives all zeros.
    if (samples.empty()) return statistics;
    statistics.frames = samples.back().frame - samples.front().frame;
    statistics.duration = samples.back().time - samples.front().time;
    // Seeded from the first sample, since the default of 0 would remain the lowest altitude of a
    // flight that stays above it.
    statistics.lowest = statistics.highest = samples.front().altitude;
    // Each step adds the stretch from the previous sample, so a single sample leaves the distance
    // at 0.
    for (size_t i = 1; i < samples.size(); ++i) {
        const FlightSample& a = samples[i - 1];
        const FlightSample& b = samples[i];
        statistics.distance += FlownDistance(a.longitude, a.latitude, a.altitude, b.longitude,
                                             b.latitude, b.altitude);
        statistics.lowest = std::min(statistics.lowest, b.altitude);
        statistics.highest = std::max(statistics.highest, b.altitude);
    }
    return statistics;
}

std::string Headline(const FlightTrack& track, const FlightStatistics& statistics) {
    return ModeName(track.route.mode) + ", " + Counted(LegCount(track.route), "leg") + ", " +
           Counted(statistics.frames, "frame") + ", " + Fixed(statistics.duration, 1) + " s, " +
           Fixed(statistics.distance / 1000, 2) + " km";
}
