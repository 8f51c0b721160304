// A host camera that goes where it is told at once and remembers it: FlyTo and
// FlyToPosition arrive in the same call, so a flight never waits for frames. The component
// calls it from its playback thread as well as from the host's, so every value is locked.
// A camera made with a module's object count lives on the heap and ends with its last
// reference; otherwise its owner keeps it and the count only shows what is still held.
#pragma once

#include <DADuvovo.h>

#include <atomic>
#include <mutex>

// Holds a whole pose as one value, so View can copy it under a single lock. FlyTo fills it by
// braces, so the member order must stay longitude, latitude, altitude, tilt, heading.
struct CameraView {
    double longitude = 0.0;
    double latitude = 0.0;
    double altitude = 1000.0;
    double tilt = 0.0;
    double heading = 0.0;
};

class CScriptedCamera final : public IHostCamera {
public:
    // Leaves moduleObjects_ null, which keeps Release from deleting the camera; this is the form
    // for a camera on the stack.
    CScriptedCamera() = default;
    // Enters the camera in the module's count until the destructor takes it out. The pointer is
    // used untested, so it must not be null, and the counter must outlive the camera. References
    // still start at zero: whoever calls new has to call AddRef.
    explicit CScriptedCamera(std::atomic<LONG>* moduleObjects) : moduleObjects_(moduleObjects) {
        ++*moduleObjects_;
    }
    CScriptedCamera(const CScriptedCamera&) = delete;
    CScriptedCamera& operator=(const CScriptedCamera&) = delete;
    ~CScriptedCamera() {
        // Gives back the reference SetFlyMotion took. After TakeMotion the field is null, so that
        // reference is not released a second time.
        if (motion_ != nullptr) motion_->Release();
        if (moduleObjects_ != nullptr) --*moduleObjects_;
    }

    // The copy holds five values of one moment; separate calls of get_Longitude and get_Latitude
    // could have a FlyTo from the playback thread between them.
    CameraView View() const {
        std::lock_guard<std::mutex> lock(lock_);
        return view_;
    }
    int Placements() const {
        std::lock_guard<std::mutex> lock(lock_);
        return placements_;
    }
    int FlightsEnded() const {
        std::lock_guard<std::mutex> lock(lock_);
        return flightsEnded_;
    }
    // The motion the camera steps, as SetFlyMotion left it (a new reference, or null).
    IFlyMotion* TakeMotion() {
        // The camera's own reference passes to the caller without AddRef, so the caller must
        // release it. Clearing the field is what ends the camera's claim to it.
        std::lock_guard<std::mutex> lock(lock_);
        IFlyMotion* motion = motion_;
        motion_ = nullptr;
        return motion;
    }
    ULONG References() const { return references_; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        // The class has a single base, so one pointer serves all three interfaces and a query for
        // IUnknown gives the same address each time.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IHostCamera) {
            *out = static_cast<IHostCamera*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because the object may be gone after the delete, when
        // references_ can no longer be read. The atomic decrement lets just one of two racing
        // threads see zero.
        const ULONG left = --references_;
        if (left == 0 && moduleObjects_ != nullptr) delete this;
        return left;
    }

