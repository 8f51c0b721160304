// The simulated viewer's camera: the IHostCamera that CSimViewer hands out (its behaviour
// is described in viewer/SimViewer.h). The host's side (the frame loop, reading the view)
// uses the C++ methods, which record nothing.
#pragma once

#include "DADuvovo.h"
#include "platform/AtlCom.h"
#include "platform/ComPtr.h"
#include "viewer/CallRecord.h"
#include "viewer/CameraView.h"
#include "viewer/PublishedView.h"
#include "viewer/ViewAnimation.h"

#include <initializer_list>
#include <memory>

class CSimCamera : public CComObjectRootEx<CComMultiThreadModel>,
                   public CComCoClass<CSimCamera>,
                   public IHostCamera {
public:
    using InterfaceMap =
        ComInterfaceMap<CSimCamera, Implements<IHostCamera>, Implements<IDispatch>>;

    // A new camera showing `initial`; the caller owns the one reference.
    static ComPtr<CSimCamera> Create(const CameraView& initial, UINT flyFrames,
                                     std::unique_ptr<CCallRecord> record);

    // ---- The host's side ----
    // Moves a flight under way one frame on, stamps later calls with `frame`, and returns
    // the motion to step this frame.
    ComPtr<IFlyMotion> AdvanceFrame(uint64_t frame);
    CameraView View();
    void Place(const CameraView& view);
    bool IsMoving();
    ComPtr<IFlyMotion> Motion();
    uint64_t FlightsEnded();
    CCallRecord& Record() { return *record_; }
    // Lets the motion go (the viewer is closing).
    void DetachMotion();

    // ---- IDispatch: no type information ----
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

    // ---- IHostCamera ----
    HRESULT GetPosition(double* longitude, double* latitude, double* altitude) override;
    HRESULT get_Longitude(double* longitude) override;
    HRESULT get_Latitude(double* latitude) override;
    HRESULT SetPosition(double longitude, double latitude, double altitude) override;
    HRESULT FlyToPosition(double longitude, double latitude, double altitude) override;
    HRESULT get_IsMoving(VARIANT_BOOL* moving) override;
    HRESULT StopMoving() override;
    HRESULT Reserved14() override { return RecordReserved(14); }
    HRESULT Reserved15() override { return RecordReserved(15); }
    HRESULT Reserved16() override { return RecordReserved(16); }
    HRESULT Reserved17() override { return RecordReserved(17); }
    HRESULT Turn(double tiltChange, double rollChange, double headingChange) override;
    HRESULT get_Tilt(double* tilt) override;
    HRESULT put_Tilt(double tilt) override;
    HRESULT get_Heading(double* heading) override;
    HRESULT put_Heading(double heading) override;
    HRESULT Reserved23() override { return RecordReserved(23); }
    HRESULT Reserved24() override { return RecordReserved(24); }
    HRESULT Reserved25() override { return RecordReserved(25); }
    HRESULT Reserved26() override { return RecordReserved(26); }
    HRESULT Reserved27() override { return RecordReserved(27); }
    HRESULT Reserved28() override { return RecordReserved(28); }
    HRESULT Reserved29() override { return RecordReserved(29); }
    HRESULT Reserved30() override { return RecordReserved(30); }
    HRESULT Reserved31() override { return RecordReserved(31); }
    HRESULT Reserved32() override { return RecordReserved(32); }
    HRESULT Reserved33() override { return RecordReserved(33); }
    HRESULT SetFlyMotion(IFlyMotion* motion) override;
    HRESULT GetFlyMotion(IFlyMotion** motion) override;
    HRESULT Reserved36() override { return RecordReserved(36); }
    HRESULT Reserved37() override { return RecordReserved(37); }
    HRESULT Reserved38() override { return RecordReserved(38); }
    HRESULT Reserved39() override { return RecordReserved(39); }
    HRESULT FlyTo(double longitude, double latitude, double altitude, double tilt,
                  double heading) override;
    HRESULT Reserved41() override { return RecordReserved(41); }
    HRESULT Reserved42() override { return RecordReserved(42); }
    HRESULT Reserved43() override { return RecordReserved(43); }
    HRESULT Reserved44() override { return RecordReserved(44); }
    HRESULT Reserved45() override { return RecordReserved(45); }
    HRESULT Reserved46() override { return RecordReserved(46); }
    HRESULT get_Altitude(double* altitude) override;
    HRESULT put_Altitude(double altitude) override;
    HRESULT FlightEnded(VARIANT_BOOL ended) override;

private:
    // The lock of a call that may change the view, which it publishes before letting go.
    class CViewChange {
    public:
        explicit CViewChange(CSimCamera* camera) : camera_(camera), lock_(camera) {}
        ~CViewChange();
        CViewChange(const CViewChange&) = delete;
        CViewChange& operator=(const CViewChange&) = delete;

    private:
        CSimCamera* camera_;
        ObjectLock lock_;
    };

    // Called with the lock held, so the record's order is the order the calls were served.
    HRESULT Record(CameraOp op, HRESULT result, std::initializer_list<double> args);
    HRESULT RecordAt(CameraOp op, UINT slot, HRESULT result, std::initializer_list<double> args);
    HRESULT RecordReserved(UINT slot);
    HRESULT RecordDispatch(UINT slot, HRESULT result);
    // Starts a flight to `target` (or places the camera there when flights take no frames).
    void FlyToView(const CameraView& target);

    CameraView view_;           // under the lock
    CPublishedView published_;  // view_ as it was when the lock was last let go
    CViewAnimation animation_;
    UINT flyFrames_ = 1;
    uint64_t frame_ = 0;
    uint64_t flightsEnded_ = 0;
    ComPtr<IFlyMotion> motion_;
    std::unique_ptr<CCallRecord> record_;
};
