// A line, circle or free segment driven through its interfaces with call sequences and
// argument values (NaN, infinities, extremes, null out-pointers, times of any VARIANT
// type); every status and every stored value read back is checked against a plain model,
// and the curve's bookkeeping against itself: begun at a distance, a segment has covered
// that distance's share of the length it reports.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

enum class SegmentKind { Line, Circle, Free };

void FuzzSegmentCalls(FuzzedDataProvider& input, SegmentKind kind);
