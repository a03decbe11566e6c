#pragma once

#include "DenormOffset.h"
#include "Filter2.h"

// A faint random equalisation: ten peaks of random frequency (10 Hz to 10 kHz), width
// and height, drawn from the process-wide generator. Each band is a unity-peak band-pass
// run in parallel on the input; the output is x + sum (gain_k - 1) * band_k(x), so band k
// acts as a peak of height gain_k around its frequency.
//
// The height spread is +-0.12 dB (the default, mbr1) or +-0.15 dB (ambrel1's variant).
// A plain value; allocates nothing. Not thread-safe: the owner serialises calls.
class RandomEQ {
public:
  static constexpr int kBands = 10;

  struct Band {
    double frequencyHz;
    double q;
    double gain; // linear
  };

  explicit RandomEQ(double spanDb = 0.24) : gainSpanDb_(spanDb) {}

  // Draws all bands (three draws each: frequency, width, height) and computes the
  // sections. Section states are not touched.
  void init();
  // Recomputes the sections from the stored bands.
  void refreshFilters();
  // Stores the rate and recomputes the sections.
  void setSampleRate(double rate);
  // Clears every section's state.
  void reset();

  inline double processSample(double x) {
    const double in = x + g_denorm_dc_offset;
    double sum = 0.0;
    for (int k = 0; k < kBands; ++k) sum += weights_[k] * filters_[k].processSample(in);
    return x + sum;
  }

  Band band(int k) const { return Band{params_[3 * k], params_[3 * k + 1], params_[3 * k + 2]}; }
  double getSampleRate() const { return sampleRate_; }

private:
  double gainSpanDb_;
  // Frequency in Hz, width q and linear gain per band, band after band.
  double params_[3 * kBands] = {};
  Filter2 filters_[kBands];
  double sampleRate_ = 44100.0;
  double weights_[kBands] = {}; // gain_k - 1
};
