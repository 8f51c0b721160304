// The track as CSV: a header row, then one row per sample.
#pragma once

#include "tools/output/TextFormat.h"
#include "tools/output/TrackWriter.h"

class CCsvWriter final : public CTrackWriter {
public:
    explicit CCsvWriter(CTrackOutput& out);
    void Add(const FlightSample& sample) override;
    void Finish(const FlightStatistics&) override {}

private:
    CTrackOutput& out_;
    CTextRow row_;
};
