// A host camera for tests that need to script the camera exactly: it records the calls the
// component makes (in order, with their arguments), reports the position, altitude, heading
// and tilt the test gives it, and, when told to, is at once where a FlyTo, SetPosition or
// FlyToPosition sends it. put_Tilt sets the tilt it reports; Turn changes the heading only
// when told to follow turns. Like a host it keeps the motion handed to SetFlyMotion; unlike
// one it never calls Step itself. Lives on the stack: its reference count never destroys
// it. Safe on any thread.
#pragma once

#include "DADuvovo.h"
#include "platform/ComPtr.h"
#include "platform/Sync.h"

#include <functional>
#include <initializer_list>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

struct ScriptedCall {
    std::string method;
    std::vector<double> args;
    friend bool operator==(const ScriptedCall&, const ScriptedCall&) = default;
};

inline void PrintTo(const ScriptedCall& call, std::ostream* out) {
    *out << call.method << "(";
    for (size_t i = 0; i < call.args.size(); ++i) *out << (i ? ", " : "") << call.args[i];
    *out << ")";
}

// The two calls that send a view.
inline std::vector<ScriptedCall> ViewCalls(const FlyPoint3D& p) {
    return {{"put_Tilt", {p.Tilt}},
            {"FlyTo", {p.Longitude, p.Latitude, p.Altitude, p.Tilt, p.Heading}}};
}

class ScriptedCamera final : public IHostCamera {
public:
    ~ScriptedCamera() { motion_.Reset(); }

    void ReportPosition(double longitude, double latitude, double altitude) {
        std::lock_guard lock(mutex_);
        longitude_ = longitude, latitude_ = latitude, altitude_ = altitude;
    }
    void ReportPosition(const FlyPoint3D& p) {
        ReportPosition(p.Longitude, p.Latitude, p.Altitude);
    }
    void ReportHeading(double heading) {
        std::lock_guard lock(mutex_);
        heading_ = heading;
    }
    void ReportTilt(double tilt) {
        std::lock_guard lock(mutex_);
        tilt_ = tilt;
    }
    // From now on Turn adds its heading change to the heading reported.
    void FollowTurns(bool follow = true) {
        std::lock_guard lock(mutex_);
        followTurns_ = follow;
    }
    // Runs on the caller's thread inside each position, heading, tilt and turn call, after
    // it is recorded; for tests that act from within a camera call.
    void OnCall(std::function<void(const std::string& method)> hook) {
        std::lock_guard lock(mutex_);
        hook_ = std::move(hook);
    }
    // From now on a FlyTo puts the camera at its target at once.
    void ArriveAtOnce(bool arrive = true) {
        std::lock_guard lock(mutex_);
        arriveAtOnce_ = arrive;
    }
    // Measurements turn the record off, so that it does not grow.
    void KeepRecord(bool keep) {
        std::lock_guard lock(mutex_);
        keepRecord_ = keep;
    }
    // The calls recorded since the last take.
    std::vector<ScriptedCall> TakeCalls() {
        std::lock_guard lock(mutex_);
        return std::exchange(calls_, {});
    }
    size_t CallCount() {
        std::lock_guard lock(mutex_);
        return calls_.size();
    }
    ComPtr<IFlyMotion> Motion() {
        std::lock_guard lock(mutex_);
        return motion_;
    }

