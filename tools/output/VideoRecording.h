// --video FILE.mp4: the flight as its camera saw it, rendered frame by frame from its globe
// page in headless Chromium (video/record.mjs, run with Node.js and puppeteer-core from the
// source tree's node_modules) and encoded with ffmpeg (H.264). The page is served on
// 127.0.0.1 while it is recorded; the frames go to a folder beside the target, which the
// finished video replaces at once.
#pragma once

#include <optional>
#include <string>

struct VideoJob {
    std::string target;      // FILE.mp4
    std::string pageFolder;  // a globe page of the flight
    int framesPerSecond = 25;
};

// Why a video cannot be made here (a program missing), before the flight; or nothing.
std::optional<std::string> VideoUnavailable();

// "" once the video is in place, else why not; the target is then left as it was.
std::string RecordVideo(const VideoJob& job);
