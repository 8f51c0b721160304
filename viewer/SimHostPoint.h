// The host's point object (IHostPoint): a geographic point that the host creates for the
// component by class identifier, and the registration that offers its class to the process.
#pragma once

#include "DADuvovo.h"
#include "platform/AtlCom.h"

// Holds one geographic point as three numbers that a COM client sets and reads through IHostPoint,
// and declares the registration that lets clients create such points by class identifier. The
// coordinate accessors all go through Get and Put, which are handed the field to work on. The
// reserved slots and the name-based IDispatch calls answer E_NOTIMPL and leave the point alone. A
// CHostPointRegistration must exist before a client asks for the class.
class CSimHostPoint : public CComObjectRootEx<CComMultiThreadModel>,
                      public CComCoClass<CSimHostPoint>,
                      public IHostPoint {
public:
    using InterfaceMap =
        ComInterfaceMap<CSimHostPoint, Implements<IHostPoint>, Implements<IDispatch>>;

    // IDispatch: no type information.
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT Reserved07() override { return E_NOTIMPL; }
    HRESULT Reserved08() override { return E_NOTIMPL; }
    HRESULT Reserved09() override { return E_NOTIMPL; }
    HRESULT Reserved10() override { return E_NOTIMPL; }
    HRESULT Reserved11() override { return E_NOTIMPL; }
    HRESULT Reserved12() override { return E_NOTIMPL; }
    HRESULT Reserved13() override { return E_NOTIMPL; }
    HRESULT Reserved14() override { return E_NOTIMPL; }
    HRESULT Reserved15() override { return E_NOTIMPL; }
    HRESULT Reserved16() override { return E_NOTIMPL; }
    HRESULT Reserved17() override { return E_NOTIMPL; }
    HRESULT Reserved18() override { return E_NOTIMPL; }
    HRESULT Reserved19() override { return E_NOTIMPL; }
    HRESULT Reserved20() override { return E_NOTIMPL; }
    HRESULT Reserved21() override { return E_NOTIMPL; }
    HRESULT Reserved22() override { return E_NOTIMPL; }
    HRESULT Reserved23() override { return E_NOTIMPL; }
    HRESULT Reserved24() override { return E_NOTIMPL; }
    // Each coordinate travels in a call of its own, so a reader on another thread may see a new
    // longitude beside an old latitude.
    HRESULT get_Longitude(double* longitude) override { return Get(longitude_, longitude); }
    HRESULT put_Longitude(double longitude) override { return Put(longitude_, longitude); }
    HRESULT get_Latitude(double* latitude) override { return Get(latitude_, latitude); }
    HRESULT put_Latitude(double latitude) override { return Put(latitude_, latitude); }
    HRESULT get_Altitude(double* altitude) override { return Get(altitude_, altitude); }
    HRESULT put_Altitude(double altitude) override { return Put(altitude_, altitude); }

private:
    // The field comes by const reference, so reading cannot change the point.
    HRESULT Get(const double& field, double* out);
    HRESULT Put(double& field, double value);

    // A new point lies at 0, 0, 0 until its coordinates are put.
    double longitude_ = 0.0;  // degrees
    double latitude_ = 0.0;   // degrees
    double altitude_ = 0.0;   // metres
};

// Offers CSimHostPoint under CLSID_HostPoint to CoCreateInstance for its lifetime.
class CHostPointRegistration {
public:
    // Throws std::bad_alloc when the class cannot be registered.
    CHostPointRegistration();
    ~CHostPointRegistration();
    // A copy would hold the same factory and cookie, and both objects would then try to end one
    // registration.
    CHostPointRegistration(const CHostPointRegistration&) = delete;
    CHostPointRegistration& operator=(const CHostPointRegistration&) = delete;

private:
    IClassFactory* factory_;
    // The token that COM hands out for a class registration and needs again to revoke it.
    DWORD cookie_ = 0;
};
