// Axis ticks at round values (1, 2 or 5 times a power of ten), for the picture's
// graticule and profile axes.
#pragma once

#include <vector>

struct AxisTicks {
    std::vector<double> values;  // ascending, all within [low, high]
    int decimals = 0;            // enough to tell neighbouring ticks apart
};

// The round step that divides a span of that size into about `wanted` parts
// (span > 0, wanted >= 1).
double NiceStep(double span, int wanted);

// Ticks at the multiples of NiceStep(high - low, wanted) that lie in [low, high].
// A span that is empty or not finite gives no ticks.
AxisTicks NiceTicks(double low, double high, int wanted);
