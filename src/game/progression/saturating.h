#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

// Counters of the economy stop at the largest int instead of wrapping into negative balances.
inline int SaturatingAdd(int a, int b) {
    const std::int64_t sum = std::int64_t{a} + b;
    if (sum > INT_MAX)
        return INT_MAX;
    if (sum < INT_MIN)
        return INT_MIN;
    return static_cast<int>(sum);
}

// ceil(x) as an int, held inside the int range (NaN reads as 0).
inline int SaturatingCeil(double x) {
    if (!(x == x))
        return 0;
    const double c = std::ceil(x);
    if (c >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (c <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(c);
}
