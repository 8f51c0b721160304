#include "tools/output/FlightSummary.h"

#include "tools/output/TextFormat.h"

namespace {

std::string EndText(FlightEnd end, long long frames) {
    switch (end) {
    case FlightEnd::Stopped: return "the motion stopped";
    case FlightEnd::HostNotified: return "the motion stopped and notified the host";
    case FlightEnd::LastPoint:
        return "the motion stopped at the last point (a slide flight does not notify the host)";
    case FlightEnd::FullTurn: return "one full turn of the view";
    case FlightEnd::FrameLimit: return "stopped after " + Counted(frames, "frame") + " (--frames)";
    }
    return "";
}

// All four are flown as soon as one is given; the others are the motion's defaults.
std::string OwnValuesText(LONG mode, const OwnValues& own) {
    const char* speed = mode == FMD_PointFly ? " deg a frame" : "";
    return "altitude " + Trimmed(own.altitude, 2) + " m, tilt " + Trimmed(own.tilt, 3) +
           " deg, speed " + Trimmed(own.speed, 6) + speed + ", heading " + Trimmed(own.heading, 3) +
           " deg";
}

}  // namespace

void WriteFlightSummary(std::ostream& out, const FlightInfo& flight,
                        const FlightStatistics& statistics, const FlightOutcome& outcome) {
    out << "Flew " << outcome.routePath << '\n';
    out << "  mode       " << ModeName(flight.route.mode) << '\n';
    if (flight.route.mode != FMD_PointFly) {
        out << "  legs       " << std::to_string(LegCount(flight.route));
        if (outcome.rounds > 1) out << " x " << Counted(outcome.rounds, "round");
        out << '\n';
    }
    if (outcome.own) out << "  own values " << OwnValuesText(flight.route.mode, *outcome.own) << '\n';
    out << "  frames     " << std::to_string(statistics.frames) << " at "
        << Trimmed(flight.frameRate, 3) << " fps\n";
    out << "  duration   " << Fixed(statistics.duration, 1) << " s simulated\n";
    out << "  distance   " << Fixed(statistics.distance / 1000, 2) << " km flown\n";
    out << "  altitude   " << Fixed(statistics.lowest, 0) << " to " << Fixed(statistics.highest, 0)
        << " m\n";
    out << "  end        " << EndText(outcome.end, statistics.frames) << '\n';
    for (const std::string& file : outcome.writtenFiles) out << "Wrote " << file << '\n';
}
