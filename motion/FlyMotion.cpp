#include "motion/FlyMotion.h"

#include "motion/PathInterpolation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// Speed changes smaller than this are ignored, and a progress this close to 1 counts as
// the end of a leg; single precision, as the flight's constants are.
constexpr double kSpeedTolerance = static_cast<double>(1e-7f);
static_assert(kSpeedTolerance == 1.0000000116860974e-07);
// Past this fraction of a leg the heading turns; a new speed would move the camera back.
constexpr double kLatestSpeedChange = 0.9;
// The following leg is made ready over the last steps of a leg (it needs about 150), so
// that what its start reads is still at hand in the caches.
constexpr LONG kPrepareWithin = 2048;
// Pieces of work a speed change does towards the position it moves the flight to; the
// step after it does the rest.
constexpr int kSpeedChangeWork = 2;

VARIANT_BOOL ToVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A getter's answer: E_POINTER for a null out-pointer, else the value.
template <class Out, class Value>
HRESULT Answer(Out* out, const Value& value) {
    if (out == nullptr) return E_POINTER;
    *out = value;
    return S_OK;
}

}  // namespace

HRESULT CFlyMotion::get_Tilt(double* tilt) {
    return Answer(tilt, tilt_.load());
}

HRESULT CFlyMotion::put_Tilt(double tilt) {
    tilt_.store(tilt);
    return S_OK;
}

HRESULT CFlyMotion::get_Heading(double* heading) {
    return Answer(heading, heading_.load());
}

// Only path flight takes a heading offset; in point flight the heading is the camera's.
HRESULT CFlyMotion::put_Heading(double heading) {
    if (Mode() == FMD_PathFly) heading_.store(heading);
    return S_OK;
}

HRESULT CFlyMotion::get_Altitude(double* altitude) {
    return Answer(altitude, altitude_.load());
}

HRESULT CFlyMotion::put_Altitude(double altitude) {
    altitude_.store(altitude);
    return S_OK;
}

HRESULT CFlyMotion::get_Speed(double* speed) {
    return Answer(speed, speed_.load());
}

HRESULT CFlyMotion::put_Speed(double speed) {
    ObjectLock lock(this);
    if (std::fabs(speed - speed_.load()) <= kSpeedTolerance) return S_OK;
    switch (Mode()) {
    case FMD_PathFly:
        // Late in a leg the heading is turning; the new speed is dropped there.
        if (progress_ <= kLatestSpeedChange || std::fabs(progress_ - 1.0) < kSpeedTolerance) {
            speed_.store(speed);
            if (routePointCount_ > 1) {
                RebuildPath();
                SetPositionIndexFromProgress();
                for (int i = 0; i < kSpeedChangeWork; ++i) Leg().WorkAhead(positionIndex_);
            }
        }
        break;
    case FMD_PointFly:
        speed_.store(speed);
        break;
    default:
        break;
    }
    return S_OK;
}

// The rebuilt leg goes on at the same fraction. A progress of 1 is a leg that has only
// just begun (the step that ended the last one has built it) or a flight that has ended:
// both start at the leg's first position.
void CFlyMotion::SetPositionIndexFromProgress() {
    if (std::fabs(progress_ - 1.0) < kSpeedTolerance) {
        positionIndex_ = 0;
        return;
    }
    const double index = std::trunc(positionCount_ * progress_);
    const double last = std::max(positionCount_ - 1.0, 0.0);
    positionIndex_ = index > 0.0 ? static_cast<LONG>(std::min(index, last)) : 0;
}

HRESULT CFlyMotion::get_FlyPoint(FlyPoint3D* point) {
    return Answer(point, flyPoint_.Load());
}

HRESULT CFlyMotion::put_FlyPoint(FlyPoint3D point) {
    flyPoint_.Store(point);
    return S_OK;
}

HRESULT CFlyMotion::get_TimeInterval(double* seconds) {
    return Answer(seconds, timeInterval_.load());
}

