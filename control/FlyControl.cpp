#include "control/FlyControl.h"

#include <new>
#include <utility>

namespace {

constexpr DWORD kShutdownWait = 10000;  // milliseconds the worker thread is given to end
constexpr DWORD kStatePoll = 10;        // milliseconds between Stop's looks at the state
// The attitude axes: the heading, the tilt, and a third that the interface accepts and that
// steers nothing.
constexpr LONG kHeadingAxis = 0;
constexpr LONG kTiltAxis = 1;

// A state in which a playback routine runs.
bool IsActive(FlyState state) { return state == FST_Playing || state == FST_Paused; }

// A getter's answer under the object lock: E_POINTER for a null out-pointer.
template <class Out, class Read>
HRESULT AnswerLocked(CFlyControl* control, Out* out, Read read) {
    if (out == nullptr) return E_POINTER;
    CFlyControl::ObjectLock lock(control);
    *out = read();
    return S_OK;
}

}  // namespace

// ---- Lock and life ----

ComPtr<IUnknown> CFlyControl::HoldWhileFiring() {
    return ComPtr<IUnknown>(GetControllingUnknown());
}

CFlyControl::ObjectLock::ObjectLock(CFlyControl* control) : control_(control) {
    control_->EnterObjectLock();
}

CFlyControl::ObjectLock::~ObjectLock() { control_->LeaveObjectLock(); }

void CFlyControl::EnterObjectLock() {
    Lock();
    if (lockDepth_++ == 0) lockOwner_.store(GetCurrentThreadId());
}

void CFlyControl::LeaveObjectLock() {
    if (--lockDepth_ == 0) lockOwner_.store(0);
    Unlock();
}

void CFlyControl::HoldLife() { BeginLifeHold(); }

bool CFlyControl::LetLifeGo() { return !EndLifeHold(); }

bool CFlyControl::HoldsObjectLock() const { return lockOwner_.load() == GetCurrentThreadId(); }

bool CFlyControl::OnWorkerThread() const {
    return workerThread_.GetThreadId() == GetCurrentThreadId();
}

bool CFlyControl::InList(LONG index) const {
    return index >= 0 && static_cast<size_t>(index) < segments_.size();
}

// ---- Life ----

CFlyControl::CFlyControl() = default;

CFlyControl::~CFlyControl() {
    workerThread_.Shutdown(kShutdownWait);
    if (playEvent_ != nullptr) ::CloseHandle(playEvent_);
    if (stopEvent_ != nullptr) ::CloseHandle(stopEvent_);
}

HRESULT CFlyControl::FinalConstruct() {
    HRESULT hr = workerThread_.Initialize();
    if (FAILED(hr)) return hr;
    playEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    stopEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (playEvent_ == nullptr || stopEvent_ == nullptr) return E_OUTOFMEMORY;
    state_.Set(FST_Stopped);
    hr = workerThread_.AddHandle(playEvent_, this, 0);
    if (FAILED(hr)) return hr;
    {
        ObjectLock lock(this);  // no one else has the object yet; the playback expects it
        playback_.Restart(0.0);
    }
    return CreateFreeThreadedMarshaler(GetControllingUnknown());
}

void CFlyControl::FinalRelease() {
    StopForRelease();
    // Waits until the worker thread has seen the removal, so a running routine returns first.
    if (playEvent_ != nullptr) workerThread_.RemoveHandle(playEvent_);
    ReleaseFreeThreadedMarshaler();
}

void CFlyControl::StopForRelease() {
    if (state_.SetIf(IsActive, FST_Stopping) && stopEvent_ != nullptr) SetEvent(stopEvent_);
}

// ---- Segment list ----

