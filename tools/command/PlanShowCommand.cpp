/*
 * Loads a flight plan, has its segments measured and prints settings, segments and timeline as
 * text. Loading comes first, then measuring, and the table is written only when both have
 * succeeded, so a failure leaves `out` untouched and puts one line on `errors`. The small text
 * helpers turn points, actions and segments into cells, and the table writer adds up the totals as
 * it goes through the rows.
 */
#include "tools/command/PlanShowCommand.h"

#include "tools/command/ExitStatus.h"
#include "tools/command/TextTable.h"
#include "tools/flight/ComponentHost.h"
#include "tools/input/PathText.h"
#include "tools/input/PlanFile.h"
#include "tools/output/TextFormat.h"

namespace {

std::string PointText(const PlanPoint& p) {
    return Fixed(p.longitude, 6) + ", " + Fixed(p.latitude, 6) + ", " + Trimmed(p.altitude, 2) +
           " m";
}

std::string OnOff(bool on) { return on ? "on" : "off"; }

// The text of one timeline action; each kind reads only the fields that belong to it.
std::string ActionText(const PlanAction& a) {
    switch (a.kind) {
    case PlanActionKind::Pause:
        return "pause for " + Trimmed(a.duration, 3) + " s";
    case PlanActionKind::Speed:
        return "speed " + Trimmed(a.speed, 3) + " km/h";
    // Heading and tilt are each optional: the comma appears only when both are set, and an action
    // with neither reads "view unchanged". The degree sign is spelled as its two UTF-8 bytes.
    case PlanActionKind::View: {
        std::string text = "view";
        if (a.heading) text += " heading " + Trimmed(*a.heading, 3) + "\xC2\xB0";
        if (a.tilt)
            text += std::string(a.heading ? "," : "") + " tilt " + Trimmed(*a.tilt, 3) + "\xC2\xB0";
        return a.heading || a.tilt ? text : "view unchanged";
    }
    }
    // Reached only by a kind that has no case above, since each case returns.
    return "";
}

// One row, its cells in the order of the headings in WritePlanTable; change both together. `index`
// counts from 0 and is shown from 1, and a value that isn't known or doesn't apply shows as "-".
std::vector<std::string> SegmentCells(size_t index, const PlanSegment& s, const SegmentMeasure& m,
                                      double speed) {
    const std::string unknown = "-";
    std::string target = unknown;
    if (s.kind == PlanSegmentKind::Line) target = PointText(s.point);
    if (s.kind == PlanSegmentKind::Circle) target = "centre " + PointText(s.point);
    if (s.kind == PlanSegmentKind::Free) target = "steered by the view";
    // From km/h to m/s: 360 km/h is 100 m/s, so a length of 2500 m takes 25.0 s.
    const double metresPerSecond = speed / 3.6;
    return {std::to_string(index + 1),
            PlanSegmentKindName(s.kind),
            m.start ? PointText(*m.start) : unknown,
            target,
            s.kind == PlanSegmentKind::Circle ? Trimmed(s.angle, 3) : unknown,
            m.groundLength ? Fixed(*m.groundLength / 1000, 3) : unknown,
            m.length ? Fixed(*m.length / metresPerSecond, 1) : unknown};
}

}  // namespace

// `measure` must hold an entry for each of the plan's segments, in the same order: they are looked
// up by index without a check.
void WritePlanTable(std::ostream& out, const std::string& path, const FlightPlan& plan,
                    const PlanMeasure& measure) {
    const PlanSettings& s = plan.settings;
    out << "Plan       " << path << '\n';
    if (!plan.name.empty()) out << "Name       " << plan.name << '\n';
    out << "Speed      " << Trimmed(s.speed, 3) << " km/h, a tick every " << s.timeInterval
        << " ms\n"
        << "Heading    control " << OnOff(s.headingControl) << ", offset "
        << Trimmed(s.headingOffset, 3) << "\xC2\xB0\n"
        << "Tilt       control " << OnOff(s.tiltControl) << ", towards " << Trimmed(s.targetTilt, 3)
        << "\xC2\xB0\n"
        << "Start      " << PointText(plan.start) << "\n\n";

    out << "Segments   " << plan.segments.size() << "\n";
    CTextTable segments(
        {"segment", "kind", "start", "end or centre", "angle", "length km", "time s"});
    // Unknown lengths are left out of both sums, and one missing `length` turns "In all" into
    // "Known". At 36 km/h, a segment of 1000 m and one of unknown length give "Known" and 100.0 s.
    double flown = 0, ground = 0;
    bool allKnown = true;
    for (size_t i = 0; i < plan.segments.size(); ++i) {
        const SegmentMeasure& m = measure.segments[i];
        segments.AddRow(SegmentCells(i, plan.segments[i], m, s.speed));
        if (m.length) flown += *m.length;
        if (m.groundLength) ground += *m.groundLength;
        allKnown = allKnown && m.length.has_value();
    }
    segments.WriteTo(out, "  ");
    out << "  " << (allKnown ? "In all " : "Known ") << Fixed(ground / 1000, 3) << " km, "
        << Fixed(flown / (s.speed / 3.6), 1) << " s at " << Trimmed(s.speed, 3) << " km/h"
        << (allKnown ? "" : "; free segments fly where the view steers them") << ".\n"
        << "  Lengths are measured on the ground; times are the controller's, whose speed\n"
        << "  covers a line's length on the ground and a circle's at its altitude.\n\n";

    out << "Timeline   " << Counted(static_cast<long long>(plan.timeline.size()), "action") << '\n';
    if (plan.timeline.empty()) return;
    CTextTable timeline({"at s", "action"});
    for (const PlanAction& a : plan.timeline) timeline.AddRow({Fixed(a.at, 3), ActionText(a)});
    timeline.WriteTo(out, "  ");
}

int RunPlanShow(const PlanShowOptions& options, std::ostream& out, std::ostream& errors) {
    FlightPlan plan;
    std::string error;
    if (!LoadPlanFile(options.planPath, &plan, &error)) {
        errors << "duvovo: " << error << '\n';
        return kExitBadInput;
    }
    // Declared before the measuring, which uses the component, and kept until the function
    // returns.
    const CComInitialisation com;
    PlanMeasure measure;
    if (auto failure = MeasurePlan(plan, &measure)) {
        errors << "duvovo: " << *failure << '\n';
        return kExitFlightFailed;
    }
    WritePlanTable(out, Printable(options.planPath), plan, measure);
    return kExitSuccess;
}
