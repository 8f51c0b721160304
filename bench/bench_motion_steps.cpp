// What a host pays per call of a path flight, for legs of 1,000 to 10,000,000 positions,
// through the motion's interface alone, on a camera that arrives at once:
//  - mid_step: a Step in the middle of a leg, the mean over a few thousand (the reference);
//  - start: Start of a stopped flight on the same route; approach: the Step after it;
//  - first_steps: the slowest of the first 2,048 Steps of the first leg;
//  - leg_end: the Step that sends a leg's last position and takes up the next leg, and
//    next_steps: the slowest of the 2,048 Steps after it;
//  - put_speed: a speed change in the middle of a leg (with own values, so the leg's count
//    changes: slower by 1%), put_speed_again: the change back 64 Steps later, and
//    after_speed: the slowest of the 64 Steps after either;
//  - motion_bytes: the heap the motion holds once flying, and peak_bytes its most.
// A single call is timed on its own; each is the least of five flights, which leaves the
// work and drops the machine's interruptions, and every "slowest" is the slowest of those
// least times. The *_per_step counters divide by mid_step of the same run.
//
// The steps run back to back, so a mid-leg Step finds its code and data in the caches; a
// call made once per leg finds them only as far as the rest of the machine left them
// there, which on a busy machine costs it microseconds the longer the leg (compare
// put_speed with put_speed_again). PathFlightCold therefore also times each call as a host
// makes it, after a frame's worth of other memory traffic, the reference Step included.
#include "motion/FlyMotion.h"
#include "route/FlyRoute.h"
#include "support/ScriptedCamera.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// Live heap bytes of the program, and the most since the last reset.
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void Count(long long bytes) {
    const long long now = liveBytes.fetch_add(bytes) + bytes;
    long long peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

}  // namespace

