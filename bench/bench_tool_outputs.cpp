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
// Two references for what the disk allows, in the same run: disk_floor_s, the median time
// to write as many bytes as the outputs hold with plain write() calls of 1 MiB and flush
// them to the disk with one fsync, in the same folder; and end_wait_s, the median time
// from the last byte the tool wrote to an output (the latest modification time) to its
// exit: the flushes and renames that put the files in place, and the process's end.
//
//   build/default/bench/bench_tool_outputs [--benchmark_filter=...]
//   DUVOVO_BENCH_POINTS=20000 (default): a route of that many points, about 245 frames a leg.
//   DUVOVO_BENCH_TOOL names another build's tool to fly, for a before and after of the same
//   program.
#include "ChildProcess.h"
#include "LongRoute.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

ChildCost Run(const std::vector<std::string>& arguments) {
    const char* tool = std::getenv("DUVOVO_BENCH_TOOL");
    return RunChild(tool != nullptr ? tool : DUVOVO_EXECUTABLE, arguments);
}

// Removes the files that exist of `paths`; the seconds it took.
double RemoveFiles(const std::vector<std::string>& paths) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : paths) fs::remove(path);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds to write `bytes` bytes to a new file in `folder` and flush them to the disk.
double WriteAndFlush(const fs::path& folder, uintmax_t bytes) {
    const std::string path = (folder / "floor.bin").string();
    const std::vector<char> block(size_t{1} << 20, 'x');
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    for (uintmax_t left = bytes; left > 0;) {
        const size_t size = static_cast<size_t>(std::min<uintmax_t>(left, block.size()));
        const ssize_t written = ::write(fd, block.data(), size);
        if (written <= 0) break;
        left -= static_cast<uintmax_t>(written);
    }
    ::fsync(fd);
    ::close(fd);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove(path);
    return seconds;
}

// Seconds from the latest modification of the files to `end`.
double SinceLastWrite(const std::vector<std::string>& paths,
                      std::chrono::system_clock::time_point end) {
    struct timespec latest {};
    for (const std::string& path : paths) {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) continue;
        const timespec m = status.st_mtim;
        if (m.tv_sec > latest.tv_sec || (m.tv_sec == latest.tv_sec && m.tv_nsec > latest.tv_nsec))
            latest = m;
    }
    const auto written = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(latest.tv_sec) + std::chrono::nanoseconds(latest.tv_nsec)));
    return std::chrono::duration<double>(end - written).count();
}

uintmax_t TotalSize(const std::vector<std::string>& paths) {
    uintmax_t bytes = 0;
    for (const std::string& path : paths) bytes += fs::file_size(path);
    return bytes;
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
    std::vector<double> wallRatios, cpuRatios, removals, floors, endWaits;
    ChildCost bare, full;
    const std::vector<std::string> outputs{out("t.csv"), out("t.kml"), out("t.geojson"),
                                           out("t.svg")};
    double barePeak = 0, fullPeak = 0;
    for (auto _ : state) {
        bare = Run({"fly", route});
        removals.push_back(RemoveFiles(outputs));
        full = Run({"fly", route, "--track", outputs[0], "--track", outputs[1], "--track",
                    outputs[2], "--picture", outputs[3]});
        const auto exited = std::chrono::system_clock::now();
        if (bare.status != 0 || full.status != 0) {
            state.SkipWithError("the flight failed");
            break;
        }
        endWaits.push_back(SinceLastWrite(outputs, exited));
        floors.push_back(WriteAndFlush(folder, TotalSize(outputs)));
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
    state.counters["disk_floor_s"] = Median(floors);
    state.counters["end_wait_s"] = Median(endWaits);
    state.counters["bare_s"] = bare.wallSeconds;
    state.counters["outputs_s"] = full.wallSeconds;
    state.counters["bare_peak_MB"] = barePeak;
    state.counters["outputs_peak_MB"] = fullPeak;
    state.counters["output_MB"] = static_cast<double>(TotalSize(outputs)) / (1 << 20);
    fs::remove_all(folder);
}
BENCHMARK(BM_FlyWithAllOutputs)->UseManualTime()->Iterations(5)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
