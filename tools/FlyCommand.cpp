/*
 * Runs one flight from the route file to the written tracks and the summary. RunFly holds COM open
 * around a CFlight, whose Run prepares the outputs, loads the route, configures the motion, checks
 * that it can be flown and sets up the viewer; Fly then steps the frames and records the camera
 * after each one. Failures travel back as a FlightError, which RunFly prints and turns into the
 * exit status. CFlight keeps the options and the error stream by reference, so both must outlive
 * it.
 */
#include "tools/FlyCommand.h"

#include "tools/ComponentHost.h"
#include "tools/ExitStatus.h"
#include "tools/FlightRecorder.h"
#include "tools/FlightSetup.h"
#include "tools/FlightSummary.h"
#include "tools/OutputFiles.h"
#include "tools/ProgressLine.h"
#include "tools/RouteLoader.h"
#include "tools/TextFormat.h"

#include "host/HostContract.h"
#include "platform/ManualClock.h"
#include "viewer/SimViewer.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

// COM for this thread, for the length of the command.
class CComInitialisation {
public:
    CComInitialisation() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~CComInitialisation() { CoUninitialize(); }
    // A copy would uninitialise COM a second time for a single initialisation.
    CComInitialisation(const CComInitialisation&) = delete;
    CComInitialisation& operator=(const CComInitialisation&) = delete;
};

// Simulated time: the motion's dwell timer reads the frames' clock, not the wall clock.
class CSimulatedClock {
public:
    // With `install` false, as in a real-time flight, the object does nothing at either end of its
    // life.
    explicit CSimulatedClock(bool install) : installed_(install) {
        if (installed_) ManualClockInstall(0);
    }
    ~CSimulatedClock() {
        if (installed_) ManualClockUninstall();
    }
    CSimulatedClock(const CSimulatedClock&) = delete;
    CSimulatedClock& operator=(const CSimulatedClock&) = delete;

private:
    bool installed_;
};

struct FlightError {
    int status;
    std::string message;
};

// Gives the motion the route and the options; returns the own values it then holds.
OwnValues ConfigureMotion(IFlyMotion* motion, IFlyRoute* route, const FlyOptions& options) {
    // The route has to go in first: the heading set below is kept only in path mode, and the mode
    // comes from the route.
    motion->put_Route(route);  // sets the motion's fly mode from the route
    if (options.UsesOwnValues()) {
        motion->put_UseOwnValues(VARIANT_TRUE);
        if (options.altitude) motion->put_Altitude(*options.altitude);
        if (options.tilt) motion->put_Tilt(*options.tilt);
        if (options.speed) motion->put_Speed(*options.speed);
        if (options.heading) motion->put_Heading(*options.heading);  // kept in path flight only
    }
    // A loop count of 1 is one plain round, so the flag stays off and the flight ends by itself.
    if (options.loop && *options.loop > 1) motion->put_Loop(VARIANT_TRUE);
    // Read back from the motion instead of copied from the options, so that values not given on
    // the command line show what the motion really uses.
    OwnValues own;
    motion->get_Altitude(&own.altitude);
    motion->get_Tilt(&own.tilt);
    motion->get_Speed(&own.speed);
    motion->get_Heading(&own.heading);
    return own;
}

CameraPose PoseOf(const CameraView& view) {
    return {view.longitude, view.latitude, view.altitude, view.tilt, view.heading};
}

// The preset value makes a state that could not be read count as stopped.
LONG StateOf(IFlyMotion* motion) {
    LONG state = Stopped;
    motion->get_State(&state);
    return state;
}

// Takes the larger of the frame share and the leg share for a flight that ends by itself; a point
// flight has only its frames to go by. With 2 rounds of 4 legs, one round done and leg 3 half
// flown, 4 + 2 + 0.5 = 6.5 of 8 legs give 81.25 percent.
double PercentDone(const CLegTracker& legs, int rounds, int64_t frame, int64_t limit,
                   bool endsByItself) {
    const double byFrames = 100.0 * static_cast<double>(frame) / static_cast<double>(limit);
    if (!endsByItself) return byFrames;
    // Leg() counts from 1, so the legs finished in this round are one fewer.
    const double legsDone = legs.RoundsDone() * legs.LegCount() + (legs.Leg() - 1) + legs.LegFraction();
    return std::max(byFrames, 100.0 * legsDone / (rounds * legs.LegCount()));
}

