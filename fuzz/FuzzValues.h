// Argument values for the interface fuzzers and how values read back are compared.
#pragma once

#include "DADuvovo.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

// Equal as stored values: NaNs of any payload are alike, zeros keep their sign.
inline bool Same(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A number worth trying: the edges of the doubles and of the component's tests, or any.
inline double PickNumber(FuzzedDataProvider& input) {
    static const double kNumbers[] = {0.0,
                                      -0.0,
                                      1.0,
                                      -1.0,
                                      114.3,
                                      30.55,
                                      1e-6,
                                      -1e-6,
                                      9.9e-7,
                                      5e-7,
                                      4.9e-7,
                                      0.25,
                                      180.0,
                                      -180.0,
                                      90.0,
                                      1e300,
                                      -1e300,
                                      DBL_MAX,
                                      -DBL_MAX,
                                      DBL_MIN,
                                      4.9e-324,
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN(),
                                      -std::numeric_limits<double>::quiet_NaN()};
    if (input.ConsumeBool()) return input.PickValueInArray(kNumbers);
    return input.ConsumeFloatingPoint<double>();
}

// Equal records, field by field as above.
inline bool Same(const FlyPoint3D& a, const FlyPoint3D& b) {
    return Same(a.Longitude, b.Longitude) && Same(a.Latitude, b.Latitude) &&
           Same(a.Altitude, b.Altitude) && Same(a.Tilt, b.Tilt) && Same(a.Heading, b.Heading) &&
           Same(a.Reserved, b.Reserved) && Same(a.Speed, b.Speed);
}

inline FlyPoint3D PickFlyPoint(FuzzedDataProvider& input) {
    return {PickNumber(input), PickNumber(input), PickNumber(input), PickNumber(input),
            PickNumber(input), PickNumber(input), PickNumber(input)};
}

// One of the interface's out-pointers is to be null now and then.
inline bool PickNullOut(FuzzedDataProvider& input) {
    return input.ConsumeProbability<float>() < 0.1f;
}
