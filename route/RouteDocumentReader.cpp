#include "route/RouteDocumentReader.h"

#include "route/RouteFileFormat.h"
#include "route/RouteNumber.h"

#include <cmath>
#include <cstring>

using namespace routefile;

namespace {

// A slower leg would take forever to fly.
constexpr double kMinimumSpeed = 1e-6;

const char* ModeText(const TiXmlElement& route) {
    if (const char* mode = route.Attribute(kMode)) return mode;
    const TiXmlAttribute* last = route.LastAttribute();
    return last != nullptr ? last->Value() : nullptr;
}

bool IsNamed(const TiXmlElement& element, const char* name) {
    return std::strcmp(element.Value(), name) == 0;
}

// Path flight flies every number it reads, so each must be there and finite.
bool ReadPathPoint(const TiXmlElement& element, FlyPoint3D* point) {
    for (const CPointAttribute& attribute : kPathPointAttributes) {
        const std::optional<double> value = ParseRouteNumber(element.Attribute(attribute.name));
        if (!value || !std::isfinite(*value)) return false;
        point->*attribute.field = *value;
    }
    return std::fabs(point->Speed) >= kMinimumSpeed;
}

// Point and slide flight take a missing or unreadable number as 0.
void ReadLenientPoint(const TiXmlElement& element, PointAttributes attributes, FlyPoint3D* point) {
    for (const CPointAttribute& attribute : attributes)
        point->*attribute.field = ParseRouteNumber(element.Attribute(attribute.name)).value_or(0.0);
}

bool ReadPath(const TiXmlElement& routeElement, CRouteData* route) {
    route->points.clear();
    for (const TiXmlElement* element = routeElement.FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        FlyPoint3D point{};
        if (!ReadPathPoint(*element, &point)) return false;
        route->points.push_back(point);
    }
    return true;
}

void ReadFlyPoint(const TiXmlElement& routeElement, CRouteData* route) {
    route->points.clear();
    ReadLenientPoint(*routeElement.FirstChildElement(), kFlyPointAttributes, &route->flyPoint);
}

void ReadSlide(const TiXmlElement& routeElement, CRouteData* route) {
    route->points.clear();
    for (const TiXmlElement* element = routeElement.FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        if (IsNamed(*element, kPoint)) {
            FlyPoint3D point{};
            ReadLenientPoint(*element, kSlidePointAttributes, &point);
            route->points.push_back(point);
        } else if (IsNamed(*element, kTimeInterval)) {
            route->timeInterval = ParseRouteNumber(element->Attribute(kSeconds)).value_or(0.0);
        }
    }
}

}  // namespace

bool ReadRouteDocument(const TiXmlDocument& document, CRouteData* route) {
    const TiXmlElement* root = document.FirstChildElement();
    const TiXmlElement* routeElement = root != nullptr ? root->FirstChildElement() : nullptr;
    if (routeElement == nullptr) return false;
    const char* modeText = ModeText(*routeElement);
    const std::optional<LONG> mode = modeText != nullptr ? ModeFromName(modeText) : std::nullopt;
    if (!mode || routeElement->FirstChildElement() == nullptr) return false;
    route->mode = *mode;
    switch (*mode) {
        case FMD_PathFly: return ReadPath(*routeElement, route);
        case FMD_PointFly: ReadFlyPoint(*routeElement, route); return true;
        case FMD_SlideFly: ReadSlide(*routeElement, route); return true;
    }
    return false;
}
