// The host's point object: a geographic point the controller hands to its clients.
// Slots 7 to 24 are ReservedNN (E_NOTIMPL); 25 to 30 are the coordinates' getters and
// setters, of which the component calls the setters 26, 28 and 30.
#pragma once

#include "platform/ComInterfaces.h"
#include "platform/GuidLiteral.h"
#include "platform/InterfaceId.h"

struct IHostPoint : IDispatch {
    virtual HRESULT Reserved07() = 0;
    virtual HRESULT Reserved08() = 0;
    virtual HRESULT Reserved09() = 0;
    virtual HRESULT Reserved10() = 0;
    virtual HRESULT Reserved11() = 0;
    virtual HRESULT Reserved12() = 0;
    virtual HRESULT Reserved13() = 0;
    virtual HRESULT Reserved14() = 0;
    virtual HRESULT Reserved15() = 0;
    virtual HRESULT Reserved16() = 0;
    virtual HRESULT Reserved17() = 0;
    virtual HRESULT Reserved18() = 0;
    virtual HRESULT Reserved19() = 0;
    virtual HRESULT Reserved20() = 0;
    virtual HRESULT Reserved21() = 0;
    virtual HRESULT Reserved22() = 0;
    virtual HRESULT Reserved23() = 0;
    virtual HRESULT Reserved24() = 0;
    virtual HRESULT get_Longitude(double* longitude) = 0;  // 25, degrees
    virtual HRESULT put_Longitude(double longitude) = 0;   // 26
    virtual HRESULT get_Latitude(double* latitude) = 0;    // 27, degrees
    virtual HRESULT put_Latitude(double latitude) = 0;     // 28
    virtual HRESULT get_Altitude(double* altitude) = 0;    // 29, metres
    virtual HRESULT put_Altitude(double altitude) = 0;     // 30
};

inline constexpr IID IID_IHostPoint = MakeGuid("{71B2D0DD-E2D3-42D4-91BE-8F62D56070ED}");
inline constexpr CLSID CLSID_HostPoint = MakeGuid("{59597ACF-3842-43EA-BEC5-7C3C7534C317}");
template <>
inline constexpr IID kIidOf<IHostPoint> = IID_IHostPoint;
