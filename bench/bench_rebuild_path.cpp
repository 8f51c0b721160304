// The cost of building a path leg, per position, for legs of 25,000 and 250,000 positions:
//  - Component: all positions of the motion's current leg (with a next leg to turn towards),
//    made afresh as a flight makes them, piece by piece, each read once (a flight sends
//    them from a short window and stores none);
//  - WholeLeg: the build the motion made before, every position of the leg at once into a
//    list (WholeLegBuild.h);
//  - Plain: the same positions by the formula as it reads, everything redone per position;
//  - Peer: GeographicLib on a sphere of the same radius, the same number of points along
//    the leg's geodesic (GeodesicLine::ArcPosition), stored as records;
//  - Floor: merely writing that many 56-byte records into a reserved list.
// Each reports ns_per_position. Ratios runs all five in turn in one loop and reports their
// ns per position with component_per_whole_leg, component_per_floor and peer_per_component,
// measured side by side.
// Step: a flight step costs the same whatever the length of the leg.
#include "motion/FlyMotion.h"
#include "motion/FlyMotionProbe.h"
#include "motion/PathInterpolation.h"
#include "motion/ReferencePath.h"
#include "route/FlyRoute.h"
#include "support/ScriptedCamera.h"
#include "WholeLegBuild.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

constexpr FlyPoint3D kStart{114.0, 30.0, 1000.0, 10.0, 5.0, 0.0, 0.0};
constexpr FlyPoint3D kEnd{114.6, 30.7, 3000.0, 30.0, -5.0, 0.0, 0.0};
constexpr FlyPoint3D kNext{115.5, 30.9, 2000.0, 0.0, 0.0, 0.0, 0.0};

// The leg from kStart to kEnd with a start speed that gives it `positions` positions.
struct Leg {
    FlyPoint3D start = kStart;
    FlyPoint3D end = kEnd;
    FlyPoint3D next = kNext;
};

Leg LegOf(long positions) {
    Leg leg;
    const double k = kDegreeFactor;
    const double phiA = kStart.Latitude * k, phiB = kEnd.Latitude * k;
    const double c = std::acos(std::cos(phiA) * std::cos(phiB) *
                                   std::cos((kStart.Longitude - kEnd.Longitude) * k) +
                               std::sin(phiA) * std::sin(phiB));
    const double meanRadius = (kStart.Altitude + kEnd.Altitude) / 2 + kGlobeRadius;
    leg.start.Speed = meanRadius * c * 50 / (1000 * (static_cast<double>(positions) + 0.5));
    return leg;
}

ComPtr<IFlyRoute> RouteOf(const Leg& leg) {
    ComPtr<IFlyRoute> route;
    CFlyRoute::CreateInstance(nullptr, IID_IFlyRoute, route.ReleaseAndGetVoidAddress());
    if (!route) throw std::runtime_error("no route");
    route->AddPoint(leg.start);
    route->AddPoint(leg.end);
    route->AddPoint(leg.next);
    return route;
}

ComPtr<IFlyMotion> MotionOn(IFlyRoute* route) {
    ComPtr<IFlyMotion> motion;
    CFlyMotion::CreateInstance(nullptr, IID_IFlyMotion, motion.ReleaseAndGetVoidAddress());
    if (!motion) throw std::runtime_error("no motion");
    motion->put_Route(route);
    return motion;
}

CFlyMotionProbe ProbeOf(IFlyMotion* motion) {
    std::optional<CFlyMotionProbe> probe = CFlyMotionProbe::Of(motion);
    if (!probe) throw std::runtime_error("not our motion");
    return *probe;
}

// The builders measured, each writing `positions` records into `list`.
class Builders {
public:
    explicit Builders(long positions)
        : positions_(positions),
          leg_(LegOf(positions)),
          route_(RouteOf(leg_)),
          motion_(MotionOn(route_.Get())),
          probe_(ProbeOf(motion_.Get())),
          sphere_(kGlobeRadius, 0.0) {
        list_.reserve(static_cast<size_t>(positions));
        probe_.RebuildPath();
        const std::vector<FlyPoint3D> flown = probe_.PathList();
        if (flown.size() != static_cast<size_t>(positions))
            throw std::runtime_error("the leg has another length");
        // The reference makes the very positions the motion sends.
        WholeLeg();
        if (std::memcmp(flown.data(), list_.data(), flown.size() * sizeof(FlyPoint3D)) != 0)
            throw std::runtime_error("the whole-leg build makes other positions");
    }

    void Component() {
        probe_.MakeLegAfresh([](const FlyPoint3D& p) { benchmark::DoNotOptimize(p); });
    }

    void WholeLeg() {
        LegDefinition leg{leg_.start, leg_.end, true, leg_.next};
        BuildWholeLeg(leg, list_);
        benchmark::DoNotOptimize(list_.data());
    }

    void Plain() {
        ReferenceLeg reference{leg_.start, leg_.end, &leg_.next};
        ReferencePath path = ComputeReferencePath(reference);
        benchmark::DoNotOptimize(path.positions.data());
    }

