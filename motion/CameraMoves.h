// How the fly modes' steps move and read the host camera. The statuses of the camera's
// methods are not examined; a read that reports nothing counts as "not there yet".
#pragma once

#include "DADuvovo.h"

#include <cmath>
#include <limits>

inline constexpr double kNotReported = std::numeric_limits<double>::quiet_NaN();

struct CameraPlace {
    double longitude;  // degrees
    double latitude;   // degrees
};

inline CameraPlace ReadCameraPlace(IHostCamera* camera) {
    double longitude = kNotReported;
    double latitude = kNotReported;
    double altitude = kNotReported;
    camera->GetPosition(&longitude, &latitude, &altitude);
    return {longitude, latitude};
}

// Strictly within; never for a value not reported.
inline bool Near(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

inline bool IsAt(const CameraPlace& place, const FlyPoint3D& point, double tolerance) {
    return Near(point.Longitude, place.longitude, tolerance) &&
           Near(point.Latitude, place.latitude, tolerance);
}

// A view is sent as the tilt, then the fly-to.
inline void SendView(IHostCamera* camera, double longitude, double latitude, double altitude,
                     double tilt, double heading) {
    camera->put_Tilt(tilt);
    camera->FlyTo(longitude, latitude, altitude, tilt, heading);
}

inline void SendPointView(IHostCamera* camera, const FlyPoint3D& point) {
    SendView(camera, point.Longitude, point.Latitude, point.Altitude, point.Tilt, point.Heading);
}

// Indices of a flight stop at the largest 32-bit value rather than wrap.
inline void Increment(LONG& index) {
    if (index < std::numeric_limits<LONG>::max()) ++index;
}
