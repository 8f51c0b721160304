/*
 * Guards a point's coordinates with its object lock and keeps the class factory registered so that
 * COM can create points by class identifier.
 */
#include "viewer/SimHostPoint.h"

#include <new>

HRESULT CSimHostPoint::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CSimHostPoint::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    return E_NOTIMPL;
}

HRESULT CSimHostPoint::Get(const double& field, double* out) {
    if (out == nullptr) return E_POINTER;
    ObjectLock lock(this);
    *out = field;
    return S_OK;
}

HRESULT CSimHostPoint::Put(double& field, double value) {
    ObjectLock lock(this);
    field = value;
    return S_OK;
}

CHostPointRegistration::CHostPointRegistration()
    : factory_(new CComClassFactory(&CSimHostPoint::CreateInstance)) {
    if (FAILED(CoRegisterClassObject(CLSID_HostPoint, factory_, CLSCTX_INPROC_SERVER,
                                     REGCLS_MULTIPLEUSE, &cookie_))) {
        // A constructor that throws gets no destructor call, so the factory's reference must be
        // dropped here.
        factory_->Release();
        throw std::bad_alloc();
    }
}

CHostPointRegistration::~CHostPointRegistration() {
    // Revoked first, while the factory is still referenced.
    CoRevokeClassObject(cookie_);
    factory_->Release();
}
