// A writer of a format that shows the track thinned as the picture thins it (see
// CTrackThinner): the samples it keeps are written all at once, at the end.
#pragma once

#include "tools/picture/TrackThinner.h"
#include "tools/output/TrackWriter.h"

class CThinnedTrackWriter : public CTrackWriter {
public:
    // `flight` must outlive the writer.
    CThinnedTrackWriter(CTrackOutput& out, const FlightInfo& flight) : out_(out), flight_(flight) {}
    void Add(const FlightSample& sample) final { thinner_.Add(sample); }
    void Finish(const FlightStatistics& statistics) final {
        FlightTrack track;
        static_cast<FlightInfo&>(track) = flight_;
        track.samples = thinner_.Take();
        WriteThinned(out_, track, statistics);
    }

protected:
    virtual void WriteThinned(CTrackOutput& out, const FlightTrack& thinned,
                              const FlightStatistics& statistics) = 0;

private:
    CTrackOutput& out_;
    const FlightInfo& flight_;
    CTrackThinner thinner_;
};
