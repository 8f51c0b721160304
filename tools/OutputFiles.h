// The files a flight writes. Each is opened before the flight, so that an output that
// cannot be written is reported at once rather than after a long flight, written as the
// flight goes, and put in place only when the whole of it is written: until then, and
// whenever something fails, an existing file keeps its old bytes.
#pragma once

#include "tools/FlightStatistics.h"
#include "tools/FlightTrack.h"
#include "tools/ReplacementFile.h"
#include "tools/TrackFormat.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class COutputFiles {
public:
    // Opens a new file for each path, leaving the paths themselves alone. On failure
    // returns "cannot write PATH: REASON" and keeps nothing.
    std::optional<std::string> Prepare(const std::vector<std::string>& paths);

    // Starts every file's writer; `flight` must outlive them.
    void Begin(const FlightInfo& flight);
    void Add(const FlightSample& sample) {
        CPositionText position(sample);
        for (Output& output : outputs_) output.writer->Add(sample, position);
    }
    // A write that failed during the flight: "cannot write PATH: REASON".
    std::optional<std::string> Failure() const;

    // Finishes every file and puts them all in place. On failure returns "cannot write
    // PATH: REASON"; files not yet in place keep their old bytes.
    std::optional<std::string> Finish(const FlightStatistics& statistics);

    std::vector<std::string> Paths() const;

private:
    struct Output {
        std::string path;
        TrackFormat format;
        std::unique_ptr<CReplacementFile> file;
        std::unique_ptr<CTrackWriter> writer;
    };
    std::vector<Output> outputs_;
};
