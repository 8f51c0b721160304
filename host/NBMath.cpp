#include "host/NBMath.h"

#include <cmath>
#include <numbers>

CNBPoint3D CNBMath::SphericalToCartesianD(const CNBAngle& latitude, const CNBAngle& longitude,
                                          double radius) {
    const double k = radius * std::cos(latitude.Radians());
    return CNBPoint3D(k * std::cos(longitude.Radians()), k * std::sin(longitude.Radians()),
                      radius * std::sin(latitude.Radians()));
}

CNBPoint3D CNBMath::CartesianToSphericalD(double x, double y, double z) {
    const double horizontal = std::hypot(x, y);
    // atan2 rather than asin(z / r): exact at the poles and never outside its domain.
    double longitude = std::atan2(y, x);
    // atan2 gives -pi on the antimeridian's western side (y = -0 or rounding to it); the
    // range is half-open, so that meridian is +pi.
    if (longitude == -std::numbers::pi) longitude = std::numbers::pi;
    return CNBPoint3D(std::hypot(horizontal, z), std::atan2(z, horizontal), longitude);
}

CNBAngle CNBMath::Azimuth(const CNBAngle& latitude1, const CNBAngle& longitude1,
                          const CNBAngle& latitude2, const CNBAngle& longitude2) {
    const double phi1 = latitude1.Radians();
    const double phi2 = latitude2.Radians();
    const double dLambda = longitude2.Radians() - longitude1.Radians();
    const double east = std::sin(dLambda) * std::cos(phi2);
    const double north =
        std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda);
    double course = std::atan2(east, north);
    if (course < 0.0) course += 2.0 * std::numbers::pi;
    // -0 and values that round up to a full turn fold to 0.
    if (!(course < 2.0 * std::numbers::pi) || course == 0.0) course = 0.0;
    return CNBAngle(course);
}
