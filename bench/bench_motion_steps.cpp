// What a host pays per call of a path flight, for legs of 1,000 to 10,000,000 positions,
// through the motion's interface alone, on a camera that arrives at once:
//  - mid_step: a Step in the middle of a leg, the mean over a few thousand (the reference),
//    and lone_step: such a Step timed on its own, as the calls below are (the typical one
//    of 64, each the least over the flights);
//  - start: Start of a stopped flight on the same route; approach: the Step after it;
//    start_again and approach_again: the same 2,048 Steps later, repeated at once;
//  - first_steps: the slowest of the first 2,048 Steps of the first leg;
//  - leg_end: the Step that sends a leg's last position and takes up the next leg, and
//    next_steps: the slowest of the 2,048 Steps after it;
//  - put_speed: a speed change in the middle of a leg (with own values, so the leg's count
//    changes: slower by 1%), put_speed_again: the change back 64 Steps later, and back
//    and forth every 64 Steps after that, and after_speed and after_speed_again: the
//    slowest of the 64 Steps after each;
//  - put_speed_after_pause: the same change early in leg 0, 64 Steps after the flight
//    stood still for 50 ms: the control for put_speed (see below);
//  - motion_bytes: the heap the motion holds once flying, and peak_bytes its most.
// A single call is timed on its own; each is the least of five flights (the *_again ones
// of up to 200 calls), which leaves the work and drops the machine's interruptions, and
// every "slowest" is the slowest of those least times. The *_per_step counters divide by
// mid_step of the same run, and the *_per_lone_step ones by lone_step: a call timed on its
// own also pays for the clock and for running alone, not overlapped with the calls around
// it.
//
// The steps run back to back, so a mid-leg Step finds its code and data in the caches; a
// call made once per leg finds them only as far as the rest of the machine left them
// there. On a shared machine that costs it microseconds the longer the leg, whatever the
// call does: put_speed_again does the same work as put_speed, and put_speed_after_pause,
// made after a short stretch of steps but a pause as long as a long leg's, costs what
// put_speed costs on such a leg. PathFlightCold therefore also times each call as a host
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
#include <thread>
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
constexpr int kLoneSteps = 64;
// The calls repeated in a flight while their code is at hand, each time again; the least
// time of so many is the call's own work, whatever the machine does meanwhile.
constexpr int kRepeats = 40;
constexpr std::chrono::milliseconds kPause{50};  // about half a leg of a million positions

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
    explicit Times(long legPositions)
        : positions(legPositions),
          watched(std::min(kWatched, positions / 4)),
          midSteps(std::min(kMidSteps, positions / 4)),
          first(static_cast<size_t>(watched), 1e300),
          next(first) {}
    long positions;
    long watched;
    long midSteps;
    double start = 1e300, approach = 1e300, startAgain = 1e300, approachAgain = 1e300;
    double midStep = 1e300, legEnd = 1e300;
    std::vector<double> first;
    std::vector<double> next;
    std::vector<double> lone = std::vector<double>(kLoneSteps, 1e300);
    std::vector<double> putSpeed = std::vector<double>(3, 1e300);  // slower, back, paused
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
    // Started again at once: the same work, with its code still at hand.
    f.motion->Stop();
    f.motion->Start();
    for (int r = 0; r < kRepeats; ++r) {
        f.motion->Stop();
        Keep(times.startAgain, Nanoseconds([&] { f.motion->Start(); }));
        Keep(times.approachAgain, Nanoseconds([&] { f.motion->Step(); }));
    }
    // On to the middle of leg 0, then a stretch of steps timed together.
    for (long i = 0; i < positions / 2; ++i) f.motion->Step();
    const long mid = times.midSteps;
    Keep(times.midStep, Nanoseconds([&] {
                            for (long i = 0; i < mid; ++i) f.motion->Step();
                        }) / static_cast<double>(mid));
    StepWatched(f, times.lone);
    // On to the step that sends leg 0's last position (position n - 1).
    const long lone = static_cast<long>(times.lone.size());
    for (long i = positions / 2 + mid + lone; i < positions - 2; ++i) f.motion->Step();
    Keep(times.legEnd, Nanoseconds([&] { f.motion->Step(); }));
    StepWatched(f, times.next);
    if (f.State() != Flying) throw std::runtime_error("the flight stopped");
}

// The speeds that give a leg 1% more positions, and the leg's own.
struct SpeedChange {
    explicit SpeedChange(long positions)
        : slower(SpeedFor(static_cast<double>(positions) * 1.01)),
          back(SpeedFor(static_cast<double>(positions))) {}
    double slower, back;
};

