// A Windows host of the registered module: it knows the component only by its header and
// reaches it through the system's COM (CLSIDFromProgID, CoCreateInstance, connection points,
// CoFreeUnusedLibraries). With --unregistered it checks that every creation is refused.
#include "EventSink.h"
#include "HostChecks.h"
#include "ScriptedCamera.h"

#include <DADuvovo.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Pairs the names looked up in the registry with the identifiers the header declares, so that the
// two can be compared.
struct ClassEntry {
    const wchar_t* progId;
    const wchar_t* versionedProgId;
    const CLSID* clsid;
    const IID* iid;
};

// Both modes of the program walk this table, so a class added here is checked registered and
// unregistered. The names do not all share one prefix.
const ClassEntry kClasses[] = {
    {L"DADuvovo.FlyRoute", L"DADuvovo.FlyRoute.1", &CLSID_FlyRoute, &IID_IFlyRoute},
    {L"DADuvovo.FlyMotion", L"DADuvovo.FlyMotion.1", &CLSID_FlyMotion, &IID_IFlyMotion},
    {L"DADuvovo.LineFlySegment", L"DADuvovo.LineFlySegment.1", &CLSID_LineFlySegment,
     &IID_ILineFlySegment},
    {L"DADuvovo.CircleFlySegment", L"DADuvovo.CircleFlySegment.1", &CLSID_CircleFlySegment,
     &IID_ICircleFlySegment},
    {L"Tamrik3D.FreeFlySegment", L"Tamrik3D.FreeFlySegment.1", &CLSID_FreeFlySegment,
     &IID_IFreeFlySegment},
    {L"DADuvovo.FlyControl", L"DADuvovo.FlyControl.1", &CLSID_FlyControl, &IID_IFlyControl},
};

// The route file's name needs more than one code page: Latin and CJK letters.
constexpr wchar_t kRouteFileName[] = L"route-\u00D8rsted-\u6771\u4EAC.xml";
// Ends the step loop if the motion never reports Stopped; the check after the loop then fails
// instead of the program hanging.
constexpr int kMaxFlightSteps = 10000;
// Bounds two waits: for the controller to reach a state and for the module to become free to
// unload.
constexpr DWORD kPlayTimeoutMs = 60000;
constexpr DWORD kPollMs = 10;

// Makes labels for the check output only. A UTF-16 unit outside ASCII becomes a question mark, so
// the result must not be used as a path or ProgID.
std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; *text != L'\0'; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

std::string Named(const char* what, const wchar_t* progId) {
    return std::string(what) + " " + Narrow(progId);
}

// Looks the ProgID up anew instead of taking the CLSID from the table, so the registered mapping
// is tested as well. If the lookup fails, object is left untouched.
template <class I>
HRESULT CreateByProgId(const wchar_t* progId, REFIID iid, CRef<I>& object) {
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(progId, &clsid);
    if (FAILED(hr)) return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object.Out());
}

// Records the result as a check and returns it, so that callers can leave before they use an empty
// reference.
template <class I>
bool Create(CHostChecks& checks, const ClassEntry& entry, CRef<I>& object) {
    return checks.CheckHr(S_OK, CreateByProgId(entry.progId, *entry.iid, object),
                          Named("CoCreateInstance by ProgID", entry.progId).c_str());
}

// A CLSID that is not in the table yields the first row, so pass only those listed in kClasses.
const ClassEntry& EntryOf(const CLSID& clsid) {
    for (const ClassEntry& entry : kClasses)
        if (*entry.clsid == clsid) return entry;
    return kClasses[0];
}

