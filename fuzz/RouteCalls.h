// A route object driven through IFlyRoute with call sequences and argument values (NaN,
// infinities, extremes, null out-pointers and strings, odd paths, indexes outside the
// list); every status and every value read back is checked against a plain model of a
// route and of the files it saved.
#pragma once

#include "FuzzSupport.h"

#include <fuzzer/FuzzedDataProvider.h>

void FuzzRouteCalls(FuzzedDataProvider& input, const CFuzzFolder& folder);
