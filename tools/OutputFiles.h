// The files a flight writes. They are checked before the flight, so that an output that
// cannot be written is reported at once rather than after a long flight, and written
// after it, from the whole track.
#pragma once

#include "tools/FlightTrack.h"
#include "tools/TrackFormat.h"

#include <optional>
#include <string>
#include <vector>

struct OutputFile {
    std::string path;
    TrackFormat format;
    bool existed = false;  // a file created only by the check is removed if no flight follows
};

class COutputFiles {
public:
    COutputFiles() = default;
    COutputFiles(const COutputFiles&) = delete;
    COutputFiles& operator=(const COutputFiles&) = delete;
    // Removes the files that Prepare created and Write did not fill.
    ~COutputFiles();

    // Opens each path for writing without changing an existing file. On failure returns
    // "cannot write PATH: REASON" and keeps nothing it created.
    std::optional<std::string> Prepare(const std::vector<std::string>& paths);

    // Writes the track to every file. On failure returns "cannot write PATH: REASON".
    std::optional<std::string> Write(const FlightTrack& track);

    const std::vector<OutputFile>& Files() const { return files_; }

private:
    void RemoveCreated();

    std::vector<OutputFile> files_;
    bool written_ = false;
};
