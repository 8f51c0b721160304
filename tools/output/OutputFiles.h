// The files a flight writes. Each is opened before the flight, so that an output that
// cannot be written is reported at once rather than after a long flight, written as the
// flight goes, and put in place only when the whole of it is written: until then, and
// whenever something fails, an existing file keeps its old bytes.
//
// The files are written on threads of their own, which take the samples in batches, so
// that the flight goes on while its outputs are formatted and written. Outputs that print
// the same numbers share a thread, which hands each sample to each of them in turn, so
// that those numbers are formatted once (see FormatFixedRecalled): the CSV tracks; the KML
// and GeoJSON tracks, which give the same folded coordinates; the pictures. A ring of
// batches lets a thread fall a few batches behind, as when the disk holds up a write,
// before the flight has to wait for it; the samples in hand stay bounded.
#pragma once

#include "tools/flight/FlightStatistics.h"
#include "tools/flight/FlightTrack.h"
#include "tools/output/ReplacementFile.h"
#include "tools/output/TrackFormat.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The paths of a command's tracks and picture, in the order they are written.
std::vector<std::string> OutputPaths(const std::vector<std::string>& tracks,
                                     const std::optional<std::string>& picture);

// "A and B name the same file" for the first two paths that do, after links are followed,
// since the later would be written over the earlier; nothing when every path has a file
// of its own.
std::optional<std::string> SharedOutputFile(const std::vector<std::string>& paths);

class COutputFiles {
public:
    COutputFiles() = default;
    COutputFiles(const COutputFiles&) = delete;
    COutputFiles& operator=(const COutputFiles&) = delete;
    ~COutputFiles();  // stops the writing; what Finish did not put in place is dropped

    // Opens a new file for each path, leaving the paths themselves alone. On failure
    // returns "cannot write PATH: REASON" and keeps nothing.
    std::optional<std::string> Prepare(const std::vector<std::string>& paths);

    // Starts every file's writer; `flight` must outlive them.
    void Begin(const FlightInfo& flight);
    void Add(const FlightSample& sample) {
        if (outputs_.empty()) return;
        filling_.push_back(sample);
        if (filling_.size() == kBatch) HandOver();
    }
    // A write that failed during the flight: "cannot write PATH: REASON".
    std::optional<std::string> Failure() const;

    // Finishes every file and puts them all in place. On failure returns "cannot write
    // PATH: REASON"; files not yet in place keep their old bytes.
    std::optional<std::string> Finish(const FlightStatistics& statistics);

    std::vector<std::string> Paths() const;

private:
    static constexpr size_t kBatch = 4096;
    static constexpr size_t kRing = 4;  // batches handed and not yet written by every worker

    struct alignas(kWriterAlignment) Output {  // read by its thread for every sample
        std::string path;
        TrackFormat format;
        std::unique_ptr<CReplacementFile> file;
        std::unique_ptr<CTrackWriter> writer;  // its thread's alone between Begin and Stop
    };
    // A thread and the outputs it writes.
    struct Worker {
        std::vector<Output*> outputs;
        std::thread thread;
        uint64_t written = 0;  // under lock_: batches it has written
    };

    void HandOver();
    uint64_t LeastWritten() const;  // under lock_
    std::optional<std::string> CompleteAll(const FlightStatistics& statistics);
    void WriteBatches(Worker& worker);
    void Write(const std::vector<Output*>& outputs, const std::vector<FlightSample>& batch);
    void Fail(const Output& output, const std::string& reason);
    void Stop();

    std::vector<Output> outputs_;
    std::vector<Worker> workers_;  // complete before the first thread starts
    std::vector<FlightSample> filling_;

    mutable std::mutex lock_;
    std::condition_variable handed_;      // a batch handed, or the end: for the threads
    std::condition_variable progressed_;  // a batch written: for the flight
    // Batch b is ring_[b % kRing]; the flight refills a slot only once every worker has
    // written the batch in it, and the workers read the slots they have yet to write.
    std::array<std::vector<FlightSample>, kRing> ring_;
    uint64_t batches_ = 0;  // under lock_: batches handed so far
    bool ending_ = false;   // under lock_: no more batches come
    std::string failure_;   // under lock_
    std::atomic<bool> failed_{false};
};
