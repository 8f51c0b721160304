/*
 * Turns a folder holding a web page into an MP4 by running two child programs in turn, node to
 * write numbered frames and ffmpeg to encode them, while a second thread serves the page to the
 * first. A separate check looks for the needed programs and the recorder script beforehand.
 * Failures travel as text: an empty reason from the recording means success.
 */
#include "tools/output/VideoRecording.h"

#include "tools/command/PageServer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string Recorder() {
#ifdef DUVOVO_SOURCE_DIR
    return DUVOVO_SOURCE_DIR "/tools/output/video/record.mjs";
#else
    return "";
#endif
}

// Runs a program found on PATH with these arguments and waits for it; its exit status, or
// -1 when it could not be started or did not exit.
int Run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // The pointers borrow from the arguments, which must stay unchanged until the spawn returns.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait, so it is retried; giving up there would leave the child
    // running unreaped.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // An exit code of 3 gives 3, but a child killed by a signal gives -1, so callers test for 0
    // alone.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool OnPath(const char* program) {
    return Run({"sh", "-c", std::string("command -v ") + program + " >/dev/null"}) == 0;
}

}  // namespace

std::optional<std::string> VideoUnavailable() {
    for (const char* program : {"node", "ffmpeg"})
        if (!OnPath(program)) return std::string(program) + " is not installed (make browser-deps)";
    if (!OnPath("chromium") && std::getenv("CHROMIUM") == nullptr)
        return "chromium is not installed (make browser-deps, or set CHROMIUM)";
    std::error_code error;
    if (Recorder().empty() || !fs::is_regular_file(Recorder(), error))
        return "the recorder " + Recorder() + " is missing (videos are made from the source tree)";
    return std::nullopt;
}

std::string RecordVideo(const VideoJob& job) {
    std::string reason;
    const auto server = CPageServer::Open(job.pageFolder, 0, &reason);
    if (!server) return "cannot serve the page: " + reason;
    // From here a failure sets the reason instead of returning, because destroying a thread not
    // yet joined ends the program.
    std::thread serving([&] { server->Serve(); });

    const fs::path target = fs::absolute(job.target);
    // Being beside the target keeps the final rename within one file system.
    std::string pattern = (target.parent_path() / ".duvovo-video-XXXXXX").string();
    const bool made = ::mkdtemp(pattern.data()) != nullptr;
    const fs::path frames = pattern;
    const std::string url = "http://127.0.0.1:" + std::to_string(server->Port()) + "/";
    const std::string fps = std::to_string(job.framesPerSecond);
    const fs::path encoded = frames / "video.mp4";
    if (!made)
        reason = std::strerror(errno);
    else if (Run({"node", Recorder(), url, frames.string(), fps}) != 0)
        reason = "the page could not be recorded in Chromium";
    else if (Run({"ffmpeg", "-loglevel", "error", "-nostdin", "-y", "-framerate", fps, "-i",
                  (frames / "frame-%05d.png").string(), "-c:v", "libx264", "-pix_fmt", "yuv420p",
                  encoded.string()}) != 0)
        reason = "ffmpeg could not encode the frames";
    else if (std::error_code error; fs::rename(encoded, target, error), error)
        reason = error.message();

    server->Stop();
    serving.join();
    std::error_code error;
    // On success the video has already been moved out; a failed clean-up does not change the
    // result.
    if (made) fs::remove_all(frames, error);
    return reason;
}
