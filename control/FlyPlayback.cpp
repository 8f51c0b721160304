// The playback routine (see FlyPlayback.h).
#include "control/FlyPlayback.h"

#include <cmath>
#include <new>

namespace {

constexpr size_t kLookAhead = 2;         // samples computed ahead of the camera
constexpr DWORD kPausePoll = 10;         // milliseconds between looks at a paused state
constexpr DWORD kShortestTick = 40;      // the sleep of an interval below 1 ms
constexpr double kMaxTurnPerTick = 2.0;  // degrees of heading and of tilt
constexpr double kMillisecondsPerDay = 86400000.0;

VARIANT TimeVariant(const COleDateTime& time) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = time.m_dt;
    return v;
}

// The end of a segment just stepped to `time`, the point at progress 1: a step of no time
// there. (The point the passing step reached lies beyond the end, on the curve's
// continuation; started from there, the next segment would fly the overshoot twice.)
CPoint3D EndPoint(IFlySegment* segment, const COleDateTime& time, double speed) {
    segment->put_Progress(1.0);
    double remaining = 0.0;
    segment->Advance(TimeVariant(time), speed, &remaining);
    CPoint3D end;
    segment->GetCurrentPoint(&end.x, &end.y, &end.z);
    return end;
}

// COM for one run of the routine, balanced when it ends.
class CComRun {
public:
    CComRun() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~CComRun() { CoUninitialize(); }
    CComRun(const CComRun&) = delete;
    CComRun& operator=(const CComRun&) = delete;
};

}  // namespace

HRESULT CFlyPlayback::Run() {
    const CComRun com;
    // A Start counted after this signals the event after the reset: a run of its own follows.
    servedStarts_ = controls_.state.Starts();
    HRESULT hr = S_OK;
    if (Play(&hr) == RunStep::Gone) return hr;  // the controller went with the routine's hold
    if (wayOutHook_ != nullptr) wayOutHook_(wayOutContext_);
    // Every way out leaves the controller stopped, but for a Start this run came too late
    // to take up: the run that Start's signal brings plays it.
    controls_.state.StopUnlessStartedSince(servedStarts_);
    return hr;
}

// Runs calls, a stretch of calls into the client's objects, holding the controller's life.
// Whatever calls kept (the lock, a camera reference) is let go when it returns, so the hold
// ends after all of it. (A final release on another thread meanwhile stops playback and
// waits for this routine, which then ends.)
template <class Calls>
CFlyPlayback::RunStep CFlyPlayback::Held(Calls calls) {
    owner_.HoldLife();
    const bool goOn = calls();
    if (!owner_.LetLifeGo()) return RunStep::Gone;
    return goOn ? RunStep::GoOn : RunStep::End;
}

CFlyPlayback::RunStep CFlyPlayback::Play(HRESULT* result) {
    RunStep step = Held([&] { return BeginRun(result); });
    while (step == RunStep::GoOn) {
        WaitWhilePaused();
        step = Held([&] { return PlayTick(); });
        if (step == RunStep::GoOn) SleepInterval();
    }
    return step;
}

bool CFlyPlayback::BeginRun(HRESULT* result) {
    const CLocked lock(owner_);
    const ComPtr<IHostCamera> camera = controls_.camera;  // kept should a call let it go
    if (!camera) {
        *result = S_FALSE;
        return false;
    }
    positionManager_.RestartClock();
    const LONG index = positionManager_.SegmentIndex();
    if (!InList(index)) return false;
    double heading = 0.0;
    camera->get_Heading(&heading);
    const ComPtr<IFlySegment> segment = controls_.segments[index];
    segment->put_StartTime(TimeVariant(positionManager_.GetStartTime()));
    if (std::isfinite(heading)) segment->put_Heading(heading);  // else it keeps its own
    segment->Begin(positionManager_.GetPlayPosition() - index);
    return true;
}

// One tick but its sleep: the next sample, written to the camera.
bool CFlyPlayback::PlayTick() {
    if (!NextTick()) return false;
    FlySample sample;
    if (!TakeSample(sample)) return false;
    const CLocked lock(owner_);
    const ComPtr<IHostCamera> camera = controls_.camera;  // let go after the lock
    if (!camera) return false;  // cleared mid-flight: playback ends as at the end of the list
    positionManager_.SetHeading(segmentHeading_);
    positionManager_.Apply(sample, camera.Get(), &controls_.attitude, kMaxTurnPerTick);
    return true;
}

