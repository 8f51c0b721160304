// A flight segment for controller tests: a straight track of a given length that follows
// the stepping rule of every segment (progress grows by the distance flown over the length;
// the remaining distance is length - length * progress, nothing clamped) and records what
// the controller asks of it. Its point moves east from the start point by kDegreesPerMetre
// per metre of progress, so positions read back as distances.
#pragma once

#include "support/ComTestSupport.h"

#include "platform/Sync.h"

#include <mutex>
#include <vector>

// Stands in for a real segment by keeping one progress fraction and deriving the remaining
// distance and the current point from it. A caller sets the start point and start time, calls
// Begin, then calls Advance with later times; Resume sets a new progress and time base after a
// break. Every call that touches the track state takes the same mutex, so a test can read the
// records while another thread steps the segment. The lifetime is that of a COM object: the
// reference count starts at one and the last Release deletes it.
class FakeSegment final : public IFlySegment {
public:
    // Moving 1000 m shifts the longitude by 0.01 degrees. The factor ignores latitude, so dividing
    // a longitude difference by it gives metres anywhere.
    static constexpr double kDegreesPerMetre = 1e-5;

    // A new segment, `length` metres long, whose curve heading is `course` radians.
    static ComPtr<IFlySegment> Create(double length, double course = 0.0,
                                      FakeSegment** self = nullptr) {
        // The pointer given out through self holds no reference. It is valid only while the
        // returned ComPtr or another holder keeps the segment alive.
        auto* segment = new FakeSegment(length, course);
        if (self != nullptr) *self = segment;
        ComPtr<IFlySegment> result;
        // Attach takes over the reference the object is born with. Assigning the pointer instead
        // would add a second one, and the segment would never be deleted.
        result.Attach(segment);
        return result;
    }

    struct Resumed {
        double progress;
        double time;
    };
    // Returns a copy made under the lock, so the caller can walk it while further calls to Begin
    // are recorded.
    std::vector<double> Begins() {
        std::lock_guard lock(mutex_);
        return begins_;
    }
    std::vector<Resumed> Resumes() {
        std::lock_guard lock(mutex_);
        return resumes_;
    }
    double StartTime() {
        std::lock_guard lock(mutex_);
        return startTime_;
    }
    std::vector<double> StartPoint() {
        std::lock_guard lock(mutex_);
        return {start_[0], start_[1], start_[2]};
    }
    double Progress() {
        std::lock_guard lock(mutex_);
        return progress_;
    }
    // The heading last put by a caller, which Advance does not touch, unlike the heading that
    // get_Heading returns.
    double LastHeadingGiven() {
        std::lock_guard lock(mutex_);
        return headingGiven_;
    }
    // Read atomically rather than under mutex_, because AddRef and Release change the count
    // without taking that lock.
    LONG References() { return __atomic_load_n(&refs_, __ATOMIC_SEQ_CST); }

