#include "route/RouteFile.h"

#include "route/AtomicFileWriter.h"
#include "route/RegularFileReader.h"
#include "route/RouteDocumentReader.h"
#include "route/RouteDocumentWriter.h"
#include "route/RoutePath.h"
#include "route/SafeXmlParse.h"

#include <new>

namespace {

// Room for some 29,000 path points; larger files are refused unread. A hostile file of
// this size makes the parser build at most about 100 MB of document.
constexpr size_t kMaxRouteFileBytes = 4u << 20;

}  // namespace

HRESULT SaveRouteFile(const CRouteData& route, BSTR path) {
    try {
        const std::optional<std::string> fileSystemPath = FileSystemPath(path);
        if (!fileSystemPath) return S_FALSE;
        TiXmlDocument document;
        BuildRouteDocument(route, RouteNameOf(*fileSystemPath), &document);
        return ReplaceFileAtomically(*fileSystemPath, PrintRouteDocument(document)) ? S_OK
                                                                                    : S_FALSE;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT LoadRouteFile(BSTR path, CRouteData* route) {
    if (route == nullptr) return E_POINTER;
    try {
        const std::optional<std::string> fileSystemPath = FileSystemPath(path);
        if (!fileSystemPath) return S_FALSE;
        const std::optional<std::string> bytes = ReadRegularFile(*fileSystemPath, kMaxRouteFileBytes);
        TiXmlDocument document;
        if (!bytes || !ParseXmlSafely(*bytes, &document)) return S_FALSE;
        CRouteData loaded = *route;
        if (!ReadRouteDocument(document, &loaded)) return S_FALSE;
        *route = std::move(loaded);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
