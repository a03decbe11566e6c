#pragma once

#include "Filter1.h"
#include "Filter2.h"

// The filter designs of the limiter and clipper libraries, evaluated in their own order
// (equal to the generic designs up to rounding). Frequencies above about 0.45 of the
// sample rate are taken as 0.45 of it: the sections are unstable at and beyond Nyquist,
// which low host rates with fixed corners in Hz would otherwise reach. Smoother
// frequencies below 4e-8 (the very slow link of the linked limiter at rates above 48 kHz)
// are taken as 4e-8: below it a direct-form section loses its unity DC gain in double
// precision and may stop passing anything.
namespace limiterdesign {

// The normalised frequency of a corner in Hz.
inline double normalised(double cornerHz, double sampleRate) { return cornerHz / sampleRate; }

// t = pi f / fs as the first-order designs take it, computed as (1/fs) f 2 pi 0.5.
double firstOrderT(double cornerHz, double sampleRate);

// Second-order smoothing low-pass (unity gain at DC, zero at Nyquist) at the normalised
// frequency x; its -3 dB point lies near 1.34 x fs.
Filter2 smoother(double x);

// The smoother's coefficients into f, its state zeroed.
void designSmoother(Filter2& f, double x);

// The smoother's coefficients into f; its state stays as it is.
void redesignSmoother(Filter2& f, double x);

// First-order low-pass with exactly -3 dB at t = pi f / fs, and its complement
// (high-pass output = input - low-pass output). The state of f is not touched.
Filter1 lowPass1(double t);
Filter1 highPass1(double t);
void designLowPass1(Filter1& f, double t);
void designHighPass1(Filter1& f, double t);

} // namespace limiterdesign