void CheckCreations(CHostChecks& checks) {
    for (const ClassEntry& entry : kClasses) {
        for (const wchar_t* progId : {entry.progId, entry.versionedProgId}) {
            // Zeroed so that after a failed lookup the comparison below works on a defined value
            // that matches no class.
            CLSID clsid{};
            checks.CheckHr(S_OK, CLSIDFromProgID(progId, &clsid),
                           Named("CLSIDFromProgID", progId).c_str());
            checks.Check(clsid == *entry.clsid,
                         Named("the ProgID names the header's CLSID:", progId).c_str());
        }
        CRef<IUnknown> object;
        // One class that cannot be created does not keep the rest from being checked.
        if (!Create(checks, entry, object)) continue;
        CRef<IDispatch> dispatch;
        checks.CheckHr(S_OK, object->QueryInterface(IID_IDispatch, dispatch.Out()),
                       Named("the object is an IDispatch:", entry.progId).c_str());
    }
}

FlyPoint3D PathPoint(double longitude, double latitude) {
    // Five makes one step 100 m, some ten steps a leg of 0.01 degrees.
    return {longitude, latitude, 1000.0, 60.0, 0.0, 0.0, 5.0};
}

std::wstring RouteFilePath() {
    wchar_t folder[MAX_PATH];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
    // When the buffer is too small the call returns the size it needs, not a length, and the
    // buffer holds no usable path. The bare file name then still refers to the current directory.
    if (length == 0 || length >= MAX_PATH) return kRouteFileName;
    return std::wstring(folder) + L"\\" + kRouteFileName;
}

// Compares bytes, without tolerance: a coordinate that changed in its last bit on the way through
// the file counts as different.
bool SamePoint(const FlyPoint3D& a, const FlyPoint3D& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Saves a three-point path route under a non-ASCII name and loads it into a new route.
bool CheckRouteFile(CHostChecks& checks, CRef<IFlyRoute>& loaded) {
    CRef<IFlyRoute> route;
    if (!Create(checks, EntryOf(CLSID_FlyRoute), route)) return false;
    const FlyPoint3D points[] = {PathPoint(10.0, 20.0), PathPoint(10.01, 20.0),
                                 PathPoint(10.01, 20.01)};
    route->put_Mode(FMD_PathFly);
    for (const FlyPoint3D& point : points) route->AddPoint(point);
    const std::wstring path = RouteFilePath();
    BSTR name = SysAllocString(path.c_str());
    checks.CheckHr(S_OK, route->SaveToFile(name), "SaveToFile under a non-ASCII name");
    // Asking for the wide path shows that the file got exactly this name, not one with letters
    // replaced through a code page.
    checks.Check(GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES,
                 "the file is there under its wide name");
    if (!Create(checks, EntryOf(CLSID_FlyRoute), loaded)) {
        SysFreeString(name);
        return false;
    }
    // The result is kept so that the string can be freed before the check below may return.
    const HRESULT hr = loaded->LoadFromFile(name);
    SysFreeString(name);
    if (!checks.CheckHr(S_OK, hr, "LoadFromFile of that file")) return false;
    LONG count = 0, mode = -1;
    loaded->get_PointCount(&count);
    loaded->get_Mode(&mode);
    checks.Check(count == 3 && mode == FMD_PathFly,
                 "the loaded route has the three points, path mode");
    // Starting from the count keeps i inside points, which has three elements, should the loaded
    // route be longer.
    bool same = count == 3;
    for (LONG i = 0; same && i < count; ++i) {
        FlyPoint3D point{};
        same = loaded->GetPoint(i, &point) == S_OK && SamePoint(point, points[i]);
    }
    return checks.Check(same, "every point comes back as it was saved");
}

// Path flight over the loaded route, one Step per frame as a host's frame loop calls it.
void CheckMotionFlight(CHostChecks& checks, IFlyRoute* route, CScriptedCamera& camera) {
    CRef<IFlyMotion> motion;
    if (!Create(checks, EntryOf(CLSID_FlyMotion), motion)) return;
    checks.CheckHr(S_OK, motion->put_Route(route), "put_Route");
    checks.CheckHr(S_OK, motion->put_Camera(&camera), "put_Camera");
    CRef<IFlyMotion> stepped;
    // GetFlyMotion adds a reference for stepped, which is given back at the end of the function.
    camera.GetFlyMotion(stepped.Slot());
    checks.Check(stepped.Get() == motion.Get(), "the motion handed itself to the camera");
    checks.CheckHr(S_OK, motion->Start(), "Start");
    // Starts as Flying so that the loop runs at least once. The state is read after each Step, so
    // steps includes the one that ended the flight.
    LONG state = Flying;
    int steps = 0;
    while (state != Stopped && steps < kMaxFlightSteps) {
        motion->Step();
        motion->get_State(&state);
        ++steps;
    }
    std::printf("     flown in %d steps, %d placements\n", steps, camera.Placements());
    checks.Check(state == Stopped, "the path flight ends by itself");
    checks.Check(camera.FlightsEnded() == 1, "the camera was told once that the flight ended");
    const CameraView end = camera.View();
    // The tolerance is a tenth of a leg: the middle point at latitude 20.0 is off by 0.01 and
    // fails, while 20.0095 passes.
    checks.Check(std::fabs(end.longitude - 10.01) < 1e-3 && std::fabs(end.latitude - 20.01) < 1e-3,
                 "the camera ends at the route's last point");
    // Two legs of some ten steps make about twenty, so a motion that jumped from point to point
    // would fail here.
    checks.Check(steps > 15, "the flight took steps along the legs");
    // Takes the motion out of the camera and drops it at the end of this function. Left in place
    // it would live until flightCamera is destroyed, which is after CheckUnload has asked for a
    // module without objects.
    CRef<IFlyMotion> held;
    *held.Slot() = camera.TakeMotion();
}

// Gives two references to one object: the class's own interface to set its shape, and IFlySegment
// for the controller's list.
template <class I>
bool CreateSegment(CHostChecks& checks, const CLSID& clsid, CRef<I>& segment,
                   CRef<IFlySegment>& asSegment) {
    if (!Create(checks, EntryOf(clsid), segment)) return false;
    return SUCCEEDED(segment->QueryInterface(IID_IFlySegment, asSegment.Out()));
}

bool WaitForState(IFlyControl* control, LONG wanted) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    const DWORD start = GetTickCount();
    LONG state = -1;
    // A failing get_State ends the wait as well, and the comparison after the loop decides the
    // result.
    while (control->get_State(&state) == S_OK && state != wanted) {
        if (GetTickCount() - start > kPlayTimeoutMs) return false;
        Sleep(kPollMs);
    }
    return state == wanted;
}

