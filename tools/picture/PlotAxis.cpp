/*
 * Picks a round step for an axis and lists its multiples within the range.
 */
#include "tools/picture/PlotAxis.h"

#include <algorithm>
#include <cmath>

double NiceStep(double span, int wanted) {
    // A span of 120 in 5 parts gives 24, split into 2.4 times 10, so the step is 20.
    const double rough = span / std::max(wanted, 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    const double fraction = rough / magnitude;  // in [1, 10)
    const double nice = fraction < 1.5 ? 1 : fraction < 3.5 ? 2 : fraction < 7.5 ? 5 : 10;
    return nice * magnitude;
}

AxisTicks NiceTicks(double low, double high, int wanted) {
    AxisTicks ticks;
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > low)) return ticks;
    const double step = NiceStep(high - low, wanted);
    // Step 0.2 needs one decimal and step 20 none. The tolerance stops rounding in the logarithm
    // from adding a decimal to steps such as 0.01.
    ticks.decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    // Tick k is k * step, computed from the integer k so that steps do not accumulate error.
    const double firstIndex = std::ceil(low / step - 1e-9);
    const double lastIndex = std::floor(high / step + 1e-9);
    for (double k = firstIndex; k <= lastIndex; ++k) ticks.values.push_back(k * step);
    return ticks;
}