// Stop ends the sleep early; Pause lets it run out.
void CFlyPlayback::SleepInterval() {
    const LONG interval = controls_.timeInterval.Get();
    const DWORD milliseconds = interval < 1 ? kShortestTick : static_cast<DWORD>(interval);
    WaitForSingleObject(controls_.stopEvent, milliseconds);
}

void CFlyPlayback::WaitWhilePaused() {
    while (controls_.state.Is(FST_Paused)) Sleep(kPausePoll);
}

bool CFlyPlayback::NextTick() {
    // A Start that made the state playing meanwhile (one while paused) is this run's now.
    return controls_.state.TakeUpIfPlaying(&servedStarts_) && FillQueue();
}

// Called under the object lock.
bool CFlyPlayback::InList(LONG index) const {
    return index >= 0 && static_cast<size_t>(index) < controls_.segments.size();
}

bool CFlyPlayback::FillQueue() {
    const COleDateTimeSpan step(static_cast<double>(controls_.timeInterval.Get()) /
                                kMillisecondsPerDay);
    const CLocked lock(owner_);
    LONG index = positionManager_.SegmentIndex();
    if (!InList(index)) return !sampleQueue_.empty();
    while (sampleQueue_.size() < kLookAhead) {
        COleDateTime time =
            sampleQueue_.empty() ? positionManager_.GetLastTime() : sampleQueue_.back().time;
        time += step;
        FlySample sample;
        if (!ComputeSample(index, time, sample)) break;
        try {
            sampleQueue_.push_back(sample);
        } catch (const std::bad_alloc&) {
            break;  // the queue keeps what it has
        }
    }
    return !sampleQueue_.empty();
}

// Called under the object lock with index in the list. A segment passed by the step hands
// the overshoot to the next, which starts at the passed one's end and is stepped at the same
// time; so a chain of segments shorter than the overshoot is crossed in one call, and a
// chain is flown at exactly the speed times the time, no point extrapolated beyond an end.
// The camera and the segment are held for the sample: a call into either may let the
// controller's reference to it go.
bool CFlyPlayback::ComputeSample(LONG& index, const COleDateTime& time, FlySample& out) {
    for (;;) {
        const ComPtr<IHostCamera> camera = controls_.camera;
        if (!camera) return false;
        const ComPtr<IFlySegment> segment = controls_.segments[index];
        double heading = 0.0, tilt = 0.0;
        camera->get_Heading(&heading);
        camera->get_Tilt(&tilt);
        // A camera that reports no number keeps the segment steered as it was.
        if (std::isfinite(heading)) segment->put_Heading(heading);
        if (std::isfinite(tilt)) segment->put_Tilt(tilt);
        const double speed = controls_.speed.Get();
        double remaining = 0.0;
        segment->Advance(TimeVariant(time), speed, &remaining);
        if (remaining >= 0.0) {
            CPoint3D& p = out.point;
            segment->GetCurrentPoint(&p.x, &p.y, &p.z);
            segment->get_Progress(&out.progress);
            segment->get_Heading(&segmentHeading_);
            out.time = time;
            out.segmentIndex = index;
            return true;
        }
        ++index;
        positionManager_.SetPlayPosition(index);
        if (!InList(index)) return false;  // the list is played out
        const CPoint3D end = EndPoint(segment.Get(), time, speed);
        const ComPtr<IFlySegment> next = controls_.segments[index];
        next->SetStartPoint(end.x, end.y, end.z);
        next->put_StartTime(TimeVariant(time));
        next->Begin(std::isnan(remaining) ? 0.0 : -remaining);
    }
}

bool CFlyPlayback::TakeSample(FlySample& out) {
    const CLocked lock(owner_);
    if (sampleQueue_.empty() && !FillQueue()) return false;
    if (sampleQueue_.empty()) return false;
    out = sampleQueue_.front();
    sampleQueue_.pop_front();
    return true;
}

void CFlyPlayback::Restart(double position) {
    sampleQueue_.clear();
    positionManager_.Reset();
    positionManager_.SetPlayPosition(position);
}

void CFlyPlayback::Resync() {
    const CLocked lock(owner_);
    sampleQueue_.clear();  // computed at the old speed
    const FlySample shown = positionManager_.GetCurrentSample();
    positionManager_.SetPlayPosition(shown.segmentIndex + shown.progress);
    if (!InList(shown.segmentIndex)) return;
    controls_.segments[shown.segmentIndex]->Resume(shown.progress, TimeVariant(shown.time));
    positionManager_.SetLastTime(shown.time);
}
