#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// What every benchmark's own clock needs: the time since a start, and the
// median of the runs it kept.
inline double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}
