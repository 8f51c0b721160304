/*
 * Serves the host camera's interface calls and the host's own C++ calls on one view, under the
 * object's lock. Calls that may change the view hold a CViewChange, whose end copies view_ into
 * published_; View reads that copy without the lock. A flight lives in animation_: FlyToView
 * starts it, AdvanceFrame copies its next view into view_, and the single-value setters change
 * both so that neither undoes the other. Interface calls finish in RecordAt, which stamps them
 * with the frame number that AdvanceFrame last set.
 */
#include "viewer/SimCamera.h"

#include <cmath>
#include <new>
#include <utility>

namespace {

// One NaN or infinity among the values is enough to fail, so a caller can refuse the whole call
// before it has changed anything.
bool AllFinite(std::initializer_list<double> values) {
    for (double value : values)
        if (!std::isfinite(value)) return false;
    return true;
}

double Flag(bool value) { return value ? 1.0 : 0.0; }

}  // namespace

ComPtr<CSimCamera> CSimCamera::Create(const CameraView& initial, UINT flyFrames,
                                      std::unique_ptr<CCallRecord> record) {
    IHostCamera* created = nullptr;
    if (FAILED(CreateInstance(nullptr, IID_IHostCamera, reinterpret_cast<void**>(&created))))
        throw std::bad_alloc();
    ComPtr<CSimCamera> camera;
    // The downcast holds because CreateInstance has just built a CSimCamera. Attach takes over the
    // reference it returned, so the count stays at one.
    camera.Attach(static_cast<CSimCamera*>(created));
    // Not yet shared with anyone, so no lock is needed.
    camera->view_ = initial;
    // No CViewChange is at work here, so the view is published by hand; otherwise View would
    // return the default view until the first change.
    camera->published_.Publish(initial);
    camera->flyFrames_ = flyFrames;
    camera->record_ = std::move(record);
    return camera;
}

// ---- The host's side ----

ComPtr<IFlyMotion> CSimCamera::AdvanceFrame(uint64_t frame) {
    // One lock covers the stamp, the move and the reading of motion_, so a call from another
    // thread is served wholly before or wholly after the step to the new frame.
    CViewChange change(this);
    frame_ = frame;
    if (animation_.Active()) view_ = animation_.Advance();
    // The caller gets a counted reference of its own and can step the motion after the lock is
    // gone, even if SetFlyMotion replaces it meanwhile.
    return motion_;
}

// A change in progress under the lock shows here only once its CViewChange ends.
CameraView CSimCamera::View() { return published_.Read(); }

void CSimCamera::Place(const CameraView& view) {
    CViewChange change(this);
    // A flight left running would overwrite the placed view at the next AdvanceFrame.
    animation_.Stop();
    view_ = view;
}

bool CSimCamera::IsMoving() {
    ObjectLock lock(this);
    return animation_.Active();
}

ComPtr<IFlyMotion> CSimCamera::Motion() {
    ObjectLock lock(this);
    return motion_;
}

uint64_t CSimCamera::FlightsEnded() {
    ObjectLock lock(this);
    return flightsEnded_;
}

void CSimCamera::DetachMotion() {
    // Declared before the lock and so destroyed after it: if this is the motion's last reference,
    // its destruction runs with the camera unlocked.
    ComPtr<IFlyMotion> released;
    ObjectLock lock(this);
    released.Swap(motion_);
}

// The destructor's body runs before lock_ is destroyed, so publishing still happens under the
// lock, which gives CPublishedView its one writer at a time. A refused call publishes the
// unchanged view again.
CSimCamera::CViewChange::~CViewChange() { camera_->published_.Publish(camera_->view_); }

// ---- Recording ----

HRESULT CSimCamera::RecordAt(CameraOp op, UINT slot, HRESULT result,
                             std::initializer_list<double> args) {
    CameraCall call;
    call.op = op;
    call.slot = slot;
    call.result = result;
    // Calls that arrive before the first AdvanceFrame carry frame 0.
    call.frame = frame_;
    for (double arg : args) {
        // Arguments beyond the record's fixed array are dropped rather than written past its end.
        if (call.argCount == call.args.size()) break;
        call.args[call.argCount++] = arg;
    }
    record_->Add(call);
    return result;
}

// Here the operation alone gives the slot. Reserved and Dispatch each stand for several slots, so
// their callers pass the slot to RecordAt themselves.
HRESULT CSimCamera::Record(CameraOp op, HRESULT result, std::initializer_list<double> args) {
    return RecordAt(op, CameraOpSlot(op), result, args);
}