    HRESULT QueryInterface(REFIID iid, void** result) override {
        if (result == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IHostCamera) {
            *result = static_cast<IHostCamera*>(this);
            AddRef();
            return S_OK;
        }
        *result = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG Release() override { return InterlockedDecrement(&refs_); }
    // References others hold: the camera lives on the stack, so a test that hands it out
    // waits for this to reach 0 before the camera goes.
    LONG References() const { return __atomic_load_n(&refs_, __ATOMIC_SEQ_CST) - 1; }

    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT GetPosition(double* longitude, double* latitude, double* altitude) override {
        {
            std::lock_guard lock(mutex_);
            Note("GetPosition", {});
            *longitude = longitude_, *latitude = latitude_, *altitude = altitude_;
        }
        return Called("GetPosition");
    }
    HRESULT get_Longitude(double*) override { return E_NOTIMPL; }
    HRESULT get_Latitude(double*) override { return E_NOTIMPL; }
    HRESULT SetPosition(double longitude, double latitude, double altitude) override {
        return Place("SetPosition", longitude, latitude, altitude);
    }
    HRESULT FlyToPosition(double longitude, double latitude, double altitude) override {
        return Place("FlyToPosition", longitude, latitude, altitude);
    }
    HRESULT get_IsMoving(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT StopMoving() override { return E_NOTIMPL; }
    HRESULT Reserved14() override { return E_NOTIMPL; }
    HRESULT Reserved15() override { return E_NOTIMPL; }
    HRESULT Reserved16() override { return E_NOTIMPL; }
    HRESULT Reserved17() override { return E_NOTIMPL; }
    HRESULT Turn(double tiltChange, double rollChange, double headingChange) override {
        {
            std::lock_guard lock(mutex_);
            Note("Turn", {tiltChange, rollChange, headingChange});
            if (followTurns_) heading_ += headingChange;
        }
        return Called("Turn");
    }
    HRESULT get_Tilt(double* tilt) override {
        {
            std::lock_guard lock(mutex_);
            Note("get_Tilt", {});
            *tilt = tilt_;
        }
        return Called("get_Tilt");
    }
    HRESULT put_Tilt(double tilt) override {
        {
            std::lock_guard lock(mutex_);
            Note("put_Tilt", {tilt});
            tilt_ = tilt;
        }
        return Called("put_Tilt");
    }
    HRESULT get_Heading(double* heading) override {
        {
            std::lock_guard lock(mutex_);
            Note("get_Heading", {});
            *heading = heading_;
        }
        return Called("get_Heading");
    }
    HRESULT put_Heading(double) override { return E_NOTIMPL; }
    HRESULT Reserved23() override { return E_NOTIMPL; }
    HRESULT Reserved24() override { return E_NOTIMPL; }
    HRESULT Reserved25() override { return E_NOTIMPL; }
    HRESULT Reserved26() override { return E_NOTIMPL; }
    HRESULT Reserved27() override { return E_NOTIMPL; }
    HRESULT Reserved28() override { return E_NOTIMPL; }
    HRESULT Reserved29() override { return E_NOTIMPL; }
    HRESULT Reserved30() override { return E_NOTIMPL; }
    HRESULT Reserved31() override { return E_NOTIMPL; }
    HRESULT Reserved32() override { return E_NOTIMPL; }
    HRESULT Reserved33() override { return E_NOTIMPL; }
    HRESULT SetFlyMotion(IFlyMotion* motion) override {
        std::lock_guard lock(mutex_);
        Note("SetFlyMotion", {});
        motion_ = motion;
        return S_OK;
    }
    HRESULT GetFlyMotion(IFlyMotion** motion) override {
        std::lock_guard lock(mutex_);
        return motion_.CopyTo(motion);
    }
    HRESULT Reserved36() override { return E_NOTIMPL; }
    HRESULT Reserved37() override { return E_NOTIMPL; }
    HRESULT Reserved38() override { return E_NOTIMPL; }
    HRESULT Reserved39() override { return E_NOTIMPL; }
    HRESULT FlyTo(double longitude, double latitude, double altitude, double tilt,
                  double heading) override {
        std::lock_guard lock(mutex_);
        Note("FlyTo", {longitude, latitude, altitude, tilt, heading});
        if (arriveAtOnce_) longitude_ = longitude, latitude_ = latitude, altitude_ = altitude;
        return S_OK;
    }
    HRESULT Reserved41() override { return E_NOTIMPL; }
    HRESULT Reserved42() override { return E_NOTIMPL; }
    HRESULT Reserved43() override { return E_NOTIMPL; }
    HRESULT Reserved44() override { return E_NOTIMPL; }
    HRESULT Reserved45() override { return E_NOTIMPL; }
    HRESULT Reserved46() override { return E_NOTIMPL; }
    HRESULT get_Altitude(double* altitude) override {
        std::lock_guard lock(mutex_);
        Note("get_Altitude", {});
        *altitude = altitude_;
        return S_OK;
    }
    HRESULT put_Altitude(double) override { return E_NOTIMPL; }
    HRESULT FlightEnded(VARIANT_BOOL ended) override {
        return Record("FlightEnded", {static_cast<double>(ended)});
    }

private:
    HRESULT Record(const char* method, std::initializer_list<double> args) {
        {
            std::lock_guard lock(mutex_);
            Note(method, args);
        }
        return Called(method);
    }
    HRESULT Place(const char* method, double longitude, double latitude, double altitude) {
        {
            std::lock_guard lock(mutex_);
            Note(method, {longitude, latitude, altitude});
            if (arriveAtOnce_) longitude_ = longitude, latitude_ = latitude, altitude_ = altitude;
        }
        return Called(method);
    }
    // Runs the hook outside the lock, so that it may call the camera again.
    HRESULT Called(const std::string& method) {
        std::function<void(const std::string&)> hook;
        {
            std::lock_guard lock(mutex_);
            hook = hook_;
        }
        if (hook) hook(method);
        return S_OK;
    }
    void Note(const char* method, std::initializer_list<double> args) {
        if (keepRecord_) calls_.push_back({method, std::vector<double>(args)});
    }

    std::mutex mutex_;
    std::vector<ScriptedCall> calls_;
    double longitude_ = 0.0, latitude_ = 0.0, altitude_ = 0.0, heading_ = 0.0, tilt_ = 0.0;
    bool arriveAtOnce_ = false;
    bool followTurns_ = false;
    std::function<void(const std::string&)> hook_;
    bool keepRecord_ = true;
    ComPtr<IFlyMotion> motion_;
    LONG refs_ = 1;
};
