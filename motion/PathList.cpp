/*
 * Changes the legs' roles by swapping slot numbers, so no positions are copied, and picks the leg
 * to reuse.
 */
#include "motion/PathList.h"

#include <optional>
#include <utility>

void CPathList::Fly(LegRole role) {
    if (role == LegRole::Flown) return;
    // From {0, 1, 2}, Fly(Following) gives {1, 0, 2}.
    std::swap(slotOf_[Index(LegRole::Flown)], slotOf_[Index(role)]);
    PreparedIndex(role) = kNotPrepared;
}

CPathList::LegRole CPathList::BestRoleFor(const LegDefinition& leg, LONG next) {
    std::optional<LegRole> best;
    for (const LegRole role : {LegRole::Flown, LegRole::Following, LegRole::First}) {
        CLegPositions& legs = LegFor(role);
        if (!legs.HasEndPointsOf(leg)) continue;
        if (legs.IsAtHand(next)) return role;
        // The first match is only a fallback: a later role with `next` at hand still wins.
        if (!best) best = role;
    }
    return best.value_or(LegRole::Flown);
}

std::vector<FlyPoint3D>& CPathList::TakeUpSlidePoints() {
    Leg().Clear();
    slidePoints_.clear();
    return slidePoints_;
}
