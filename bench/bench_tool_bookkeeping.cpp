// What the flight tool's own bookkeeping costs in a flight of `duvovo fly` without outputs.
// The long route (LongRoute.h) is flown in this program as the tool flies it: the
// component's motion on the simulated viewer, frame by frame on the simulated clock, the
// camera's view read after every frame. The bookkeeping is what the tool does with that
// view, RecordFrame (tools/flight/FlightRecorder.h): the sample with its simulated time,
// the leg tracker's answer, and the statistics (distance flown, altitude range, heading
// turned, grounding). Not counted: the motion's Step and its leg cache, the viewer's
// frame, the route's loading, the outputs.
//
// Each iteration, processor time of this thread:
//  - a flight with its views read and not kept (bare), keeping the first kReplayFrames
//    views;
//  - the same flight with the bookkeeping of every frame (booked);
//  - the kept views replayed through the bookkeeping alone (replay).
// Reported, each as the median and its least (name_min): share = (booked - bare) / booked, the
// bookkeeping's share of the flight; replay_share = replay / (bare + replay) per frame, the same
// figure measured directly; and the nanoseconds per frame of each (bare_ns, booked_ns, book_ns =
// booked - bare, replay_ns). The whole `duvovo fly` also loads the route, so the bookkeeping's
// share of that process is a little smaller still.
//
//   build/default/bench/bench_tool_bookkeeping
//   DUVOVO_BENCH_POINTS=20000 (default): the route's points.
#include "BenchSupport.h"
#include "LongRoute.h"

#include "tools/flight/ComponentHost.h"
#include "tools/flight/FlightRecorder.h"
#include "tools/flight/FlightSetup.h"
#include "tools/flight/SimulatedClock.h"
#include "viewer/SimViewer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr size_t kReplayFrames = 1'000'000;

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The median of `values` as `name`, and their least as name_min.
void Report(benchmark::State& state, const std::string& name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    state.counters[name] = values[values.size() / 2];
    state.counters[name + "_min"] = values.front();
}

FlightInfo LongFlight() {
    FlightInfo flight;
    flight.name = "long";
    flight.route.mode = FMD_PathFly;
    for (const LongRoutePoint& p : LongRoutePoints(LongRoutePointCount()))
        flight.route.points.push_back({p.longitude, p.latitude, p.altitude, 60, 0, 0, 0.2});
    return flight;
}

bool HasStopped(IFlyMotion* motion) {
    LONG state = Stopped;
    motion->get_State(&state);
    return state == Stopped;
}

// Flies the route as `duvovo fly` does with the motion's defaults, handing each frame's
// view to perFrame(frame, pose), frame 0 being the view before the first; the frames run.
template <class PerFrame>
int64_t Fly(const FlightInfo& flight, PerFrame&& perFrame) {
    ComPtr<IFlyRoute> route = Create<IFlyRoute>(CLSID_FlyRoute);
    route->put_Mode(flight.route.mode);
    for (const FlyPoint3D& point : flight.route.points) route->AddPoint(point);
    ComPtr<IFlyMotion> motion = Create<IFlyMotion>(CLSID_FlyMotion);
    motion->put_Route(route.Get());
    const FlyOptions options;
    const OwnValues own;
    const int64_t limit = FrameLimit(flight.route, options, own);
    const CameraPose start = StartView(flight.route, options, own);
    SimViewerOptions viewerOptions;
    viewerOptions.recordCapacity = 0;
    viewerOptions.framesPerSecond = flight.frameRate;
    viewerOptions.initialView = {start.longitude, start.latitude, start.altitude, start.tilt,
                                 start.heading};
    viewerOptions.advanceManualClock = true;
    const CSimulatedClock clock(true);
    CSimViewer viewer(viewerOptions);
    motion->put_Camera(viewer.Camera());
    motion->Start();
    auto pose = [&] {
        const CameraView view = viewer.View();
        return CameraPose{view.longitude, view.latitude, view.altitude, view.tilt, view.heading};
    };
    perFrame(0, pose());
    int64_t frame = 0;
    bool stopped = false;
    while (frame < limit) {
        viewer.RunFrame();
        ++frame;
        perFrame(frame, pose());
        stopped = stopped || HasStopped(motion.Get());
        if (stopped && !viewer.IsMoving()) break;
    }
    motion->Stop();
    return frame + 1;
}

void BM_FlightBookkeeping(benchmark::State& state) {
    const CComInitialisation com;
    const FlightInfo flight = LongFlight();
    std::vector<double> shares, replayShares, bareNs, bookedNs, bookNs, replayNs;
    std::vector<CameraPose> kept;
    kept.reserve(kReplayFrames);
    int64_t frames = 0;
    for (auto _ : state) {
        kept.clear();
        double start = ThreadSeconds();
        frames = Fly(flight, [&](int64_t, const CameraPose& pose) {
            if (kept.size() < kReplayFrames) kept.push_back(pose);
            benchmark::DoNotOptimize(pose);
        });
        const double bare = ThreadSeconds() - start;

        CFlightRecorder recorder(flight);
        CStatisticsCounter statistics;
        start = ThreadSeconds();
        const int64_t bookedFrames = Fly(flight, [&](int64_t frame, const CameraPose& pose) {
            benchmark::DoNotOptimize(RecordFrame(recorder, statistics, frame, pose));
        });
        const double booked = ThreadSeconds() - start;
        if (bookedFrames != frames || statistics.Statistics().distance <= 0) {
            state.SkipWithError("the two flights differ");
            break;
        }

        CFlightRecorder replayRecorder(flight);
        CStatisticsCounter replayStatistics;
        start = ThreadSeconds();
        for (size_t i = 0; i < kept.size(); ++i)
            benchmark::DoNotOptimize(
                RecordFrame(replayRecorder, replayStatistics, static_cast<int64_t>(i), kept[i]));
        const double replay = ThreadSeconds() - start;

        state.SetIterationTime(booked);
        const double perFrame = 1e9 / static_cast<double>(frames);
        bareNs.push_back(bare * perFrame);
        bookedNs.push_back(booked * perFrame);
        bookNs.push_back((booked - bare) * perFrame);
        shares.push_back((booked - bare) / booked);
        const double replayPerFrame = replay * 1e9 / static_cast<double>(kept.size());
        replayNs.push_back(replayPerFrame);
        replayShares.push_back(replayPerFrame / (bare * perFrame + replayPerFrame));
    }
    if (shares.empty()) return;
    Report(state, "share", shares);
    Report(state, "replay_share", replayShares);
    Report(state, "bare_ns", bareNs);
    Report(state, "booked_ns", bookedNs);
    Report(state, "book_ns", bookNs);
    Report(state, "replay_ns", replayNs);
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_FlightBookkeeping)->UseManualTime()->Iterations(5)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
