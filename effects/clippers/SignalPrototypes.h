#pragma once

#include <array>
#include <cstddef>

// The two linear-phase low-pass prototypes of the signal path at the four-times rate,
// Kaiser-windowed sincs normalised to unit sum (frequencies relative to the base rate fs):
// - the up-sampler (685 taps): flat to 0.46 fs, about -19.5 dB at 0.5 fs, below -100 dB
//   from 0.52 fs;
// - the down-sampler (1141 taps): flat to 0.46 fs, about -6.4 dB at 0.48 fs, below
//   -170 dB from 0.5 fs.
// Computed once on first use (thread-safe), then read only.
constexpr size_t kSignalUpTaps = 685;
constexpr size_t kSignalDownTaps = 1141;

const std::array<double, kSignalUpTaps>& signalUpPrototype();
const std::array<double, kSignalDownTaps>& signalDownPrototype();

// A Kaiser-windowed sinc low-pass of count taps with its corner at cutoff (cycles per
// sample of the rate it runs at) and window shape beta, scaled so the taps sum to 1.
void kaiserLowpass(double* taps, size_t count, double cutoff, double beta);
