#include "route/RouteDocumentReader.h"

#include "route/RouteFileFormat.h"
#include "route/RouteNumber.h"

#include <cmath>
#include <cstring>

using namespace routefile;

namespace {

// A slower leg would take forever to fly.
constexpr double kMinimumSpeed = 1e-6;

// The returned text belongs to the document. A "Mode" that is present but empty is still returned,
// and is then refused as unknown rather than replaced by the last attribute. Null means the
// element has no attributes.
const char* ModeText(const TiXmlElement& route) {
    if (const char* mode = route.Attribute(kMode)) return mode;
    const TiXmlAttribute* last = route.LastAttribute();
    return last != nullptr ? last->Value() : nullptr;
}

bool IsNamed(const TiXmlElement& element, const char* name) {
    return std::strcmp(element.Value(), name) == 0;
}

// The text must not be null. Callers quote only attributes they have already found.
std::string Quoted(const char* text) { return std::string("\"") + text + "\""; }

// Path flight flies every number it reads, so each must be there and finite.
bool ReadPathPoint(const TiXmlElement& element, size_t number, FlyPoint3D* point,
                   RouteFileProblem* problem) {
    const std::string where = "point " + std::to_string(number) + ": ";
    for (const PointAttribute& attribute : kPathPointAttributes) {
        const char* text = element.Attribute(attribute.name);
        if (text == nullptr)
            return ReportProblem(problem, element.Row(), where + attribute.name + " is missing");
        const std::optional<double> value = ParseRouteNumber(text);
        if (!value)
            return ReportProblem(problem, element.Row(),
                                 where + attribute.name + " " + Quoted(text) + " is not a number");
        if (!std::isfinite(*value))
            return ReportProblem(problem, element.Row(),
                                 where + attribute.name + " " + Quoted(text) + " is not finite");
        point->*attribute.field = *value;
    }
    if (std::fabs(point->Speed) < kMinimumSpeed)
        return ReportProblem(problem, element.Row(),
                             where + kSpeed + " " + Quoted(element.Attribute(kSpeed)) +
                                 " is below 0.000001, too slow to fly");
    return true;
}

// Point and slide flight take a missing or unreadable number as 0.
void ReadLenientPoint(const TiXmlElement& element, PointAttributes attributes, FlyPoint3D* point) {
    for (const PointAttribute& attribute : attributes)
        point->*attribute.field = ParseRouteNumber(element.Attribute(attribute.name)).value_or(0.0);
}

bool ReadPath(const TiXmlElement& routeElement, RouteFileContent* content,
              RouteFileProblem* problem) {
    for (const TiXmlElement* element = routeElement.FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        FlyPoint3D point{};
        if (!ReadPathPoint(*element, content->points.size() + 1, &point, problem)) return false;
        content->points.push_back(point);
    }
    return true;
}

void ReadFlyPoint(const TiXmlElement& routeElement, RouteFileContent* content) {
    FlyPoint3D point{};
    ReadLenientPoint(*routeElement.FirstChildElement(), kFlyPointAttributes, &point);
    content->flyPoint = point;
}

void ReadSlide(const TiXmlElement& routeElement, RouteFileContent* content) {
    for (const TiXmlElement* element = routeElement.FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        if (IsNamed(*element, kPoint)) {
            FlyPoint3D point{};
            ReadLenientPoint(*element, kSlidePointAttributes, &point);
            content->points.push_back(point);
        } else if (IsNamed(*element, kTimeInterval)) {
            content->timeInterval = ParseRouteNumber(element->Attribute(kSeconds)).value_or(0.0);
        }
    }
}

const char* MissingChildText(LONG mode) {
    switch (mode) {
    case FMD_PathFly:
        return "a path flight (FMD_PathFly) without points";
    case FMD_PointFly:
        return "a point flight (FMD_PointFly) without its point";
    default:
        return "a slide flight (FMD_SlideFly) without points or interval";
    }
}

}  // namespace

bool ReadRouteDocument(const TiXmlDocument& document, RouteFileContent* content,
                       RouteFileProblem* problem) {
    const TiXmlElement* root = document.FirstChildElement();
    if (root == nullptr) return ReportProblem(problem, 0, "no XML element");
    const TiXmlElement* routeElement = root->FirstChildElement();
    if (routeElement == nullptr)
        return ReportProblem(
            problem, root->Row(),
            "<" + std::string(root->Value()) + "> holds no route element (<" + kRoute + ">)");
    const std::string routeName = "<" + std::string(routeElement->Value()) + ">";
    const char* modeText = ModeText(*routeElement);
    if (modeText == nullptr)
        return ReportProblem(problem, routeElement->Row(),
                             routeName + " has no " + kMode + " attribute");
    const std::optional<LONG> mode = ModeFromName(modeText);
    if (!mode)
        return ReportProblem(problem, routeElement->Row(),
                             "unknown " + std::string(kMode) + " " + Quoted(modeText) +
                                 " (FMD_PathFly, FMD_PointFly or FMD_SlideFly)");
    if (routeElement->FirstChildElement() == nullptr)
        return ReportProblem(problem, routeElement->Row(), MissingChildText(*mode));
    content->mode = *mode;
    switch (*mode) {
    case FMD_PathFly:
        return ReadPath(*routeElement, content, problem);
    case FMD_PointFly:
        ReadFlyPoint(*routeElement, content);
        return true;
    case FMD_SlideFly:
        ReadSlide(*routeElement, content);
        return true;
    }
    return false;
}
