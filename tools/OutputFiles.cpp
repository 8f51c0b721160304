/*
 * Takes a set of output files through a flight as a group. The calls go Prepare, Begin, Add for
 * each sample, then Finish; Begin must come before the other two because Prepare leaves the
 * writers null. Add returns no result, so a write that failed on the way is found by asking
 * Failure.
 */
#include "tools/OutputFiles.h"

namespace {

std::string CannotWrite(const std::string& path, const std::string& reason) {
    return "cannot write " + path + ": " + reason;
}

}  // namespace

std::optional<std::string> COutputFiles::Prepare(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const auto format = TrackFormatOf(path);
        // This reason stands for a path whose format is not recognised, where Open is not tried;
        // otherwise Open is handed the string for its own reason.
        std::string reason = "unknown format";
        std::unique_ptr<CReplacementFile> file;
        if (format) file = CReplacementFile::Open(path, &reason);
        if (!file) {
            // One bad path also drops the files opened before it, so no partial set remains.
            outputs_.clear();
            return CannotWrite(path, reason);
        }
        outputs_.push_back({path, *format, std::move(file), nullptr});
    }
    return std::nullopt;
}

void COutputFiles::Begin(const FlightInfo& flight) {
    // `file` is declared before `writer` in Output, so a writer is destroyed before the file it
    // was given.
    for (Output& output : outputs_) output.writer = CreateTrackWriter(output.format, *output.file, flight);
}

std::optional<std::string> COutputFiles::Failure() const {
    for (const Output& output : outputs_)
        if (std::string reason = output.file->Failure(); !reason.empty())
            return CannotWrite(output.path, reason);
    return std::nullopt;
}

std::optional<std::string> COutputFiles::Finish(const FlightStatistics& statistics) {
    // Whatever the writers still have to add must be in the files before Complete.
    for (Output& output : outputs_) output.writer->Finish(statistics);
    // Every file is complete on the disk before the first one replaces its target.
    for (Output& output : outputs_)
        if (std::string reason = output.file->Complete(); !reason.empty())
            return CannotWrite(output.path, reason);
    // If the second of three replacements fails, the first file is already new and the third keeps
    // its old bytes.
    for (Output& output : outputs_)
        if (std::string reason = output.file->Replace(); !reason.empty())
            return CannotWrite(output.path, reason);
    return std::nullopt;
}

std::vector<std::string> COutputFiles::Paths() const {
    std::vector<std::string> paths;
    for (const Output& output : outputs_) paths.push_back(output.path);
    return paths;
}
