// The pace of `duvovo play` on the simulated clock, run as a user runs it: one long free
// segment (no end within the run) played for N ticks, against the same plan played for one
// tick, so that the difference is N - 1 ticks without the start-up. Its reference, measured
// in the same run: the bare hand-over of the platform's manual clock, a thread that sleeps
// one interval at a time and a driver that waits until it sleeps and moves the clock on,
// which is the least a simulated tick can cost.
// Reported: play_ticks_per_s, handover_ticks_per_s and play_per_handover (median of the
// runs), and play_ticks_per_s_best.
//
//   build/default/bench/bench_play_ticks     DUVOVO_BENCH_TICKS=200000 (default)
//
// DUVOVO_BENCH_TOOL names another build's tool to play with; run with LD_LIBRARY_PATH at
// that build's libraries, the hand-over is measured on its platform too, for a before and
// after of the same program.
#include "ChildProcess.h"

#include "platform/ManualClock.h"
#include "platform/Sync.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr DWORD kInterval = 200;  // ms, the plan's tick

std::string WritePlan(const fs::path& folder) {
    const std::string path = (folder / "free.xml").string();
    std::ofstream(path) << "<FlightPlan><Settings Speed='720' TimeInterval='200'/>"
                           "<Start Longitude='0' Latitude='0' Altitude='1000'/>"
                           "<Segments><Free/></Segments></FlightPlan>\n";
    return path;
}

// Ticks a second of the clock's bare hand-over, over `ticks` ticks.
double HandoverTicksPerSecond(int ticks) {
    ManualClockInstall(0);
    std::atomic<bool> stop{false};
    std::thread sleeper([&] {
        while (!stop) Sleep(kInterval);
    });
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i) {
        while (!ManualClockWaitForSleepers(1, 1000)) {
        }
        ManualClockAdvance(kInterval);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stop = true;
    ManualClockUninstall();
    sleeper.join();
    return ticks / seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_PlayTicks(benchmark::State& state) {
    const char* given = std::getenv("DUVOVO_BENCH_TICKS");
    const int ticks = given != nullptr ? std::atoi(given) : 200000;
    const char* other = std::getenv("DUVOVO_BENCH_TOOL");
    const std::string tool = other != nullptr ? other : DUVOVO_EXECUTABLE;
    const fs::path folder =
        fs::temp_directory_path() / ("duvovo-play-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string plan = WritePlan(folder);
    std::vector<double> play, handover, ratios;
    for (auto _ : state) {
        const ChildCost one = RunChild(tool, {"play", plan, "--ticks", "1"});
        const ChildCost many = RunChild(tool, {"play", plan, "--ticks", std::to_string(ticks)});
        if (one.status != 0 || many.status != 0) {
            state.SkipWithError("the play failed");
            break;
        }
        const double seconds = std::max(1e-6, many.wallSeconds - one.wallSeconds);
        state.SetIterationTime(many.wallSeconds);
        play.push_back((ticks - 1) / seconds);
        handover.push_back(HandoverTicksPerSecond(ticks));
        ratios.push_back(play.back() / handover.back());
    }
    fs::remove_all(folder);
    if (play.empty()) return;
    state.counters["play_ticks_per_s"] = Median(play);
    state.counters["play_ticks_per_s_best"] = *std::max_element(play.begin(), play.end());
    state.counters["handover_ticks_per_s"] = Median(handover);
    state.counters["play_per_handover"] = Median(ratios);
}
BENCHMARK(BM_PlayTicks)->UseManualTime()->Iterations(5)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
