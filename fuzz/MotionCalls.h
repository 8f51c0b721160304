// A motion object driven through IFlyMotion with call sequences and argument values (NaN,
// infinities, extremes, hostile speeds and points, null out-pointers, routes of any fly
// mode and one that answers nothing), flying scripted cameras for a bounded number of
// steps on the manual clock. Statuses, values read back, states and what the cameras were
// told are checked against a plain model of what the interface promises; libFuzzer's
// memory and time limits catch a step or a leg that costs without bound.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

void FuzzMotionCalls(FuzzedDataProvider& input);