// In the middle of leg 1 (the flight goes on from FlyOnce): slower, then back.
void ChangeSpeedOnce(Flight& f, long positions, Times& times) {
    for (long i = times.watched; i <= positions / 2; ++i) f.motion->Step();
    const SpeedChange change(positions);
    const double speeds[] = {change.slower, change.back};
    Keep(times.putSpeed[0], Nanoseconds([&] { f.motion->put_Speed(speeds[0]); }));
    StepWatched(f, times.afterSpeed[0]);
    // Back and forth while the leg leaves room (a change past 0.9 of it is dropped).
    const long repeats = std::min<long>(kRepeats, positions / 4 / kAfterSpeed);
    for (long r = 0; r < std::max(repeats, 1L); ++r) {
        Keep(times.putSpeed[1], Nanoseconds([&] { f.motion->put_Speed(speeds[1 - r % 2]); }));
        StepWatched(f, times.afterSpeed[1]);
    }
    f.motion->put_Speed(speeds[1]);
}

// The control: the same change early in leg 0, after a pause rather than a long leg.
void ChangeSpeedAfterPause(Flight& f, Times& times) {
    const SpeedChange change(times.positions);
    f.motion->Stop();
    f.motion->Start();
    for (long i = 0; i < times.watched; ++i) f.motion->Step();
    std::this_thread::sleep_for(kPause);
    for (int i = 0; i < kAfterSpeed; ++i) f.motion->Step();
    Keep(times.putSpeed[2], Nanoseconds([&] { f.motion->put_Speed(change.slower); }));
    f.motion->put_Speed(change.back);
}

double Slowest(const std::vector<double>& times) {
    return *std::max_element(times.begin(), times.end());
}

double Typical(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// Reports a call's nanoseconds and its ratios to the mid-leg Step `mid` of the same run
// and, where there is one, to the mid-leg Step timed on its own, `lone`.
auto PerStepCounters(benchmark::State& state, double mid, double lone = 0.0) {
    state.counters["mid_step"] = mid;
    if (lone > 0.0) state.counters["lone_step"] = lone;
    return [&state, mid, lone](const char* name, double ns) {
        state.counters[name] = ns;
        state.counters[std::string(name) + "_per_step"] = ns / mid;
        if (lone > 0.0) state.counters[std::string(name) + "_per_lone_step"] = ns / lone;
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
        for (int i = 0; i < kFlights; ++i) ChangeSpeedAfterPause(flight, times);
        motionBytes = static_cast<double>(liveBytes.load() - before);
        flightPeak = static_cast<double>(peakBytes.load() - before);
        flight.motion.Reset();
        flight.camera.SetFlyMotion(nullptr);
        state.SetIterationTime(1.0);
    }
    const auto report = PerStepCounters(state, times.midStep, Typical(times.lone));
    report("start", times.start);
    report("approach", times.approach);
    report("start_again", times.startAgain);
    report("approach_again", times.approachAgain);
    report("first_steps", Slowest(times.first));
    report("leg_end", times.legEnd);
    report("next_steps", Slowest(times.next));
    report("put_speed", times.putSpeed[0]);
    report("put_speed_again", times.putSpeed[1]);
    report("put_speed_after_pause", times.putSpeed[2]);
    report("after_speed", Slowest(times.afterSpeed[0]));
    report("after_speed_again", Slowest(times.afterSpeed[1]));
    state.counters["motion_bytes"] = motionBytes;
    state.counters["peak_bytes"] = flightPeak;
}

// The same calls as a host makes them, with a frame of its own between two calls that
// leaves the caches to other data: each timed call follows a pass over a buffer larger than
// the last-level cache, the mid-leg Step of the reference too.
class CCacheFlusher {
public:
    void Flush() {
        for (size_t i = 0; i < buffer_.size(); i += 64)
            buffer_[i] = static_cast<char>(buffer_[i] + 1);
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
    const SpeedChange change(positions);
    timed(times.putSpeed, [&] { f.motion->put_Speed(change.slower); });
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

// Each flight once, for legs of 1,000 to 10,000,000 positions.
void LegLengths(benchmark::internal::Benchmark* b) {
    for (long positions = 1000; positions <= 10000000; positions *= 10) b->Arg(positions);
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_PathFlight)->Name("PathFlight")->Apply(LegLengths);
BENCHMARK(BM_PathFlightCold)->Name("PathFlightCold")->Apply(LegLengths);

}  // namespace

BENCHMARK_MAIN();