HRESULT CFlyMotion::put_TimeInterval(double seconds) {
    if (Mode() != FMD_SlideFly) return S_FALSE;
    timeInterval_.store(seconds);
    return S_OK;
}

HRESULT CFlyMotion::get_Loop(VARIANT_BOOL* loop) {
    if (Mode() != FMD_PathFly) return S_FALSE;
    return Answer(loop, ToVariantBool(loop_.load()));
}

HRESULT CFlyMotion::put_Loop(VARIANT_BOOL loop) {
    if (Mode() != FMD_PathFly) return S_FALSE;
    loop_.store(loop != 0);
    return S_OK;
}

HRESULT CFlyMotion::get_UseOwnValues(VARIANT_BOOL* own) {
    if (Mode() == FMD_SlideFly) return S_FALSE;
    return Answer(own, ToVariantBool(ownValues_.load()));
}

HRESULT CFlyMotion::put_UseOwnValues(VARIANT_BOOL own) {
    ObjectLock lock(this);
    const FlyMode mode = Mode();
    if (mode == FMD_SlideFly) return S_FALSE;
    ownValues_.store(own != 0);
    // The point flight's target view depends on the flag: fly there again.
    if (mode == FMD_PointFly) pointPhase_ = PointPhase::FlyTo;
    return S_OK;
}

HRESULT CFlyMotion::get_State(LONG* state) {
    return Answer(state, state_.load());
}

// The route's statuses are not examined: a getter that writes nothing leaves the value
// the motion had.
HRESULT CFlyMotion::put_Route(IFlyRoute* route) {
    if (route == nullptr) return E_POINTER;
    ObjectLock lock(this);
    route_ = route;
    LONG mode = flyMode_.load();
    route->get_Mode(&mode);
    flyMode_.store(mode);
    switch (mode) {
    case FMD_PathFly: {
        route->get_PointCount(&routePointCount_);
        // The first leg is made ready now, so that Start has little left to do. What was
        // made ready for another route is not used.
        preparedIndex_[kFollowing] = preparedIndex_[kFirst] = -1;
        PrepareLeg(kFirst, 0);
        if (LegFor(kFirst).HasLeg()) LegFor(kFirst).Position(0);
        break;
    }
    case FMD_PointFly: {
        FlyPoint3D point = flyPoint_.Load();
        route->get_FlyPoint(&point);
        flyPoint_.Store(point);
        break;
    }
    case FMD_SlideFly: {
        double seconds = timeInterval_.load();
        route->get_TimeInterval(&seconds);
        timeInterval_.store(seconds);
        break;
    }
    default:
        break;
    }
    return S_OK;
}

HRESULT CFlyMotion::put_Camera(IHostCamera* camera) {
    if (camera == nullptr) return E_POINTER;
    camera_.store(camera);
    camera->SetFlyMotion(this);
    return S_OK;
}