// Takes the lock itself, unlike Record, because the ReservedNN methods call it without holding
// one.
HRESULT CSimCamera::RecordReserved(UINT slot) {
    ObjectLock lock(this);
    return RecordAt(CameraOp::Reserved, slot, E_NOTIMPL, {});
}

HRESULT CSimCamera::RecordDispatch(UINT slot, HRESULT result) {
    ObjectLock lock(this);
    return RecordAt(CameraOp::Dispatch, slot, result, {});
}

// The caller must hold a CViewChange, since a flight of 0 frames writes view_ right here.
void CSimCamera::FlyToView(const CameraView& target) {
    if (flyFrames_ == 0) {
        animation_.Stop();
        view_ = target;
    } else {
        // Starts from view_, which holds the last frame's position, so a flight that replaces
        // another goes on without a jump. view_ itself stays put until the next AdvanceFrame.
        animation_.Start(view_, target, flyFrames_);
    }
}

// ---- IDispatch ----

HRESULT CSimCamera::GetTypeInfoCount(UINT* count) {
    if (count != nullptr) *count = 0;
    // Slots count from 0 with IUnknown's three methods first, so the four IDispatch methods take 3
    // to 6.
    return RecordDispatch(3, count == nullptr ? E_POINTER : S_OK);
}

HRESULT CSimCamera::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info != nullptr) *info = nullptr;
    return RecordDispatch(4, info == nullptr ? E_POINTER : E_NOTIMPL);
}

HRESULT CSimCamera::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return RecordDispatch(5, E_NOTIMPL);
}

HRESULT CSimCamera::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return RecordDispatch(6, E_NOTIMPL);
}

// ---- IHostCamera ----

HRESULT CSimCamera::GetPosition(double* longitude, double* latitude, double* altitude) {
    ObjectLock lock(this);
    // Both required outputs are checked before either is written, so a refused call leaves the
    // caller's values alone.
    if (longitude == nullptr || latitude == nullptr)
        return Record(CameraOp::GetPosition, E_POINTER, {});
    *longitude = view_.longitude;
    *latitude = view_.latitude;
    if (altitude != nullptr) *altitude = view_.altitude;
    // The altitude is recorded even when the caller passed null for it.
    return Record(CameraOp::GetPosition, S_OK, {view_.longitude, view_.latitude, view_.altitude});
}

HRESULT CSimCamera::get_Longitude(double* longitude) {
    ObjectLock lock(this);
    if (longitude == nullptr) return Record(CameraOp::get_Longitude, E_POINTER, {});
    *longitude = view_.longitude;
    return Record(CameraOp::get_Longitude, S_OK, {view_.longitude});
}

HRESULT CSimCamera::get_Latitude(double* latitude) {
    ObjectLock lock(this);
    if (latitude == nullptr) return Record(CameraOp::get_Latitude, E_POINTER, {});
    *latitude = view_.latitude;
    return Record(CameraOp::get_Latitude, S_OK, {view_.latitude});
}

HRESULT CSimCamera::SetPosition(double longitude, double latitude, double altitude) {
    CViewChange change(this);
    const bool valid = AllFinite({longitude, latitude, altitude});
    if (valid) {
        // Tilt and heading stay where the flight had brought them: stopped halfway from tilt 0 to
        // 40, the camera keeps 20.
        animation_.Stop();
        view_.longitude = longitude;
        view_.latitude = latitude;
        view_.altitude = altitude;
    }
    // A refused call is recorded too, with the values as they were sent.
    return Record(CameraOp::SetPosition, valid ? S_OK : E_INVALIDARG,
                  {longitude, latitude, altitude});
}

HRESULT CSimCamera::FlyToPosition(double longitude, double latitude, double altitude) {
    CViewChange change(this);
    const bool valid = AllFinite({longitude, latitude, altitude});
    // The tilt and heading of this moment become the target's, so a flight under way no longer
    // heads for its own final angles.
    if (valid) FlyToView({longitude, latitude, altitude, view_.tilt, view_.heading});
    return Record(CameraOp::FlyToPosition, valid ? S_OK : E_INVALIDARG,
                  {longitude, latitude, altitude});
}

HRESULT CSimCamera::get_IsMoving(VARIANT_BOOL* moving) {
    ObjectLock lock(this);
    if (moving == nullptr) return Record(CameraOp::get_IsMoving, E_POINTER, {});
    const bool active = animation_.Active();
    *moving = active ? VARIANT_TRUE : VARIANT_FALSE;
    return Record(CameraOp::get_IsMoving, S_OK, {Flag(active)});
}

HRESULT CSimCamera::StopMoving() {
    // A plain lock is enough: stopping leaves view_ as the last frame set it, so there is nothing
    // new to publish.
    ObjectLock lock(this);
    animation_.Stop();
    return Record(CameraOp::StopMoving, S_OK, {});
}

