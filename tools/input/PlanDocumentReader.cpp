/*
 * Reads a parsed XML document into a flight plan, checking it strictly and stopping at the first
 * problem. ReadPlanDocument checks the root, then sends each child to the reader for its section;
 * lists go through ReadList, which reads one item per element. An element reader pairs an element
 * with the shared problem record, so a failed check fills in the row, name and reason and returns
 * false up the chain. The timeline is sorted before its pauses are checked. On failure the plan
 * may already be partly filled.
 */
#include "tools/input/PlanDocumentReader.h"

#include "tools/input/PlanFileFormat.h"

#include "route/RouteFileFormat.h"
#include "route/RouteNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

using namespace planfile;

namespace {

// The comparison is exact, so case matters in element names.
bool IsNamed(const TiXmlElement& element, const char* name) {
    return std::strcmp(element.Value(), name) == 0;
}

std::string Quoted(const char* text) { return std::string("\"") + text + "\""; }

// Reads one element's attributes; every refusal names the element and its line.
class CElementReader {
public:
    // The reader keeps a reference and a pointer, so the element and the problem must outlive it.
    CElementReader(const TiXmlElement& element, PlanProblem* problem)
        : element_(element), problem_(problem) {}

    // Returns false so that a check can end with `return Refuse(...)` and stop the chain of && or
    // || it stands in.
    bool Refuse(std::string what) const {
        *problem_ = {element_.Row(), element_.Value(), std::move(what)};
        return false;
    }

    // Attributes other than these are typing mistakes that would silently fall back to
    // a default, so they are refused.
    bool OnlyAttributes(std::initializer_list<const char*> names) const {
        for (const TiXmlAttribute* a = element_.FirstAttribute(); a != nullptr; a = a->Next()) {
            const bool known = std::any_of(names.begin(), names.end(), [&](const char* name) {
                return std::strcmp(a->Name(), name) == 0;
            });
            if (!known) return Refuse(std::string("unknown attribute ") + a->Name());
        }
        return true;
    }

    // Leaves *value as it is when the attribute is absent and not required.
    bool Number(const char* name, double* value, bool required = false) const {
        const char* text = element_.Attribute(name);
        if (text == nullptr)
            return required ? Refuse(std::string("missing attribute ") + name) : true;
        // Infinities and NaN are refused here, so the range checks and the sort by time can rely
        // on ordinary comparisons.
        const std::optional<double> number = ParseWholeRouteNumber(text);
        if (!number || !std::isfinite(*number))
            return Refuse(std::string(name) + " " + Quoted(text) + " is not a number");
        *value = *number;
        return true;
    }

    // Goes through a local number so that an absent attribute leaves the value empty: tilt="0"
    // sets a tilt of 0, while no tilt at all means the camera keeps its own.
    bool Optional(const char* name, std::optional<double>* value) const {
        if (element_.Attribute(name) == nullptr) return true;
        double number = 0;
        if (!Number(name, &number)) return false;
        *value = number;
        return true;
    }

    // The message quotes the attribute's text, which is null when it is absent. This and the two
    // checks below therefore need a default that passes, or an attribute already known to be
    // present.
    bool AtLeast(const char* name, double value, double lowest) const {
        if (value >= lowest) return true;
        return Refuse(std::string(name) + " " + Quoted(element_.Attribute(name)) +
                      (lowest == 0 ? " is negative" : " is below " + std::to_string(lowest)));
    }

    bool AtMost(const char* name, double value, double highest, const char* said) const {
        if (value <= highest) return true;
        return Refuse(std::string(name) + " " + Quoted(element_.Attribute(name)) + " is over " +
                      said);
    }

    bool Positive(const char* name, double value) const {
        if (value > 0) return true;
        return Refuse(std::string(name) + " " + Quoted(element_.Attribute(name)) +
                      " is not positive");
    }

    bool Flag(const char* name, bool* value) const {
        // Accepts exactly true, 1, false and 0; "True" or an empty value is refused, and an absent
        // attribute keeps the default.
        const char* text = element_.Attribute(name);
        if (text == nullptr) return true;
        if (std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0) {
            *value = true;
        } else if (std::strcmp(text, "false") == 0 || std::strcmp(text, "0") == 0) {
            *value = false;
        } else {
            return Refuse(std::string(name) + " " + Quoted(text) + " is not true or false");
        }
        return true;
    }

