#include "motion/PathFlight.h"

#include "host/HostContract.h"
#include "motion/CameraMoves.h"
#include "platform/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Arrival of the camera at the first position.
constexpr double kArrivalDegrees = 0.0001;
constexpr double kArrivalMetres = 100.0;
// Progress against 1 at the end of a leg, in single precision as the flight's constants are.
constexpr double kEndOfLegTolerance = static_cast<double>(1e-8f);
static_assert(kEndOfLegTolerance == 9.99999993922529e-09);
// Past this fraction of a leg the heading turns; a new speed would move the camera back.
constexpr double kLatestSpeedChange = 0.9;
// The following leg is made ready over the last steps of a leg (it needs about 150), so
// that what its start reads is still at hand in the caches.
constexpr LONG kPrepareWithin = 2048;
// Pieces of work a speed change does towards the position it moves the flight to; the
// step after it does the rest.
constexpr int kSpeedChangeWork = 2;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void NotifyHostWindow() {
    HWND window = FindWindowW(nullptr, kVoyagerWindowTitle);
    if (window == nullptr) window = FindWindowW(nullptr, kLumenWindowTitle);
    if (window != nullptr)
        PostMessageW(window, kFlightEndedMessage, kFlightEndedWParam, kFlightEndedLParam);
}

}  // namespace

// What was made ready for another route is not used.
void CPathFlight::AttachRoute() {
    route_->get_PointCount(&routePointCount_);
    // The first leg is made ready now, so that Start has little left to do.
    list_.PreparedIndex(LegRole::Following) = CPathList::kNotPrepared;
    list_.PreparedIndex(LegRole::First) = CPathList::kNotPrepared;
    PrepareLeg(LegRole::First, 0);
    if (list_.LegFor(LegRole::First).HasLeg()) list_.LegFor(LegRole::First).Position(0);
}

void CPathFlight::Start() {
    const LONG state = settings_.state.load();
    if (state == Flying || !route_) return;
    LONG count = 0;
    route_->get_PointCount(&count);
    if (count < 2) return;
    // A stopped flight starts over with the approach; a paused one goes on.
    if (state == Stopped) {
        // The legs are counted from the route as it is now: one filled after it was
        // attached would otherwise end its flight at a leg that does not exist.
        routePointCount_ = count;
        phase_ = Phase::Approach;
        legIndex_ = 0;
        positionIndex_ = 0;
        RebuildPath();
        list_.Leg().Position(0);  // what the first step sends
    }
    settings_.state.store(Flying);
}

void CPathFlight::ChangeSpeed(double speed) {
    const bool atLegStart = std::fabs(progress_ - 1.0) < kSpeedTolerance;
    if (!(progress_ <= kLatestSpeedChange || atLegStart)) return;
    settings_.speed.store(speed);
    if (routePointCount_ <= 1) return;
    RebuildPath();
    SetPositionIndexFromProgress();
    for (int i = 0; i < kSpeedChangeWork; ++i) list_.Leg().WorkAhead(positionIndex_);
}

// The rebuilt leg goes on at the same fraction. A progress of 1 is a leg that has only
// just begun (the step that ended the last one has built it) or a flight that has ended:
// both start at the leg's first position.
void CPathFlight::SetPositionIndexFromProgress() {
    if (std::fabs(progress_ - 1.0) < kSpeedTolerance) {
        positionIndex_ = 0;
        return;
    }
    const double index = std::trunc(positionCount_ * progress_);
    const double last = std::max(positionCount_ - 1.0, 0.0);
    positionIndex_ = index > 0.0 ? static_cast<LONG>(std::min(index, last)) : 0;
}

void CPathFlight::RebuildPath() {
    list_.ForgetSlidePoints();
    LegDefinition leg;
    // A leg whose points cannot be read (the route shrank) has no positions.
    if (!ReadLeg(legIndex_, leg)) {
        list_.Leg().Clear();
        return;
    }
    // A first leg kept from before the route changed is read again.
    if (legIndex_ == 0 && !list_.LegFor(LegRole::First).HasEndPointsOf(leg))
        list_.PreparedIndex(LegRole::First) = CPathList::kNotPrepared;
    // In the middle of a leg (a speed change) the current one keeps what it made.
    if (!list_.Leg().HasEndPointsOf(leg) || positionIndex_ == 0)
        list_.Fly(list_.BestRoleFor(leg, positionIndex_));
    list_.Leg().Begin(leg);
    positionCount_ = list_.Leg().StepCount();
}

bool CPathFlight::ReadLeg(LONG index, LegDefinition& leg) {
    if (!route_ || index < 0 || index == INT32_MAX) return false;
    if (route_->GetPoint(index, &leg.start) != S_OK ||
        route_->GetPoint(index + 1, &leg.end) != S_OK)
        return false;
    leg.ownValues = settings_.ownValues.load();
    leg.altitude = settings_.altitude.load();
    leg.tilt = settings_.tilt.load();
    leg.speed = settings_.speed.load();
    // A next leg whose end point cannot be read is not turned towards.
    if (int64_t{index} < int64_t{routePointCount_} - 2)
        leg.turnsToNext = route_->GetPoint(index + 2, &leg.next) == S_OK;
    return true;
}

