/*
 * Turns a UTF-8 path into a loaded route object together with a plain copy of its values.
 * LoadRoute converts the path, creates the object, has it read the file and takes the copy, in
 * that order. A step that fails writes its message to `error` and returns false before `loaded` is
 * touched, so the caller's old contents survive a failure.
 */
#include "tools/RouteLoader.h"

#include "platform/CodePage.h"
#include "platform/ComBstr.h"
#include "route/RouteFile.h"
#include "tools/ComponentHost.h"

#include <climits>
#include <cstdio>

namespace {

// The path exactly as UTF-16, or nothing when its bytes are not UTF-8: a converted
// stand-in would name another file.
std::optional<std::u16string> ExactUtf16(const std::string& path) {
    // MultiByteToWideChar takes the length as an int, so a longer path must be turned away before
    // the cast.
    if (path.empty() || path.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    const int bytes = static_cast<int>(path.size());
    // With no buffer the call only counts the UTF-16 units. The byte length is given explicitly,
    // so no terminator is counted or written.
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), bytes, nullptr, 0);
    if (units <= 0) return std::nullopt;
    std::u16string wide(static_cast<size_t>(units), u'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), bytes, wide.data(), units) != units)
        return std::nullopt;
    return wide;
}

// The path for a message, its bytes outside printable ASCII written as \xNN.
std::string Printable(const std::string& path) {
    std::string text;
    for (const char c : path) {
        // A plain char may be negative, and would then be widened to eight hex digits; as
        // unsigned, byte 0xC3 prints as \xC3.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return text;
}

// The route object answers S_FALSE whatever is wrong; the route file says what it is.
std::string RefusalOf(const std::string& path, BSTR widePath) {
    CRouteFileContent ignored;
    CRouteFileProblem problem;
    // The file is read a second time only to learn the reason. If this read succeeds there is no
    // reason to quote, so the message stays general.
    if (LoadRouteFile(widePath, &ignored, &problem) == S_OK) return path + " is not a route file";
    const std::string reason = DescribeRouteFileProblem(problem);
    if (problem.unreadable) return "cannot read " + path + ": " + reason;
    return path + " is not a route file: " + reason;
}

}  // namespace

RouteSnapshot SnapshotOf(IFlyRoute* route) {
    RouteSnapshot data;
    route->get_Mode(&data.mode);
    LONG count = 0;
    route->get_PointCount(&count);
    for (LONG i = 0; i < count; ++i) {
        // A point that is not answered with S_OK is left out, so data.points can be shorter than
        // count and its indexes can differ from the route's.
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
    // S_FALSE counts as success for FAILED(), so the answer is compared with the codes themselves.
    if (hr == S_FALSE) {
        *error = RefusalOf(path, bstrPath.Get());
        return false;
    }
    if (hr != S_OK) {
        *error = "cannot load " + path + ": " + StatusText(hr);
        return false;
    }
    // The local pointer is empty after the move, so the snapshot is read through loaded->route.
    loaded->route = std::move(route);
    loaded->data = SnapshotOf(loaded->route.Get());
    return true;
}
