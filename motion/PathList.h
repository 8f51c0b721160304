// The motion's path list, which its path and slide flights share: the legs of a path flight,
// kept by what they are for, or the points of a slide flight. It holds one kind at a time:
// taking up the one empties the other.
#pragma once

#include "motion/PathInterpolation.h"

#include <vector>

class CPathList {
public:
    enum class LegRole {
        Flown,      // the current leg
        Following,  // the leg the flight takes after it, made ready during it
        First,      // leg 0, kept ready for a Start of a stopped flight
    };
    static constexpr int kLegRoles = 3;
    static constexpr LONG kNotPrepared = -1;

    CLegPositions& LegFor(LegRole role) { return legs_[slotOf_[Index(role)]]; }
    CLegPositions& Leg() { return LegFor(LegRole::Flown); }
    const CLegPositions& Leg() const { return legs_[slotOf_[Index(LegRole::Flown)]]; }
    // The leg kept for the role becomes the current one; the one it replaces takes that
    // role, to be made ready again.
    void Fly(LegRole role);
    // A leg between the same end points, with position `next` made if one has it; the
    // current one among equals.
    LegRole BestRoleFor(const LegDefinition& leg, LONG next);
    // The route point where the leg kept for the role starts; kNotPrepared when it is to be
    // read.
    LONG& PreparedIndex(LegRole role) { return preparedIndex_[Index(role)]; }

    // The slide points, as loaded; empty while the list holds a path flight's legs.
    const std::vector<FlyPoint3D>& SlidePoints() const { return slidePoints_; }
    // Empties the list for slide points: the current leg is gone. The caller fills it.
    std::vector<FlyPoint3D>& TakeUpSlidePoints();
    // The list now holds a path flight's legs.
    void ForgetSlidePoints() { slidePoints_.clear(); }

private:
    static int Index(LegRole role) { return static_cast<int>(role); }

    CLegPositions legs_[kLegRoles];
    int slotOf_[kLegRoles] = {0, 1, 2};
    LONG preparedIndex_[kLegRoles] = {kNotPrepared, kNotPrepared, kNotPrepared};
    std::vector<FlyPoint3D> slidePoints_;
};
