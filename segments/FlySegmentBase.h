// What the three flight segments share: every IFlySegment method, and how a time stamp and
// a speed become a position on the segment's curve.
//
// A segment is begun with the distance already covered on it (the previous segment's
// overshoot) and then advanced with the time and the speed (km/h); it reports the metres
// left to its end, negative once the end is passed, and the controller moves on then.
//
// A curve of length 0 (never begun, start at the end or at the centre, angle 0) is never
// divided by: its progress stays 0, its point stays the curve's start, and it reports the
// metres covered on it, negated, as its remaining distance. So it is left at the first step
// that covers anything, with the whole distance carried on.
//
// The classes are free-threaded and the controller steps a segment on its worker thread
// while a client may read it, so every method holds the object's critical section.
//
// Derived is the segment class (an object root); Dispatch the dual interface's dispatch
// implementation. Derived points `surface` at its own curve during final construction.
#pragma once

#include "DADuvovo.h"
#include "geometry/GlobeSurface.h"
#include "platform/AtlCom.h"
#include "platform/OleDateTime.h"

#include <cmath>
#include <cstring>
#include <optional>

template <class Derived, class Dispatch>
class CFlySegmentBase : public Dispatch, public CComFreeThreadedMarshalerOwner {
public:
    virtual ~CFlySegmentBase() = default;

    HRESULT SetStartPoint(double longitude, double latitude, double altitude) override {
        CGuard guard(this);
        startPoint.Set(longitude, latitude, altitude);
        currentPoint = startPoint;
        return S_OK;
    }
    HRESULT GetStartPoint(double* longitude, double* latitude, double* altitude) override {
        return LoadPoint(startPoint, longitude, latitude, altitude);
    }
    HRESULT put_StartTime(VARIANT time) override {
        if (!IsTime(DateOf(time))) return E_INVALIDARG;
        CGuard guard(this);
        startTime = DateOf(time);
        lastTime = startTime;
        return S_OK;
    }
    HRESULT get_StartTime(VARIANT* time) override {
        if (time == nullptr) return E_POINTER;
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_R8;
        {
            CGuard guard(this);
            value.dblVal = startTime.m_dt;
        }
        return VariantCopy(time, &value);
    }
    HRESULT put_UserValue(double value) override { return Store(userValue, value); }
    HRESULT get_UserValue(double* value) override { return Load(userValue, value); }
    HRESULT put_Progress(double value) override { return Store(progress, value); }
    HRESULT get_Progress(double* value) override { return Load(progress, value); }
    HRESULT Begin(double distance) override {
        CGuard guard(this);
        BuildCurve(distance);
        return S_OK;
    }
    HRESULT Advance(VARIANT time, double speed, double* remaining) override {
        if (remaining == nullptr) return E_POINTER;
        CGuard guard(this);
        const COleDateTime now = DateOf(time);
        if (!IsTime(now)) return Refuse(remaining);
        StepAlongCurve(StepDistance(now, speed));
        headingRadians = static_cast<Derived*>(this)->HeadingAfterStep();
        *remaining = Remaining();
        lastTime = now;
        return S_OK;
    }
    // The curve's heading value, radians; the free segment reports the heading it is
    // steered by instead.
    HRESULT put_Heading(double value) override { return Store(headingRadians, value); }
    HRESULT get_Heading(double* value) override { return Load(headingRadians, value); }
    HRESULT put_Tilt(double value) override { return Store(tilt, value); }
    HRESULT get_Tilt(double* value) override { return Load(tilt, value); }
    HRESULT put_WorldRadius(double value) override { return Store(worldRadius, value); }
    HRESULT get_WorldRadius(double* value) override { return Load(worldRadius, value); }
    HRESULT GetCurrentPoint(double* longitude, double* latitude, double* altitude) override {
        return LoadPoint(currentPoint, longitude, latitude, altitude);
    }
    HRESULT Resume(double value, VARIANT time) override {
        if (!IsTime(DateOf(time))) return E_INVALIDARG;
        CGuard guard(this);
        progress = value;
        covered_ = length * value;
        lastTime = DateOf(time);
        return S_OK;
    }

protected:
    // Holds the object's critical section for a scope.
    class CGuard {
    public:
        explicit CGuard(CFlySegmentBase* segment) : object_(static_cast<Derived*>(segment)) {
            object_->Lock();
        }
        ~CGuard() { object_->Unlock(); }
        CGuard(const CGuard&) = delete;
        CGuard& operator=(const CGuard&) = delete;

    private:
        Derived* object_;
    };

