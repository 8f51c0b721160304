// Route files at their largest:
//  - Save / Load: a path route of 100,000 points (some 14 MB), through the route file's
//    own save and load;
//  - Read: merely reading that file's bytes, the floor a load is measured against;
//  - LoadHostile: the worst file the loader still parses: 150,000 elements and 1,000,000
//    attributes, each value just long enough to need a heap block of its own.
// Each reports peak_heap_MiB, the most heap in use at once during one run above what was
// in use before it (every allocation of the process is counted), and Load reports
// load_per_read, its time per the time of Read measured in the same loop.
#include "platform/ComBstr.h"
#include "platform/WholeFile.h"
#include "route/RouteFile.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<size_t> heapInUse{0};
std::atomic<size_t> heapPeak{0};

void Count(void* block) {
    if (block == nullptr) return;
    const size_t now = heapInUse.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
    size_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}

void* Allocate(size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    Count(block);
    return block;
}

void Release(void* block) noexcept {
    if (block == nullptr) return;
    heapInUse.fetch_sub(malloc_usable_size(block));
    std::free(block);
}

// The peak of heap use during f, above the use before it, in MiB.
template <class F>
double PeakHeapMiB(F f) {
    const size_t before = heapInUse.load();
    heapPeak.store(before);
    f();
    return static_cast<double>(heapPeak.load() - before) / (1 << 20);
}

constexpr int kPoints = 100000;

class CLargestRoute {
public:
    CLargestRoute() {
        RouteData route;
        for (int i = 0; i < kPoints; ++i)
            route.points.push_back(
                {100.0 + i * 1e-4, 30.0 - i * 1e-4, 1000.0 + i % 500, 45.0, 10.0, 0.0, 0.25});
        data = route;
        if (SaveRouteFile(route, path) != S_OK) throw std::runtime_error("cannot save the route");
        std::string hostile = "<R><F Mode=\"FMD_SlideFly\">";
        for (int i = 0; i < 149998; ++i) {
            hostile += "<P";
            // 999,996 attributes over the elements; names must differ within an element.
            // Values just too long to be kept inside their strings cost a block each.
            for (int a = 0; a < (i < 99998 ? 7 : 6); ++a)
                hostile += std::string(" ") + char('a' + a) + "=\"0123456789abcdef\"";
            hostile += "/>";
        }
        hostile += "</F></R>";
        if (!ReplaceFileContentsW(hostilePath, hostile.data(), hostile.size()))
            throw std::runtime_error("cannot write the hostile file");
    }
    CTempFolder folder;
    CComBSTR path = CComBSTR::FromUtf8(folder / "largest.xml");
    CComBSTR hostilePath = CComBSTR::FromUtf8(folder / "hostile.xml");
    RouteData data;
};

CLargestRoute& Largest() {
    static CLargestRoute largest;
    return largest;
}

void Load(BSTR path) {
    RouteFileContent content;
    if (LoadRouteFile(path, &content) != S_OK) throw std::runtime_error("the file does not load");
    benchmark::DoNotOptimize(content.points.data());
}

void Read(BSTR path) {
    std::string bytes;
    if (!ReadRegularFileW(path, kMaxRouteFileBytes, &bytes))
        throw std::runtime_error("cannot read");
    benchmark::DoNotOptimize(bytes.data());
}

double Seconds(void (*f)(BSTR), BSTR path) {
    const auto start = std::chrono::steady_clock::now();
    f(path);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Save(benchmark::State& state) {
    CLargestRoute& largest = Largest();
    double peak = 0;
    for (auto _ : state)
        peak = PeakHeapMiB([&] {
            if (SaveRouteFile(largest.data, largest.path) != S_OK)
                state.SkipWithError("save failed");
        });
    state.counters["peak_heap_MiB"] = peak;
}

void BM_Load(benchmark::State& state) {
    CLargestRoute& largest = Largest();
    double peak = 0, load = 0, read = 0;
    for (auto _ : state) {
        read += Seconds(Read, largest.path);
        peak = PeakHeapMiB([&] { load += Seconds(Load, largest.path); });
    }
    state.counters["peak_heap_MiB"] = peak;
    state.counters["load_per_read"] = load / read;
}

void BM_LoadHostile(benchmark::State& state) {
    CLargestRoute& largest = Largest();
    double peak = 0;
    for (auto _ : state) peak = PeakHeapMiB([&] { Load(largest.hostilePath); });
    state.counters["peak_heap_MiB"] = peak;
}

void BM_Read(benchmark::State& state) {
    CLargestRoute& largest = Largest();
    double peak = 0;
    for (auto _ : state) peak = PeakHeapMiB([&] { Read(largest.path); });
    state.counters["peak_heap_MiB"] = peak;
}

BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHostile)->Unit(benchmark::kMillisecond);

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }
void operator delete[](void* block, size_t) noexcept { Release(block); }

BENCHMARK_MAIN();
