#include "tools/input/RouteLoader.h"

#include "platform/ComBstr.h"
#include "route/RouteFile.h"
#include "tools/flight/ComponentHost.h"
#include "tools/input/PathText.h"
#include "tools/input/RouteFileCheck.h"

namespace {

// The route object answers S_FALSE whatever is wrong; the route file says what it is.
std::string RefusalOf(const std::string& path, BSTR widePath) {
    RouteFileContent ignored;
    RouteFileProblem problem;
    if (LoadRouteFile(widePath, &ignored, &problem) == S_OK) return path + " is not a route file";
    const std::string reason = DescribeRouteFileProblem(problem);
    if (problem.unreadable) return "cannot read " + path + ": " + reason;
    if (TiXmlDocument document;
        ParseRouteFileAgain(path, &document) && IsFlightPlanDocument(document))
        return path + " is a flight plan, not a route file: play it with `duvovo play`";
    return path + " is not a route file: " + reason;
}

}  // namespace

RouteSnapshot SnapshotOf(IFlyRoute* route) {
    RouteSnapshot data;
    route->get_Mode(&data.mode);
    LONG count = 0;
    route->get_PointCount(&count);
    for (LONG i = 0; i < count; ++i) {
        FlyPoint3D point{};
        if (route->GetPoint(i, &point) == S_OK) data.points.push_back(point);
    }
    route->get_FlyPoint(&data.flyPoint);
    route->get_TimeInterval(&data.timeInterval);
    return data;
}

bool LoadRoute(const std::string& path, LoadedRoute* loaded, std::string* error) {
    const std::optional<std::u16string> widePath = ExactUtf16(path);
    if (!widePath) {
        *error = "cannot read " + Printable(path) +
                 ": the path is not valid UTF-8, so it cannot be passed on exactly";
        return false;
    }
    ComPtr<IFlyRoute> route;
    if (const HRESULT hr = CreateComponentObject(CLSID_FlyRoute, &route); FAILED(hr)) {
        *error = "cannot create a route object: " + StatusText(hr);
        return false;
    }
    const CComBSTR bstrPath(*widePath);
    if (bstrPath.Get() == nullptr) {
        *error = "cannot read " + path + ": out of memory";
        return false;
    }
    const HRESULT hr = route->LoadFromFile(bstrPath.Get());
    if (hr == S_FALSE) {
        *error = RefusalOf(path, bstrPath.Get());
        return false;
    }
    if (hr != S_OK) {
        *error = "cannot load " + path + ": " + StatusText(hr);
        return false;
    }
    loaded->route = std::move(route);
    loaded->data = SnapshotOf(loaded->route.Get());
    loaded->warnings.clear();
    if (TiXmlDocument document; ParseRouteFileAgain(path, &document))
        loaded->warnings = RouteFileWarnings(document);
    return true;
}

std::optional<std::string> ReportRouteWarnings(const std::string& path, const LoadedRoute& loaded,
                                               bool strict, std::ostream& errors) {
    if (!strict) {
        for (const std::string& warning : loaded.warnings)
            errors << "duvovo: warning: " << path << ": " << warning << '\n';
        return std::nullopt;
    }
    if (loaded.warnings.empty()) return std::nullopt;
    std::string refusal;
    for (const std::string& warning : loaded.warnings)
        refusal += (refusal.empty() ? "" : "\nduvovo: ") + path + ": " + warning;
    return refusal;
}