// A message with the right number but other parameters is not taken for the notice.
bool WindowNoticeArrived(CSimViewer& viewer) {
    for (const MSG& message : viewer.TakeMessages())
        if (message.message == kFlightEndedMessage && message.wParam == kFlightEndedWParam &&
            message.lParam == kFlightEndedLParam)
            return true;
    return false;
}

// One flight, meant for a single Run: Run fills outputs_, loaded_ and motion_, Fly works on the
// last two, and they are released with the object.
class CFlight {
public:
    CFlight(const FlyOptions& options, std::ostream& errors)
        : options_(options), errors_(errors) {}

    // Flies and writes; the status and message of a failure are returned.
    std::optional<FlightError> Run(std::ostream& out) {
        // Comes first so that a bad output path is reported before a route is loaded or a frame
        // flown.
        if (auto error = outputs_.Prepare(OutputPaths())) return FlightError{kExitBadInput, *error};
        std::string error;
        if (!LoadRoute(options_.routePath, &loaded_, &error)) return FlightError{kExitBadInput, error};
        if (const HRESULT hr = CreateComponentObject(CLSID_FlyMotion, &motion_); FAILED(hr))
            return FlightError{kExitFlightFailed, "cannot create a motion object: " + StatusText(hr)};
        // Configured before the check below, because FlightUnfit judges the speed the motion holds
        // after the options are applied.
        const OwnValues own = ConfigureMotion(motion_.Get(), loaded_.route.Get(), options_);
        if (auto unfit = FlightUnfit(loaded_.data, options_, own))
            return FlightError{kExitBadInput, options_.routePath + ": " + *unfit};

        const RouteSnapshot& route = loaded_.data;
        SimViewerOptions viewerOptions;
        viewerOptions.flyFrames = static_cast<UINT>(options_.animationFrames.value_or(1));
        viewerOptions.framesPerSecond = options_.frameRate;
        viewerOptions.recordCapacity = 0;  // the recorder keeps what the tool needs
        const CameraPose start = StartView(route, options_, own);
        viewerOptions.initialView = {start.longitude, start.latitude, start.altitude, start.tilt,
                                     start.heading};
        // Has to agree with the clock object below: the viewer advances the manual clock exactly
        // when one is installed.
        viewerOptions.advanceManualClock = !options_.realtime;
        // Declared before the viewer and so destroyed after it, which keeps the manual clock
        // installed for the viewer's whole life.
        const CSimulatedClock clock(!options_.realtime);
        CSimViewer viewer(viewerOptions);

        CFlightRecorder recorder(FileStem(options_.routePath), route, options_.frameRate);
        // The round count and the end are provisional; Fly sets both when the flight succeeds.
        FlightOutcome outcome{options_.routePath, options_.loop.value_or(1), FlightEnd::Stopped, {}};
        // A failed flight leaves here, before the writing step and the summary.
        if (auto failure = Fly(viewer, own, recorder, &outcome)) return failure;

        if (auto writeError = outputs_.Write(recorder.Track()))
            return FlightError{kExitBadInput, *writeError};
        for (const OutputFile& file : outputs_.Files()) outcome.writtenFiles.push_back(file.path);
        WriteFlightSummary(out, recorder.Track(), outcome);
        return std::nullopt;
    }

private:
    // A picture goes through the same list as the tracks, after them.
    std::vector<std::string> OutputPaths() const {
        std::vector<std::string> paths = options_.tracks;
        if (options_.picture) paths.push_back(*options_.picture);
        return paths;
    }

