// A complete host: it creates a route and a motion through the component's class
// factories, hands the motion the simulated viewer's camera, and runs the viewer's frames
// until the flight is over. Run it with a route file to fly that instead.
#include <DADuvovo.h>
#include <host/HostContract.h>
#include <platform/ComBstr.h>
#include <platform/ComPtr.h>
#include <viewer/SimViewer.h>

#include <cstdio>

// Creates an object of one of the component's classes and asks it for interface I.
template <class I>
HRESULT Create(REFCLSID clsid, ComPtr<I>* object) {
    ComPtr<IClassFactory> factory;
    const HRESULT hr = DllGetClassObject(clsid, IID_IClassFactory, factory.ReleaseAndGetVoidAddress());
    if (FAILED(hr)) return hr;
    return factory->CreateInstance(nullptr, IidOf<I>(), object->ReleaseAndGetVoidAddress());
}

int Fly(const char* routeFile) {
    ComPtr<IFlyRoute> route;
    if (FAILED(Create(CLSID_FlyRoute, &route))) return 1;
    if (routeFile != nullptr) {
        const CComBSTR path = CComBSTR::FromUtf8(routeFile);
        if (route->LoadFromFile(path.Get()) != S_OK) {
            std::fprintf(stderr, "cannot load %s\n", routeFile);
            return 1;
        }
    } else {
        // Longitude, latitude (degrees), altitude (metres), tilt, heading (degrees), reserved,
        // speed (each frame flies speed x 20 metres).
        route->AddPoint(FlyPoint3D{114.300, 30.550, 1200.0, 60.0, 0.0, 0.0, 0.5});
        route->AddPoint(FlyPoint3D{114.320, 30.560, 1500.0, 55.0, 0.0, 0.0, 0.5});
        route->AddPoint(FlyPoint3D{114.330, 30.580, 1300.0, 60.0, 0.0, 0.0, 0.5});
    }

    ComPtr<IFlyMotion> motion;
    if (FAILED(Create(CLSID_FlyMotion, &motion))) return 1;
    // The motion holds a reference on its route but not on the camera: the host keeps the
    // camera alive while the motion is attached, so the viewer is declared after the motion
    // and goes first.
    CSimViewer viewer;  // its camera, the host's point class, the "Orvelle Voyager" window
    motion->put_Route(route.Get());
    motion->put_Camera(viewer.Camera());  // the motion hands itself to the camera
    if (motion->Start() != S_OK) return 1;

    // The viewer calls the motion's Step once per frame; a path flight stops by itself.
    const bool ended = viewer.RunUntil([&] { return viewer.FlightsEnded() > 0; }, 1'000'000);
    viewer.RunFrame();  // the camera reaches the last view it was sent
    int notices = 0;
    for (const MSG& message : viewer.TakeMessages())
        if (message.message == kFlightEndedMessage) ++notices;  // the end of the flight, posted

    double longitude = 0, latitude = 0, altitude = 0;
    viewer.Camera()->GetPosition(&longitude, &latitude, &altitude);
    std::printf("flew %llu frames to %.6f, %.6f at %.0f m; %s, %d window notice(s)\n",
                static_cast<unsigned long long>(viewer.FrameCount()), longitude, latitude, altitude,
                ended ? "the flight ended" : "the flight did not end", notices);
    return ended && notices == 1 ? 0 : 2;
}

int main(int argc, char** argv) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int status = Fly(argc > 1 ? argv[1] : nullptr);
    CoUninitialize();
    return status;
}
