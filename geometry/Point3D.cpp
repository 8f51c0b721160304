/*
 * Stores and hands back coordinates unchecked, in whatever units the caller uses.
 */
#include "geometry/Point3D.h"

// Defined out of line, giving the vtable one home.
CPoint3D::~CPoint3D() = default;

void CPoint3D::Set(double px, double py, double pz) {
    x = px;
    y = py;
    z = pz;
}

void CPoint3D::Get(double* px, double* py, double* pz) const {
    if (px != nullptr) *px = x;
    if (py != nullptr) *py = y;
    if (pz != nullptr) *pz = z;
}
