// Coordinates worked out from scales: a runaway scale must not make a double to
// int conversion undefined.
#pragma once

#include <cmath>
#include <limits>

// Truncates toward zero like a C cast, but saturates at the ends of int; NaN gives 0.
inline int SaturatingTruncate(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
