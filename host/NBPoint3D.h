// A three-component vector.
#pragma once

class CNBPoint3D {
public:
    CNBPoint3D(double px = 0.0, double py = 0.0, double pz = 0.0) : x(px), y(py), z(pz) {}
    CNBPoint3D(const CNBPoint3D&) = default;
    CNBPoint3D& operator=(const CNBPoint3D&) = default;
    ~CNBPoint3D() = default;

    double length() const;
    // The same direction with length 1; the zero vector stays zero.
    CNBPoint3D normalize() const;
    static CNBPoint3D cross(const CNBPoint3D& a, const CNBPoint3D& b);
    static double dot(const CNBPoint3D& a, const CNBPoint3D& b);

    double x;
    double y;
    double z;
};