LONG CPathFlight::FollowingLegIndex() const {
    return int64_t{legIndex_} < int64_t{routePointCount_} - 2 ? legIndex_ + 1 : 0;
}

// At most one piece per step, so that no step costs much more than another. The angles
// of this leg come last: a position made without them makes them itself.
void CPathFlight::WorkAhead() {
    CLegPositions& leg = list_.Leg();
    if (leg.WorkAhead(positionIndex_)) return;
    if (int64_t{positionCount_} - positionIndex_ <= kPrepareWithin &&
        PrepareLeg(LegRole::Following, FollowingLegIndex()))
        return;
    if (PrepareLeg(LegRole::First, 0)) return;
    leg.FillAngles();
}

// A leg is read from the route early; the step that takes it up reads it again and keeps
// what was made only if the route and the settings still give that leg.
bool CPathFlight::PrepareLeg(LegRole role, LONG index) {
    CLegPositions& legs = list_.LegFor(role);
    const LegDefinition& prepared = legs.Leg();
    const bool own = settings_.ownValues.load();
    const bool sameSettings =
        !legs.HasLeg() || (prepared.ownValues == own &&
                           (!own || (SameBits(prepared.altitude, settings_.altitude.load()) &&
                                     SameBits(prepared.speed, settings_.speed.load()))));
    LONG& preparedIndex = list_.PreparedIndex(role);
    if (preparedIndex != index || !sameSettings) {
        preparedIndex = index;
        LegDefinition leg;
        if (ReadLeg(index, leg))
            legs.Begin(leg);
        else
            legs.Clear();
        return true;
    }
    if (legs.WorkAhead(0)) return true;
    // The following leg's angles are made now, while this leg has time to spare.
    return role == LegRole::Following && legs.FillAngles();
}

// ---- The step ----

void CPathFlight::Step(IHostCamera* camera) {
    if (phase_ == Phase::Legs)
        StepLeg(camera);
    else
        StepApproach(camera);
}

void CPathFlight::SendView(IHostCamera* camera, const FlyPoint3D& position) {
    if (!settings_.ownValues.load()) {
        SendPointView(camera, position);
        return;
    }
    ::SendView(camera, position.Longitude, position.Latitude, settings_.altitude.load(),
               settings_.tilt.load(), WrapHeadingOnce(position.Heading + settings_.heading.load()));
}

// Flies to the first position, then waits until the camera is there, working ahead
// meanwhile.
void CPathFlight::StepApproach(IHostCamera* camera) {
    const FlyPoint3D first = list_.Leg().Position(0);
    if (phase_ == Phase::Approach) {
        SendView(camera, first);
        phase_ = Phase::Arriving;
    } else {
        WorkAhead();
    }
    const CameraPlace place = ReadCameraPlace(camera);
    double altitude = kNotReported;
    camera->get_Altitude(&altitude);
    const double targetAltitude =
        settings_.ownValues.load() ? settings_.altitude.load() : first.Altitude;
    if (IsAt(place, first, kArrivalDegrees) && Near(targetAltitude, altitude, kArrivalMetres)) {
        phase_ = Phase::Legs;
        Increment(positionIndex_);  // the flight goes on with the second position
    }
}

// One position per step; the step that sends a leg's last position ends the leg. A step
// that has to make its position (the flight moved, as a speed change does) does no other
// work.
void CPathFlight::StepLeg(IHostCamera* camera) {
    CLegPositions& leg = list_.Leg();
    bool workAhead = true;
    if (positionIndex_ >= 0 && positionIndex_ < leg.Size()) {
        workAhead = leg.IsAtHand(positionIndex_);
        SendView(camera, leg.Position(positionIndex_));
    }
    progress_ = positionIndex_ / (positionCount_ - 1.0);
    if (std::fabs(progress_ - 1.0) < kEndOfLegTolerance) {
        EndLeg(camera);
    } else {
        Increment(positionIndex_);
        if (workAhead) WorkAhead();
    }
}

void CPathFlight::EndLeg(IHostCamera* camera) {
    if (int64_t{legIndex_} != int64_t{routePointCount_} - 2) {
        Increment(legIndex_);
        positionIndex_ = 0;
        RebuildPath();
    } else if (settings_.loop.load()) {
        // Leg 0 again, without an approach: the camera is at the route's last point.
        legIndex_ = 0;
        positionIndex_ = 0;
        RebuildPath();
    } else {
        EndFlight(camera);
    }
}

void CPathFlight::EndFlight(IHostCamera* camera) {
    settings_.state.store(Stopped);
    camera->FlightEnded(VARIANT_TRUE);
    // Posted, not sent: the step does not wait for the host window.
    NotifyHostWindow();
}
