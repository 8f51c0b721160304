// A flight controller driven through IFlyControl and its events' connection point with call
// sequences and argument values (NaN, infinities, extremes, null out-pointers, segment items
// of every VARIANT type, indexes outside the list, hostile segments), playing on the manual
// clock a bounded number of ticks. Statuses, values read back, states and the events each
// call fires are checked against a plain model of what the interface promises; a call or a
// playback that does not come back within a bounded real time is a finding.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

void FuzzControlCalls(FuzzedDataProvider& input);
