/*
 * Saves a route as an XML file and loads one back. Saving checks the path, builds and prints the
 * document in memory, puts the text through the limits loading applies, and only then replaces the
 * file. Loading runs the other way, from bytes through parsing to a RouteFileContent, which the
 * caller stores with MoveInto. Both give S_FALSE with a filled-in problem for a refused path, file
 * or route, and turn std::bad_alloc into E_OUTOFMEMORY.
 */
#include "route/RouteFile.h"

#include "platform/WholeFile.h"
#include "route/RouteDocumentReader.h"
#include "route/RouteDocumentWriter.h"
#include "route/RouteFileFormat.h"
#include "route/RoutePath.h"
#include "route/SafeXmlParse.h"

#include <cstdio>
#include <new>

namespace {

// Binary mebibytes with one decimal: 1,572,864 bytes give "1.5 MiB".
std::string MebibytesText(size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

// The elements of the route's file: the root, the route, and the points and interval its
// mode writes.
size_t ElementsOf(const RouteData& route) {
    // Must agree with what BuildRouteDocument writes. Ten points make 12 elements in path flight
    // and 13 in slide flight, which adds the interval.
    switch (route.mode) {
    case FMD_PathFly:
        return 2 + route.points.size();
    case FMD_PointFly:
        return 3;
    case FMD_SlideFly:
        return 3 + route.points.size();
    default:
        return 2;
    }
}

// The loader's own limits, so that whatever is saved loads again.
bool CheckLoadable(std::string_view text, RouteFileProblem* problem) {
    if (text.size() > kMaxRouteFileBytes)
        return ReportProblem(problem, 0,
                             "the route would take " + MebibytesText(text.size()) +
                                 ", more than the " + MebibytesText(kMaxRouteFileBytes) +
                                 " a route file may hold");
    RouteFileProblem shape;
    if (CheckXmlShape(text, XmlLimits{}, &shape)) return true;
    return ReportProblem(problem, 0, "the route would make a file with " + shape.what);
}

bool ReadRouteBytes(BSTR path, std::string* bytes, RouteFileProblem* problem) {
    if (!CheckedRoutePath(path, problem)) return false;
    if (ReadRegularFileW(path, kMaxRouteFileBytes, bytes)) return true;
    const DWORD error = GetLastError();
    // Thrown rather than reported, so that LoadRouteFile's handler returns E_OUTOFMEMORY instead
    // of S_FALSE.
    if (error == ERROR_NOT_ENOUGH_MEMORY) throw std::bad_alloc();
    if (error == ERROR_FILE_TOO_LARGE)
        return ReportProblem(
            problem, 0,
            "larger than the " + MebibytesText(kMaxRouteFileBytes) + " a route file may hold");
    return ReportSystemError(problem, error);
}

}  // namespace

// The points are moved out, so the content is good for one call. In point flight the route's
// Heading keeps its value, since kFlyPointAttributes does not list it.
void RouteFileContent::MoveInto(RouteData* route) noexcept {
    route->mode = mode;
    route->points = std::move(points);
    if (flyPoint)
        for (const routefile::PointAttribute& attribute : routefile::kFlyPointAttributes)
            route->flyPoint.*attribute.field = (*flyPoint).*attribute.field;
    if (timeInterval) route->timeInterval = *timeInterval;
}

HRESULT SaveRouteFile(const RouteData& route, BSTR path, RouteFileProblem* problem) {
    try {
        const std::optional<std::string> utf8Path = CheckedRoutePath(path, problem);
        if (!utf8Path) return S_FALSE;
        // A route with too many points for the loader is refused before a document of that
        // size is built.
        if (ElementsOf(route) > static_cast<size_t>(XmlLimits{}.elements)) {
            ReportProblem(problem, 0,
                          "the route has " + std::to_string(route.points.size()) +
                              " points, more than a route file may hold");
            return S_FALSE;
        }
        TiXmlDocument document;
        BuildRouteDocument(route, RouteNameOf(*utf8Path), &document);
        const std::string text = PrintRouteDocument(document);
        // Has to come before the replacement: a refused text then leaves the file at path
        // untouched.
        if (!CheckLoadable(text, problem)) return S_FALSE;
        if (ReplaceFileContentsW(path, text.data(), text.size())) return S_OK;
        // Fetched before anything else runs, since a later system call could overwrite the
        // thread's error code.
        const DWORD error = GetLastError();
        if (error == ERROR_NOT_ENOUGH_MEMORY) return E_OUTOFMEMORY;
        ReportSystemError(problem, error);
        return S_FALSE;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT LoadRouteFile(BSTR path, RouteFileContent* content, RouteFileProblem* problem) {
    if (content == nullptr) return E_POINTER;
    try {
        std::string bytes;
        if (!ReadRouteBytes(path, &bytes, problem)) return S_FALSE;
        TiXmlDocument document;
        if (!ParseXmlSafely(std::move(bytes), &document, problem)) return S_FALSE;
        // Filled apart from *content, so a document refused halfway through leaves the caller's
        // content unchanged.
        RouteFileContent loaded;
        if (!ReadRouteDocument(document, &loaded, problem)) return S_FALSE;
        *content = std::move(loaded);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
