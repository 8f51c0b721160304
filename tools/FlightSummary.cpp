/*
 * Prints a finished flight as a block of aligned lines, followed by one line per written file. The
 * figures are computed from the track's samples, while the route path, the rounds, the end and the
 * file list come from the outcome.
 */
#include "tools/FlightSummary.h"

#include "tools/TextFormat.h"

namespace {

std::string EndText(FlightEnd end, long long frames) {
    switch (end) {
    case FlightEnd::Stopped: return "the motion stopped";
    case FlightEnd::HostNotified: return "the motion stopped and notified the host";
    case FlightEnd::FullTurn: return "one full turn of the view";
    case FlightEnd::FrameLimit: return "stopped after " + Counted(frames, "frame") + " (--frames)";
    }
    // The switch has no default, so compilers can warn when a new FlightEnd value lacks its text;
    // this return covers values outside the listed cases.
    return "";
}

}  // namespace

void WriteFlightSummary(std::ostream& out, const FlightTrack& track, const FlightOutcome& outcome) {
    const FlightStatistics statistics = StatisticsOf(track);
    out << "Flew " << outcome.routePath << '\n';
    out << "  mode       " << ModeName(track.route.mode) << '\n';
    out << "  legs       " << std::to_string(LegCount(track.route));
    // Two legs flown three times read "2 x 3 rounds"; a single round is not mentioned.
    if (outcome.rounds > 1) out << " x " << Counted(outcome.rounds, "round");
    out << '\n';
    // std::to_string keeps the digit grouping of the stream's locale out of the number.
    out << "  frames     " << std::to_string(statistics.frames) << " at "
        << Trimmed(track.frameRate, 3) << " fps\n";
    out << "  duration   " << Fixed(statistics.duration, 1) << " s simulated\n";
    out << "  distance   " << Fixed(statistics.distance / 1000, 2) << " km flown\n";
    out << "  altitude   " << Fixed(statistics.lowest, 0) << " to " << Fixed(statistics.highest, 0)
        << " m\n";
    out << "  end        " << EndText(outcome.end, statistics.frames) << '\n';
    for (const std::string& file : outcome.writtenFiles) out << "Wrote " << file << '\n';
}
