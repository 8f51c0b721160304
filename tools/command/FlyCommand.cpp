/*
 * Flies one route by driving a motion object frame by frame against a simulated viewer, and turns
 * the camera poses into output files and a text summary. RunFly starts COM and calls CFlight::Run,
 * which prepares the outputs, loads and checks the route, sets up the motion, flies it and
 * finishes the outputs. The frame loop is in CFlight::Fly, where each pose passes through Record
 * to the recorder, the statistics and the outputs. The steps share CFlight's members, so their
 * order matters: flight_ has to be filled before the outputs begin and before Fly reads it. A
 * failure at any step comes back as a FlightError, which RunFly prints and turns into the exit
 * status.
 */
#include "tools/command/FlyCommand.h"

#include "tools/command/ExitStatus.h"
#include "tools/flight/ComponentHost.h"
#include "tools/flight/FlightRecorder.h"
#include "tools/flight/FlightSetup.h"
#include "tools/flight/ProgressLine.h"
#include "tools/flight/SimulatedClock.h"
#include "tools/input/RouteLoader.h"
#include "tools/output/FlightSummary.h"
#include "tools/output/FlightOutputs.h"
#include "tools/output/TextFormat.h"

#include "host/HostContract.h"
#include "viewer/SimViewer.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <thread>

