// A host that never linked the component: it creates the route and the motion by ProgID
// through the registry, as hosts on Windows do, and flies a route file on the simulated
// viewer.
//
//     progid_host ROUTE.xml
//
// Prints, for each ProgID, "PROGID lookup=STATUS create=STATUS" (a ProgID that is not
// registered is created by its class identifier instead); then, when both objects exist,
// "flight ended=N messages=N frames=N camera=LONGITUDE LATITUDE ALTITUDE". Exits with 0
// when it flew the route to its end, 1 otherwise.
#include "DADuvovo.h"
#include "platform/ComBstr.h"
#include "platform/ComPtr.h"
#include "viewer/SimViewer.h"

#include <cstdio>

namespace {

template <class I>
ComPtr<I> Create(const char16_t* progId, const char* name, REFCLSID knownClsid) {
    CLSID clsid{};
    const HRESULT lookup = CLSIDFromProgID(progId, &clsid);
    ComPtr<I> object;
    const HRESULT created =
        CoCreateInstance(SUCCEEDED(lookup) ? clsid : knownClsid, nullptr, CLSCTX_INPROC_SERVER,
                         IidOf<I>(), object.ReleaseAndGetVoidAddress());
    std::printf("%s lookup=0x%08X create=0x%08X\n", name, static_cast<unsigned>(lookup),
                static_cast<unsigned>(created));
    return object;
}

bool Fly(IFlyRoute* route, IFlyMotion* motion, const char* routeFile) {
    const CComBSTR path = CComBSTR::FromUtf8(routeFile);
    if (route->LoadFromFile(path) != S_OK) {
        std::printf("cannot load %s\n", routeFile);
        return false;
    }
    CSimViewer viewer;
    motion->put_Route(route);
    motion->put_Camera(viewer.Camera());
    motion->Start();
    const bool ended = viewer.RunUntil([&] { return viewer.FlightsEnded() > 0; }, 1'000'000);
    const CameraView view = viewer.View();
    std::printf("flight ended=%u messages=%zu frames=%llu camera=%.6f %.6f %.3f\n",
                static_cast<unsigned>(viewer.FlightsEnded()), viewer.TakeMessages().size(),
                static_cast<unsigned long long>(viewer.FrameCount()), view.longitude, view.latitude,
                view.altitude);
    return ended;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: progid_host ROUTE.xml\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool flown = false;
    {
        ComPtr<IFlyRoute> route =
            Create<IFlyRoute>(u"DADuvovo.FlyRoute.1", "DADuvovo.FlyRoute.1", CLSID_FlyRoute);
        ComPtr<IFlyMotion> motion =
            Create<IFlyMotion>(u"DADuvovo.FlyMotion", "DADuvovo.FlyMotion", CLSID_FlyMotion);
        if (route && motion) flown = Fly(route.Get(), motion.Get(), argv[1]);
    }
    CoFreeUnusedLibraries();
    CoUninitialize();
    return flown ? 0 : 1;
}
