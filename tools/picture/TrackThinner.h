// The samples of a flight that its picture can show. A sample is left out when it lies
// within a fraction of a pixel of the last one kept, in the map (ground distance) and in
// the profile (time and altitude), and looks the same way to within a few degrees. The
// pixel's size is not known until the flight is over, but only grows as the flight
// spreads out, so tolerances taken from the flight so far are never too coarse.
//
// Kept always: the first and the last sample; the sample before a jump, so that a
// sudden move keeps its corner; and, but for hops far below a pixel, the samples on both
// sides of a change of leg, so each leg keeps its colour. Should the kept samples
// reach the capacity, the tolerances are doubled and the kept ones thinned again, so that
// no flight, however long, needs more.
#pragma once

#include "tools/flight/FlightTrack.h"

#include <cstddef>
#include <vector>

class CTrackThinner {
public:
    static constexpr size_t kDefaultCapacity = size_t{1} << 17;

    explicit CTrackThinner(size_t capacity = kDefaultCapacity);

    void Add(const FlightSample& sample);
    // The kept samples in order, the last sample added among them.
    std::vector<FlightSample> Take();

    // The largest ground distance (metres) that a left-out sample may lie from the last
    // one kept, and the factor the tolerances have grown by to stay within capacity.
    double GroundTolerance() const;
    double Coarseness() const { return coarseness_; }

private:
    struct Tolerance {
        double ground, time, altitude, heading;
    };
    struct Stream {  // the samples being thinned and the last one seen
        std::vector<FlightSample> kept;
        FlightSample previous;
        bool previousKept = true;
        double cosLastLatitude = 1;  // of the last one kept
    };
    Tolerance Current(double share) const;
    void Consider(const FlightSample& sample, Stream& stream);
    void Keep(const FlightSample& sample, Stream& stream);
    static void Close(Stream& stream);
    void Rethin();

    size_t capacity_;
    Stream stream_;
    FlightSample first_;
    double reach_ = 0;   // metres from the first sample to the farthest one kept
    double lowest_ = 0;  // altitudes (metres)
    double highest_ = 0;
    double elapsed_ = 0;  // simulated seconds since the first sample
    double coarseness_ = 1;
};
