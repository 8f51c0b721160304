// The line on a terminal's stderr that shows how far a flight has come, rewritten in place
// at most ten times a second. Off when stderr is not a terminal.
#pragma once

#include <chrono>
#include <ostream>
#include <string>

class CProgressLine {
public:
    CProgressLine(std::ostream& out, bool enabled);
    ~CProgressLine();

    // Whether a text shown now would be: the line is on and the last text old enough.
    // Asked first, it spares a flight of millions of frames making texts nobody sees.
    bool Due() const;
    // Shows the text if the last one is old enough (or `now` is set).
    void Show(const std::string& text, bool now = false);
    // Removes the line, leaving the cursor at the start of an empty line.
    void Clear();

private:
    std::ostream& out_;
    bool enabled_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_{};
};

// Whether the process's stderr is a terminal, where a progress line belongs.
bool StderrIsTerminal();

// "leg 3 of 6   47%   2011 frames"; percent is clamped to 0..100.
std::string ProgressText(int leg, int legCount, double percent, long long frames);
