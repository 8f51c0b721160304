/*
 * Turns a finished flight into a CSummary, pairing text for people with JSON members for programs.
 * FlightSummary adds the entries in a fixed sequence, some only for certain modes or outcomes, and
 * leaves the figures that do not depend on the mode to AddFigures. The text carries rounded
 * numbers with units, the JSON plain numbers.
 */
#include "tools/output/FlightSummary.h"

#include "tools/output/TextFormat.h"

namespace {

// The frame count matters to FrameLimit alone. The empty string after the switch covers a value
// outside the enumerators.
std::string EndText(FlightEnd end, long long frames) {
    switch (end) {
    case FlightEnd::Stopped:
        return "the motion stopped";
    case FlightEnd::HostNotified:
        return "the motion stopped and notified the host";
    case FlightEnd::LastPoint:
        return "the motion stopped at the last point (a slide flight does not notify the host)";
    case FlightEnd::FullTurn:
        return "one full turn of the view";
    case FlightEnd::FrameLimit:
        return "stopped after " + Counted(frames, "frame") + " (--frames)";
    }
    return "";
}

// All four are flown as soon as one is given; the others are the motion's defaults.
std::string OwnValuesText(LONG mode, const OwnValues& own) {
    // Only a point flight's speed is labelled as an angle per frame; in other modes the number
    // stands without a unit.
    const char* speed = mode == FMD_PointFly ? " deg a frame" : "";
    return "altitude " + Trimmed(own.altitude, 2) + " m, tilt " + Trimmed(own.tilt, 3) +
           " deg, speed " + Trimmed(own.speed, 6) + speed + ", heading " + Trimmed(own.heading, 3) +
           " deg";
}

std::vector<JsonMember> OwnValuesMembers(const OwnValues& own) {
    return {JsonNumber("altitude_m", own.altitude, 6), JsonNumber("tilt_deg", own.tilt, 6),
            JsonNumber("speed", own.speed, 6), JsonNumber("heading_deg", own.heading, 6)};
}

}  // namespace

CSummary FlightSummary(const FlightInfo& flight, const FlightStatistics& statistics,
                       const FlightOutcome& outcome) {
    CSummary summary("fly", "Flew", outcome.routePath);
    summary.Add("mode", ModeName(flight.route.mode),
                {JsonString("mode", ModeName(flight.route.mode))});
    // A point flight gets no legs entry, so its JSON has neither legs nor rounds.
    if (flight.route.mode != FMD_PointFly) {
        const size_t legs = LegCount(flight.route);
        std::string text = std::to_string(legs);
        // With 4 legs and 1 round the text is just 4, while the JSON still gives rounds as 1.
        if (outcome.rounds > 1) text += " x " + Counted(outcome.rounds, "round");
        summary.Add("legs", text,
                    {JsonInteger("legs", static_cast<long long>(legs)),
                     JsonInteger("rounds", outcome.rounds)});
    }
    if (outcome.own)
        summary.Add("own values", OwnValuesText(flight.route.mode, *outcome.own),
                    {JsonObject("own_values", OwnValuesMembers(*outcome.own))});
    summary.Add("frames",
                std::to_string(statistics.frames) + " at " + Trimmed(flight.frameRate, 3) + " fps",
                {JsonInteger("frames", statistics.frames),
                 JsonNumber("frames_per_second", flight.frameRate, 6)});
    AddFigures(summary, statistics);
    // One wording serves both the line and the JSON, so changing a phrase in EndText changes the
    // JSON value too.
    const std::string end = EndText(outcome.end, statistics.frames);
    summary.Add("end", end, {JsonString("end", end)});
    for (const std::string& file : outcome.writtenFiles) summary.AddWritten(file);
    return summary;
}

void AddFigures(CSummary& summary, const FlightStatistics& statistics) {
    summary.Add("duration", Fixed(statistics.duration, 1) + " s simulated",
                {JsonNumber("duration_s", statistics.duration, 3)});
    // The statistics are in metres: 12345.678 reads as 12.35 km in the text and stays in metres
    // under distance_m.
    summary.Add("distance", Fixed(statistics.distance / 1000, 2) + " km flown",
                {JsonNumber("distance_m", statistics.distance, 3)});
    summary.Add("altitude",
                Fixed(statistics.lowest, 0) + " to " + Fixed(statistics.highest, 0) + " m",
                {JsonObject("altitude_m", {JsonNumber("lowest", statistics.lowest, 3),
                                           JsonNumber("highest", statistics.highest, 3)})});
}
