#pragma once

#include <vector>

// Order statistics of a sample of times; an empty sample gives NaN.
double median(std::vector<double> sample);
// Nearest rank: the smallest value at or above the given share of the sample.
double percentile(std::vector<double> sample, double share);

// One "name value" line of the table the driver reads.
void print(const char *name, double value);
