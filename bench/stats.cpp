/*
 * Sorts a copy of each sample, so the callers' vectors keep their order.
 */
#include "stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

double median(std::vector<double> sample)
{
    if (sample.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(sample.begin(), sample.end());
    const std::size_t middle = sample.size() / 2;
    // Even sizes average the two middle values: {1, 2, 4, 9} gives 3.
    return sample.size() % 2 ? sample[middle] : (sample[middle - 1] + sample[middle]) / 2;
}

double percentile(std::vector<double> sample, double share)
{
    if (sample.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(sample.begin(), sample.end());
    // Share 0.99 of 50 values gives rank ceil(49.5) = 50, the largest; share 0 is clamped to rank
    // 1, the smallest.
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sample.size())));
    return sample[std::clamp<std::size_t>(rank, 1, sample.size()) - 1];
}

void print(const char *name, double value)
{
    std::printf("%s %.6f\n", name, value);
}
