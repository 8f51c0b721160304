/*
 * Carries one flight through its files, its globe page and its video. Prepare opens the files and
 * the page, Begin and Add feed files_ alone, and Finish puts the results in place, each step
 * relying on the one before. The page's flight is one of the files, so page_ and files_ must be
 * kept in step.
 */
#include "tools/output/FlightOutputs.h"

#include "tools/output/VideoRecording.h"

#include <filesystem>
#include <unistd.h>

namespace {

// The page a video is recorded from when no --html asks for one: beside the video.
std::string VideoPageFolder(const std::string& video) {
    // Made absolute first, since a bare name such as a.mp4 has an empty parent path.
    const std::filesystem::path folder = std::filesystem::absolute(video).parent_path();
    return (folder / (".duvovo-video-page-" + std::to_string(::getpid()))).string();
}

}  // namespace

CFlightOutputs::~CFlightOutputs() {
    // An empty pageName_ marks a page that served the video only; one asked for with --html stays.
    if (page_ && pageName_.empty()) {
        std::error_code error;
        std::filesystem::remove_all(page_->Target(), error);
    }
}

std::optional<std::string> CFlightOutputs::Prepare(const OutputRequest& request) {
    std::vector<std::string> paths = OutputPaths(request.tracks, request.picture);
    if (request.video)
        if (auto missing = VideoUnavailable())
            return "cannot write " + *request.video + ": " + *missing;
    if (request.html || request.video) {
        std::string reason;
        const std::string folder = request.html ? *request.html : VideoPageFolder(*request.video);
        page_ = CGlobePage::Open(folder, &reason);
        if (!page_)
            return "cannot write " + (request.html ? folder : *request.video) + ": " + reason;
        pageName_ = request.html.value_or("");
        // Must stay the last path: Paths() drops the last one and shows the folder instead.
        paths.push_back(page_->FlightPath());
    }
    video_ = request.video;
    if (auto error = files_.Prepare(paths)) {
        page_.reset();
        return error;
    }
    return std::nullopt;
}

std::optional<std::string> CFlightOutputs::Finish(const FlightStatistics& statistics) {
    // The page's flight must be finished before Replace moves the temporary folder away, and
    // RecordVideo needs the page at its target.
    if (auto error = files_.Finish(statistics)) return error;
    if (page_)
        if (std::string reason = page_->Replace(); !reason.empty())
            return "cannot write " + (pageName_.empty() ? *video_ : pageName_) + ": " + reason;
    if (video_)
        if (std::string reason = RecordVideo({*video_, page_->Target()}); !reason.empty())
            return "cannot write " + *video_ + ": " + reason;
    return std::nullopt;
}

std::vector<std::string> CFlightOutputs::Paths() const {
    std::vector<std::string> paths = files_.Paths();
    if (page_) {
        paths.pop_back();  // the page's flight, last
        if (!pageName_.empty())
            paths.push_back(pageName_.ends_with('/') ? pageName_ : pageName_ + "/");
    }
    if (video_) paths.push_back(*video_);
    return paths;
}