    // Comments may stand anywhere; text and elements only where the format has them.
    bool NoContent() const {
        for (const TiXmlNode* node = element_.FirstChild(); node != nullptr;
             node = node->NextSibling())
            if (node->Type() != TiXmlNode::TINYXML_COMMENT) return RefuseContent(*node);
        return true;
    }

    // An unknown child is reported at its own row, but stray text at the row of the element that
    // holds it.
    bool RefuseContent(const TiXmlNode& node) const {
        if (node.Type() == TiXmlNode::TINYXML_ELEMENT)
            return ChildReader(*node.ToElement())
                .Refuse(std::string("unknown element in <") + element_.Value() + ">");
        return Refuse("text where only elements belong");
    }

    CElementReader ChildReader(const TiXmlElement& child) const { return {child, problem_}; }
    const TiXmlElement& Element() const { return element_; }

private:
    const TiXmlElement& element_;
    PlanProblem* problem_;
};

// `required` covers longitude and latitude only; a missing altitude stays as it was. Latitudes of
// exactly 90 and -90 pass and 90.5 is refused, while longitude has no range check. A missing
// latitude keeps its default of 0, so the refusal always has a text to quote.
bool ReadPoint(const CElementReader& e, PlanPoint* point, bool required) {
    return e.Number(kLongitude, &point->longitude, required) &&
           e.Number(kLatitude, &point->latitude, required) &&
           e.Number(kAltitude, &point->altitude) &&
           (std::fabs(point->latitude) <= 90 ||
            e.Refuse(std::string(kLatitude) + " " + Quoted(e.Element().Attribute(kLatitude)) +
                     " lies beyond a pole"));
}

bool ReadSettings(const CElementReader& e, PlanSettings* settings) {
    if (!e.OnlyAttributes(
            {kSpeed, kTimeInterval, kHeadingOffset, kHeadingControl, kTargetTilt, kTiltControl}) ||
        !e.NoContent())
        return false;
    // Read as a double first, so that a fraction or an oversized number can be refused instead of
    // being lost in the conversion to LONG.
    double interval = settings->timeInterval;
    // Each value is read before its own range check, and the first failure ends the chain, so the
    // problem reported is the first in this order and not in the order of the file.
    if (!e.Number(kSpeed, &settings->speed) || !e.Positive(kSpeed, settings->speed) ||
        !e.Number(kTimeInterval, &interval) || !e.AtLeast(kTimeInterval, interval, 0) ||
        !e.Number(kHeadingOffset, &settings->headingOffset) ||
        !e.Flag(kHeadingControl, &settings->headingControl) ||
        !e.Number(kTargetTilt, &settings->targetTilt) ||
        !e.Flag(kTiltControl, &settings->tiltControl))
        return false;
    // Whole milliseconds that the controller's LONG holds.
    if (interval != std::floor(interval) || interval > INT32_MAX)
        return e.Refuse(std::string(kTimeInterval) + " " +
                        Quoted(e.Element().Attribute(kTimeInterval)) +
                        " is not a whole number of milliseconds up to 2147483647");
    // By now the interval is whole and between 0 and 2147483647, so the cast is exact. 40.5 was
    // refused because its floor is 40.
    settings->timeInterval = static_cast<LONG>(interval);
    return true;
}

// A start without attributes is accepted and leaves the point at its defaults, since nothing here
// is required.
bool ReadStart(const CElementReader& e, PlanPoint* start) {
    return e.OnlyAttributes({kLongitude, kLatitude, kAltitude}) && e.NoContent() &&
           ReadPoint(e, start, false);
}

// The element's name picks the kind, and each kind has its own list of attributes: an Angle on a
// line is refused rather than ignored.
bool ReadSegment(const CElementReader& e, PlanSegment* segment) {
    segment->line = e.Element().Row();
    if (IsNamed(e.Element(), kLine)) {
        segment->kind = PlanSegmentKind::Line;
        return e.OnlyAttributes({kLongitude, kLatitude, kAltitude}) && e.NoContent() &&
               ReadPoint(e, &segment->point, true);
    }
    if (IsNamed(e.Element(), kCircle)) {
        segment->kind = PlanSegmentKind::Circle;
        // A negative sweep would end the circle after its first step.
        return e.OnlyAttributes({kLongitude, kLatitude, kAltitude, kAngle}) && e.NoContent() &&
               ReadPoint(e, &segment->point, true) && e.Number(kAngle, &segment->angle) &&
               e.AtLeast(kAngle, segment->angle, 0);
    }
    if (IsNamed(e.Element(), kFree)) {
        segment->kind = PlanSegmentKind::Free;
        // The empty list means that a free segment refuses every attribute.
        return e.OnlyAttributes({}) && e.NoContent();
    }
    return e.Refuse("unknown element in <Segments> (segments are Line, Circle and Free)");
}

bool ReadAction(const CElementReader& e, PlanAction* action) {
    action->line = e.Element().Row();
    if (IsNamed(e.Element(), kPause)) {
        action->kind = PlanActionKind::Pause;
        // Both attributes may be left out: a pause then falls at 0 s or lasts 0 s, and both
        // defaults pass the checks.
        return e.OnlyAttributes({kAt, kDuration}) && e.NoContent() && e.Number(kAt, &action->at) &&
               e.AtLeast(kAt, action->at, 0) && e.Number(kDuration, &action->duration) &&
               e.AtLeast(kDuration, action->duration, 0) &&
               e.AtMost(kDuration, action->duration, kLongestPause, "86400 (a day)");
    }
    if (IsNamed(e.Element(), kSpeedChange)) {
        action->kind = PlanActionKind::Speed;
        // The new speed is required because the action's default of 0 would not pass Positive,
        // which needs an attribute to quote.
        return e.OnlyAttributes({kAt, kValue}) && e.NoContent() && e.Number(kAt, &action->at) &&
               e.AtLeast(kAt, action->at, 0) && e.Number(kValue, &action->speed, true) &&
               e.Positive(kValue, action->speed);
    }
    if (IsNamed(e.Element(), kView)) {
        action->kind = PlanActionKind::View;
        // The bearing is kept apart from the action, which stores only a heading, so that giving
        // both can be noticed.
        std::optional<double> bearing;
        if (!e.OnlyAttributes({kAt, kHeading, kBearing, kTilt}) || !e.NoContent() ||
            !e.Number(kAt, &action->at) || !e.AtLeast(kAt, action->at, 0) ||
            !e.Optional(kHeading, &action->heading) || !e.Optional(kBearing, &bearing) ||
            !e.Optional(kTilt, &action->tilt))
            return false;
        if (bearing && action->heading)
            return e.Refuse(std::string(kHeading) + " and " + kBearing + " both given (give one)");
        // A free segment flies the camera's heading plus 90 degrees as its compass bearing.
        if (bearing) action->heading = *bearing - 90;
        return true;
    }
    return e.Refuse("unknown element in <Timeline> (actions are Pause, Speed and View)");
}

// Reads each child element of a list with `read`; comments pass, text is refused.
template <class Item, class Read>
bool ReadList(const CElementReader& list, size_t limit, const char* noun, std::vector<Item>* items,
              Read read) {
    if (!list.OnlyAttributes({})) return false;
    for (const TiXmlNode* node = list.Element().FirstChild(); node != nullptr;
         node = node->NextSibling()) {
        if (node->Type() == TiXmlNode::TINYXML_COMMENT) continue;
        if (node->Type() != TiXmlNode::TINYXML_ELEMENT) return list.RefuseContent(*node);
        // Checked before the item is read, so exactly `limit` items are accepted and the next one
        // is refused, at the list's own row.
        if (items->size() == limit)
            return list.Refuse("more than " + std::to_string(limit) + " " + noun);
        // A fresh item for each element keeps its defaults for absent attributes, with nothing
        // carried over from the one before.
        Item item;
        if (!read(list.ChildReader(*node->ToElement()), &item)) return false;
        items->push_back(item);
    }
    return true;
}

// A pause resumes the play at its end; one that began inside it would be resumed early.
bool CheckPauses(const std::vector<PlanAction>& timeline, PlanProblem* problem) {
    // Times are at least 0, so -1 lets the first pause pass.
    double pausedUntil = -1;
    for (const PlanAction& action : timeline) {
        if (action.kind != PlanActionKind::Pause) continue;
        // Compares each pause only with the one before it, so the timeline must already be sorted
        // by time. After a pause at 5 s for 3 s, one at 8 s is accepted and one at 7.5 s is
        // refused.
        if (action.at < pausedUntil) {
            *problem = {action.line, kPause, "begins before the pause before it ends"};
            return false;
        }
        pausedUntil = action.at + action.duration;
    }
    return true;
}

bool ReadRootChild(const CElementReader& e, FlightPlan* plan, std::vector<std::string>* seen) {
    const std::string name = e.Element().Value();
    // The sections may come in any order but not twice; a second one would add to a list or
    // overwrite settings already read. None is required, and an absent section leaves the plan's
    // defaults.
    if (std::find(seen->begin(), seen->end(), name) != seen->end())
        return e.Refuse("a plan has one <" + name + ">");
    seen->push_back(name);
    if (name == kSettings) return ReadSettings(e, &plan->settings);
    if (name == kStart) return ReadStart(e, &plan->start);
    if (name == kSegments)
        return ReadList(e, kMaxPlanSegments, "segments", &plan->segments, ReadSegment);
    if (name == kTimeline)
        return ReadList(e, kMaxPlanActions, "actions", &plan->timeline, ReadAction);
    seen->pop_back();
    return e.Refuse(
        "unknown element in <FlightPlan> (it holds Settings, Start, Segments and Timeline)");
}

}  // namespace

