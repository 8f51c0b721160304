// The track as CSV: a header row, then one row per sample.
#pragma once

#include "tools/TrackWriter.h"

#include <string>

class CCsvWriter final : public CTrackWriter {
public:
    explicit CCsvWriter(CTrackOutput& out);
    void Add(const FlightSample& sample) override;
    void Finish(const FlightStatistics&) override {}

private:
    CTrackOutput& out_;
    std::string row_;
};
