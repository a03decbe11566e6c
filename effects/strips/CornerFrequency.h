#pragma once

// The normalised corner (cycles per sample) of a section designed at hz for this sample
// rate. A first-order bilinear design is only valid below half the rate (above it the
// section turns unstable), so the corner is held just below: at low rates a 10 kHz
// section then passes (low-pass) or removes (high-pass) the whole band.
inline double normalisedCorner(double hz, double rate) {
  const double f = hz / rate;
  return f < 0.49 ? f : 0.49;
}
