// The controller's cost and pace.
//  - Tick: one tick's work on the playback thread, without its sleep: FillQueue (one new
//    sample from a line segment), TakeSample, and the position manager's Apply with heading
//    and tilt control on, to a scripted camera that keeps no record. Reports ns_per_tick
//    and share_of_40ms (the default interval).
//  - Advance: the reference, one bare line-segment step through IFlySegment; TickRatio runs
//    blocks of both in one loop and reports tick_per_advance.
//  - RealTimeTicks: 250 ticks at 40 ms on the real clock; mean_ms and worst_ms of the
//    periods between camera placements.
//  - IdleCpu: a stopped controller for 2 s of real time; cpu_ms is the process's CPU time.
#include "BenchSupport.h"
#include "DADuvovo.h"
#include "control/FlyControl.h"
#include "platform/ComPtr.h"
#include "support/ScriptedCamera.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A line of some 10000 km: at 50 km/h no run of the benchmark reaches its end.
ComPtr<IFlySegment> LongLine() {
    ComPtr<ILineFlySegment> line = Create<ILineFlySegment>(CLSID_LineFlySegment);
    line->SetStartPoint(0.0, 0.0, 1000.0);
    line->SetEndPoint(90.0, 0.0, 1000.0);
    ComPtr<IFlySegment> segment;
    line.As(&segment);
    return segment;
}

// A stopped controller with one long line and the camera, its clock and the segment both
// at time 0 (a speed change rewinds them there), so that FillQueue steps from the start.
struct TickRig {
    TickRig() : control(Create<IFlyControl>(CLSID_FlyControl)), segment(LongLine()) {
        camera.KeepRecord(false);
        camera.ArriveAtOnce();
        control->AddSegment(segment.Get());
        control->put_Camera(&camera);
        segment->Begin(0.0);
        control->put_Speed(51.0);
        playback = &FlyControlTestSeam::Playback(control.Get());
    }
    void Tick() {
        FlySample sample;
        if (!playback->FillQueue() || !playback->TakeSample(sample))
            throw std::runtime_error("the line ended");
        manager.Apply(sample, &camera, &targets, 2.0);
    }

    ScriptedCamera camera;
    ComPtr<IFlyControl> control;
    ComPtr<IFlySegment> segment;
    CFlyPlayback* playback = nullptr;
    CFlyPosMgr manager;
    const AttitudeTargets targets{true, 15.0, true, 45.0};
};

// The reference: the same line stepped bare, 40 ms a step.
struct AdvanceRig {
    AdvanceRig() : segment(LongLine()) { segment->Begin(0.0); }
    void Step() {
        double remaining = 0.0;
        segment->Advance(DateVariant(static_cast<double>(++steps) * (0.040 / 86400.0)), 51.0,
                         &remaining);
        benchmark::DoNotOptimize(remaining);
    }
    ComPtr<IFlySegment> segment;
    long steps = 0;
};

void Tick(benchmark::State& state) {
    TickRig rig;
    for (auto _ : state) rig.Tick();
}
BENCHMARK(Tick);

void Advance(benchmark::State& state) {
    AdvanceRig rig;
    for (auto _ : state) rig.Step();
}
BENCHMARK(Advance);

// Blocks of each in turn, so that both see the same machine conditions.
void TickRatio(benchmark::State& state) {
    TickRig tick;
    AdvanceRig advance;
    constexpr int kBlock = 1000;
    Clock::duration tickTime{}, advanceTime{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBlock; ++i) tick.Tick();
        auto t1 = Clock::now();
        for (int i = 0; i < kBlock; ++i) advance.Step();
        auto t2 = Clock::now();
        tickTime += t1 - t0;
        advanceTime += t2 - t1;
    }
    const double ticks = static_cast<double>(state.iterations()) * kBlock;
    const double tickNs = std::chrono::duration<double, std::nano>(tickTime).count() / ticks;
    const double advanceNs = std::chrono::duration<double, std::nano>(advanceTime).count() / ticks;
    state.counters["ns_per_tick"] = tickNs;
    state.counters["ns_per_advance"] = advanceNs;
    state.counters["tick_per_advance"] = tickNs / advanceNs;
    state.counters["share_of_40ms"] = tickNs / 40e6;
}
BENCHMARK(TickRatio)->Iterations(200);

void RealTimeTicks(benchmark::State& state) {
    constexpr size_t kPeriods = 250;
    for (auto _ : state) {
        ScriptedCamera camera;
        camera.KeepRecord(false);
        camera.ArriveAtOnce();
        std::vector<Clock::time_point> placed;
        placed.reserve(kPeriods + 8);
        std::atomic<size_t> count{0};
        camera.OnCall([&](const std::string& method) {
            if (method != "SetPosition" && method != "FlyToPosition") return;
            if (count.load() < placed.capacity()) {
                placed.push_back(Clock::now());
                ++count;
            }
        });
        ComPtr<IFlyControl> control = Create<IFlyControl>(CLSID_FlyControl);
        ComPtr<IFlySegment> segment = LongLine();
        control->AddSegment(segment.Get());
        control->put_Camera(&camera);
        control->Start(0.0);
        while (count.load() < kPeriods + 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        double position = 0.0;
        control->Stop(&position);
        camera.OnCall(nullptr);
        double sum = 0.0, worst = 0.0;
        for (size_t i = 1; i <= kPeriods; ++i) {
            const double ms =
                std::chrono::duration<double, std::milli>(placed[i] - placed[i - 1]).count();
            sum += ms;
            worst = std::max(worst, ms);
        }
        state.counters["mean_ms"] = sum / kPeriods;
        state.counters["worst_ms"] = worst;
    }
}
BENCHMARK(RealTimeTicks)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

double ProcessCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void IdleCpu(benchmark::State& state) {
    for (auto _ : state) {
        ComPtr<IFlyControl> control = Create<IFlyControl>(CLSID_FlyControl);
        const double before = ProcessCpuMilliseconds();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        state.counters["cpu_ms"] = ProcessCpuMilliseconds() - before;
    }
}
BENCHMARK(IdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
