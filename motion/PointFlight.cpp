#include "motion/PointFlight.h"

void CPointFlight::Start() {
    phase_ = Phase::FlyTo;
    settings_.state.store(Flying);
}

void CPointFlight::Step(IHostCamera* camera) {
    const FlyPoint3D point = settings_.flyPoint.Load();
    const bool own = settings_.ownValues.load();
    if (phase_ == Phase::FlyTo) {
        FlyToPoint(camera, point, own);
        phase_ = Phase::Turning;
    }
    if (own) {
        camera->put_Tilt(settings_.tilt.load());
        camera->Turn(0.0, 0.0, settings_.speed.load());
    } else {
        camera->put_Tilt(point.Tilt);
        camera->Turn(0.0, 0.0, point.Speed);
    }
}

// No tilt is sent before this fly-to: every step sends one after it.
void CPointFlight::FlyToPoint(IHostCamera* camera, const FlyPoint3D& point, bool own) {
    if (!own) {
        camera->FlyTo(point.Longitude, point.Latitude, point.Altitude, point.Tilt, point.Heading);
        return;
    }
    // Keeps the camera's heading: the view turns on from where it looks now.
    double heading = settings_.heading.load();
    camera->get_Heading(&heading);
    settings_.heading.store(heading);
    camera->FlyTo(point.Longitude, point.Latitude, settings_.altitude.load(), settings_.tilt.load(),
                  heading);
}
