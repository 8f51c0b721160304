// The cost of one segment step, as the controller makes it (Advance through IFlySegment,
// 40 ms of simulated time per step at 360 km/h):
//  - Line: along a great-circle arc of about 95 km;
//  - Circle: round a centre, 11 km in radius;
//  - Free: steered, with a change of heading (a new plan) every 100 steps;
//  - Peer: GeographicLib on a sphere of the globe's radius (flattening 0), one position
//    along a geodesic by GeodesicLine::ArcPosition;
//  - Curve: the circle's own arithmetic without the segment round it: the bench circle's
//    curve moved by the same 4 m a step and asked its heading, directly (no COM call, lock,
//    time or distance), each step waiting for the one before as under the segment's lock;
//  - Floor: what no circle step can do without, the C library calls of one (the roll's
//    sine and cosine in single precision; the point's atan2, square root and asin; the
//    heading's two sines and cosines and its atan2), each fed from the ones before as in
//    the step, with nothing else between them; ChainedFloor the same with each step
//    waiting for the one before.
// Each reports ns_per_call. Ratios runs blocks of each in turn in one loop and reports
// line_per_peer, circle_per_peer and free_per_peer, measured side by side, and the floor
// as floor_per_peer, circle_per_floor and chained_floor_per_peer; the curve alone as
// curve_per_peer, and what the segment adds to it as circle_per_curve.
#include "BenchSupport.h"
#include "DADuvovo.h"
#include "geometry/GlobeSurfaceCircle.h"
#include "platform/ComPtr.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <stdexcept>

namespace {

constexpr double kSpeed = 360.0;           // km/h
constexpr double kTick = 0.040 / 86400.0;  // 40 ms, in days
constexpr double kT0 = 46000.0;            // an automation date in 2025
constexpr int kStepsPerHeading = 100;

// One kind of segment, stepped tick by tick and begun again whenever it has ended.
class Stepper {
public:
    Stepper(ComPtr<IFlySegment> segment, bool steered)
        : segment_(std::move(segment)), steered_(steered) {
        Restart();
    }

    void Step() {
        if (steered_ && ++steps_ % kStepsPerHeading == 0) {
            heading_ = heading_ == 10.0 ? 20.0 : 10.0;
            segment_->put_Heading(heading_);
        }
        now_ += kTick;
        double remaining = 0.0;
        segment_->Advance(DateVariant(now_), kSpeed, &remaining);
        benchmark::DoNotOptimize(remaining);
        if (remaining < 0.0) Restart();
    }

private:
    void Restart() {
        segment_->put_StartTime(DateVariant(now_));
        segment_->Begin(0.0);
    }

    ComPtr<IFlySegment> segment_;
    bool steered_;
    double now_ = kT0;
    double heading_ = 10.0;
    long steps_ = 0;
};

Stepper LineStepper() {
    ComPtr<ILineFlySegment> line = Create<ILineFlySegment>(CLSID_LineFlySegment);
    line->SetStartPoint(114.0, 30.0, 1000.0);
    line->SetEndPoint(114.6, 30.7, 3000.0);
    return Stepper(ComPtr<IFlySegment>(line.Get()), false);
}

Stepper CircleStepper() {
    ComPtr<ICircleFlySegment> circle = Create<ICircleFlySegment>(CLSID_CircleFlySegment);
    circle->SetStartPoint(114.0, 30.1, 1000.0);
    circle->SetCenter(114.0, 30.0, 0.0);
    return Stepper(ComPtr<IFlySegment>(circle.Get()), false);
}

Stepper FreeStepper() {
    ComPtr<IFreeFlySegment> free = Create<IFreeFlySegment>(CLSID_FreeFlySegment);
    free->SetStartPoint(114.0, 30.0, 1000.0);
    free->put_Tilt(95.0);
    Stepper stepper(ComPtr<IFlySegment>(free.Get()), true);
    free->put_Heading(10.0);
    return stepper;
}

// Positions along a geodesic of the same sphere, 4 m of arc apart, from the start again
// after 20,000 of them.
class Peer {
public:
    Peer()
        : sphere_(6378137.0, 0.0),
          line_(sphere_.InverseLine(
              30.0, 114.0, 30.7, 114.6,
              GeographicLib::Geodesic::LATITUDE | GeographicLib::Geodesic::LONGITUDE)),
          arcStep_(line_.Arc() / 20000.0) {}

    void Step() {
        if (++index_ == 20000) index_ = 0;
        double latitude = 0.0, longitude = 0.0;
        line_.ArcPosition(static_cast<double>(index_) * arcStep_, latitude, longitude);
        benchmark::DoNotOptimize(latitude);
        benchmark::DoNotOptimize(longitude);
    }

private:
    GeographicLib::Geodesic sphere_;
    GeographicLib::GeodesicLine line_;
    double arcStep_;
    long index_ = 0;
};

// The bench circle's curve as its segment builds it, a full turn and 4 m a step.
class Curve {
public:
    Curve() {
        circle_.SetCenter(CPoint3D(114.0, 30.0, 0.0));
        circle_.SetCircleStart(CPoint3D(114.0, 30.1, 1000.0));
        circle_.SetSweep(6.283185307179586);
        circle_.Prepare();
        step_ = kSpeed / 3.6 * 0.040 / circle_.ArcLength();
    }