    // Copies the segment's points into its curve and starts it `distance` metres in; runs
    // under the lock.
    virtual void BuildCurve(double distance) = 0;

    // The curve's heading value at the point just reached, radians. A segment whose heading
    // comes from elsewhere hides this (a friend, for the base to reach it); it is no virtual
    // operation, so the step calls it directly.
    double HeadingAfterStep() { return surface->CurveHeading(); }

    // The time's 8 bytes as an automation date, whatever the VARIANT's type says.
    static COleDateTime DateOf(const VARIANT& time) {
        DATE date;
        std::memcpy(&date, &time.date, sizeof date);
        return COleDateTime(date);
    }

    // The curve now starts at `from`, is `curveLength` metres long and has `distance`
    // metres of it behind.
    void StartCurve(const CPoint3D& from, double curveLength, double distance) {
        curveStart_ = from;
        length = curveLength;
        covered_ = distance;
        progress = length == 0.0 ? 0.0 : distance / length;
    }

    // A time that is not a number would become the last step's time and make every later
    // step none either: it is refused, E_INVALIDARG with nothing changed (a step reports
    // the distance left as it was).
    static bool IsTime(const COleDateTime& time) { return std::isfinite(time.m_dt); }
    HRESULT Refuse(double* remaining) const {
        *remaining = Remaining();
        return E_INVALIDARG;
    }

    // Metres flown from the last step's time to `now` at `speed` km/h.
    double StepDistance(const COleDateTime& now, double speed) const {
        const double metresPerSecond = speed * 1000.0 / 3600.0;
        const double seconds = (now.m_dt - lastTime.m_dt) * 86400.0;
        return seconds * metresPerSecond;
    }

    // Moves `metres` along the curve and makes the point reached the current point.
    void StepAlongCurve(double metres) {
        covered_ += metres;
        if (length == 0.0) {
            // The curve's own point, and with it the curve's heading, stays at its start.
            surface->PointAt(0.0);
            currentPoint = curveStart_.value_or(currentPoint);
            return;
        }
        progress += metres / length;
        static_cast<Derived*>(this)->FollowCurve(progress);
    }

    // Makes the curve's point at fraction t the current point. A segment that holds its curve
    // as its own type hides this with a direct call (a friend, for the base to reach it).
    void FollowCurve(double t) { currentPoint = surface->PointAt(t); }

    // Metres left to the curve's end; negative once it is passed.
    double Remaining() const {
        if (length == 0.0) return 0.0 - covered_;
        return length - length * progress;
    }

    bool HasLength() const { return length != 0.0; }

    // Final construction: the segment follows `curve`, its own, and aggregates the
    // free-threaded marshaler.
    HRESULT ConstructSegment(CGlobeSurface* curve) {
        surface = curve;
        return CreateFreeThreadedMarshaler(static_cast<Derived*>(this)->GetControllingUnknown());
    }

    // A field set or read under the lock; a null out-pointer gives E_POINTER.
    HRESULT Store(double& field, double value) {
        CGuard guard(this);
        field = value;
        return S_OK;
    }
    HRESULT Load(const double& field, double* out) {
        if (out == nullptr) return E_POINTER;
        CGuard guard(this);
        *out = field;
        return S_OK;
    }
    // A point field set or read under the lock; a null out-pointer gives E_POINTER and
    // nothing is written.
    HRESULT StorePoint(CPoint3D& field, double longitude, double latitude, double altitude) {
        CGuard guard(this);
        field.Set(longitude, latitude, altitude);
        return S_OK;
    }
    HRESULT LoadPoint(const CPoint3D& field, double* longitude, double* latitude,
                      double* altitude) {
        if (longitude == nullptr || latitude == nullptr || altitude == nullptr) return E_POINTER;
        CGuard guard(this);
        field.Get(longitude, latitude, altitude);
        return S_OK;
    }

    CPoint3D startPoint;
    CPoint3D currentPoint;
    COleDateTime startTime;
    double userValue = 0.0;
    double progress = 0.0;  // fraction of the curve covered; not limited to [0, 1]
    COleDateTime lastTime;
    // Line and circle: the curve's heading value after the last step, radians. The free
    // segment keeps a heading of its own, in degrees.
    double headingRadians = 0.0;
    double tilt = 0.0;                  // degrees
    double worldRadius = kGlobeRadius;  // metres; stored and reported only
    double length = 0.0;                // metres
    CGlobeSurface* surface = nullptr;   // the segment's own curve

private:
    double covered_ = 0.0;                // metres flown on the current curve
    std::optional<CPoint3D> curveStart_;  // where the current curve starts, once begun
};
