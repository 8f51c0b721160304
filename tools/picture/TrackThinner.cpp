#include "tools/picture/TrackThinner.h"

#include "tools/flight/GlobeDistance.h"
#include "tools/picture/PictureParts.h"
#include "tools/picture/ProfileView.h"

#include <algorithm>
#include <cmath>

namespace {

// Left-out samples lie within this share of a pixel, which leaves room for the map's
// projection to stretch distances away from its centre.
constexpr double kPixelShare = 0.25;
// The map is at least this wide in metres and at most this many pixels high.
constexpr double kMapMinimumMetres = 200;
constexpr double kMapPixels = 1000;           // bounds the map's width plus margins, and its height
constexpr double kProfileMinimumMetres = 20;  // the profile's padding round a level flight
constexpr double kHeadingDegrees = 2;
// A change of leg is left out only for hops this far below the other tolerances.
constexpr double kLegShare = 0.25;
constexpr int kMostDoublings = 64;

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
constexpr double kMetresPerDegree = kGlobeRadius * kRadiansPerDegree;

// An angle's difference the short way round (degrees), cheaply for the usual small ones.
double ShortWay(double difference) {
    if (difference > 180 || difference <= -180) {
        difference -= 360 * std::round(difference / 360);
        if (difference <= -180) difference += 360;
    }
    return difference;
}

// A first look on the flat map about the kept sample, whose error over distances this
// small (under 100 km) stays far below the factor of two it is trusted with (away from
// the poles);
// only the cases in between pay for the great-circle distance.
bool NearOnTheGround(const FlightSample& kept, double cosKeptLatitude, const FlightSample& sample,
                     double ground) {
    const double north = (sample.latitude - kept.latitude) * kMetresPerDegree;
    if (std::fabs(north) > ground) return false;
    if (std::fabs(kept.latitude) < 80 && ground < 1e5) {
        const double east =
            ShortWay(sample.longitude - kept.longitude) * kMetresPerDegree * cosKeptLatitude;
        const double flat = std::sqrt(east * east + north * north);
        if (flat > 2 * ground) return false;
        if (flat < ground / 2) return true;
    }
    return SurfaceDistance(kept.longitude, kept.latitude, sample.longitude, sample.latitude) <=
           ground;
}

bool Near(const FlightSample& kept, double cosKeptLatitude, const FlightSample& sample,
          double ground, double time, double altitude, double heading) {
    return std::fabs(sample.time - kept.time) <= time &&
           std::fabs(sample.altitude - kept.altitude) <= altitude &&
           std::fabs(ShortWay(sample.heading - kept.heading)) <= heading &&
           NearOnTheGround(kept, cosKeptLatitude, sample, ground);
}

}  // namespace

CTrackThinner::CTrackThinner(size_t capacity) : capacity_(std::max<size_t>(capacity, 4)) {
    stream_.kept.reserve(capacity_ + 2);
}

CTrackThinner::Tolerance CTrackThinner::Current(double share) const {
    const double s = share * coarseness_ * kPixelShare;
    using picture::kPlotWidth;
    return {s * std::max(reach_, kMapMinimumMetres) / kMapPixels, s * elapsed_ / kPlotWidth,
            s * (highest_ - lowest_ + kProfileMinimumMetres) / kProfileHeight,
            share * coarseness_ * kHeadingDegrees};
}

double CTrackThinner::GroundTolerance() const { return Current(1).ground; }

void CTrackThinner::Keep(const FlightSample& sample, Stream& stream) {
    stream.kept.push_back(sample);
    stream.cosLastLatitude = std::cos(sample.latitude * kRadiansPerDegree);
    // Left-out samples are near kept ones, so the reach of the kept ones is close enough.
    reach_ = std::max(reach_, SurfaceDistance(first_.longitude, first_.latitude, sample.longitude,
                                              sample.latitude));
}

void CTrackThinner::Consider(const FlightSample& sample, Stream& stream) {
    if (stream.kept.empty()) {
        Keep(sample, stream);
        stream.previous = sample;
        stream.previousKept = true;
        return;
    }
    const FlightSample& last = stream.kept.back();
    const bool legChanged = sample.leg != last.leg;
    const Tolerance t = Current(legChanged ? kLegShare : 1);
    const bool near =
        Near(last, stream.cosLastLatitude, sample, t.ground, t.time, t.altitude, t.heading);
    if (!near) {
        const Tolerance hop = Current(1);
        if (!stream.previousKept &&
            (legChanged ||
             !Near(stream.previous, std::cos(stream.previous.latitude * kRadiansPerDegree), sample,
                   hop.ground, hop.time, hop.altitude, hop.heading)))
            Keep(stream.previous, stream);
        Keep(sample, stream);
    }
    stream.previous = sample;
    stream.previousKept = !near;
}

void CTrackThinner::Close(Stream& stream) {
    if (!stream.previousKept) {
        stream.kept.push_back(stream.previous);
        stream.cosLastLatitude = std::cos(stream.previous.latitude * kRadiansPerDegree);
    }
    stream.previousKept = true;
}

void CTrackThinner::Add(const FlightSample& sample) {
    if (stream_.kept.empty()) {
        first_ = sample;
        lowest_ = highest_ = sample.altitude;
    }
    lowest_ = std::min(lowest_, sample.altitude);
    highest_ = std::max(highest_, sample.altitude);
    elapsed_ = std::max(elapsed_, sample.time - first_.time);
    Consider(sample, stream_);
    if (stream_.kept.size() >= capacity_) Rethin();
}

void CTrackThinner::Rethin() {
    for (int round = 0; stream_.kept.size() > capacity_ / 2 && round < kMostDoublings; ++round) {
        coarseness_ *= 2;
        Stream thinner;
        thinner.kept.reserve(capacity_ + 2);
        const bool lastSeenKept = stream_.previousKept;
        for (const FlightSample& sample : stream_.kept) Consider(sample, thinner);
        Close(thinner);
        // The last sample seen stays the one the next is compared with.
        thinner.previous = stream_.previous;
        thinner.previousKept = lastSeenKept;
        stream_ = std::move(thinner);
    }
    // Samples that no tolerance merges (not a number, say) are halved instead.
    if (stream_.kept.size() >= capacity_) {
        std::vector<FlightSample>& kept = stream_.kept;
        size_t used = 0;
        for (size_t i = 0; i < kept.size(); i += 2) kept[used++] = kept[i];
        kept.resize(used);
    }
}

std::vector<FlightSample> CTrackThinner::Take() {
    Close(stream_);
    std::vector<FlightSample> kept = std::move(stream_.kept);
    stream_ = Stream{};
    return kept;
}