    void Step() {
        progress_ += step_ + last_ * 0.0;
        if (progress_ > 1.0) progress_ = 0.0;
        const CPoint3D& point = circle_.MoveTo(progress_);
        benchmark::DoNotOptimize(point.x);
        last_ = circle_.CurveHeading();
        benchmark::DoNotOptimize(last_);
    }

private:
    CGlobeSurfaceCircle circle_;
    double step_ = 0.0;
    double progress_ = 0.0;
    double last_ = 0.0;
};

// The circle's C library calls alone, on numbers of the bench's circle: 11 km round a
// centre at (114, 30), a full turn every 20,000 steps.
// Chained, each step's roll waits for the last step's bearing (times 0), as a step under
// its segment's lock waits for the one before; otherwise steps may overlap.
class Floor {
public:
    explicit Floor(bool chained) : chained_(chained) {}

    void Step() {
        if (++index_ == 20000) index_ = 0;
        const double after = chained_ ? last_ * 0.0 : 0.0;
        const auto roll = static_cast<float>(static_cast<double>(index_) * kTurnStep + 1.0 + after);
        const float sr = std::sin(roll), cr = std::cos(roll);
        const double x = kCenterX + kRadius * static_cast<double>(cr);
        const double y = kCenterY + kRadius * static_cast<double>(sr);
        const double z = kCenterZ + kRadius * static_cast<double>(sr) * 0.5;
        const double lambda = std::atan2(y, x);
        const double phi = std::asin(z / std::sqrt(x * x + y * y + z * z));
        const double delta = lambda - kCenterLambda;
        const double sinDelta = std::sin(delta), cosDelta = std::cos(delta);
        const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
        const double bearing =
            std::atan2(kCenterCos * sinDelta, cosPhi * kCenterSin - sinPhi * kCenterCos * cosDelta);
        benchmark::DoNotOptimize(bearing);
        last_ = bearing;
    }

private:
    static constexpr double kTurnStep = 6.283185307179586 / 20000.0;
    static constexpr double kRadius = 11000.0;
    static constexpr double kCenterX = -2246000.0, kCenterY = 5045000.0, kCenterZ = 3189000.0;
    static constexpr double kCenterLambda = 1.9896753472735358;  // 114 degrees
    static constexpr double kCenterSin = 0.5, kCenterCos = 0.8660254037844387;
    bool chained_;
    long index_ = 0;
    double last_ = 0.0;
};

using Clock = std::chrono::steady_clock;

double NanosecondsPerCall(Clock::duration elapsed, double calls) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / calls;
}

template <class Subject>
void Measure(benchmark::State& state, Subject subject) {
    const auto begin = Clock::now();
    for (auto _ : state) subject.Step();
    state.counters["ns_per_call"] =
        NanosecondsPerCall(Clock::now() - begin, static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations());
}

void BM_Line(benchmark::State& state) { Measure(state, LineStepper()); }
void BM_Circle(benchmark::State& state) { Measure(state, CircleStepper()); }
void BM_Free(benchmark::State& state) { Measure(state, FreeStepper()); }
void BM_Peer(benchmark::State& state) { Measure(state, Peer()); }
void BM_Curve(benchmark::State& state) { Measure(state, Curve()); }
void BM_Floor(benchmark::State& state) { Measure(state, Floor(false)); }
void BM_ChainedFloor(benchmark::State& state) { Measure(state, Floor(true)); }

// Each iteration runs a block of 1000 calls of every subject in turn.
void BM_Ratios(benchmark::State& state) {
    constexpr int kBlock = 1000;
    Stepper line = LineStepper(), circle = CircleStepper(), free = FreeStepper();
    Peer peer;
    Floor floor(false), chainedFloor(true);
    Curve curve;
    Clock::duration elapsed[7] = {};
    const auto timed = [&](int slot, auto& subject) {
        const auto begin = Clock::now();
        for (int i = 0; i < kBlock; ++i) subject.Step();
        elapsed[slot] += Clock::now() - begin;
    };
    for (auto _ : state) {
        timed(0, line);
        timed(1, circle);
        timed(2, free);
        timed(3, peer);
        timed(4, floor);
        timed(5, chainedFloor);
        timed(6, curve);
    }
    const double calls = static_cast<double>(state.iterations()) * kBlock;
    double ns[7];
    for (int slot = 0; slot < 7; ++slot) ns[slot] = NanosecondsPerCall(elapsed[slot], calls);
    state.counters["line_ns"] = ns[0];
    state.counters["circle_ns"] = ns[1];
    state.counters["free_ns"] = ns[2];
    state.counters["peer_ns"] = ns[3];
    state.counters["line_per_peer"] = ns[0] / ns[3];
    state.counters["circle_per_peer"] = ns[1] / ns[3];
    state.counters["free_per_peer"] = ns[2] / ns[3];
    state.counters["floor_ns"] = ns[4];
    state.counters["floor_per_peer"] = ns[4] / ns[3];
    state.counters["circle_per_floor"] = ns[1] / ns[4];
    state.counters["chained_floor_ns"] = ns[5];
    state.counters["chained_floor_per_peer"] = ns[5] / ns[3];
    state.counters["curve_ns"] = ns[6];
    state.counters["curve_per_peer"] = ns[6] / ns[3];
    state.counters["circle_per_curve"] = ns[1] / ns[6];
}

}  // namespace

BENCHMARK(BM_Line);
BENCHMARK(BM_Circle);
BENCHMARK(BM_Free);
BENCHMARK(BM_Peer);
BENCHMARK(BM_Curve);
BENCHMARK(BM_Floor);
BENCHMARK(BM_ChainedFloor);
BENCHMARK(BM_Ratios);

BENCHMARK_MAIN();
