// The flight controller: plays an ordered list of flight segments on its own worker thread,
// one camera sample per tick, and reports state and setting changes to connected sinks.
//
// Threads and locks. Client calls that change the controller hold its re-entrant object
// lock for their whole run, events included; the playback routine (CFlyPlayback) takes
// it for its set-up, each queue fill and each camera write, never while it sleeps. Pause,
// Resume and Stop take no object lock: Stop waits for the routine, which needs the lock.
// Each CSafeType has its own lock, taken innermost.
//
// Where a wait could never end, Stop does not wait: on the playback thread (from a camera
// call) and on a thread that holds the object lock (in a handler of an event fired under
// it), it sets FST_Stopping, reports the state it finds and returns.
//
// Ownership: one reference per segment in the list and one on the camera. The camera, the
// segments and the sinks are the client's objects, and any of them may let the last
// reference to the controller go while the controller calls it. So every method that fires
// an event holds a reference across it, and the routine holds the controller's life across
// each stretch of calls into the camera and the segments (its set-up, each tick), ended
// after the last of them and outside every lock. A final release on a client thread stops
// playback and waits for the routine to return, as always; one on the playback thread,
// inside such a stretch, is carried out when the stretch ends: it waits for nothing there,
// and the routine then returns without touching the controller.
#pragma once

#include "DADuvovo.h"
#include "control/FlyControlEvents.h"
#include "control/FlyPlayback.h"
#include "control/PlayState.h"
#include "control/SafeType.h"
#include "platform/AtlCom.h"
#include "platform/AtlConnectionPoint.h"
#include "platform/AtlDispatch.h"
#include "platform/AtlWorkerThread.h"
#include "platform/ComPtr.h"
#include "platform/ThreadAnnotations.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CFlyControl
    : public CComObjectRootEx<CComMultiThreadModel>,
      public CComCoClass<CFlyControl>,
      public IDispatchImpl<IFlyControl, &LIBID_Orvelle>,
      public IConnectionPointContainerImpl<CFlyControl, CProxy_IFlyControlEvents<CFlyControl>>,
      public CProxy_IFlyControlEvents<CFlyControl>,
      public CComFreeThreadedMarshalerOwner,
      public IWorkerThreadClient,
      private CFlyPlayback::COwner {
public:
    using InterfaceMap =
        ComInterfaceMap<CFlyControl, Implements<IFlyControl>, Implements<IDispatch>,
                        Implements<IConnectionPointContainer>, AnsweredByFreeThreadedMarshaler>;

    // The object lock, which also records its owner so that Stop can tell a wait that
    // could never end. The connection point takes it through this name too.
    class DA_SCOPED_CAPABILITY ObjectLock {
    public:
        // To the lock analysis it holds the lock under both its names: the controller's
        // critical section and the playback's owner.
        explicit ObjectLock(CFlyControl* control)
            DA_ACQUIRE(control->critSec_, control->playback_.OwnerLock());
        ~ObjectLock() DA_RELEASE();
        ObjectLock(const ObjectLock&) = delete;
        ObjectLock& operator=(const ObjectLock&) = delete;

    private:
        CFlyControl* control_;
    };

    CFlyControl();
    ~CFlyControl();
    HRESULT FinalConstruct();
    void FinalRelease();

    // ---- IFlyControl ----
    HRESULT AddSegment(IFlySegment* segment) override;
    HRESULT get_SegmentCount(LONG* count) override;
    HRESULT ClearSegments() override;
    HRESULT SetSegment(LONG index, IFlySegment* segment) override;
    HRESULT GetSegment(LONG index, IFlySegment** segment) override;
    HRESULT RemoveSegment(VARIANT item) override;
    HRESULT get_Position(double* position) override;
    HRESULT get_CurrentPoint(IHostPoint** point) override;
    HRESULT get_Speed(double* speed) override;
    HRESULT put_Speed(double speed) override;
    HRESULT get_Camera(IHostCamera** camera) override;
    HRESULT put_Camera(IHostCamera* camera) override;
    HRESULT put_UserValue(double value) override;
    HRESULT get_UserValue(double* value) override;
    HRESULT put_TimeInterval(LONG milliseconds) override;
    HRESULT get_TimeInterval(LONG* milliseconds) override;
    HRESULT Start(double position) override;
    HRESULT Pause(double* position) override;
    HRESULT Stop(double* position) override;
    HRESULT get_State(LONG* state) override;
    HRESULT Resume() override;
    HRESULT SetAttitudeTarget(LONG axis, double degrees) override;
    HRESULT EnableAttitudeControl(LONG axis, VARIANT_BOOL enable) override;

    // ---- IWorkerThreadClient: the playback routine ----
    HRESULT Execute(DWORD_PTR param, HANDLE object) override;
    HRESULT CloseHandle(HANDLE object) override;

private:
    friend struct FlyControlTestSeam;

    // ---- CFlyPlayback::COwner ----
    void EnterObjectLock() override DA_ACQUIRE(critSec_);
    void LeaveObjectLock() override DA_RELEASE(critSec_);
    void HoldLife() override;
    bool LetLifeGo() override;

    // A reference for a method that fires, taken before its lock and so let go after it:
    // a sink may let the last other one go.
    ComPtr<IUnknown> HoldWhileFiring();
    bool HoldsObjectLock() const;
    bool OnWorkerThread() const;
    bool InList(LONG index) const DA_REQUIRES(critSec_);
    // Ends playback for the final release without an event; the routine is waited for by
    // the removal of its handle.
    void StopForRelease();

    // The lock's owner, for Stop; changed only by the thread that holds the lock.
    std::atomic<DWORD> lockOwner_{0};
    LONG lockDepth_ DA_GUARDED_BY(critSec_) = 0;

    CWorkerThread<> workerThread_;
    HANDLE playEvent_ = nullptr;  // manual reset; signalled by Start
    HANDLE stopEvent_ = nullptr;  // manual reset; ends a tick's sleep early
    std::vector<ComPtr<IFlySegment>> segments_ DA_GUARDED_BY(critSec_);
    CPlayState state_{FST_Stopped};
    CSafeType<double> speed_{50.0};  // km/h
    AttitudeTargets attitude_ DA_GUARDED_BY(critSec_);
    ComPtr<IHostCamera> camera_ DA_GUARDED_BY(critSec_);
    CSafeType<double> userValue_{60.0};
    CSafeType<LONG> timeInterval_{40};  // milliseconds
    // The sample queue, the play position and clock, and the stepping.
    CFlyPlayback playback_{
        *this, {segments_, camera_, speed_, timeInterval_, attitude_, state_, stopEvent_}};
};

// For tests and benchmarks: the playback routine of a controller that the class table made
// stand-alone.
struct FlyControlTestSeam {
    static CFlyPlayback& Playback(IFlyControl* control) {
        return static_cast<CFlyControl*>(control)->playback_;
    }
};
