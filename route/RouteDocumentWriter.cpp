#include "route/RouteDocumentWriter.h"

#include "route/RouteFileFormat.h"
#include "route/RouteNumber.h"

using namespace routefile;

namespace {

// Links the element before filling it, so the document owns it even if an allocation fails.
TiXmlElement* AddElement(TiXmlNode* parent, const char* name) {
    return parent->LinkEndChild(new TiXmlElement(name))->ToElement();
}

// The number goes in as text with six decimals, so 114 is stored as "114.000000".
void SetNumber(TiXmlElement* element, const char* name, double value) {
    element->SetAttribute(name, FormatRouteNumber(value).c_str());
}

void AddPoint(TiXmlElement* route, const FlyPoint3D& point, PointAttributes attributes) {
    TiXmlElement* element = AddElement(route, kPoint);
    for (const PointAttribute& attribute : attributes)
        SetNumber(element, attribute.name, point.*attribute.field);
}

}  // namespace

void BuildRouteDocument(const RouteData& route, const std::string& name, TiXmlDocument* document) {
    TiXmlElement* routeElement = AddElement(AddElement(document, kRoot), kRoute);
    const char* mode = ModeName(route.mode);
    if (mode == nullptr) return;
    routeElement->SetAttribute(kName, name.c_str());
    routeElement->SetAttribute(kMode, mode);
    switch (route.mode) {
    case FMD_PathFly:
        for (const FlyPoint3D& point : route.points)
            AddPoint(routeElement, point, kPathPointAttributes);
        break;
    case FMD_PointFly:
        AddPoint(routeElement, route.flyPoint, kFlyPointAttributes);
        break;
    case FMD_SlideFly:
        for (const FlyPoint3D& point : route.points)
            AddPoint(routeElement, point, kSlidePointAttributes);
        SetNumber(AddElement(routeElement, kTimeInterval), kSeconds, route.timeInterval);
        break;
    }
}

std::string PrintRouteDocument(const TiXmlDocument& document) {
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    document.Accept(&printer);
    // The text is copied into the result before the printer that owns it goes away.
    return printer.Str();
}