// A line, half a circle and a free flight, played on the controller's own thread while a
// sink counts what the controller reports.
void CheckControllerPlay(CHostChecks& checks, CScriptedCamera& camera) {
    CRef<IFlyControl> control;
    if (!Create(checks, EntryOf(CLSID_FlyControl), control)) return;
    CRef<ILineFlySegment> line;
    CRef<ICircleFlySegment> circle;
    CRef<IFreeFlySegment> free;
    CRef<IFlySegment> lineSegment, circleSegment, freeSegment;
    if (!CreateSegment(checks, CLSID_LineFlySegment, line, lineSegment) ||
        !CreateSegment(checks, CLSID_CircleFlySegment, circle, circleSegment) ||
        !CreateSegment(checks, CLSID_FreeFlySegment, free, freeSegment))
        return;
    line->SetStartPoint(10.0, 20.0, 1000.0);
    line->SetEndPoint(10.02, 20.0, 1000.0);
    circle->SetCenter(10.03, 20.0, 1000.0);
    circle->put_Angle(180.0);
    for (IFlySegment* segment : {lineSegment.Get(), circleSegment.Get(), freeSegment.Get()})
        control->AddSegment(segment);
    LONG count = 0;
    control->get_SegmentCount(&count);
    checks.Check(count == 3, "three segments in the list");

    // Lives on the stack and is declared before container and point, so it is destroyed after
    // both. The early returns below come before Advise; past that, Unadvise ends the connection.
    CEventSink sink;
    CRef<IConnectionPointContainer> container;
    CRef<IConnectionPoint> point;
    DWORD cookie = 0;
    checks.CheckHr(S_OK, control->QueryInterface(IID_IConnectionPointContainer, container.Out()),
                   "the controller is a connection point container");
    if (!container) return;
    checks.CheckHr(S_OK, container->FindConnectionPoint(DIID__IFlyControlEvents, point.Slot()),
                   "FindConnectionPoint(_IFlyControlEvents)");
    if (!point) return;
    checks.CheckHr(S_OK, point->Advise(&sink, &cookie), "Advise");

    // Three settings changes: 20 km/s in ticks of 10 ms, some 180 ticks for the list.
    control->put_Speed(72000.0);
    // 72000 km/h is 20 km/s, so a tick of 10 ms moves the camera 200 m.
    control->put_TimeInterval(10);
    control->SetAttitudeTarget(0, 0.0);
    // S_FALSE is a success code, so only an exact comparison tells a refused start from a real
    // one; SUCCEEDED would accept both.
    checks.CheckHr(S_FALSE, control->Start(0.0), "Start without a camera is refused");
    checks.CheckHr(S_OK, control->put_Camera(&camera), "put_Camera");
    checks.CheckHr(S_OK, control->Start(0.0), "Start");
    double position = 0.0;
    checks.CheckHr(S_OK, control->Pause(&position), "Pause");
    Sleep(100);  // the tick under way when Pause came has ended
    // The two start values differ, so two reads that both failed cannot pass as a camera standing
    // still.
    double paused = -1.0, later = -2.0;
    control->get_Position(&paused);
    Sleep(100);
    control->get_Position(&later);
    checks.Check(paused == later && paused < 3.0, "a paused controller stays where it is");
    checks.CheckHr(S_OK, control->Resume(), "Resume");
    checks.Check(WaitForState(control.Get(), FST_Stopped), "the list plays to its end");
    control->get_Position(&position);
    // Positions count segments from zero: the three cover 0 to 3, and 3.0 is the end of the last.
    checks.Check(position == 3.0, "the position is past the last segment");
    std::printf("     %d placements\n", camera.Placements());

    // Stop on a stopped controller is refused; then a second run is stopped while it plays.
    checks.CheckHr(S_FALSE, control->Stop(&position), "Stop of a stopped controller is refused");
    // 36 km/h is 10 m/s; some 180 ticks of 200 m make 36 km, which takes 3600 s. The list
    // therefore cannot end by itself before Stop is called. This is also the fourth settings
    // change.
    checks.CheckHr(S_OK, control->put_Speed(36.0), "put_Speed");  // the list now takes an hour
    checks.CheckHr(S_OK, control->Start(0.0), "Start again");
    checks.CheckHr(S_OK, control->Stop(&position), "Stop while playing");
    LONG state = -1;
    // Read straight after Stop with no wait, so a Stop that returned before the controller had
    // stopped would be caught here.
    control->get_State(&state);
    checks.Check(state == FST_Stopped, "Stop returns once the controller is stopped");

    // The end of the list is not announced: clients see it in get_State.
    const std::vector<LONG> expected = {FST_Playing, FST_Paused, FST_Playing, FST_Playing,
                                        FST_Stopped};
    // The five entries stand for Start, Pause, Resume, the second Start and Stop. The refused
    // Start and the refused Stop must add none.
    const std::vector<LONG> states = sink.States();
    std::printf("     OnStateChanged:");
    for (LONG s : states) std::printf(" %ld", static_cast<long>(s));
    std::printf("; OnSettingsChanged: %d\n", sink.SettingsChanges());
    checks.Check(states == expected, "OnStateChanged: playing, paused, playing, playing, stopped");
    checks.Check(sink.SettingsChanges() == 4, "OnSettingsChanged once for each of four settings");
    checks.Check(sink.BadCalls() == 0, "every event had its own arguments");
    checks.CheckHr(S_OK, point->Unadvise(cookie), "Unadvise");
    // Takes the camera off the controller; RunRegistered later expects playCamera to have no
    // references left.
    control->put_Camera(nullptr);
}