    HRESULT QueryInterface(REFIID iid, void** result) override {
        if (result == nullptr) return E_POINTER;
        // All three interfaces get the same pointer, so comparing IUnknown pointers identifies the
        // object.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IFlySegment) {
            *result = static_cast<IFlySegment*>(this);
            AddRef();
            return S_OK;
        }
        *result = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG Release() override {
        // The new count is kept in a local because refs_ no longer exists once the object has
        // deleted itself.
        const LONG n = InterlockedDecrement(&refs_);
        if (n == 0) delete this;
        return static_cast<ULONG>(n);
    }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT SetStartPoint(double longitude, double latitude, double altitude) override {
        std::lock_guard lock(mutex_);
        // The current point moves along with the start point, so GetCurrentPoint is right even
        // before the first Advance.
        start_[0] = current_[0] = longitude;
        start_[1] = current_[1] = latitude;
        start_[2] = current_[2] = altitude;
        return S_OK;
    }
    HRESULT GetStartPoint(double* longitude, double* latitude, double* altitude) override {
        std::lock_guard lock(mutex_);
        *longitude = start_[0], *latitude = start_[1], *altitude = start_[2];
        return S_OK;
    }
    HRESULT put_StartTime(VARIANT time) override {
        std::lock_guard lock(mutex_);
        // Also the time base for the first Advance. Without it, lastTime_ would be 0 and the first
        // step would cover every day since the zero date.
        startTime_ = lastTime_ = time.dblVal;
        return S_OK;
    }
    HRESULT get_StartTime(VARIANT* time) override {
        std::lock_guard lock(mutex_);
        VariantInit(time);
        time->vt = VT_R8;
        time->dblVal = startTime_;
        return S_OK;
    }
    HRESULT put_UserValue(double) override { return S_OK; }
    HRESULT get_UserValue(double* value) override {
        *value = 0.0;
        return S_OK;
    }
    HRESULT put_Progress(double progress) override {
        std::lock_guard lock(mutex_);
        progress_ = progress;
        return S_OK;
    }
    HRESULT get_Progress(double* progress) override {
        std::lock_guard lock(mutex_);
        *progress = progress_;
        return S_OK;
    }
    HRESULT Begin(double distance) override {
        std::lock_guard lock(mutex_);
        begins_.push_back(distance);
        // Begins `distance` metres into the track: 250 on a 1000 m segment gives 0.25. The current
        // point stays where it was until the next Advance.
        progress_ = distance / length_;
        return S_OK;
    }
    HRESULT Advance(VARIANT time, double speed, double* remaining) override {
        std::lock_guard lock(mutex_);
        const double metresPerSecond = speed * 1000.0 / 3600.0;
        // Times are in days and speed is in km/h. At 72 km/h, or 20 m/s, a 40 ms step flies 0.8 m;
        // on 1000 m, progress grows by 0.0008 and 999.2 m remain from a fresh start.
        const double seconds = (time.dblVal - lastTime_) * 86400.0;
        progress_ += seconds * metresPerSecond / length_;
        current_[0] = start_[0] + progress_ * length_ * kDegreesPerMetre;
        current_[1] = start_[1];
        current_[2] = start_[2];
        *remaining = length_ - length_ * progress_;
        // The course replaces any heading put before this step; only headingGiven_ still has that
        // one.
        heading_ = course_;
        lastTime_ = time.dblVal;
        return S_OK;
    }
    HRESULT put_Heading(double heading) override {
        std::lock_guard lock(mutex_);
        heading_ = headingGiven_ = heading;
        return S_OK;
    }
    HRESULT get_Heading(double* heading) override {
        std::lock_guard lock(mutex_);
        *heading = heading_;
        return S_OK;
    }
    HRESULT put_Tilt(double) override { return S_OK; }
    HRESULT get_Tilt(double* tilt) override {
        *tilt = 0.0;
        return S_OK;
    }
    HRESULT put_WorldRadius(double) override { return S_OK; }
    HRESULT get_WorldRadius(double* radius) override {
        *radius = 6378137.0;
        return S_OK;
    }
    HRESULT GetCurrentPoint(double* longitude, double* latitude, double* altitude) override {
        std::lock_guard lock(mutex_);
        *longitude = current_[0], *latitude = current_[1], *altitude = current_[2];
        return S_OK;
    }
    HRESULT Resume(double progress, VARIANT time) override {
        std::lock_guard lock(mutex_);
        resumes_.push_back({progress, time.dblVal});
        progress_ = progress;
        // Restarts the time base, so the time spent paused is not flown by the next Advance.
        lastTime_ = time.dblVal;
        return S_OK;
    }

private:
    FakeSegment(double length, double course) : length_(length), course_(course) {}
    // Private, so the object can't live on the stack or be deleted from outside; Release is the
    // way to destroy it.
    ~FakeSegment() = default;

    std::mutex mutex_;
    const double length_;
    const double course_;
    double start_[3] = {0.0, 0.0, 0.0};
    double current_[3] = {0.0, 0.0, 0.0};
    double startTime_ = 0.0;
    double lastTime_ = 0.0;
    double progress_ = 0.0;
    double heading_ = 0.0;
    double headingGiven_ = 0.0;
    std::vector<double> begins_;
    std::vector<Resumed> resumes_;
    // Starts at one for the creator, whose reference Create hands to the ComPtr.
    LONG refs_ = 1;
};