    void Peer() {
        list_.clear();
        const GeographicLib::GeodesicLine line = sphere_.InverseLine(
            leg_.start.Latitude, leg_.start.Longitude, leg_.end.Latitude, leg_.end.Longitude,
            GeographicLib::Geodesic::LATITUDE | GeographicLib::Geodesic::LONGITUDE);
        const double arcStep = line.Arc() / static_cast<double>(positions_ - 1);
        for (long j = 0; j < positions_; ++j) {
            double latitude = 0.0;
            double longitude = 0.0;
            line.ArcPosition(static_cast<double>(j) * arcStep, latitude, longitude);
            list_.push_back({longitude, latitude, 0.0, 0.0, 0.0, 0.0, 0.0});
        }
        benchmark::DoNotOptimize(list_.data());
    }

    void Floor() {
        list_.clear();
        for (long j = 0; j < positions_; ++j) {
            const double v = static_cast<double>(j);
            list_.push_back({v, v, v, v, v, 0.0, 0.0});
        }
        benchmark::DoNotOptimize(list_.data());
        benchmark::ClobberMemory();
    }

private:
    long positions_;
    Leg leg_;
    ComPtr<IFlyRoute> route_;
    ComPtr<IFlyMotion> motion_;
    CFlyMotionProbe probe_;
    GeographicLib::Geodesic sphere_;
    std::vector<FlyPoint3D> list_;
};

using Clock = std::chrono::steady_clock;

double NanosecondsPerPosition(Clock::duration elapsed, benchmark::State& state, long positions) {
    return std::chrono::duration<double, std::nano>(elapsed).count() /
           (static_cast<double>(state.iterations()) * static_cast<double>(positions));
}

template <void (Builders::*Build)()>
void BM_Build(benchmark::State& state) {
    const long positions = static_cast<long>(state.range(0));
    Builders builders(positions);
    const auto begin = Clock::now();
    for (auto _ : state) (builders.*Build)();
    state.counters["ns_per_position"] =
        NanosecondsPerPosition(Clock::now() - begin, state, positions);
    state.SetItemsProcessed(state.iterations() * positions);
}

void BM_Ratios(benchmark::State& state) {
    const long positions = static_cast<long>(state.range(0));
    Builders builders(positions);
    Clock::duration elapsed[5] = {};
    const auto timed = [&](int slot, void (Builders::*build)()) {
        const auto begin = Clock::now();
        (builders.*build)();
        elapsed[slot] += Clock::now() - begin;
    };
    for (auto _ : state) {
        timed(0, &Builders::Component);
        timed(1, &Builders::Plain);
        timed(2, &Builders::Peer);
        timed(3, &Builders::Floor);
        timed(4, &Builders::WholeLeg);
    }
    const double component = NanosecondsPerPosition(elapsed[0], state, positions);
    const double plain = NanosecondsPerPosition(elapsed[1], state, positions);
    const double peer = NanosecondsPerPosition(elapsed[2], state, positions);
    const double floor = NanosecondsPerPosition(elapsed[3], state, positions);
    const double wholeLeg = NanosecondsPerPosition(elapsed[4], state, positions);
    state.counters["component_ns"] = component;
    state.counters["plain_ns"] = plain;
    state.counters["peer_ns"] = peer;
    state.counters["floor_ns"] = floor;
    state.counters["whole_leg_ns"] = wholeLeg;
    state.counters["component_per_whole_leg"] = component / wholeLeg;
    state.counters["component_per_floor"] = component / floor;
    state.counters["peer_per_component"] = peer / component;
}

// Steps of a path flight in its flight phase; the flight starts again every 1000 steps
// (untimed), so both lengths step through the same part of their leg.
void BM_Step(benchmark::State& state) {
    const long positions = static_cast<long>(state.range(0));
    const Leg leg = LegOf(positions);
    ComPtr<IFlyRoute> route = RouteOf(leg);
    ComPtr<IFlyMotion> motion = MotionOn(route.Get());
    ScriptedCamera camera;
    camera.KeepRecord(false);
    camera.ArriveAtOnce();
    motion->put_Camera(&camera);
    const auto restart = [&] {
        motion->Stop();
        motion->Start();
        motion->Step();  // the approach, which arrives at once
    };
    restart();
    long steps = 0;
    for (auto _ : state) {
        motion->Step();
        if (++steps % 1000 == 0) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
    }
    LONG flying = -1;
    motion->get_State(&flying);
    if (flying != Flying) state.SkipWithError("the flight stopped");
    state.counters["leg_positions"] = static_cast<double>(positions);
}

BENCHMARK_TEMPLATE(BM_Build, &Builders::Component)->Name("Component")->Arg(25000)->Arg(250000);
BENCHMARK_TEMPLATE(BM_Build, &Builders::WholeLeg)->Name("WholeLeg")->Arg(25000)->Arg(250000);
BENCHMARK_TEMPLATE(BM_Build, &Builders::Plain)->Name("Plain")->Arg(25000)->Arg(250000);
BENCHMARK_TEMPLATE(BM_Build, &Builders::Peer)->Name("Peer")->Arg(25000)->Arg(250000);
BENCHMARK_TEMPLATE(BM_Build, &Builders::Floor)->Name("Floor")->Arg(25000)->Arg(250000);
BENCHMARK(BM_Ratios)->Name("Ratios")->Arg(25000)->Arg(250000);
BENCHMARK(BM_Step)->Name("Step")->Arg(2000)->Arg(250000);

}  // namespace

BENCHMARK_MAIN();
