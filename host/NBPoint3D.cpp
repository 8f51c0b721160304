#include "host/NBPoint3D.h"

#include <cmath>

// hypot rather than the square root of the sum of squares: no underflow for tiny vectors,
// no overflow for huge ones.
double CNBPoint3D::length() const { return std::hypot(x, y, z); }

CNBPoint3D CNBPoint3D::normalize() const {
    const double n = length();
    if (n == 0.0) return *this;
    return CNBPoint3D(x / n, y / n, z / n);
}

CNBPoint3D CNBPoint3D::cross(const CNBPoint3D& a, const CNBPoint3D& b) {
    return CNBPoint3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

double CNBPoint3D::dot(const CNBPoint3D& a, const CNBPoint3D& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
