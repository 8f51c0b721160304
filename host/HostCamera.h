// The host viewer's camera, as the component calls it. Slots 7 to 49 follow IDispatch; the
// component calls GetPosition (7), SetPosition (10), FlyToPosition (11), Turn (18),
// get_Tilt (19), put_Tilt (20), get_Heading (21), SetFlyMotion (34), FlyTo (40),
// get_Altitude (47) and FlightEnded (49). The slots beside them carry what a camera
// naturally also offers (getters and setters of the same values, stopping a movement);
// the slots named ReservedNN have no meaning and answer E_NOTIMPL.
// Angles are degrees, altitudes metres.
#pragma once

#include "platform/ComInterfaces.h"
#include "platform/GuidLiteral.h"
#include "platform/InterfaceId.h"

struct IFlyMotion;

struct IHostCamera : IDispatch {
    // 7: longitude and latitude (degrees) and altitude (metres) of the camera now.
    virtual HRESULT GetPosition(double* longitude, double* latitude, double* altitude) = 0;
    virtual HRESULT get_Longitude(double* longitude) = 0;  // 8
    virtual HRESULT get_Latitude(double* latitude) = 0;    // 9
    // 10: places the camera at once.
    virtual HRESULT SetPosition(double longitude, double latitude, double altitude) = 0;
    // 11: moves the camera to a far point (the host decides how).
    virtual HRESULT FlyToPosition(double longitude, double latitude, double altitude) = 0;
    virtual HRESULT get_IsMoving(VARIANT_BOOL* moving) = 0;  // 12: a FlyTo is under way
    virtual HRESULT StopMoving() = 0;                        // 13: ends a FlyTo where it is
    virtual HRESULT Reserved14() = 0;
    virtual HRESULT Reserved15() = 0;
    virtual HRESULT Reserved16() = 0;
    virtual HRESULT Reserved17() = 0;
    // 18: turns the view; the third value is the heading change (degrees).
    virtual HRESULT Turn(double tiltChange, double rollChange, double headingChange) = 0;
    virtual HRESULT get_Tilt(double* tilt) = 0;        // 19
    virtual HRESULT put_Tilt(double tilt) = 0;         // 20
    virtual HRESULT get_Heading(double* heading) = 0;  // 21
    virtual HRESULT put_Heading(double heading) = 0;   // 22
    virtual HRESULT Reserved23() = 0;
    virtual HRESULT Reserved24() = 0;
    virtual HRESULT Reserved25() = 0;
    virtual HRESULT Reserved26() = 0;
    virtual HRESULT Reserved27() = 0;
    virtual HRESULT Reserved28() = 0;
    virtual HRESULT Reserved29() = 0;
    virtual HRESULT Reserved30() = 0;
    virtual HRESULT Reserved31() = 0;
    virtual HRESULT Reserved32() = 0;
    virtual HRESULT Reserved33() = 0;
    // 34: the host keeps the motion and calls its Step once per frame; null detaches.
    virtual HRESULT SetFlyMotion(IFlyMotion* motion) = 0;
    // 35: the motion set last (a new reference), or null.
    virtual HRESULT GetFlyMotion(IFlyMotion** motion) = 0;
    virtual HRESULT Reserved36() = 0;
    virtual HRESULT Reserved37() = 0;
    virtual HRESULT Reserved38() = 0;
    virtual HRESULT Reserved39() = 0;
    // 40: moves towards that view and, some frames later, reaches it.
    virtual HRESULT FlyTo(double longitude, double latitude, double altitude, double tilt,
                          double heading) = 0;
    virtual HRESULT Reserved41() = 0;
    virtual HRESULT Reserved42() = 0;
    virtual HRESULT Reserved43() = 0;
    virtual HRESULT Reserved44() = 0;
    virtual HRESULT Reserved45() = 0;
    virtual HRESULT Reserved46() = 0;
    virtual HRESULT get_Altitude(double* altitude) = 0;  // 47
    virtual HRESULT put_Altitude(double altitude) = 0;   // 48
    // 49: a path flight has ended.
    virtual HRESULT FlightEnded(VARIANT_BOOL ended) = 0;
};

inline constexpr IID IID_IHostCamera = MakeGuid("{0F0ADC77-7DAF-41F4-AF88-6854D1AC2CEC}");
template <>
inline constexpr IID kIidOf<IHostCamera> = IID_IHostCamera;