using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();

// The module's own DllCanUnloadNow, found as the system finds it: by name in the loaded DLL.
CanUnloadNow ModuleCanUnloadNow(CHostChecks& checks) {
    // GetModuleHandleW adds no reference to the module, so this lookup does not itself keep the
    // DLL loaded.
    HMODULE module = GetModuleHandleW(L"DADuvovo.dll");
    if (!checks.Check(module != nullptr, "DADuvovo.dll is loaded")) return nullptr;
    auto canUnload = reinterpret_cast<CanUnloadNow>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
    checks.Check(canUnload != nullptr, "DllCanUnloadNow is exported by that name");
    return canUnload;
}

// Once every object is gone the module may unload, and the system unloads it.
void CheckUnload(CHostChecks& checks) {
    const CanUnloadNow canUnload = ModuleCanUnloadNow(checks);
    if (canUnload == nullptr) return;
    // A playback thread may still be on its way out.
    const DWORD start = GetTickCount();
    HRESULT hr = canUnload();
    while (hr != S_OK && GetTickCount() - start < kPlayTimeoutMs) {
        Sleep(kPollMs);
        hr = canUnload();
    }
    checks.CheckHr(S_OK, hr, "DllCanUnloadNow with every object released");
    // The system keeps a module of free-threaded classes for ten minutes after the first
    // call finds it unused; a delay of zero asks for the unload now.
    CoFreeUnusedLibraries();
    CoFreeUnusedLibrariesEx(0, 0);
    // From here on canUnload may point into memory that is no longer mapped, so it must not be
    // called again.
    checks.Check(GetModuleHandleW(L"DADuvovo.dll") == nullptr,
                 "CoFreeUnusedLibraries unloads the module");
}

