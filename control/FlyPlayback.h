// A controller's playback routine: it owns the sample queue, the play position and clock
// (the position manager) and the stepping of the segments. Its run, on the controller's
// worker thread, begins the segment at the play position, then tick by tick takes the oldest
// of up to two samples computed ahead on the simulated clock, writes it to the camera and
// sleeps the interval; the paused routine polls the state every 10 ms.
//
// It works on what the controller keeps for it (the segment list, the camera, the settings
// and the state), under the controller's object lock wherever the controller's clients may
// change them, and asks the controller for the hold on its life it keeps across each
// stretch of calls into the camera and the segments (see FlyControl.h). Resync and the reads of the
// position run on client threads.
#pragma once

#include "DADuvovo.h"
#include "control/FlyPosMgr.h"
#include "control/PlayState.h"
#include "control/SafeType.h"
#include "platform/ComPtr.h"
#include "platform/ThreadAnnotations.h"

#include <cstdint>
#include <deque>
#include <vector>

class CFlyPlayback {
public:
    // What the routine asks of the controller that owns it. To the lock analysis the owner
    // is the object lock.
    class DA_CAPABILITY("object lock") COwner {
    public:
        // The controller's re-entrant object lock.
        virtual void EnterObjectLock() DA_ACQUIRE() = 0;
        virtual void LeaveObjectLock() DA_RELEASE() = 0;
        // A hold on the controller's life: a final release on the routine's thread while
        // it is held is carried out when it is let go, which reports whether the
        // controller lives on.
        virtual void HoldLife() = 0;
        virtual bool LetLifeGo() = 0;

    protected:
        ~COwner() = default;
    };

    // The controller's fields the routine reads: under the object lock but for the values
    // with locks of their own and the stop event, which is the controller's to set.
    struct Controls {
        const std::vector<ComPtr<IFlySegment>>& segments;
        const ComPtr<IHostCamera>& camera;
        CSafeType<double>& speed;       // km/h
        CSafeType<LONG>& timeInterval;  // milliseconds
        const AttitudeTargets& attitude;
        CPlayState& state;
        const HANDLE& stopEvent;  // ends a tick's sleep early
    };

    CFlyPlayback(COwner& owner, const Controls& controls) : owner_(owner), controls_(controls) {}

    // The object lock as this class's annotations name it, for the owner's own guard.
    const COwner& OwnerLock() const DA_RETURN_CAPABILITY(owner_) { return owner_; }
    CFlyPlayback(const CFlyPlayback&) = delete;
    CFlyPlayback& operator=(const CFlyPlayback&) = delete;

    // One run, on the worker thread; S_FALSE when no camera is set. When it returns, the
    // controller may be gone: the release of the routine's hold was its final release.
    HRESULT Run();

    // ---- Under the object lock, on client threads ----
    // Start's set-up: no queued samples, the clock reset, the position given.
    void Restart(double position) DA_REQUIRES(owner_);
    // On the client thread of put_Speed: drops the queued samples and rewinds the segment
    // under the camera to the sample it shows.
    void Resync();
    LONG SegmentIndex() const { return positionManager_.SegmentIndex(); }

    // Without the lock (Pause and Stop report it).
    double Position() const { return positionManager_.GetPlayPosition(); }

    // ---- The steps of a tick, on the worker thread ----
    bool FillQueue();
    bool TakeSample(FlySample& out);

    // A test seam: runs on the playback thread at the routine's way out, after its last
    // look at the state and before it stops the controller. Set it before Start.
    void SetWayOutHook(void (*hook)(void* context), void* context) {
        wayOutHook_ = hook;
        wayOutContext_ = context;
    }

private:
    // How a stretch of the routine ended: go on, end the run, or the controller is gone.
    enum class RunStep { GoOn, End, Gone };
    template <class Calls>
    RunStep Held(Calls calls);
    RunStep Play(HRESULT* result);
    bool BeginRun(HRESULT* result);
    bool PlayTick();
    void WaitWhilePaused();
    bool NextTick();
    bool ComputeSample(LONG& index, const COleDateTime& time, FlySample& out);
    void SleepInterval();
    bool InList(LONG index) const;

    // The owner's object lock for a scope.
    class DA_SCOPED_CAPABILITY CLocked {
    public:
        explicit CLocked(COwner& owner) DA_ACQUIRE(owner) : owner_(owner) {
            owner_.EnterObjectLock();
        }
        ~CLocked() DA_RELEASE() { owner_.LeaveObjectLock(); }
        CLocked(const CLocked&) = delete;
        CLocked& operator=(const CLocked&) = delete;

    private:
        COwner& owner_;
    };

    COwner& owner_;
    const Controls controls_;
    uint64_t servedStarts_ = 0;  // the worker thread's alone: the Starts its run serves
    std::deque<FlySample> sampleQueue_ DA_GUARDED_BY(owner_);
    CFlyPosMgr positionManager_;  // under the object lock but for the position, which is atomic
    double segmentHeading_ DA_GUARDED_BY(owner_) = 0.0;  // radians
    void (*wayOutHook_)(void*) = nullptr;
    void* wayOutContext_ = nullptr;
};
