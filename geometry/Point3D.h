// A point of three doubles. As a surface point: longitude (degrees), latitude (degrees),
// altitude above the sphere (metres), in that order. As an Earth-centred point: X, Y, Z
// (metres), Z through the north pole, X through latitude 0 longitude 0, Y through
// latitude 0 longitude +90.
#pragma once

class CPoint3D {
public:
    CPoint3D() : x(0.0), y(0.0), z(0.0) {}
    CPoint3D(double px, double py, double pz) : x(px), y(py), z(pz) {}
    CPoint3D(const CPoint3D&) = default;
    CPoint3D& operator=(const CPoint3D&) = default;
    virtual ~CPoint3D();

    void Set(double px, double py, double pz);
    // Writes each field through its pointer; a null pointer skips that field.
    void Get(double* px, double* py, double* pz) const;

    double x;
    double y;
    double z;
};