namespace {

struct FlightError {
    // One of the kExit values; RunFly returns it unchanged.
    int status;
    // Without the program's name, which RunFly puts in front.
    std::string message;
};

// Gives the motion the route and the options; returns the own values it then holds.
OwnValues ConfigureMotion(IFlyMotion* motion, IFlyRoute* route, const FlyOptions& options) {
    motion->put_Route(route);  // sets the motion's fly mode from the route
    if (options.UsesOwnValues()) {
        motion->put_UseOwnValues(VARIANT_TRUE);
        if (options.altitude) motion->put_Altitude(*options.altitude);
        if (options.tilt) motion->put_Tilt(*options.tilt);
        if (options.speed) motion->put_Speed(*options.speed);
        if (options.heading) motion->put_Heading(*options.heading);  // kept in path flight only
    }
    if (options.loop && *options.loop > 1) motion->put_Loop(VARIANT_TRUE);
    // Read back from the motion rather than copied from the options, so that a value not given on
    // the command line shows what the motion itself holds. The checks, the start view and the
    // frame limit all work from these numbers.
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

LONG StateOf(IFlyMotion* motion) {
    // Stopped is the starting value, so a get_State that fails without writing ends the flight
    // instead of keeping it going.
    LONG state = Stopped;
    motion->get_State(&state);
    return state;
}

bool WindowNoticeArrived(CSimViewer& viewer) {
    for (const MSG& message : viewer.TakeMessages())
        if (message.message == kFlightEndedMessage && message.wParam == kFlightEndedWParam &&
            message.lParam == kFlightEndedLParam)
            return true;
    return false;
}

// How often a flight looks whether an output has failed (a full disk, say), so that it
// stops soon rather than flying on in vain.
constexpr int64_t kFramesBetweenOutputChecks = 4096;

// Good for a single Run, which moves the loaded route data out of loaded_. Options and error
// stream are held by reference and must outlive the object.
class CFlight {
public:
    CFlight(const FlyOptions& options, std::ostream& errors) : options_(options), errors_(errors) {}

    // Flies and writes; the status and message of a failure are returned.
    std::optional<FlightError> Run(std::ostream& out) {
        std::vector<std::string> written = OutputPaths(options_.tracks, options_.picture);
        if (options_.summary) written.push_back(*options_.summary);
        // Two outputs naming one file would overwrite each other. The command line alone shows
        // this, so it is a usage error and is found before any file is opened.
        if (auto shared = SharedOutputFile(written)) return FlightError{kExitUsage, *shared};
        // Outputs are prepared before the route is even loaded, so that a path that cannot be
        // written is reported at once and not after a long flight.
        if (auto error = outputs_.Prepare(
                {options_.tracks, options_.picture, options_.html, options_.video}))
            return FlightError{kExitBadInput, *error};
        if (auto error = summaryFile_.Open(options_.summary))
            return FlightError{kExitBadInput, *error};
        std::string error;
        if (!LoadRoute(options_.routePath, &loaded_, &error))
            return FlightError{kExitBadInput, error};
        if (auto refusal =
                ReportRouteWarnings(options_.routePath, loaded_, options_.strict, errors_))
            return FlightError{kExitBadInput, *refusal};
        if (const HRESULT hr = CreateComponentObject(CLSID_FlyMotion, &motion_); FAILED(hr))
            return FlightError{kExitFlightFailed,
                               "cannot create a motion object: " + StatusText(hr)};
        const OwnValues own = ConfigureMotion(motion_.Get(), loaded_.route.Get(), options_);
        // FlightUnfit refuses the flight, while FlightWarnings only reports and lets it go on.
        // Both read loaded_.data, so they have to run before it is moved into flight_ below.
        if (auto unfit = FlightUnfit(loaded_.data, options_, own))
            return FlightError{kExitBadInput, options_.routePath + ": " + *unfit};
        for (const std::string& warning : FlightWarnings(loaded_.data, options_, own))
            errors_ << "duvovo: warning: " << options_.routePath << ": " << warning << '\n';

        flight_ =
            FlightInfo{FileStem(options_.routePath), std::move(loaded_.data), options_.frameRate};
        SimViewerOptions viewerOptions;
        viewerOptions.flyFrames = static_cast<UINT>(options_.animationFrames.value_or(1));
        viewerOptions.framesPerSecond = options_.frameRate;
        viewerOptions.recordCapacity = 0;  // the samples are written as they come instead
        const CameraPose start = StartView(flight_.route, options_, own);
        viewerOptions.initialView = {start.longitude, start.latitude, start.altitude, start.tilt,
                                     start.heading};
        viewerOptions.advanceManualClock = !options_.realtime;
        // Takes the same condition as advanceManualClock: either the frames drive the time or the
        // wall clock does, and the two must agree. Declared before the viewer, so it is destroyed
        // after it.
        const CSimulatedClock clock(!options_.realtime);
        CSimViewer viewer(viewerOptions);

        FlightOutcome outcome{
            options_.routePath, options_.loop.value_or(1), FlightEnd::Stopped, std::nullopt, {}};
        if (options_.UsesOwnValues()) outcome.own = own;
        // Has to come before Fly, which adds the sample of frame 0 before its loop. When Fly
        // fails, Run returns without finishing the outputs or writing a summary.
        outputs_.Begin(flight_);
        if (auto failure = Fly(viewer, own, &outcome)) return failure;

        if (auto writeError = outputs_.Finish(statistics_.Statistics()))
            return FlightError{kExitBadInput, *writeError};
        outcome.writtenFiles = outputs_.Paths();
        CSummary summary = FlightSummary(flight_, statistics_.Statistics(), outcome);
        // The file and the printed text come from the same summary object. The file goes first, so
        // a failed write leaves nothing printed to `out`.
        if (auto writeError = summaryFile_.Write(summary))
            return FlightError{kExitBadInput, *writeError};
        summary.WriteText(out);
        return std::nullopt;
    }

private:
    void Record(CFlightRecorder& recorder, int64_t frame, const CSimViewer& viewer) {
        const FlightSample sample =
            RecordFrame(recorder, statistics_, frame, PoseOf(viewer.View()));
        outputs_.Add(sample);
    }

    std::optional<FlightError> Fly(CSimViewer& viewer, const OwnValues& own,
                                   FlightOutcome* outcome) {
        const RouteSnapshot& route = flight_.route;
        IFlyMotion* motion = motion_.Get();
        motion->put_Camera(viewer.Camera());  // the motion hands itself to the viewer
        motion->Start();
        // Start's own result is not looked at; the state afterwards decides whether the flight is
        // under way.
        if (StateOf(motion) != Flying)
            return FlightError{kExitFlightFailed,
                               options_.routePath + ": the motion did not start"};

        const int64_t limit = FrameLimit(route, options_, own);
        const bool endsByItself = route.mode != FMD_PointFly;
        // The frame count that stands for 100 percent in the progress line. It is an estimate when
        // the route ends by itself and --frames is not given, otherwise the limit: with a limit of
        // 500, frame 125 shows 25 percent.
        const double expected = endsByItself && !options_.frames
                                    ? ExpectedFrames(route, options_, own)
                                    : static_cast<double>(limit);
        const int rounds = options_.loop.value_or(1);
        bool looping = rounds > 1;
        CFlightRecorder recorder(flight_);
        CProgressLine progress(errors_, StderrIsTerminal());
        const auto wallStart = std::chrono::steady_clock::now();

        // The pose before the first RunFrame is recorded too, so a flight of 3 frames gives 4
        // samples, numbered 0 to 3.
        Record(recorder, 0, viewer);
        int64_t frame = 0;
        bool stopped = false;
        while (frame < limit) {
            viewer.RunFrame();
            ++frame;
            Record(recorder, frame, viewer);
            const CLegTracker& legs = recorder.Legs();
            // The motion loops for ever; the last round is flown without the loop flag so
            // that it ends as a flight without loop does.
            if (looping && legs.RoundsDone() >= rounds - 1) {
                // With --loop 3 this happens once RoundsDone reaches 2, leaving the third round to
                // end by itself. Clearing `looping` makes it happen once only.
                motion->put_Loop(VARIANT_FALSE);
                looping = false;
            }
            if (progress.Due())
                progress.Show(ProgressText(legs.Leg(), legs.LegCount(),
                                           100.0 * static_cast<double>(frame) / expected, frame));
            if (frame % kFramesBetweenOutputChecks == 0)
                if (auto failure = outputs_.Failure()) return FlightError{kExitBadInput, *failure};
            // The camera may still be animating towards the last view sent.
            stopped = stopped || StateOf(motion) == Stopped;
            // `stopped` stays set once seen. The loop still runs until the viewer's camera rests,
            // so the samples include the end of its last animation, unless the limit comes first.
            if (stopped && !viewer.IsMoving()) break;
            // Each frame is due at a time counted from wallStart, not from the frame before, so
            // one slow frame is caught up and delays do not add up. At 60 frames per second, frame
            // 90 is due after 1.5 seconds.
            if (options_.realtime)
                std::this_thread::sleep_until(
                    wallStart +
                    std::chrono::duration<double>(static_cast<double>(frame) / options_.frameRate));
        }
        progress.Clear();
        motion->Stop();
        // The round under way counts as flown, and the minimum keeps a completed last round from
        // adding one. With --loop 3, a flight cut off after 1 full round reports 2, and one that
        // completes all 3 reports 3, not 4.
        outcome->rounds = std::min(rounds, recorder.Legs().RoundsDone() + 1);

        // Tested before the frame limit, so a flight whose motion stopped within --frames is
        // reported by its own end.
        if (stopped) {
            // Both signs are needed: the viewer must have counted an ended flight and the matching
            // window message must have come.
            const bool notified = viewer.FlightsEnded() > 0 && WindowNoticeArrived(viewer);
            outcome->end = notified                     ? FlightEnd::HostNotified
                           : route.mode == FMD_SlideFly ? FlightEnd::LastPoint
                                                        : FlightEnd::Stopped;
        } else if (options_.frames) {
            outcome->end = FlightEnd::FrameLimit;
        } else if (!endsByItself) {
            outcome->end = FlightEnd::FullTurn;
        } else {
            // Reached only by a route that should end by itself, flown without --frames, so
            // `expected` is the estimate here.
            return FlightError{kExitFlightFailed,
                               options_.routePath + ": the flight should take about " +
                                   Counted(std::llround(expected), "frame") +
                                   " but had not ended after " + std::to_string(limit) +
                                   ", so it was stopped (give --frames N to fly part of it)"};
        }
        return std::nullopt;
    }

    const FlyOptions& options_;
    std::ostream& errors_;
    FlightInfo flight_;  // before the outputs, whose writers read it until they stop
    CFlightOutputs outputs_;
    CSummaryFile summaryFile_;
    LoadedRoute loaded_;
    CStatisticsCounter statistics_;
    ComPtr<IFlyMotion> motion_;  // after the route: released before it
};

}  // namespace

int RunFly(const FlyOptions& options, std::ostream& out, std::ostream& errors) {
    // Declared before the flight, so that the flight's COM pointers are released while COM is
    // still initialised.
    const CComInitialisation com;
    CFlight flight(options, errors);
    if (const auto failure = flight.Run(out)) {
        errors << "duvovo: " << failure->message << '\n';
        return failure->status;
    }
    return kExitSuccess;
}
