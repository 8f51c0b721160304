// A flight plan written out as a plan file, every field explicit, numbers in their shortest
// exact form, so that reading it back gives the same plan.
#pragma once

#include "tools/input/FlightPlan.h"

#include <charconv>
#include <cstdio>
#include <string>

// Builds the XML text of a plan in memory, with no file access. PlanXml appends settings, start,
// segments and timeline to one string in that order, passing floating-point values through
// PlanNumber and the plan's name through PlanAttributeText. The functions share no state, so they
// can be called in any order. PlanNumber relies on std::to_chars, which ignores the locale and
// writes no terminating NUL, hence the string ends at result.ptr.
inline std::string PlanNumber(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Attribute text: the five markup characters and control characters as references.
inline std::string PlanAttributeText(const std::string& value) {
    std::string text;
    for (const char c : value) {
        switch (c) {
        case '&':
            text += "&amp;";
            break;
        case '<':
            text += "&lt;";
            break;
        case '>':
            text += "&gt;";
            break;
        case '"':
            text += "&quot;";
            break;
        case '\'':
            text += "&apos;";
            break;
        default:
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // there and be taken for control characters. A newline becomes &#x0A;, since an XML
            // parser turns a literal one in an attribute into a space.
            if (static_cast<unsigned char>(c) < 0x20) {
                char reference[8];
                std::snprintf(reference, sizeof reference, "&#x%02X;",
                              static_cast<unsigned char>(c));
                text += reference;
            } else {
                text += c;
            }
        }
    }
    return text;
}

// Starts with a space so that it can follow an element name directly: 1.5, 2 and 100 after "<Line"
// give <Line Longitude="1.5" Latitude="2" Altitude="100".
inline std::string PlanPointText(const PlanPoint& p) {
    return " Longitude=\"" + PlanNumber(p.longitude) + "\" Latitude=\"" + PlanNumber(p.latitude) +
           "\" Altitude=\"" + PlanNumber(p.altitude) + "\"";
}

inline std::string PlanXml(const FlightPlan& plan) {
    const PlanSettings& s = plan.settings;
    std::string text = "<FlightPlan Name=\"" + PlanAttributeText(plan.name) + "\">\n";
    text += "  <Settings Speed=\"" + PlanNumber(s.speed) + "\" TimeInterval=\"" +
            std::to_string(s.timeInterval) + "\" HeadingOffset=\"" + PlanNumber(s.headingOffset) +
            "\" HeadingControl=\"" + (s.headingControl ? "true" : "false") + "\" TargetTilt=\"" +
            PlanNumber(s.targetTilt) + "\" TiltControl=\"" + (s.tiltControl ? "true" : "false") +
            "\"/>\n";
    text += "  <Start" + PlanPointText(plan.start) + "/>\n  <Segments>\n";
    // Segments keep their order in the plan; an empty list still leaves the Segments element in
    // place.
    for (const PlanSegment& segment : plan.segments) {
        switch (segment.kind) {
        case PlanSegmentKind::Line:
            text += "    <Line" + PlanPointText(segment.point) + "/>\n";
            break;
        case PlanSegmentKind::Circle:
            text += "    <Circle" + PlanPointText(segment.point) + " Angle=\"" +
                    PlanNumber(segment.angle) + "\"/>\n";
            break;
        case PlanSegmentKind::Free:
            text += "    <Free/>\n";
            break;
        }
    }
    text += "  </Segments>\n  <Timeline>\n";
    for (const PlanAction& a : plan.timeline) {
        const std::string at = " At=\"" + PlanNumber(a.at) + "\"";
        switch (a.kind) {
        case PlanActionKind::Pause:
            text += "    <Pause" + at + " Duration=\"" + PlanNumber(a.duration) + "\"/>\n";
            break;
        case PlanActionKind::Speed:
            text += "    <Speed" + at + " Value=\"" + PlanNumber(a.speed) + "\"/>\n";
            break;
        case PlanActionKind::View:
            text += "    <View" + at;
            // Tests presence, not value: a heading of 0 is written, an unset one leaves the
            // attribute out.
            if (a.heading) text += " Heading=\"" + PlanNumber(*a.heading) + "\"";
            if (a.tilt) text += " Tilt=\"" + PlanNumber(*a.tilt) + "\"";
            text += "/>\n";
            break;
        }
    }
    return text + "  </Timeline>\n</FlightPlan>\n";
}