HRESULT CFlyControl::AddSegment(IFlySegment* segment) {
    if (segment == nullptr) return S_FALSE;
    ObjectLock lock(this);
    try {
        segments_.emplace_back(segment);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Not through AnswerLocked: the lock analysis checks what is read under the lock here.
HRESULT CFlyControl::get_SegmentCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    ObjectLock lock(this);
    *count = static_cast<LONG>(segments_.size());
    return S_OK;
}

HRESULT CFlyControl::ClearSegments() {
    std::vector<ComPtr<IFlySegment>> released;  // let go after the lock
    ObjectLock lock(this);
    released.swap(segments_);
    return S_OK;
}

HRESULT CFlyControl::SetSegment(LONG index, IFlySegment* segment) {
    if (segment == nullptr) return S_FALSE;
    ComPtr<IFlySegment> replaced;
    ObjectLock lock(this);
    if (!InList(index)) return S_FALSE;
    replaced = std::exchange(segments_[index], ComPtr<IFlySegment>(segment));
    return S_OK;
}

HRESULT CFlyControl::GetSegment(LONG index, IFlySegment** segment) {
    if (segment == nullptr) return E_POINTER;
    *segment = nullptr;
    ObjectLock lock(this);
    if (!InList(index)) return S_FALSE;
    return segments_[index]->QueryInterface(IID_IFlySegment, reinterpret_cast<void**>(segment));
}

HRESULT CFlyControl::RemoveSegment(VARIANT item) {
    ComPtr<IFlySegment> removed;
    ObjectLock lock(this);
    switch (item.vt) {
    case VT_I4:
        if (!InList(item.lVal)) return S_FALSE;
        removed = std::move(segments_[item.lVal]);
        segments_.erase(segments_.begin() + item.lVal);
        return S_OK;
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        IUnknown* unknown = item.vt == VT_DISPATCH ? item.pdispVal : item.punkVal;
        ComPtr<IFlySegment> queried;
        if (unknown == nullptr ||
            FAILED(unknown->QueryInterface(IID_IFlySegment, queried.ReleaseAndGetVoidAddress())) ||
            !queried)
            return S_FALSE;
        for (auto it = segments_.begin(); it != segments_.end(); ++it) {
            if (it->Get() != queried.Get()) continue;
            removed = std::move(*it);
            segments_.erase(it);
            break;
        }
        return S_OK;
    }
    default:
        return S_OK;  // any other kind of item names no entry
    }
}

// ---- Position and current point ----

// The position and the state are atomic values of their own, read without the object lock:
// a host that polls them every frame then draws no line of the playback thread's to its own.
HRESULT CFlyControl::get_Position(double* position) {
    if (position == nullptr) return E_POINTER;
    *position = playback_.Position();
    return S_OK;
}

HRESULT CFlyControl::get_CurrentPoint(IHostPoint** point) {
    if (point == nullptr) return E_POINTER;
    *point = nullptr;
    ObjectLock lock(this);
    if (!camera_) return S_FALSE;
    const LONG index = playback_.SegmentIndex();
    if (!InList(index)) return S_FALSE;
    double longitude = 0.0, latitude = 0.0, altitude = 0.0;
    segments_[index]->GetCurrentPoint(&longitude, &latitude, &altitude);
    ComPtr<IUnknown> object;
    HRESULT hr = CoCreateInstance(CLSID_HostPoint, nullptr, CLSCTX_ALL, IID_IUnknown,
                                  object.ReleaseAndGetVoidAddress());
    if (FAILED(hr)) return hr;
    OleRun(object.Get());
    ComPtr<IHostPoint> hostPoint;
    hr = object.As(&hostPoint);
    if (FAILED(hr)) return hr;
    hostPoint->put_Longitude(longitude);
    hostPoint->put_Latitude(latitude);
    hostPoint->put_Altitude(altitude);
    return hostPoint->QueryInterface(IID_IHostPoint, reinterpret_cast<void**>(point));
}

// ---- Settings ----

HRESULT CFlyControl::get_Speed(double* speed) {
    return AnswerLocked(this, speed, [&] { return speed_.Get(); });
}

HRESULT CFlyControl::put_Speed(double speed) {
    const ComPtr<IUnknown> self = HoldWhileFiring();
    if (!(speed > 0.0)) return S_FALSE;  // also NaN, which would make every position NaN
    if (speed_.Is(speed)) return S_OK;
    ObjectLock lock(this);
    speed_.Set(speed);
    playback_.Resync();
    Fire_OnSettingsChanged();
    return S_OK;
}

HRESULT CFlyControl::get_Camera(IHostCamera** camera) {
    if (camera == nullptr) return E_POINTER;
    *camera = nullptr;
    ObjectLock lock(this);
    if (!camera_) return S_FALSE;
    return camera_->QueryInterface(IID_IHostCamera, reinterpret_cast<void**>(camera));
}

HRESULT CFlyControl::put_Camera(IHostCamera* camera) {
    ComPtr<IHostCamera> replaced(camera);  // the old one is let go after the lock
    ObjectLock lock(this);
    camera_.Swap(replaced);
    return S_OK;
}

HRESULT CFlyControl::put_UserValue(double value) {
    const ComPtr<IUnknown> self = HoldWhileFiring();
    if (value < 0.0) return S_FALSE;
    ObjectLock lock(this);
    userValue_.Set(value);
    Fire_OnSettingsChanged();
    return S_OK;
}