HRESULT CSimCamera::Turn(double tiltChange, double rollChange, double headingChange) {
    CViewChange change(this);
    // The roll change is checked and recorded but moves nothing.
    const bool valid = AllFinite({tiltChange, rollChange, headingChange});
    if (valid) {
        view_.tilt += tiltChange;
        // Folding keeps the sum within one turn: heading 350 turned by 20 gives 10, not 370.
        view_.heading = FoldHeading(view_.heading + headingChange);
        animation_.Turn(tiltChange, headingChange);
    }
    return Record(CameraOp::Turn, valid ? S_OK : E_INVALIDARG,
                  {tiltChange, rollChange, headingChange});
}

HRESULT CSimCamera::get_Tilt(double* tilt) {
    ObjectLock lock(this);
    if (tilt == nullptr) return Record(CameraOp::get_Tilt, E_POINTER, {});
    *tilt = view_.tilt;
    return Record(CameraOp::get_Tilt, S_OK, {view_.tilt});
}

HRESULT CSimCamera::put_Tilt(double tilt) {
    CViewChange change(this);
    const bool valid = std::isfinite(tilt);
    if (valid) {
        view_.tilt = tilt;
        // The flight goes on, so it must learn the new tilt as well; otherwise the next
        // AdvanceFrame would bring back the old one.
        animation_.SetTilt(tilt);
    }
    return Record(CameraOp::put_Tilt, valid ? S_OK : E_INVALIDARG, {tilt});
}

HRESULT CSimCamera::get_Heading(double* heading) {
    ObjectLock lock(this);
    if (heading == nullptr) return Record(CameraOp::get_Heading, E_POINTER, {});
    *heading = view_.heading;
    return Record(CameraOp::get_Heading, S_OK, {view_.heading});
}

HRESULT CSimCamera::put_Heading(double heading) {
    CViewChange change(this);
    const bool valid = std::isfinite(heading);
    if (valid) {
        // Stored as given, without the folding that Turn does: with no flight under way, 370 reads
        // back as 370.
        view_.heading = heading;
        animation_.SetHeading(heading);
    }
    return Record(CameraOp::put_Heading, valid ? S_OK : E_INVALIDARG, {heading});
}

HRESULT CSimCamera::SetFlyMotion(IFlyMotion* motion) {
    ComPtr<IFlyMotion> previous(motion);  // after the swap: released once the lock is gone
    ObjectLock lock(this);
    previous.Swap(motion_);
    // The record tells only whether a motion was given (1) or let go (0), not which one.
    return Record(CameraOp::SetFlyMotion, S_OK, {Flag(motion != nullptr)});
}

HRESULT CSimCamera::GetFlyMotion(IFlyMotion** motion) {
    ObjectLock lock(this);
    if (motion == nullptr) return Record(CameraOp::GetFlyMotion, E_POINTER, {});
    motion_.CopyTo(motion);
    return Record(CameraOp::GetFlyMotion, S_OK, {Flag(*motion != nullptr)});
}

HRESULT CSimCamera::FlyTo(double longitude, double latitude, double altitude, double tilt,
                          double heading) {
    CViewChange change(this);
    const bool valid = AllFinite({longitude, latitude, altitude, tilt, heading});
    if (valid) FlyToView({longitude, latitude, altitude, tilt, heading});
    return Record(CameraOp::FlyTo, valid ? S_OK : E_INVALIDARG,
                  {longitude, latitude, altitude, tilt, heading});
}

HRESULT CSimCamera::get_Altitude(double* altitude) {
    ObjectLock lock(this);
    if (altitude == nullptr) return Record(CameraOp::get_Altitude, E_POINTER, {});
    *altitude = view_.altitude;
    return Record(CameraOp::get_Altitude, S_OK, {view_.altitude});
}

HRESULT CSimCamera::put_Altitude(double altitude) {
    CViewChange change(this);
    const bool valid = std::isfinite(altitude);
    if (valid) {
        view_.altitude = altitude;
        animation_.SetAltitude(altitude);
    }
    return Record(CameraOp::put_Altitude, valid ? S_OK : E_INVALIDARG, {altitude});
}

HRESULT CSimCamera::FlightEnded(VARIANT_BOOL ended) {
    ObjectLock lock(this);
    // Counts each call whatever its argument says; the argument goes only to the record, where
    // VARIANT_TRUE appears as -1.
    ++flightsEnded_;
    return Record(CameraOp::FlightEnded, S_OK, {static_cast<double>(ended)});
}