// Each block carries its size in front, so that delete can count it.
void* operator new(std::size_t size) {
    void* block = std::malloc(size + 16);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    Count(static_cast<long long>(size));
    return static_cast<char*>(block) + 16;
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    void* block = static_cast<char*>(p) - 16;
    Count(-static_cast<long long>(*static_cast<std::size_t*>(block)));
    std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFlights = 5;
constexpr long kWatched = 2048;  // steps watched after a leg starts, at most
constexpr int kAfterSpeed = 64;
constexpr long kMidSteps = 4096;  // at most

// A route of three legs of about equal length, each about `positions` long at the speed
// that SpeedFor gives (own values, altitude 2000 m).
constexpr FlyPoint3D kRoute[] = {{114.0, 30.0, 0, 0, 0, 0, 0},
                                 {114.6, 30.7, 0, 0, 0, 0, 0},
                                 {115.4, 31.1, 0, 0, 0, 0, 0},
                                 {116.1, 31.7, 0, 0, 0, 0, 0}};

double CentralAngle(const FlyPoint3D& a, const FlyPoint3D& b) {
    const double k = 0.01745329238474369;
    return std::acos(std::cos(a.Latitude * k) * std::cos(b.Latitude * k) *
                         std::cos((a.Longitude - b.Longitude) * k) +
                     std::sin(a.Latitude * k) * std::sin(b.Latitude * k));
}

double SpeedFor(double positions) {
    return (6378137.0 + 2000.0) * CentralAngle(kRoute[0], kRoute[1]) * 50 /
           (1000 * (positions + 0.5));
}

template <class F>
double Nanoseconds(F&& call) {
    const auto begin = Clock::now();
    call();
    return std::chrono::duration<double, std::nano>(Clock::now() - begin).count();
}

struct Flight {
    ComPtr<IFlyRoute> route;
    ComPtr<IFlyMotion> motion;
    ScriptedCamera camera;

    Flight() {
        CFlyRoute::CreateInstance(nullptr, IID_IFlyRoute, route.ReleaseAndGetVoidAddress());
        if (!route) throw std::runtime_error("no route");
        for (const FlyPoint3D& p : kRoute) route->AddPoint(p);
        camera.KeepRecord(false);
        camera.ArriveAtOnce();
    }
    void Create(double speed) {
        CFlyMotion::CreateInstance(nullptr, IID_IFlyMotion, motion.ReleaseAndGetVoidAddress());
        if (!motion) throw std::runtime_error("no motion");
        motion->put_UseOwnValues(VARIANT_TRUE);
        motion->put_Speed(speed);
        motion->put_Route(route.Get());
        motion->put_Camera(&camera);
    }
    LONG State() {
        LONG state = -1;
        motion->get_State(&state);
        return state;
    }
};

// The least of each call's times over the flights.
struct Times {
    explicit Times(long positions)
        : watched(std::min(kWatched, positions / 4)), midSteps(std::min(kMidSteps, positions / 4)),
          first(static_cast<size_t>(watched), 1e300), next(first) {}
    long watched;
    long midSteps;
    double start = 1e300, approach = 1e300, midStep = 1e300, legEnd = 1e300;
    std::vector<double> first;
    std::vector<double> next;
    std::vector<double> putSpeed = std::vector<double>(2, 1e300);  // slower, back
    std::vector<std::vector<double>> afterSpeed =
        std::vector<std::vector<double>>(2, std::vector<double>(kAfterSpeed, 1e300));
};

void Keep(double& least, double value) { least = std::min(least, value); }

void StepWatched(Flight& f, std::vector<double>& least) {
    for (double& t : least) Keep(t, Nanoseconds([&] { f.motion->Step(); }));
}

void FlyOnce(Flight& f, long positions, Times& times) {
    f.motion->Stop();
    Keep(times.start, Nanoseconds([&] { f.motion->Start(); }));
    Keep(times.approach, Nanoseconds([&] { f.motion->Step(); }));
    StepWatched(f, times.first);
    // On to the middle of leg 0, then a stretch of steps timed together.
    for (long i = times.watched; i < positions / 2; ++i) f.motion->Step();
    const long mid = times.midSteps;
    Keep(times.midStep,
         Nanoseconds([&] {
             for (long i = 0; i < mid; ++i) f.motion->Step();
         }) / static_cast<double>(mid));
    // On to the step that sends leg 0's last position (position n - 1).
    for (long i = positions / 2 + mid; i < positions - 2; ++i) f.motion->Step();
    Keep(times.legEnd, Nanoseconds([&] { f.motion->Step(); }));
    StepWatched(f, times.next);
    if (f.State() != Flying) throw std::runtime_error("the flight stopped");
}

// In the middle of leg 1 (the flight goes on from FlyOnce): slower, then back.
void ChangeSpeedOnce(Flight& f, long positions, Times& times) {
    for (long i = times.watched; i <= positions / 2; ++i) f.motion->Step();
    const double counts[] = {static_cast<double>(positions) * 1.01, static_cast<double>(positions)};
    for (int i = 0; i < 2; ++i) {
        Keep(times.putSpeed[i], Nanoseconds([&] { f.motion->put_Speed(SpeedFor(counts[i])); }));
        StepWatched(f, times.afterSpeed[i]);
    }
}

double Slowest(const std::vector<double>& times) {
    return *std::max_element(times.begin(), times.end());
}

// Reports a call's nanoseconds and its ratio to the mid-leg Step `mid` of the same run.
auto PerStepCounters(benchmark::State& state, double mid) {
    state.counters["mid_step"] = mid;
    return [&state, mid](const char* name, double ns) {
        state.counters[name] = ns;
        state.counters[std::string(name) + "_per_step"] = ns / mid;
    };
}

void BM_PathFlight(benchmark::State& state) {
    const long positions = static_cast<long>(state.range(0));
    Flight flight;
    Times times(positions);
    double motionBytes = 0;
    double flightPeak = 0;
    for (auto _ : state) {
        const long long before = liveBytes.load();
        flight.Create(SpeedFor(static_cast<double>(positions)));
        peakBytes.store(liveBytes.load());
        for (int i = 0; i < kFlights; ++i) {
            FlyOnce(flight, positions, times);
            ChangeSpeedOnce(flight, positions, times);
        }
        motionBytes = static_cast<double>(liveBytes.load() - before);
        flightPeak = static_cast<double>(peakBytes.load() - before);
        flight.motion.Reset();
        flight.camera.SetFlyMotion(nullptr);
        state.SetIterationTime(1.0);
    }
    const auto report = PerStepCounters(state, times.midStep);
    report("start", times.start);
    report("approach", times.approach);
    report("first_steps", Slowest(times.first));
    report("leg_end", times.legEnd);
    report("next_steps", Slowest(times.next));
    report("put_speed", times.putSpeed[0]);
    report("put_speed_again", times.putSpeed[1]);
    report("after_speed", std::max(Slowest(times.afterSpeed[0]), Slowest(times.afterSpeed[1])));
    state.counters["motion_bytes"] = motionBytes;
    state.counters["peak_bytes"] = flightPeak;
}

// The same calls as a host makes them, with a frame of its own between two calls that
// leaves the caches to other data: each timed call follows a pass over a buffer larger than
// the last-level cache, the mid-leg Step of the reference too.
class CCacheFlusher {
public:
    void Flush() {
        for (size_t i = 0; i < buffer_.size(); i += 64) buffer_[i] = static_cast<char>(buffer_[i] + 1);
        benchmark::DoNotOptimize(buffer_.data());
    }

private:
    std::vector<char> buffer_ = std::vector<char>(size_t{96} << 20);
};

struct ColdTimes {
    double midStep = 1e300, start = 1e300, approach = 1e300, legEnd = 1e300;
    double legStart = 1e300, putSpeed = 1e300, afterSpeed = 1e300;
};

void FlyOnceCold(Flight& f, long positions, CCacheFlusher& flusher, ColdTimes& times) {
    const auto timed = [&](double& least, auto&& call) {
        flusher.Flush();
        Keep(least, Nanoseconds(call));
    };
    const auto step = [&] { f.motion->Step(); };
    const double speed = SpeedFor(static_cast<double>(positions));
    f.motion->Stop();
    f.motion->put_Speed(speed);
    timed(times.start, [&] { f.motion->Start(); });
    timed(times.approach, step);  // sends position 0, and arrives
    for (long i = 1; i < positions / 2; ++i) step();
    timed(times.midStep, step);
    for (long i = positions / 2 + 1; i < positions - 1; ++i) step();
    timed(times.legEnd, step);  // sends position n - 1
    timed(times.legStart, step);
    for (long i = 1; i < positions / 2; ++i) step();
    timed(times.putSpeed, [&] { f.motion->put_Speed(SpeedFor(static_cast<double>(positions) * 1.01)); });
    timed(times.afterSpeed, step);
    f.motion->put_Speed(speed);
    if (f.State() != Flying) throw std::runtime_error("the flight stopped");
}

void BM_PathFlightCold(benchmark::State& state) {
    const long positions = static_cast<long>(state.range(0));
    Flight flight;
    CCacheFlusher flusher;
    ColdTimes times;
    for (auto _ : state) {
        flight.Create(SpeedFor(static_cast<double>(positions)));
        for (int i = 0; i < 3; ++i) FlyOnceCold(flight, positions, flusher, times);
        flight.motion.Reset();
        flight.camera.SetFlyMotion(nullptr);
        state.SetIterationTime(1.0);
    }
    const auto report = PerStepCounters(state, times.midStep);
    report("start", times.start);
    report("approach", times.approach);
    report("leg_end", times.legEnd);
    report("leg_start", times.legStart);
    report("put_speed", times.putSpeed);
    report("after_speed", times.afterSpeed);
}

BENCHMARK(BM_PathFlight)
    ->Name("PathFlight")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathFlightCold)
    ->Name("PathFlightCold")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
