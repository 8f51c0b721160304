// What the simulated camera shows: where it is and how it looks.
#pragma once

struct CameraView {
    double longitude = 0.0;  // degrees
    double latitude = 0.0;   // degrees
    double altitude = 0.0;   // metres
    double tilt = 0.0;       // degrees from looking straight down
    double heading = 0.0;    // degrees clockwise from north

    friend bool operator==(const CameraView&, const CameraView&) = default;
};