HRESULT CFlyControl::get_UserValue(double* value) {
    return AnswerLocked(this, value, [&] { return userValue_.Get(); });
}

HRESULT CFlyControl::put_TimeInterval(LONG milliseconds) {
    const ComPtr<IUnknown> self = HoldWhileFiring();
    if (milliseconds < 0) return S_FALSE;
    ObjectLock lock(this);
    timeInterval_.Set(milliseconds);
    Fire_OnSettingsChanged();
    return S_OK;
}

HRESULT CFlyControl::get_TimeInterval(LONG* milliseconds) {
    return AnswerLocked(this, milliseconds, [&] { return timeInterval_.Get(); });
}

HRESULT CFlyControl::SetAttitudeTarget(LONG axis, double degrees) {
    const ComPtr<IUnknown> self = HoldWhileFiring();
    ObjectLock lock(this);
    if (axis == kHeadingAxis) attitude_.headingOffset = degrees;
    if (axis == kTiltAxis) attitude_.tilt = degrees;
    Fire_OnSettingsChanged(axis, degrees);
    return S_OK;
}

HRESULT CFlyControl::EnableAttitudeControl(LONG axis, VARIANT_BOOL enable) {
    const ComPtr<IUnknown> self = HoldWhileFiring();
    ObjectLock lock(this);
    if (axis == kHeadingAxis) attitude_.steerHeading = enable == VARIANT_TRUE;
    if (axis == kTiltAxis) attitude_.steerTilt = enable == VARIANT_TRUE;
    Fire_OnSettingsChanged();
    return S_OK;
}

// ---- The playback routine ----

HRESULT CFlyControl::CloseHandle(HANDLE) { return S_OK; }  // the event is the controller's

HRESULT CFlyControl::Execute(DWORD_PTR, HANDLE) {
    ResetEvent(playEvent_);  // so that the next Start can signal it again
    return playback_.Run();  // the controller may be gone when the run returns
}

// ---- Play commands ----

HRESULT CFlyControl::Start(double position) {
    const ComPtr<IUnknown> self = HoldWhileFiring();
    if (state_.Is(FST_Playing)) return S_FALSE;
    if (position < 0.0) position = 0.0;
    ObjectLock lock(this);
    if (segments_.empty() || !(position < static_cast<double>(segments_.size())) || !camera_)
        return S_FALSE;
    playback_.Restart(position);
    ResetEvent(stopEvent_);  // a Stop of an earlier run must not cut this run's ticks short
    state_.StartPlaying();
    SetEvent(playEvent_);
    Fire_OnStateChanged(state_.Get());
    return S_OK;
}

// The play commands change the state only from the states they act on, in one step: a
// routine that ends meanwhile must not be left behind a state that waits for it (a pause or
// a stop of playback that has ended would never end).
HRESULT CFlyControl::Pause(double* position) {
    const ComPtr<IUnknown> self = HoldWhileFiring();
    if (position == nullptr) return E_POINTER;
    *position = playback_.Position();
    if (!state_.SetIf([](FlyState s) { return s == FST_Playing; }, FST_Paused)) return S_FALSE;
    Fire_OnStateChanged(state_.Get());
    return S_OK;
}

HRESULT CFlyControl::Resume() {
    const ComPtr<IUnknown> self = HoldWhileFiring();
    if (state_.SetIf([](FlyState s) { return s == FST_Paused; }, FST_Playing))
        Fire_OnStateChanged(state_.Get());
    return S_OK;
}

HRESULT CFlyControl::Stop(double* position) {
    const ComPtr<IUnknown> self = HoldWhileFiring();
    if (position == nullptr) return E_POINTER;
    *position = playback_.Position();
    if (!state_.SetIf(IsActive, FST_Stopping)) return S_FALSE;
    SetEvent(stopEvent_);
    // The routine cannot end while this thread is the routine or holds the lock it needs.
    // A Start from another thread while waiting takes the controller over; Stop then
    // reports the state it finds instead of waiting for that playback to end.
    if (!OnWorkerThread() && !HoldsObjectLock())
        while (state_.Is(FST_Stopping)) Sleep(kStatePoll);
    Fire_OnStateChanged(state_.Get());
    return S_OK;
}

HRESULT CFlyControl::get_State(LONG* state) {
    if (state == nullptr) return E_POINTER;
    *state = static_cast<LONG>(state_.Get());
    return S_OK;
}