HRESULT CFlyMotion::Start() {
    ObjectLock lock(this);
    switch (Mode()) {
    case FMD_PathFly: {
        const LONG state = state_.load();
        if (state == Flying || !route_) break;
        LONG count = 0;
        route_->get_PointCount(&count);
        if (count < 2) break;
        // A stopped flight starts over with the approach; a paused one goes on.
        if (state == Stopped) {
            // The legs are counted from the route as it is now: one filled after it was
            // attached would otherwise end its flight at a leg that does not exist.
            routePointCount_ = count;
            pathPhase_ = PathPhase::Approach;
            legIndex_ = 0;
            positionIndex_ = 0;
            RebuildPath();
            Leg().Position(0);  // what the first step sends
        }
        state_.store(Flying);
        break;
    }
    case FMD_PointFly:
        pointPhase_ = PointPhase::FlyTo;
        state_.store(Flying);
        break;
    case FMD_SlideFly:
        // Every slide flight loads the route and flies to its first point.
        slidePhase_ = SlidePhase::Loading;
        slideIndex_ = 0;
        state_.store(Flying);
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CFlyMotion::Pause() {
    state_.store(Paused);
    return S_OK;
}

HRESULT CFlyMotion::Stop() {
    state_.store(Stopped);
    return S_OK;
}

void CFlyMotion::RebuildPath() {
    slidePoints_.clear();  // the path list holds one kind of list at a time
    CPathLeg leg;
    // A leg whose points cannot be read (the route shrank) has no positions.
    if (!ReadLeg(legIndex_, leg)) {
        Leg().Clear();
        return;
    }
    // A first leg kept from before the route changed is read again.
    if (legIndex_ == 0 && !LegFor(kFirst).HasEndPointsOf(leg)) preparedIndex_[kFirst] = -1;
    // In the middle of a leg (a speed change) the current one keeps what it made.
    if (!Leg().HasEndPointsOf(leg) || positionIndex_ == 0) Fly(BestRoleFor(leg));
    Leg().Begin(leg);
    positionCount_ = Leg().StepCount();
}

// A leg between the same end points, with the position the flight goes on from made if
// one has it; the current one among equals.
CFlyMotion::LegRole CFlyMotion::BestRoleFor(const CPathLeg& leg) {
    std::optional<LegRole> best;
    for (const LegRole role : {kFlown, kFollowing, kFirst}) {
        CLegPositions& legs = LegFor(role);
        if (!legs.HasEndPointsOf(leg)) continue;
        if (legs.IsAtHand(positionIndex_)) return role;
        if (!best) best = role;
    }
    return best.value_or(kFlown);
}

void CFlyMotion::Fly(LegRole role) {
    if (role == kFlown) return;
    std::swap(slotOf_[kFlown], slotOf_[role]);
    preparedIndex_[role] = -1;
}

bool CFlyMotion::ReadLeg(LONG index, CPathLeg& leg) {
    if (!route_ || index < 0 || index == INT32_MAX) return false;
    if (route_->GetPoint(index, &leg.start) != S_OK || route_->GetPoint(index + 1, &leg.end) != S_OK)
        return false;
    leg.ownValues = ownValues_.load();
    leg.altitude = altitude_.load();
    leg.tilt = tilt_.load();
    leg.speed = speed_.load();
    // A next leg whose end point cannot be read is not turned towards.
    if (int64_t{index} < int64_t{routePointCount_} - 2)
        leg.turnsToNext = route_->GetPoint(index + 2, &leg.next) == S_OK;
    return true;
}

LONG CFlyMotion::FollowingLegIndex() const {
    return int64_t{legIndex_} < int64_t{routePointCount_} - 2 ? legIndex_ + 1 : 0;
}

// At most one piece per step, so that no step costs much more than another. The angles
// of this leg come last: a position made without them makes them itself.
void CFlyMotion::WorkAhead() {
    if (Leg().WorkAhead(positionIndex_)) return;
    if (int64_t{positionCount_} - positionIndex_ <= kPrepareWithin &&
        PrepareLeg(kFollowing, FollowingLegIndex()))
        return;
    if (PrepareLeg(kFirst, 0)) return;
    Leg().FillAngles();
}

// A leg is read from the route early; the step that takes it up reads it again and keeps
// what was made only if the route and the settings still give that leg.
bool CFlyMotion::PrepareLeg(LegRole role, LONG index) {
    CLegPositions& legs = LegFor(role);
    const CPathLeg& prepared = legs.Leg();
    const bool own = ownValues_.load();
    const bool sameSettings =
        !legs.HasLeg() ||
        (prepared.ownValues == own &&
         (!own || (SameBits(prepared.altitude, altitude_.load()) &&
                   SameBits(prepared.speed, speed_.load()))));
    if (preparedIndex_[role] != index || !sameSettings) {
        preparedIndex_[role] = index;
        CPathLeg leg;
        if (ReadLeg(index, leg))
            legs.Begin(leg);
        else
            legs.Clear();
        return true;
    }
    if (legs.WorkAhead(0)) return true;
    // The following leg's angles are made now, while this leg has time to spare.
    return role == kFollowing && legs.FillAngles();
}
