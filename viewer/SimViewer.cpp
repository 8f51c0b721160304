/*
 * Drives the simulated host: each frame moves the camera on, advances the manual clock if asked
 * to, and steps the motion that the camera keeps. All state sits in State, whose frame lock runs
 * frames one at a time, while the atomic counters can be read without it. View, flight and motion
 * queries go straight to the camera, which does its own locking.
 */
#include "viewer/SimViewer.h"

#include "platform/ManualClock.h"
#include "platform/Timer.h"
#include "viewer/SimCamera.h"
#include "viewer/SimHostPoint.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <stdexcept>

namespace {

double CheckedFrameRate(double framesPerSecond) {
    // Runs in State's first initializer, so a bad rate throws before the camera, the point class
    // or the window exists. A rate of 0 would have ElapsedMilliseconds divide by zero.
    if (!std::isfinite(framesPerSecond) || !(framesPerSecond > 0.0))
        throw std::invalid_argument("frames per second must be finite and positive");
    return framesPerSecond;
}

// Whole milliseconds from the first frame's start to the end of `frame`, so that the
// per-frame steps add up without drift.
double ElapsedMilliseconds(uint64_t frame, double framesPerSecond) {
    return std::floor(static_cast<double>(frame) * 1000.0 / framesPerSecond);
}

// The clock's step for one frame, wrapped at 2^32 as the timer wraps.
DWORD FrameMilliseconds(uint64_t frame, double framesPerSecond) {
    // Differences of rounded totals keep the sum exact: at 60 frames per second the first three
    // steps are 16, 17 and 17, together 50. Frames count from 1, as frame - 1 would wrap at 0.
    const double step = ElapsedMilliseconds(frame, framesPerSecond) -
                        ElapsedMilliseconds(frame - 1, framesPerSecond);
    // A tiny rate can overflow the totals to infinity and make the step NaN, which must not reach
    // the integer cast. Above 1000 frames per second some steps are 0.
    if (!std::isfinite(step) || step <= 0.0) return 0;
    return static_cast<DWORD>(std::fmod(step, 4294967296.0));
}

}  // namespace

struct CSimViewer::State {
    // Members are built in the order declared below and destroyed in reverse, so the window goes
    // first, then the point class, then the viewer's reference on the camera.
    explicit State(SimViewerOptions options)
        : framesPerSecond(CheckedFrameRate(options.framesPerSecond)),
          advanceManualClock(options.advanceManualClock),
          camera(CSimCamera::Create(
              options.initialView, options.flyFrames,
              std::make_unique<CCallRecord>(options.recordCapacity, std::move(options.listener)))) {
        if (options.windowTitle) window = std::make_unique<CHostWindow>(*options.windowTitle);
    }

    const double framesPerSecond;
    const bool advanceManualClock;
    const ComPtr<CSimCamera> camera;
    CHostPointRegistration hostPoint;
    std::unique_ptr<CHostWindow> window;
    std::mutex frameLock;  // one frame at a time
    std::atomic<uint64_t> frames{0};
    std::atomic<uint64_t> steps{0};
};

CSimViewer::CSimViewer(SimViewerOptions options)
    : state_(std::make_unique<State>(std::move(options))) {}

CSimViewer::~CSimViewer() {
    // No frame is running once the host destroys its viewer; the motion is let go first so
    // that a camera kept elsewhere does not keep it alive.
    state_->camera->DetachMotion();
}

IHostCamera* CSimViewer::Camera() const { return state_->camera.Get(); }

CameraView CSimViewer::View() const { return state_->camera->View(); }

bool CSimViewer::IsMoving() const { return state_->camera->IsMoving(); }

ComPtr<IFlyMotion> CSimViewer::Motion() const { return state_->camera->Motion(); }

uint64_t CSimViewer::FlightsEnded() const { return state_->camera->FlightsEnded(); }

void CSimViewer::PlaceCamera(const CameraView& view) { state_->camera->Place(view); }

CCallRecord& CSimViewer::Calls() { return state_->camera->Record(); }

const CCallRecord& CSimViewer::Calls() const { return state_->camera->Record(); }

void CSimViewer::RunFrame() {
    State& s = *state_;
    std::lock_guard<std::mutex> guard(s.frameLock);
    // A separate load and store suffice, as only the holder of the frame lock writes the counter.
    const uint64_t frame = s.frames.load() + 1;
    ComPtr<IFlyMotion> motion = s.camera->AdvanceFrame(frame);
    // Stored before Step, so a motion that asks for the frame count from within sees the current
    // frame.
    s.frames.store(frame);
    if (s.advanceManualClock) ManualClockAdvance(FrameMilliseconds(frame, s.framesPerSecond));
    if (motion) {
        motion->Step();
        ++s.steps;
    }
}

void CSimViewer::RunFrames(uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) RunFrame();
}

bool CSimViewer::RunUntil(const std::function<bool()>& done, uint64_t maxFrames) {
    // With maxFrames 3, done is tested up to four times around three frames; with 0 it is tested
    // once and no frame runs.
    for (uint64_t i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        RunFrame();
    }
    return done();
}

uint64_t CSimViewer::FrameCount() const { return state_->frames.load(); }

uint64_t CSimViewer::StepCount() const { return state_->steps.load(); }

double CSimViewer::FramesPerSecond() const { return state_->framesPerSecond; }

double CSimViewer::SimulatedSeconds() const {
    return static_cast<double>(state_->frames.load()) / state_->framesPerSecond;
}

HWND CSimViewer::MainWindow() const { return state_->window ? state_->window->Handle() : nullptr; }

std::vector<MSG> CSimViewer::TakeMessages() {
    return state_->window ? state_->window->TakeMessages() : std::vector<MSG>{};
}
