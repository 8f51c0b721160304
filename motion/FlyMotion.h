// The motion object: flies the host's camera along a route, one step per call of Step,
// in one of three modes: path flight (leg by leg along great circles), point flight (to
// one point, then turning there) and slide flight (from point to point, dwelling at each).
// Each mode is a class of its own (PathFlight.h, PointFlight.h, SlideFlight.h); this COM
// object holds the settings they share and hands each call to the mode of the route.
//
// Threads: the object's critical section is held for the whole of Step, Start, put_Route,
// put_Speed and put_UseOwnValues, so a leg is never rebuilt while a step reads it.
// Pause, Stop, put_Camera and the other getters and setters take no lock; every field they
// touch is atomic, and a change they make while a step runs takes effect at the next step.
//
// The motion holds a counted reference on its route and none on its camera: the camera
// holds the motion, and the host keeps the camera alive while the motion is attached.
#pragma once

#include "motion/MotionSettings.h"
#include "motion/PathFlight.h"
#include "motion/PathList.h"
#include "motion/PointFlight.h"
#include "motion/SlideFlight.h"
#include "platform/AtlCom.h"
#include "platform/AtlDispatch.h"
#include "platform/ComPtr.h"
#include "platform/ThreadAnnotations.h"

#include <atomic>

class CFlyMotion : public CComObjectRootEx<CComMultiThreadModel>,
                   public CComCoClass<CFlyMotion>,
                   public IDispatchImpl<IFlyMotion, &LIBID_Orvelle> {
public:
    using InterfaceMap = ComInterfaceMap<CFlyMotion, Implements<IFlyMotion>, Implements<IDispatch>>;

    HRESULT get_Tilt(double* tilt) override;
    HRESULT put_Tilt(double tilt) override;
    HRESULT get_Heading(double* heading) override;
    HRESULT put_Heading(double heading) override;
    HRESULT get_Altitude(double* altitude) override;
    HRESULT put_Altitude(double altitude) override;
    HRESULT get_Speed(double* speed) override;
    HRESULT put_Speed(double speed) override;
    HRESULT get_FlyPoint(FlyPoint3D* point) override;
    HRESULT put_FlyPoint(FlyPoint3D point) override;
    HRESULT get_TimeInterval(double* seconds) override;
    HRESULT put_TimeInterval(double seconds) override;
    HRESULT get_Loop(VARIANT_BOOL* loop) override;
    HRESULT put_Loop(VARIANT_BOOL loop) override;
    HRESULT get_UseOwnValues(VARIANT_BOOL* own) override;
    HRESULT put_UseOwnValues(VARIANT_BOOL own) override;
    HRESULT get_State(LONG* state) override;
    HRESULT put_Route(IFlyRoute* route) override;
    HRESULT put_Camera(IHostCamera* camera) override;
    HRESULT Step() override;
    HRESULT Start() override;
    HRESULT Pause() override;
    HRESULT Stop() override;

private:
    friend class CFlyMotionProbe;  // tests and measurements look inside through it

    FlyMode Mode() const { return settings_.Mode(); }

    // Settings and state, touched without the lock too.
    MotionSettings settings_;
    std::atomic<IHostCamera*> camera_{nullptr};  // no reference: the camera holds us

    // The flight, under the lock only: the route and the path list that the fly modes
    // share, and each mode's own state.
    ComPtr<IFlyRoute> route_ DA_GUARDED_BY(critSec_);
    CPathList pathList_ DA_GUARDED_BY(critSec_);
    CPathFlight path_ DA_GUARDED_BY(critSec_){settings_, route_, pathList_};
    CPointFlight point_ DA_GUARDED_BY(critSec_){settings_};
    CSlideFlight slide_ DA_GUARDED_BY(critSec_){settings_, route_, pathList_};
};