bool ReadPlanDocument(const TiXmlDocument& document, FlightPlan* plan, PlanProblem* problem) {
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr || !IsNamed(*root, kRoot)) {
        *problem = {root != nullptr ? root->Row() : 0, "",
                    std::string("not a flight plan (its first element is not <") + kRoot + ">)"};
        // Set after the assignment above, which replaces the whole problem. It tells the caller
        // that the document looks like a route file: it has that format's root and at least one
        // route inside.
        problem->routeFile = root != nullptr && IsNamed(*root, routefile::kRoot) &&
                             root->FirstChildElement(routefile::kRoute) != nullptr;
        return false;
    }
    // Only elements are refused after the root, so a trailing comment passes.
    for (const TiXmlNode* node = root->NextSibling(); node != nullptr; node = node->NextSibling())
        if (node->Type() == TiXmlNode::TINYXML_ELEMENT) {
            *problem = {node->Row(), node->Value(), "a second element after the plan"};
            return false;
        }
    const CElementReader rootReader(*root, problem);
    if (!rootReader.OnlyAttributes({kName})) return false;
    if (const char* name = root->Attribute(kName)) {
        // The name goes into titles, pictures and terminals, where control characters
        // would break the XML or steer the terminal.
        const std::string_view text(name);
        // The cast to unsigned keeps the bytes of UTF-8 letters, from 0x80 up, from counting as
        // negative and so as control characters.
        if (std::any_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
            return rootReader.Refuse("Name holds a control character");
        plan->name = name;
    }
    std::vector<std::string> seen;
    for (const TiXmlNode* node = root->FirstChild(); node != nullptr; node = node->NextSibling()) {
        if (node->Type() == TiXmlNode::TINYXML_COMMENT) continue;
        if (node->Type() != TiXmlNode::TINYXML_ELEMENT) return rootReader.RefuseContent(*node);
        if (!ReadRootChild(rootReader.ChildReader(*node->ToElement()), plan, &seen)) return false;
    }
    // The file may list actions in any order. A stable sort keeps those of the same moment in file
    // order, which is the order they are carried out in.
    std::stable_sort(plan->timeline.begin(), plan->timeline.end(),
                     [](const PlanAction& a, const PlanAction& b) { return a.at < b.at; });
    return CheckPauses(plan->timeline, problem);
}
