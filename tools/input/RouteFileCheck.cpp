#include "tools/input/RouteFileCheck.h"

#include "tools/input/PathText.h"
#include "tools/input/PlanFileFormat.h"

#include "platform/WholeFile.h"
#include "route/RouteFile.h"
#include "route/RouteFileFormat.h"
#include "route/RouteNumber.h"
#include "route/SafeXmlParse.h"

#include <cstring>
#include <optional>

using namespace routefile;

namespace {

bool IsNamed(const TiXmlElement& element, const char* name) {
    return std::strcmp(element.Value(), name) == 0;
}

std::string NamesOf(PointAttributes attributes) {
    std::string names;
    for (const PointAttribute& attribute : attributes)
        names += (names.empty() ? "" : ", ") + std::string(attribute.name);
    return names;
}

class CWarnings {
public:
    void Add(const TiXmlElement& element, const std::string& what) {
        lines_.push_back("line " + std::to_string(element.Row()) + ": <" + element.Value() +
                         ">: " + what);
    }

    // Attributes outside `known`, in the element's order.
    void UnknownAttributes(const TiXmlElement& element, const std::vector<std::string>& known,
                           const std::string& knownText) {
        for (const TiXmlAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next()) {
            bool isKnown = false;
            for (const std::string& name : known) isKnown = isKnown || name == a->Name();
            if (!isKnown)
                Add(element,
                    std::string("unknown attribute ") + a->Name() + " (" + knownText + ")");
        }
    }

    // A point read leniently: each attribute it lacks, or that holds no number, reads as 0.
    void LenientPoint(const TiXmlElement& element, PointAttributes attributes) {
        std::vector<std::string> known;
        for (const PointAttribute& attribute : attributes) known.push_back(attribute.name);
        UnknownAttributes(element, known, NamesOf(attributes));
        for (const PointAttribute& attribute : attributes) TakenAsZero(element, attribute.name);
    }

    void TakenAsZero(const TiXmlElement& element, const char* name) {
        const char* text = element.Attribute(name);
        if (text == nullptr)
            Add(element, std::string("missing attribute ") + name + ", taken as 0");
        else if (!ParseRouteNumber(text))
            Add(element, std::string(name) + " \"" + text + "\" is not a number, taken as 0");
    }

    std::vector<std::string> Take() { return std::move(lines_); }

private:
    std::vector<std::string> lines_;
};

void CheckPath(const TiXmlElement& route, CWarnings& warnings) {
    std::vector<std::string> known;
    for (const PointAttribute& attribute : kPathPointAttributes) known.push_back(attribute.name);
    for (const TiXmlElement* e = route.FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        if (!IsNamed(*e, kPoint))
            warnings.Add(*e, std::string("unknown element in <") + kRoute + "> (" + kPoint +
                                 "); it is read as a point");
        warnings.UnknownAttributes(*e, known, NamesOf(kPathPointAttributes));
    }
}

void CheckPoint(const TiXmlElement& route, CWarnings& warnings) {
    const TiXmlElement* point = route.FirstChildElement();
    if (!IsNamed(*point, kPoint))
        warnings.Add(*point, std::string("unknown element in <") + kRoute + "> (" + kPoint +
                                 "); it is read as the fly point");
    warnings.LenientPoint(*point, kFlyPointAttributes);
    for (const TiXmlElement* e = point->NextSiblingElement(); e != nullptr;
         e = e->NextSiblingElement())
        warnings.Add(*e, "not read: a point flight reads its first element alone");
}

void CheckSlide(const TiXmlElement& route, CWarnings& warnings) {
    for (const TiXmlElement* e = route.FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        if (IsNamed(*e, kPoint)) {
            warnings.LenientPoint(*e, kSlidePointAttributes);
        } else if (IsNamed(*e, kTimeInterval)) {
            warnings.UnknownAttributes(*e, {kSeconds}, kSeconds);
            warnings.TakenAsZero(*e, kSeconds);
        } else {
            warnings.Add(*e, std::string("unknown element in <") + kRoute + "> (" + kPoint + ", " +
                                 kTimeInterval + "); it is not read");
        }
    }
}

// The route's mode as its reader takes it: "Mode", else the last attribute.
std::optional<LONG> ModeOf(const TiXmlElement& route) {
    const char* text = route.Attribute(kMode);
    if (text == nullptr && route.LastAttribute() != nullptr) text = route.LastAttribute()->Value();
    return text != nullptr ? ModeFromName(text) : std::nullopt;
}

}  // namespace

std::vector<std::string> RouteFileWarnings(const TiXmlDocument& document) {
    const TiXmlElement* root = document.FirstChildElement();
    const TiXmlElement* route = root != nullptr ? root->FirstChildElement() : nullptr;
    const std::optional<LONG> mode = route != nullptr ? ModeOf(*route) : std::nullopt;
    if (!mode || route->FirstChildElement() == nullptr) return {};
    CWarnings warnings;
    if (!IsNamed(*root, kRoot))
        warnings.Add(*root, std::string("unknown element (a route file's is <") + kRoot + ">)");
    if (!IsNamed(*route, kRoute))
        warnings.Add(*route, std::string("unknown element in <") + root->Value() + "> (" + kRoute +
                                 "); it is read as the route");
    warnings.UnknownAttributes(*route, {kName, kMode}, std::string(kName) + ", " + kMode);
    switch (*mode) {
    case FMD_PathFly:
        CheckPath(*route, warnings);
        break;
    case FMD_PointFly:
        CheckPoint(*route, warnings);
        break;
    default:
        CheckSlide(*route, warnings);
        break;
    }
    for (const TiXmlElement* e = route->NextSiblingElement(); e != nullptr;
         e = e->NextSiblingElement())
        warnings.Add(*e,
                     std::string("not read: a route file holds one route, its first element in <") +
                         root->Value() + ">");
    return warnings.Take();
}

bool IsFlightPlanDocument(const TiXmlDocument& document) {
    const TiXmlElement* root = document.FirstChildElement();
    return root != nullptr && IsNamed(*root, planfile::kRoot);
}

bool ParseRouteFileAgain(const std::string& path, TiXmlDocument* document) {
    const std::optional<std::u16string> widePath = ExactUtf16(path);
    std::string bytes;
    return widePath && ReadRegularFileW(widePath->c_str(), kMaxRouteFileBytes, &bytes) &&
           ParseXmlSafely(std::move(bytes), document);
}
