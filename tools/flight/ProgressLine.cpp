/*
 * Rewrites one terminal line in place and formats its text. Show records when it last wrote and
 * skips texts that follow too soon; Clear erases the line and lets the next text appear at once.
 * When disabled, nothing is written.
 */
#include "tools/flight/ProgressLine.h"

#include "tools/output/TextFormat.h"

#include <algorithm>
#include <unistd.h>

namespace {

constexpr auto kInterval = std::chrono::milliseconds(100);

}  // namespace

CProgressLine::CProgressLine(std::ostream& out, bool enabled) : out_(out), enabled_(enabled) {}

CProgressLine::~CProgressLine() { Clear(); }

bool CProgressLine::Due() const {
    return enabled_ && (!shown_ || std::chrono::steady_clock::now() - last_ >= kInterval);
}

void CProgressLine::Show(const std::string& text, bool now) {
    if (!enabled_) return;
    const auto time = std::chrono::steady_clock::now();
    // A text 60 ms after the last is dropped, not queued, unless `now` is set.
    if (!now && shown_ && time - last_ < kInterval) return;
    last_ = time;
    shown_ = true;
    // Carriage return, the text, then erase what a longer earlier text left behind.
    out_ << '\r' << text << "\x1b[K" << std::flush;
}

void CProgressLine::Clear() {
    // Without this check, the destructor would write escape codes even when no line is showing.
    if (!enabled_ || !shown_) return;
    out_ << "\r\x1b[K" << std::flush;
    shown_ = false;
}

std::string ProgressText(int leg, int legCount, double percent, long long frames) {
    const double shown = std::clamp(percent, 0.0, 100.0);
    return "leg " + std::to_string(leg) + " of " + std::to_string(legCount) + "   " +
           Fixed(shown, 0) + "%   " + Counted(frames, "frame");
}

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }
