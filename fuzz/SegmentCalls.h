// A line, circle or free segment driven through its interfaces with call sequences and
// argument values (NaN, infinities, extremes, null out-pointers, times of any VARIANT
// type); every status and every stored value read back is checked against a plain model,
// and the curve's bookkeeping against itself: begun at a distance, a segment has covered
// that distance's share of the length it reports.
#pragma once

#include "DADuvovo.h"

#include <fuzzer/FuzzedDataProvider.h>

enum class SegmentKind { Line, Circle, Free };

inline REFCLSID SegmentClass(SegmentKind kind) {
    switch (kind) {
    case SegmentKind::Line:
        return CLSID_LineFlySegment;
    case SegmentKind::Circle:
        return CLSID_CircleFlySegment;
    default:
        return CLSID_FreeFlySegment;
    }
}

void FuzzSegmentCalls(FuzzedDataProvider& input, SegmentKind kind);
