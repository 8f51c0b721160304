// The simulated globe viewer: the host that tests and the flight tool fly with.
//
// It owns a host camera (IHostCamera), the host's point class registered under
// CLSID_HostPoint, an optional main window, and a frame loop that the host drives.
//
//     CSimViewer viewer;                       // window "Orvelle Voyager", FlyTo in 1 frame
//     motion->put_Camera(viewer.Camera());     // the motion hands itself to SetFlyMotion
//     motion->Start();
//     viewer.RunUntil([&] { return viewer.FlightsEnded() > 0; }, 100000);
//     std::vector<MSG> notices = viewer.TakeMessages();
//
// The camera. FlyTo starts a flight from the current view to the requested one that takes
// flyFrames frames: each frame moves it on by linear interpolation of longitude (the short
// way, across the antimeridian when that is shorter), latitude, altitude, tilt and heading
// (the short way round); after the last frame the camera reports the requested values
// exactly. Mid-flight longitudes lie in [-180, 180), headings in [0, 360). A new FlyTo or
// FlyToPosition starts again from wherever the camera is. FlyToPosition flies like FlyTo to
// the requested longitude, latitude and altitude, keeping tilt and heading. SetPosition
// places the camera at once and ends a flight under way. put_Tilt, put_Heading and
// put_Altitude set that value at once, also for the rest of a flight under way. Turn adds
// its first value to the tilt and its third to the heading (folded into [0, 360)), and
// turns a flight's remaining headings with it; the camera has no roll. StopMoving ends a
// flight where it is. SetFlyMotion keeps a counted reference on the motion (null lets it
// go); GetFlyMotion hands it out. FlightEnded is counted. Non-finite coordinates or angles
// are refused with E_INVALIDARG and change nothing. Null out-pointers give E_POINTER
// (GetPosition's altitude output may be null). IDispatch answers no type information;
// ReservedNN slots answer E_NOTIMPL. Every call but AddRef, Release and QueryInterface is
// recorded. The camera is safe on any thread and may outlive the viewer while referenced.
//
// A frame (RunFrame), in this order: the frame counter advances; a flight under way moves
// one frame on; the manual clock advances by the frame's duration when asked to; then the
// motion kept at that moment gets one Step. Step runs under the frame lock alone, which keeps
// frames from overlapping, and outside the camera's and the window's locks, so the motion may
// call the camera from within (but not run a frame). A FlyTo sent during frame k's Step is
// thus reported reached to the Step of frame k + flyFrames. Calls are stamped with the frame
// they arrive in.
#pragma once

#include "DADuvovo.h"
#include "platform/ComPtr.h"
#include "viewer/CallRecord.h"
#include "viewer/CameraView.h"
#include "viewer/HostWindow.h"
#include "viewer/ViewerApi.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SimViewerOptions {
    // Frames a FlyTo or FlyToPosition takes; 0 places the camera at once.
    UINT flyFrames = 1;
    // Frames per simulated second: the simulated time and the manual clock's pace.
    double framesPerSecond = 60.0;
    // How many of the latest camera calls the record keeps; 0 keeps none.
    size_t recordCapacity = 16384;
    // Sees every camera call as it arrives (see CameraCallListener).
    CameraCallListener listener;
    // The main window's title; none creates no window.
    std::optional<std::u16string> windowTitle{kVoyagerWindowTitle};
    // Where the camera starts: above longitude 0, latitude 0, the whole globe in view.
    CameraView initialView{0.0, 0.0, 10'000'000.0, 0.0, 0.0};
    // Each frame advances the process's manual clock (platform/ManualClock.h) by the frame's
    // duration in whole milliseconds, without drift; installing the clock is the host's.
    bool advanceManualClock = false;
};

class DAVIEWER_API CSimViewer {
public:
    // Throws std::invalid_argument for a frame rate that is not finite and positive, and
    // std::bad_alloc when the camera, the window or the point class cannot be set up.
    explicit CSimViewer(SimViewerOptions options = {});
    // Lets the motion go, revokes the point class and destroys the window. A camera still
    // referenced elsewhere lives on, no longer stepped.
    ~CSimViewer();
    CSimViewer(const CSimViewer&) = delete;
    CSimViewer& operator=(const CSimViewer&) = delete;

    // The host camera. The viewer holds a reference for its life; AddRef to keep it longer.
    IHostCamera* Camera() const;

    // The camera seen from the host, without recording a call.
    CameraView View() const;
    bool IsMoving() const;
    ComPtr<IFlyMotion> Motion() const;
    uint64_t FlightsEnded() const;
    // Places the camera at once (as SetPosition with tilt and heading), unrecorded.
    void PlaceCamera(const CameraView& view);

    CCallRecord& Calls();
    const CCallRecord& Calls() const;

    // The frame loop. RunFrames runs count frames; RunUntil tests done before every frame
    // and after the last, runs at most maxFrames, and returns whether done held. Frames
    // from several threads run one after another.
    void RunFrame();
    void RunFrames(uint64_t count);
    bool RunUntil(const std::function<bool()>& done, uint64_t maxFrames);
    uint64_t FrameCount() const;
    uint64_t StepCount() const;  // Step calls made on motions
    double FramesPerSecond() const;
    double SimulatedSeconds() const;  // frames run / frames per second

    // The main window (null without one) and the messages posted to it, taken off its queue.
    HWND MainWindow() const;
    std::vector<MSG> TakeMessages();

private:
    struct State;
    std::unique_ptr<State> state_;
};
