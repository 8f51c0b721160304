// Everything a command writes of a flight: its track files and picture (COutputFiles), the
// globe page folder of --html, whose flight is written as the tracks are and which is put in
// place after them, once all of them are written, and last the video recorded from the page
// (from a page of its own, removed after, without --html).
#pragma once

#include "tools/output/GlobePage.h"
#include "tools/output/OutputFiles.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct OutputRequest {
    std::vector<std::string> tracks;
    std::optional<std::string> picture;
    std::optional<std::string> html;   // the page folder
    std::optional<std::string> video;  // FILE.mp4, recorded from the page
};

class CFlightOutputs {
public:
    // Opens every output, the page folder first (its CesiumJS files are copied now, so a
    // folder that cannot be made fails before the flight). On failure returns "cannot
    // write PATH: REASON" and keeps nothing.
    std::optional<std::string> Prepare(const OutputRequest& request);
    void Begin(const FlightInfo& flight) { files_.Begin(flight); }
    void Add(const FlightSample& sample) { files_.Add(sample); }
    std::optional<std::string> Failure() const { return files_.Failure(); }
    ~CFlightOutputs();
    // Finishes the files, puts them in place, then the page folder, then records the video.
    std::optional<std::string> Finish(const FlightStatistics& statistics);
    // What was written, the page folder as "FOLDER/".
    std::vector<std::string> Paths() const;

private:
    std::unique_ptr<CGlobePage> page_;  // outlives the files, one of which is in its folder
    std::string pageName_;              // as the user gave it; empty for a video's own page
    std::optional<std::string> video_;
    COutputFiles files_;
};
