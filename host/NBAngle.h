// An angle value, held in radians, converting to and from degrees.
#pragma once

class CNBAngle {
public:
    explicit CNBAngle(double radians = 0.0) : radians_(radians) {}
    CNBAngle(const CNBAngle&) = default;
    CNBAngle& operator=(const CNBAngle&) = default;
    ~CNBAngle() = default;

    static CNBAngle FromDegrees(double degrees);
    double Degrees() const;
    double Radians() const { return radians_; }

private:
    double radians_;
};
