#include "tools/output/OutputFiles.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <new>

namespace {

std::string CannotWrite(const std::string& path, const std::string& reason) {
    return "cannot write " + path + ": " + reason;
}

// Which thread an output is written on: outputs of one kind print the same numbers, and
// the thinned ones (the picture, the tour, the globe page's flight) keep their samples
// till the end.
int KindOf(TrackFormat format) {
    switch (format) {
    case TrackFormat::Csv:
        return 0;
    case TrackFormat::Kml:
    case TrackFormat::GeoJson:
        return 1;
    case TrackFormat::KmlTour:
    case TrackFormat::Czml:
    case TrackFormat::Svg:
        return 2;
    }
    return 2;
}
constexpr int kKinds = 3;

// Whether two paths reach one file: the same existing file (links followed), or for a
// file yet to be made, the same name in the same folder.
bool SameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::exists(a, error) && fs::exists(b, error)) return fs::equivalent(a, b, error);
    const fs::path first = fs::weakly_canonical(a, error);
    if (error) return a == b;
    const fs::path second = fs::weakly_canonical(b, error);
    if (error) return a == b;
    return first == second;
}

}  // namespace

std::vector<std::string> OutputPaths(const std::vector<std::string>& tracks,
                                     const std::optional<std::string>& picture) {
    std::vector<std::string> paths = tracks;
    if (picture) paths.push_back(*picture);
    return paths;
}

std::optional<std::string> SharedOutputFile(const std::vector<std::string>& paths) {
    for (size_t later = 1; later < paths.size(); ++later)
        for (size_t earlier = 0; earlier < later; ++earlier)
            if (SameFile(paths[earlier], paths[later]))
                return paths[earlier] + " and " + paths[later] + " name the same file";
    return std::nullopt;
}

COutputFiles::~COutputFiles() { Stop(); }

std::optional<std::string> COutputFiles::Prepare(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const auto format = TrackFormatOf(path);
        std::string reason = "unknown format";
        std::unique_ptr<CReplacementFile> file;
        if (format) file = CReplacementFile::Open(path, &reason);
        if (!file) {
            outputs_.clear();
            return CannotWrite(path, reason);
        }
        outputs_.push_back({path, *format, std::move(file), nullptr});
    }
    return std::nullopt;
}

void COutputFiles::Begin(const FlightInfo& flight) {
    if (outputs_.empty()) return;
    filling_.reserve(kBatch);
    for (std::vector<FlightSample>& batch : ring_) batch.reserve(kBatch);
    std::array<std::vector<Output*>, kKinds> kinds;
    for (Output& output : outputs_) {
        output.writer = CreateTrackWriter(output.format, *output.file, flight);
        kinds[KindOf(output.format)].push_back(&output);
    }
    for (std::vector<Output*>& kind : kinds)
        if (!kind.empty()) workers_.push_back(Worker{std::move(kind), {}, 0});
    for (Worker& worker : workers_)
        worker.thread = std::thread([this, &worker] { WriteBatches(worker); });
}

uint64_t COutputFiles::LeastWritten() const {
    uint64_t least = batches_;
    for (const Worker& worker : workers_) least = std::min(least, worker.written);
    return least;
}

// Waits while the slowest worker has yet to write the batch in the slot to be refilled:
// the flight runs at most kRing batches ahead of its outputs.
void COutputFiles::HandOver() {
    std::unique_lock<std::mutex> guard(lock_);
    progressed_.wait(guard, [this] { return LeastWritten() + kRing > batches_; });
    ring_[batches_ % kRing].swap(filling_);
    filling_.clear();
    ++batches_;
    handed_.notify_all();
}

