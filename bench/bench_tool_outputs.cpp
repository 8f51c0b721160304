// What the flight tool's outputs cost: `duvovo fly` on a long route with all four outputs
// (CSV, KML, GeoJSON, SVG) against the same flight without outputs, run one after the
// other in the same run. Reported: the ratio of their times (wall clock and processor,
// user plus system), and the peak memory of each (the child's maximum resident set).
//
// Each flight writes new files: the outputs of the one before are removed first, outside
// the timing, since replacing them would add the file system's cost of deleting them
// (0.1-0.3 s for a 300 MB file on ext4 mounted with discard). That cost is reported on
// its own: removal_s, the median time the removal took.
//
//   build/default/bench/bench_tool_outputs [--benchmark_filter=...]
//   DUVOVO_BENCH_POINTS=20000 (default): a route of that many points, about 245 frames a leg.
#include "ChildProcess.h"
#include "LongRoute.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

ChildCost Run(const std::vector<std::string>& arguments) {
    return RunChild(DUVOVO_EXECUTABLE, arguments);
}

// Removes the files that exist of `paths`; the seconds it took.
double RemoveFiles(const std::vector<std::string>& paths) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : paths) fs::remove(path);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_FlyWithAllOutputs(benchmark::State& state) {
    const fs::path folder =
        fs::temp_directory_path() / ("duvovo-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string route = WriteLongRoute(folder, LongRoutePointCount());
    auto out = [&](const char* name) { return (folder / name).string(); };
    // The pairs run back to back; on a shared machine the median ratio is the figure.
    std::vector<double> wallRatios, cpuRatios, removals;
    ChildCost bare, full;
    const std::vector<std::string> outputs{out("t.csv"), out("t.kml"), out("t.geojson"),
                                           out("t.svg")};
    double barePeak = 0, fullPeak = 0;
    for (auto _ : state) {
        bare = Run({"fly", route});
        removals.push_back(RemoveFiles(outputs));
        full = Run({"fly", route, "--track", outputs[0], "--track", outputs[1], "--track",
                    outputs[2], "--picture", outputs[3]});
        if (bare.status != 0 || full.status != 0) {
            state.SkipWithError("the flight failed");
            break;
        }
        state.SetIterationTime(full.wallSeconds);
        wallRatios.push_back(full.wallSeconds / bare.wallSeconds);
        cpuRatios.push_back(full.processorSeconds / bare.processorSeconds);
        barePeak = std::max(barePeak, bare.peakMegabytes);
        fullPeak = std::max(fullPeak, full.peakMegabytes);
    }
    if (wallRatios.empty()) return;
    state.counters["wall_ratio"] = Median(wallRatios);
    state.counters["cpu_ratio"] = Median(cpuRatios);
    state.counters["removal_s"] = Median(removals);
    state.counters["bare_s"] = bare.wallSeconds;
    state.counters["outputs_s"] = full.wallSeconds;
    state.counters["bare_peak_MB"] = barePeak;
    state.counters["outputs_peak_MB"] = fullPeak;
    uintmax_t outputBytes = 0;
    for (const std::string& output : outputs) outputBytes += fs::file_size(output);
    state.counters["output_MB"] = static_cast<double>(outputBytes) / (1 << 20);
    fs::remove_all(folder);
}
BENCHMARK(BM_FlyWithAllOutputs)->UseManualTime()->Iterations(5)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
