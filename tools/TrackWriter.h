// An output written as the flight goes: Add for each sample in order, then Finish once
// with the flight's figures. Nothing of the track is kept but what a format needs at its
// end (the picture's thinned track), so a flight of any length writes in bounded memory.
#pragma once

#include "tools/FlightStatistics.h"
#include "tools/FlightTrack.h"
#include "tools/TextFormat.h"
#include "tools/TrackOutput.h"

#include <string_view>

// Longitude folded into [-180, 180] (degrees), as the exchange formats want it.
double FoldedLongitude(double longitude);

// The texts of a sample's position that the formats write alike: longitude folded into
// [-180, 180] and latitude with 7 decimals, altitude with 2. Each is made once, however
// many writers ask, which spares a flight with several outputs most of its number
// formatting.
class CPositionText {
public:
    explicit CPositionText(const FlightSample& sample) : sample_(sample) {}
    CPositionText(const CPositionText&) = delete;
    CPositionText& operator=(const CPositionText&) = delete;

    std::string_view Longitude() { return longitude_.Of(FoldedLongitude(sample_.longitude), 7); }
    std::string_view Latitude() { return latitude_.Of(sample_.latitude, 7); }
    std::string_view Altitude() { return altitude_.Of(sample_.altitude, 2); }

private:
    class CText {
    public:
        std::string_view Of(double value, int decimals) {
            if (size_ == 0) size_ = static_cast<size_t>(FormatFixed(text_, value, decimals) - text_);
            return {text_, size_};
        }

    private:
        char text_[kFixedRoom];
        size_t size_ = 0;
    };

    const FlightSample& sample_;
    CText longitude_, latitude_, altitude_;
};

class CTrackWriter {
public:
    virtual ~CTrackWriter() = default;
    // `position` holds the texts of the sample's position.
    virtual void Add(const FlightSample& sample, CPositionText& position) = 0;
    virtual void Finish(const FlightStatistics& statistics) = 0;
};