void COutputFiles::WriteBatches(Worker& worker) {
    // Copied on this thread, into memory of its own: the list is read for every sample.
    const std::vector<Output*> outputs = worker.outputs;
    for (;;) {
        uint64_t next = 0;
        {
            std::unique_lock<std::mutex> guard(lock_);
            handed_.wait(guard, [&] { return batches_ != worker.written || ending_; });
            if (batches_ == worker.written) return;  // ending, and nothing left
            next = worker.written;
        }
        if (!failed_.load()) Write(outputs, ring_[next % kRing]);
        {
            const std::lock_guard<std::mutex> guard(lock_);
            ++worker.written;
        }
        progressed_.notify_one();  // only the flight waits for it
    }
}

// Each sample goes to each of the worker's outputs before the next sample.
void COutputFiles::Write(const std::vector<Output*>& outputs,
                         const std::vector<FlightSample>& batch) {
    size_t current = 0;
    try {
        for (const FlightSample& sample : batch)
            for (current = 0; current < outputs.size(); ++current)
                outputs[current]->writer->Add(sample);
    } catch (const std::exception& error) {
        // Nothing may leave the thread; the flight hears of it and stops.
        const bool memory = dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
        Fail(*outputs[current], memory ? "out of memory" : error.what());
        return;
    }
    for (const Output* output : outputs)
        if (std::string reason = output->file->Failure(); !reason.empty()) {
            Fail(*output, reason);
            return;
        }
}

void COutputFiles::Fail(const Output& output, const std::string& reason) {
    const std::lock_guard<std::mutex> guard(lock_);
    if (failure_.empty()) failure_ = CannotWrite(output.path, reason);  // the first one
    failed_.store(true);
}

void COutputFiles::Stop() {
    {
        std::unique_lock<std::mutex> guard(lock_);
        progressed_.wait(guard, [this] { return LeastWritten() == batches_; });
        ending_ = true;
    }
    handed_.notify_all();
    for (Worker& worker : workers_)
        if (worker.thread.joinable()) worker.thread.join();
}

std::optional<std::string> COutputFiles::Failure() const {
    if (!failed_.load()) return std::nullopt;
    const std::lock_guard<std::mutex> guard(lock_);
    return failure_;
}

// Every file is complete on the disk before the first one replaces its target. The files
// are finished side by side: the picture is drawn while the tracks are flushed.
std::optional<std::string> COutputFiles::Finish(const FlightStatistics& statistics) {
    if (!filling_.empty()) HandOver();
    Stop();  // every worker has written every batch
    if (auto failure = Failure()) return failure;
    if (auto failure = CompleteAll(statistics)) return failure;
    for (Output& output : outputs_)
        if (std::string reason = output.file->Replace(); !reason.empty())
            return CannotWrite(output.path, reason);
    return std::nullopt;
}

// Finishes and flushes every file, each on a thread of its own; "cannot write PATH:
// REASON" for the first, in the outputs' order, that fails. The last, the picture when
// there is one, is drawn on this thread, where the flight's freed memory is at hand.
std::optional<std::string> COutputFiles::CompleteAll(const FlightStatistics& statistics) {
    std::vector<std::string> reasons(outputs_.size());
    const auto complete = [&](size_t i) {
        try {
            outputs_[i].writer->Finish(statistics);
            reasons[i] = outputs_[i].file->Complete();
        } catch (const std::bad_alloc&) {
            reasons[i] = "out of memory";  // nothing may leave the thread
        } catch (const std::exception& error) {
            reasons[i] = error.what();
        }
    };
    std::vector<std::thread> threads;
    for (size_t i = 0; i + 1 < outputs_.size(); ++i) threads.emplace_back(complete, i);
    if (!outputs_.empty()) complete(outputs_.size() - 1);
    for (std::thread& thread : threads) thread.join();
    for (size_t i = 0; i < outputs_.size(); ++i)
        if (!reasons[i].empty()) return CannotWrite(outputs_[i].path, reasons[i]);
    return std::nullopt;
}

std::vector<std::string> COutputFiles::Paths() const {
    std::vector<std::string> paths;
    for (const Output& output : outputs_) paths.push_back(output.path);
    return paths;
}
