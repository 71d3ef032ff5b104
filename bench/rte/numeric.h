#pragma once
// The engine's numeric helpers used by the measurement windows.

// The median of `count` values into *median: the middle of the sorted
// values, or the mean of the two middle ones for an even count. The values
// themselves are not reordered. 0, or negative when count < 1 or a pointer
// is missing. NaN values sort after every number.
int Median(const double* values, int count, double* median);

// The nearest integer; an exact half goes away from zero (2.5 -> 3,
// -2.5 -> -3), so positive and negative readings round symmetrically.
// Values beyond the range of long saturate; NaN gives 0.
long RoundRealToNearestInteger(double value);
