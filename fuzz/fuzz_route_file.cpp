// Loads arbitrary bytes as a route file.
//
// Beyond not crashing, hanging or leaking: a route that loads must save (unless it would
// print beyond the loader's limits), load again and save to the same bytes; and for every
// text that the shape scan accepts, the parser must build exactly the shape the scan
// measured (never more where it fails part way), since that is what keeps the parser
// within the scan's limits.

#include "FuzzSupport.h"
#include "platform/ClassicThreadLocale.h"
#include "platform/ComBstr.h"
#include "route/RouteFile.h"
#include "route/SafeXmlParse.h"
#include "route/XmlShapeScan.h"
#include "support/XmlTreeShape.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void CheckScanAgainstParser(std::string_view bytes) {
    std::optional<std::string> text = XmlTextOf(bytes);
    if (!text) return;
    const XmlShape shape = ScanXmlShape(*text, XmlLimits{});
    if (shape.verdict != XmlVerdict::Accepted) return;
    text->append(8, '\0');
    TiXmlDocument document;
    {
        const CClassicThreadLocale classic;
        document.Parse(text->c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    }
    const CXmlTreeShape tree = MeasureXmlTree(document);
    Require(tree.elements <= shape.elements && tree.maxDepth <= shape.maxDepth &&
                tree.maxAttributes <= shape.maxAttributes,
            "the parser built more than the scan measured");
    if (document.Error()) return;
    Require(tree.elements == shape.elements && tree.maxDepth == shape.maxDepth &&
                tree.maxAttributes == shape.maxAttributes,
            "the parser read the text otherwise than the scan");
}

// The route a file makes when it is loaded into a new route object.
bool LoadIntoNewRoute(BSTR path, RouteData* route) {
    RouteFileContent content;
    if (LoadRouteFile(path, &content) != S_OK) return false;
    content.MoveInto(route);
    return true;
}

void CheckRoundTrip(const CFuzzFolder& folder) {
    RouteData route;
    if (!LoadIntoNewRoute(CComBSTR::FromUtf8(folder / "input.xml"), &route)) return;
    const CComBSTR saved = CComBSTR::FromUtf8(folder / "saved.xml");
    RouteFileProblem problem;
    const HRESULT hr = SaveRouteFile(route, saved, &problem);
    // A file of short numbers can load and yet print beyond the loader's limits: such a
    // route must be refused, not written.
    if (hr == S_FALSE && !problem.unreadable && problem.what.starts_with("the route would")) return;
    Require(hr == S_OK, "a loaded route does not save");
    const std::string first = ReadBytes(folder / "saved.xml");
    RouteData again;
    Require(LoadIntoNewRoute(saved, &again), "a saved route does not load");
    Require(again.mode == route.mode && again.points.size() == route.points.size(),
            "a saved route loads as another");
    Require(SaveRouteFile(again, saved) == S_OK, "a reloaded route does not save");
    Require(ReadBytes(folder / "saved.xml") == first, "a reloaded route saves other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CFuzzFolder folder;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckScanAgainstParser(bytes);
    {
        std::ofstream input(folder / "input.xml", std::ios::binary | std::ios::trunc);
        input.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        Require(input.good(), "cannot write the input");
    }
    CheckRoundTrip(folder);
    return 0;
}
