#include "tools/output/FlightOutputs.h"

std::optional<std::string> CFlightOutputs::Prepare(const OutputRequest& request) {
    std::vector<std::string> paths = OutputPaths(request.tracks, request.picture);
    if (request.html) {
        std::string reason;
        page_ = CGlobePage::Open(*request.html, &reason);
        if (!page_) return "cannot write " + *request.html + ": " + reason;
        pageName_ = *request.html;
        paths.push_back(page_->FlightPath());
    }
    if (auto error = files_.Prepare(paths)) {
        page_.reset();
        return error;
    }
    return std::nullopt;
}

std::optional<std::string> CFlightOutputs::Finish(const FlightStatistics& statistics) {
    if (auto error = files_.Finish(statistics)) return error;
    if (page_)
        if (std::string reason = page_->Replace(); !reason.empty())
            return "cannot write " + pageName_ + ": " + reason;
    return std::nullopt;
}

std::vector<std::string> CFlightOutputs::Paths() const {
    std::vector<std::string> paths = files_.Paths();
    if (page_) {
        paths.pop_back();  // the page's flight, last
        paths.push_back(pageName_.ends_with('/') ? pageName_ : pageName_ + "/");
    }
    return paths;
}
