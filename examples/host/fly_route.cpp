// A complete host: it creates a route and a motion through the component's class
// factories, hands the motion the simulated viewer's camera, and runs the viewer's frames
// until the flight is over. Run it with a route file to fly that instead.
//
// A path flight ends by itself and tells the host (FlightEnded and a window message); a
// slide flight stops by itself at its last point and tells nothing; a point flight turns
// the view until the host stops it, here after one full turn. The frames are paced on the
// simulated clock, 60 to a second, so that a slide flight's dwells pass in simulated time.
#include <DADuvovo.h>
#include <host/HostContract.h>
#include <platform/ComBstr.h>
#include <platform/ComPtr.h>
#include <platform/ManualClock.h>
#include <viewer/SimViewer.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

constexpr uint64_t kMaxFrames = 1'000'000;

// Creates an object of one of the component's classes and asks it for interface I.
template <class I>
HRESULT Create(REFCLSID clsid, ComPtr<I>* object) {
    ComPtr<IClassFactory> factory;
    const HRESULT hr =
        DllGetClassObject(clsid, IID_IClassFactory, factory.ReleaseAndGetVoidAddress());
    if (FAILED(hr)) return hr;
    return factory->CreateInstance(nullptr, IidOf<I>(), object->ReleaseAndGetVoidAddress());
}

bool IsStopped(IFlyMotion* motion) {
    LONG state = Flying;
    motion->get_State(&state);
    return state == Stopped;
}

// A point flight turns the view by the fly point's Speed (degrees) a frame and never ends by
// itself: the host stops it once the view has turned once round (or after ten seconds when
// it does not turn).
bool TurnOnceRound(CSimViewer& viewer, IFlyMotion* motion, IFlyRoute* route) {
    FlyPoint3D point{};
    route->get_FlyPoint(&point);
    const double perFrame = std::fabs(point.Speed);
    const double frames = perFrame > 0.0 ? std::ceil(360.0 / perFrame) : 600.0;
    viewer.RunFrames(frames < static_cast<double>(kMaxFrames) ? static_cast<uint64_t>(frames)
                                                              : kMaxFrames);
    motion->Stop();
    return IsStopped(motion);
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
    SimViewerOptions options;
    options.advanceManualClock = true;  // each frame is a 60th of a second of the clock
    CSimViewer viewer(options);  // its camera, the host's point class, the "Orvelle Voyager" window
    motion->put_Route(route.Get());
    motion->put_Camera(viewer.Camera());  // the motion hands itself to the camera
    if (motion->Start() != S_OK) return 1;

    // The viewer calls the motion's Step once per frame.
    LONG mode = FMD_PathFly;
    route->get_Mode(&mode);
    bool ended = false;
    if (mode == FMD_PointFly)
        ended = TurnOnceRound(viewer, motion.Get(), route.Get());
    else
        ended = viewer.RunUntil([&] { return IsStopped(motion.Get()); }, kMaxFrames);
    viewer.RunFrame();  // the camera reaches the last view it was sent
    int notices = 0;
    for (const MSG& message : viewer.TakeMessages())
        if (message.message == kFlightEndedMessage) ++notices;  // the end of a path flight, posted

    double longitude = 0, latitude = 0, altitude = 0;
    viewer.Camera()->GetPosition(&longitude, &latitude, &altitude);
    const char* end = "the flight ended by itself";
    if (!ended)
        end = "the flight did not end";
    else if (mode == FMD_PointFly)
        end = "the host stopped the flight";
    std::printf("flew %llu frames (%.1f s) to %.6f, %.6f at %.0f m; %s, %d window notice(s)\n",
                static_cast<unsigned long long>(viewer.FrameCount()), viewer.SimulatedSeconds(),
                longitude, latitude, altitude, end, notices);
    const int expectedNotices = mode == FMD_PathFly ? 1 : 0;
    return ended && notices == expectedNotices ? 0 : 2;
}

int main(int argc, char** argv) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ManualClockInstall(0);  // the viewer's frames move it on
    const int status = Fly(argc > 1 ? argv[1] : nullptr);
    ManualClockUninstall();
    CoUninitialize();
    return status;
}
