#pragma once

#include "Decimator.h"
#include "DelayRing.h"
#include "PolyphaseInterpolator.h"
#include "SoftKnee.h"

#include <cstddef>

// One channel of the four-times soft clipper. "Signal" mode (0) bends every oversampled
// sample through the knee and decimates the result; "GR" mode (1) oversamples only to
// measure: the knee's gain at the four points is decimated and applied to the gained
// input delayed by the same 256 samples. Only the filters of the current mode run and are
// reset. Built once; processing allocates nothing. One processing thread.
class OversamplingClipChannel {
public:
  enum Mode { kSignal = 0, kGainReduction = 1 };

  OversamplingClipChannel();
  OversamplingClipChannel(const OversamplingClipChannel&) = delete;
  OversamplingClipChannel& operator=(const OversamplingClipChannel&) = delete;

  double processSample(double x);
  // processSample of two channels (a stereo pair) at once, with its results: their
  // decimators run together.
  static void processPair(OversamplingClipChannel& a, OversamplingClipChannel& b, double xa,
                          double xb, double& ya, double& yb);
  // processPair for n frames (the outputs apart from the inputs), with its results: the
  // gain mode's decimators take several frames' dot products at once.
  static void processPairs(OversamplingClipChannel& a, OversamplingClipChannel& b, const double* xa,
                           const double* xb, double* ya, double* yb, size_t n);
  // Resets the filters of the current mode.
  void reset();
  // Answers true when the mode changed (the channel is then reset).
  bool setMode(int m);
  int getMode() const { return mode_; }

  void setGain(double g) { gain_ = g; }
  void setCeiling(double c) { knee_.setCeiling(c); }
  void setRatio(double r) { knee_.setRatio(r); }
  const SoftKnee& getKnee() const { return knee_; }

  // Latency in host samples: (decimator taps / 2 + interpolator taps / 2) / 4.
  static int latencyOf(int mode);

private:
  // The gain mode's four gains of one input sample; false when the gain decimator is
  // bypassed (the reduction is then 1).
  bool gainsFor(double x, double g[4]);
  // Counts the points of one sample below the knee's start (allBelow: the caller knows
  // every point is); false when the gain decimator is then bypassed.
  bool countBelowKnee(const double v[4], bool allBelow = false);
  // The gain mode's two channels up to their four gains each: both interpolators in one
  // pass, both knees in pairs. The gains stay 1 where every point is below the knees.
  static void pairGains(OversamplingClipChannel& a, OversamplingClipChannel& b, double xa,
                        double xb, double va[4], double vb[4], double ga[4], double gb[4]);
  // pairGains after the interpolation: the knees of the points va and vb; true when every
  // point lies below its knee's start (every gain is then 1).
  static bool kneeGains(const OversamplingClipChannel& a, const OversamplingClipChannel& b,
                        const double va[4], const double vb[4], double ga[4], double gb[4]);
  // kneeGains of two frames' points (va[f], vb[f]), with its results (into below[f]).
  static void kneeGainsTwice(const OversamplingClipChannel& a, const OversamplingClipChannel& b,
                             const double va[2][4], const double vb[2][4], double ga[2][4],
                             double gb[2][4], bool below[2]);
  // Whether every point of va and vb lies below its knee's start (every gain is then 1).
  static bool belowKnees(const OversamplingClipChannel& a, const OversamplingClipChannel& b,
                         const double va[4], const double vb[4]);
  // The gain mode's frame i of processPairs from its points, their knee gains and whether
  // every point is below its knee: the decimators (held in the batch where both run), the
  // reductions into ra[i] and rb[i].
  static void reduceFrame(OversamplingClipChannel& a, OversamplingClipChannel& b, size_t i,
                          const double va[4], const double vb[4], const double ga[4],
                          const double gb[4], bool below, double* ra, double* rb,
                          FirFilter::PairBatch& batch);
  // processPairs' work, in the SSE2 encoding and, where the machine has AVX, in the VEX
  // encoding, which the code between the wide FIR kernels needs in the 32-bit build (see
  // vectorwidth::restoreUpperState); every step the same operation.
  using PairsKernel = void (*)(OversamplingClipChannel&, OversamplingClipChannel&, const double*,
                               const double*, double*, double*, size_t);
  static void pairsSse2(OversamplingClipChannel& a, OversamplingClipChannel& b, const double* xa,
                        const double* xb, double* ya, double* yb, size_t n);
  static void pairsVex(OversamplingClipChannel& a, OversamplingClipChannel& b, const double* xa,
                       const double* xb, double* ya, double* yb, size_t n);
  static void pairsBody(OversamplingClipChannel& a, OversamplingClipChannel& b, const double* xa,
                        const double* xb, double* ya, double* yb, size_t n);
  // The gain mode's output for the input x and its reduction.
  double delayed(double x, double reduction) { return delay_.push(x * gain_) * reduction; }

  PolyphaseInterpolator signalUp_;
  Decimator signalDown_;
  PolyphaseInterpolator gainUp_;
  Decimator gainDown_;
  double gain_ = 1.0;
  SoftKnee knee_;
  DelayRing delay_;
  unsigned belowKneeCount_ = 0;
  int mode_ = kGainReduction;
};