    // IDispatch: the component calls the camera through its vtable only.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // IHostCamera
    HRESULT STDMETHODCALLTYPE GetPosition(double* longitude, double* latitude,
                                          double* altitude) override {
        // All three pointers are tested before the first write, so a refused call leaves the
        // caller's values as they were.
        if (longitude == nullptr || latitude == nullptr || altitude == nullptr) return E_POINTER;
        std::lock_guard<std::mutex> lock(lock_);
        *longitude = view_.longitude;
        *latitude = view_.latitude;
        *altitude = view_.altitude;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Longitude(double* longitude) override {
        return Read(longitude, &CameraView::longitude);
    }
    HRESULT STDMETHODCALLTYPE get_Latitude(double* latitude) override {
        return Read(latitude, &CameraView::latitude);
    }
    HRESULT STDMETHODCALLTYPE SetPosition(double longitude, double latitude,
                                          double altitude) override {
        // Changes the position only: tilt and heading keep their values, unlike in FlyTo.
        Place(longitude, latitude, altitude);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FlyToPosition(double longitude, double latitude,
                                            double altitude) override {
        Place(longitude, latitude, altitude);
        return S_OK;
    }
    // Every move is complete when its call returns, so a caller that polls for the end of a
    // movement sees it at once.
    HRESULT STDMETHODCALLTYPE get_IsMoving(VARIANT_BOOL* moving) override {
        if (moving == nullptr) return E_POINTER;
        *moving = VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE StopMoving() override { return S_OK; }
    // The Reserved methods answer E_NOTIMPL and leave the view and the counters alone.
    HRESULT STDMETHODCALLTYPE Reserved14() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved15() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved16() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved17() override { return E_NOTIMPL; }
    // Adds to the current angles and ignores the middle argument. The sums are not folded: heading
    // 350 turned by 20 reads back as 370. A turn does not count as a placement.
    HRESULT STDMETHODCALLTYPE Turn(double tiltChange, double, double headingChange) override {
        std::lock_guard<std::mutex> lock(lock_);
        view_.tilt += tiltChange;
        view_.heading += headingChange;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Tilt(double* tilt) override {
        return Read(tilt, &CameraView::tilt);
    }
    HRESULT STDMETHODCALLTYPE put_Tilt(double tilt) override {
        return Write(tilt, &CameraView::tilt);
    }
    HRESULT STDMETHODCALLTYPE get_Heading(double* heading) override {
        return Read(heading, &CameraView::heading);
    }
    HRESULT STDMETHODCALLTYPE put_Heading(double heading) override {
        return Write(heading, &CameraView::heading);
    }
    HRESULT STDMETHODCALLTYPE Reserved23() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved24() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved25() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved26() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved27() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved28() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved29() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved30() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved31() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved32() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved33() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetFlyMotion(IFlyMotion* motion) override {
        // The new reference is taken before the old one is dropped. If the same motion is set
        // again, its count goes from 1 to 2 and back to 1 and never touches zero.
        if (motion != nullptr) motion->AddRef();
        IFlyMotion* previous = nullptr;
        {
            std::lock_guard<std::mutex> lock(lock_);
            previous = motion_;
            motion_ = motion;
        }
        // Released after the lock is given up: a last Release may run the motion's cleanup, and a
        // call from there into the camera would block on lock_, which is not recursive.
        if (previous != nullptr) previous->Release();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFlyMotion(IFlyMotion** motion) override {
        if (motion == nullptr) return E_POINTER;
        // The lock covers both the read and the AddRef; otherwise SetFlyMotion on another thread
        // could release the motion in between. With no motion set the caller gets null and S_OK.
        std::lock_guard<std::mutex> lock(lock_);
        *motion = motion_;
        if (motion_ != nullptr) motion_->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reserved36() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved37() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved38() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved39() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FlyTo(double longitude, double latitude, double altitude, double tilt,
                                    double heading) override {
        std::lock_guard<std::mutex> lock(lock_);
        // Replaces all five values together and counts as one placement, as Place does for a
        // position alone.
        view_ = {longitude, latitude, altitude, tilt, heading};
        ++placements_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reserved41() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved42() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved43() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved44() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved45() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved46() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Altitude(double* altitude) override {
        return Read(altitude, &CameraView::altitude);
    }
    HRESULT STDMETHODCALLTYPE put_Altitude(double altitude) override {
        return Write(altitude, &CameraView::altitude);
    }
    HRESULT STDMETHODCALLTYPE FlightEnded(VARIANT_BOOL ended) override {
        std::lock_guard<std::mutex> lock(lock_);
        // VARIANT_TRUE is -1, so a plain 1 is accepted but not counted, just like VARIANT_FALSE.
        if (ended == VARIANT_TRUE) ++flightsEnded_;
        return S_OK;
    }

private:
    // Takes the lock itself, so it must not be called with lock_ held.
    void Place(double longitude, double latitude, double altitude) {
        std::lock_guard<std::mutex> lock(lock_);
        view_.longitude = longitude;
        view_.latitude = latitude;
        view_.altitude = altitude;
        ++placements_;
    }
    // The member pointer picks the value, so the getters share one null test and one lock:
    // get_Tilt passes &CameraView::tilt and gets view_.tilt.
    HRESULT Read(double* value, double CameraView::*field) const {
        if (value == nullptr) return E_POINTER;
        std::lock_guard<std::mutex> lock(lock_);
        *value = view_.*field;
        return S_OK;
    }
    // Leaves placements_ alone, so put_Tilt, put_Heading and put_Altitude do not show in
    // Placements.
    HRESULT Write(double value, double CameraView::*field) {
        std::lock_guard<std::mutex> lock(lock_);
        view_.*field = value;
        return S_OK;
    }

    // Guards view_, placements_, flightsEnded_ and motion_. It is mutable so that the const
    // readers can lock it too.
    mutable std::mutex lock_;
    CameraView view_;
    int placements_ = 0;
    int flightsEnded_ = 0;
    IFlyMotion* motion_ = nullptr;
    // Starts at zero, not one, so a camera kept by its owner reads zero again once every borrower
    // has released it.
    std::atomic<ULONG> references_{0};
    // Null for a camera kept by its owner; Release tests it to decide whether the camera may
    // delete itself.
    std::atomic<LONG>* moduleObjects_ = nullptr;
};
