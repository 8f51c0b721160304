#include "tools/RouteLoader.h"

#include "platform/ComBstr.h"
#include "tools/ComponentHost.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace {

// The route object answers S_FALSE for a missing file too; the reason is found here.
std::optional<std::string> Unreadable(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::strerror(errno);
    if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::strerror(errno != 0 ? errno : EACCES);
    return std::nullopt;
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
    if (auto reason = Unreadable(path)) {
        *error = "cannot read " + path + ": " + *reason;
        return false;
    }
    ComPtr<IFlyRoute> route;
    if (const HRESULT hr = CreateComponentObject(CLSID_FlyRoute, &route); FAILED(hr)) {
        *error = "cannot create a route object: " + StatusText(hr);
        return false;
    }
    const CComBSTR bstrPath = CComBSTR::FromUtf8(path);
    if (bstrPath.Get() == nullptr) {
        *error = "cannot read " + path + ": out of memory";
        return false;
    }
    const HRESULT hr = route->LoadFromFile(bstrPath.Get());
    RouteSnapshot data = SnapshotOf(route.Get());
    if (hr == S_FALSE) {
        *error = path + " is not a route file";
        return false;
    }
    if (hr != S_OK) {
        *error = "cannot load " + path + ": " + StatusText(hr);
        return false;
    }
    // A file whose mode the route does not know loads nothing and still succeeds.
    if (data.mode == FMD_PathFly && data.points.empty()) {
        *error = path + " is not a route file (no known fly mode)";
        return false;
    }
    loaded->route = std::move(route);
    loaded->data = std::move(data);
    return true;
}