int RunRegistered() {
    CHostChecks checks;
    CheckCreations(checks);
    // Both cameras stand outside the block below, so they outlive the objects that use them and
    // their counts can still be read afterwards.
    CScriptedCamera flightCamera;
    CScriptedCamera playCamera;
    {
        CRef<IFlyRoute> route;
        const bool loaded = CheckRouteFile(checks, route);
        // The route is still held here, so the module must say no; this shows that the later S_OK
        // comes from releasing the objects.
        if (const CanUnloadNow canUnload = ModuleCanUnloadNow(checks))
            checks.CheckHr(S_FALSE, canUnload(), "DllCanUnloadNow while a route is held");
        if (loaded) CheckMotionFlight(checks, route.Get(), flightCamera);
        CheckControllerPlay(checks, playCamera);
    }
    checks.Check(flightCamera.References() == 0 && playCamera.References() == 0,
                 "every reference to the cameras was given back");
    CheckUnload(checks);
    return checks.Finish();
}

// Tries each class both ways: the ProgID must not resolve, and the header's CLSID, which needs no
// lookup, must find no registered server.
int RunUnregistered() {
    CHostChecks checks;
    for (const ClassEntry& entry : kClasses) {
        CLSID clsid{};
        checks.CheckHr(CO_E_CLASSSTRING, CLSIDFromProgID(entry.progId, &clsid),
                       Named("CLSIDFromProgID refused:", entry.progId).c_str());
        CRef<IUnknown> object;
        checks.CheckHr(REGDB_E_CLASSNOTREG,
                       CoCreateInstance(*entry.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                        object.Out()),
                       Named("CoCreateInstance refused:", entry.progId).c_str());
    }
    return checks.Finish();
}

}  // namespace

int main(int argc, char** argv) {
    // Only the first argument is looked at; anything else there runs the registered checks.
    const bool unregistered = argc > 1 && std::strcmp(argv[1], "--unregistered") == 0;
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        std::printf("CoInitializeEx failed\n");
        return 1;
    }
    // Both functions release their references before they return, so no COM object is held when
    // CoUninitialize runs.
    const int status = unregistered ? RunUnregistered() : RunRegistered();
    CoUninitialize();
    return status;
}