    std::optional<FlightError> Fly(CSimViewer& viewer, const OwnValues& own,
                                   CFlightRecorder& recorder, FlightOutcome* outcome) {
        const RouteSnapshot& route = loaded_.data;
        IFlyMotion* motion = motion_.Get();
        motion->put_Camera(viewer.Camera());  // the motion hands itself to the viewer
        motion->Start();
        // Whether the start worked is judged by the motion's state, not by what Start returns.
        if (StateOf(motion) != Flying)
            return FlightError{kExitFlightFailed, options_.routePath + ": the motion did not start"};

        const int64_t limit = FrameLimit(route, options_, own);
        const bool endsByItself = route.mode != FMD_PointFly;
        const int rounds = options_.loop.value_or(1);
        // Mirrors the loop flag ConfigureMotion set under the same condition, so that the flag is
        // cleared just once.
        bool looping = rounds > 1;
        CProgressLine progress(errors_, ::isatty(STDERR_FILENO) == 1);
        const auto wallStart = std::chrono::steady_clock::now();

        // Frame 0 is the view before any step, so N frames make N + 1 calls of Record.
        recorder.Record(0, PoseOf(viewer.View()));
        int64_t frame = 0;
        bool stopped = false;
        while (frame < limit) {
            viewer.RunFrame();
            ++frame;
            recorder.Record(frame, PoseOf(viewer.View()));
            const CLegTracker& legs = recorder.Legs();
            // The motion loops for ever; the last round is flown without the loop flag so
            // that it ends as a flight without loop does.
            if (looping && legs.RoundsDone() >= rounds - 1) {
                // With three rounds asked for, this happens once two are done.
                motion->put_Loop(VARIANT_FALSE);
                looping = false;
            }
            progress.Show(ProgressText(legs.Leg(), legs.LegCount(),
                                       PercentDone(legs, rounds, frame, limit, endsByItself),
                                       frame));
            // The camera may still be animating towards the last view sent.
            stopped = stopped || StateOf(motion) == Stopped;
            // `stopped` stays set once seen, and frames go on until the camera rests, so the
            // closing animation is recorded too.
            if (stopped && !viewer.IsMoving()) break;
            // Each frame is due at a time counted from the start, so delays do not add up: at 60
            // frames a second, frame 90 is due after 1.5 s.
            if (options_.realtime)
                std::this_thread::sleep_until(
                    wallStart + std::chrono::duration<double>(static_cast<double>(frame) /
                                                              options_.frameRate));
        }
        // A failure message goes to the same stream, so the progress line has to be gone by then.
        progress.Clear();
        // A flight cut off by the frame limit is still flying at this point.
        motion->Stop();
        // The round under way counts as well: if --frames cuts a flight of 5 rounds after 2 full
        // ones, 3 are reported.
        outcome->rounds = std::min(rounds, recorder.Legs().RoundsDone() + 1);

        // Tested before --frames, so a flight that ended by itself within the given frames is
        // reported as stopped, not as cut short.
        if (stopped) {
            const bool notified = viewer.FlightsEnded() > 0 && WindowNoticeArrived(viewer);
            outcome->end = notified ? FlightEnd::HostNotified : FlightEnd::Stopped;
        } else if (options_.frames) {
            outcome->end = FlightEnd::FrameLimit;
        } else if (!endsByItself) {
            outcome->end = FlightEnd::FullTurn;
        } else {
            // What remains is a path or slide flight without --frames that used up
            // kMaxFlightFrames.
            return FlightError{kExitFlightFailed,
                               options_.routePath + ": the flight did not end within " +
                                   Counted(limit, "frame") + " (give --frames N to cut it short)"};
        }
        return std::nullopt;
    }

    const FlyOptions& options_;
    std::ostream& errors_;
    COutputFiles outputs_;
    LoadedRoute loaded_;
    ComPtr<IFlyMotion> motion_;  // after the route: released before it
};

}  // namespace

int RunFly(const FlyOptions& options, std::ostream& out, std::ostream& errors) {
    // Declared before the flight and so destroyed after it: the flight's COM pointers are released
    // while COM is still initialised.
    const CComInitialisation com;
    CFlight flight(options, errors);
    if (const auto failure = flight.Run(out)) {
        errors << "duvovo: " << failure->message << '\n';
        return failure->status;
    }
    return kExitSuccess;
}
