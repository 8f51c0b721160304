// The globe page folder that --html writes: a page that plays the flight on a 3-D globe,
// the flight as CZML (flight.czml, written as a track is), and the parts of the CesiumJS
// build the page needs (cesium/). It is made whole in a new folder beside the target and
// then put in the target's place at once: a target that exists must be a page folder this
// tool wrote (it holds kPageMarker) or an empty folder, and anything else is refused and
// left alone. Until Replace, and after any failure, the target is untouched. New folders
// that killed runs left beside the target are removed.
#pragma once

#include <memory>
#include <string>

inline constexpr const char* kPageMarker = ".duvovo-page";

class CGlobePage {
public:
    // The new folder for `folder` with the page and CesiumJS in it, or null with *reason
    // set. CesiumJS is looked for in DUVOVO_CESIUM_DIR, beside the installed tool
    // (share/duvovo/cesium) and in the source tree's node_modules, in that order.
    static std::unique_ptr<CGlobePage> Open(const std::string& folder, std::string* reason);
    ~CGlobePage();  // removes the new folder unless it replaced the target
    CGlobePage(const CGlobePage&) = delete;
    CGlobePage& operator=(const CGlobePage&) = delete;

    // Where the flight's CZML is to be written, inside the new folder.
    std::string FlightPath() const { return temporary_ + "/flight.czml"; }
    const std::string& Target() const { return target_; }

    // Puts the new folder in the target's place, and removes the old one; the reason of a
    // failure, or "".
    std::string Replace();

private:
    CGlobePage(std::string target, std::string temporary, int lock)
        : target_(std::move(target)), temporary_(std::move(temporary)), lock_(lock) {}

    std::string target_;
    std::string temporary_;
    int lock_;  // the new folder, locked while it is ours
    bool replaced_ = false;
};

// The folder of the CesiumJS build that pages are made with, or "" when none is installed.
std::string CesiumBuildFolder();
