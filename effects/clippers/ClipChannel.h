#pragma once

#include "Decimator4.h"
#include "DitherNoise.h"
#include "ForwardWindow.h"
#include "Upsampler4.h"

#include <cstddef>

// One channel of the gain-window clipper. The input is upsampled four times; every
// sub-sample peak above the threshold writes a bell-shaped dip into a gain curve (the
// minimum over all dips so far), sized so the interpolated peak reaches the threshold.
// The curve multiplies the signal delayed by 128 samples, either at the four-times rate
// followed by the decimator (oversampling on) or at the base rate (off). Two channels
// may share one curve (linked reduction): the owner pushes, both write.
// Built once; processing allocates nothing. One processing thread.
class ClipChannel {
public:
  ClipChannel();
  ClipChannel(const ClipChannel&) = delete;
  ClipChannel& operator=(const ClipChannel&) = delete;

  // Histories zeroed, gain curve 1.0, look-ahead delay zeroed.
  void reset();

  void setGain(double g) { gain_ = g; }
  void setThreshold(double t) { threshold_ = t; }
  double getGain() const { return gain_; }
  double getThreshold() const { return threshold_; }
  // Answers true when the flag changed (the channel is then reset).
  bool setOversampling(bool on);
  bool isOversampling() const { return oversampling_; }
  void setShape(int shape);
  size_t getHalfLength() const { return halfLength_; }

  // Use the curve of another channel (linked), or this channel's own (null).
  void useCurveOf(ClipChannel* owner) { curve_ = owner ? &owner->ownCurve_ : &ownCurve_; }
  bool ownsCurve() const { return curve_ == &ownCurve_; }
  // Mode changes that link or unlink the curves carry the reductions still waiting in
  // the look-ahead over: the own curve takes a copy of the curve in use (before it is
  // unlinked from it), or lowers itself to another channel's own curve (before that
  // channel links to it). Without this, peaks already in the delay would leave through
  // a curve that never saw them.
  void copyCurveInUse() { ownCurve_ = *curve_; }
  void lowerCurveTo(const ClipChannel& other) { ownCurve_.lowerTo(other.ownCurve_); }

  // The four oldest gains of the curve in use.
  void readGains(double g[4]) const;
  // One input sample with the gains g; returns the output sample, leaves the four new
  // sub-samples in u.
  double run(double x, const double g[4], double u[4]);
  // a.run(xa, ga, ua) and b.run(xb, gb, ub) at once (their filters in shared passes),
  // with the same results.
  static void runPair(ClipChannel& a, ClipChannel& b, double xa, double xb, const double ga[4],
                      const double gb[4], double ua[4], double ub[4], double& ya, double& yb);
  // runPair whose outputs *ya and *yb are written later: the decimators' dot products of
  // up to FirFilter::kBatch frames run in one pass (the same results) when the batch is
  // full, before a history moves its window, and at releaseHeld, which the caller calls
  // before it reads the outputs. Falls back to runPair where that runs the channels
  // apart.
  static void runPairHeld(ClipChannel& a, ClipChannel& b, double xa, double xb, const double ga[4],
                          const double gb[4], double ua[4], double ub[4], double* ya, double* yb,
                          FirFilter::PairBatch& held);
  static void releaseHeld(ClipChannel& a, ClipChannel& b, FirFilter::PairBatch& held);

  // runPairHeld split for two frames in a row of a linked pair, whose inputs are known
  // before the first frame's detection writes the gains of the second: first both frames'
  // interpolation (upsamplePairTwice; false, nothing done, where runPairHeld would not
  // hold the pair or the interpolators cannot run twice so), then per frame the gains,
  // decimatePairHeld, pushLookAhead with the frame's sub-samples and detect with its
  // history window.
  [[nodiscard]] static bool upsamplePairTwice(ClipChannel& a, ClipChannel& b, const double xa[2],
                                              const double xb[2], double ua[2][4], double ub[2][4],
                                              const float* historyA[2], const float* historyB[2]);
  static void decimatePairHeld(ClipChannel& a, ClipChannel& b, const double ga[4],
                               const double gb[4], double* ya, double* yb,
                               FirFilter::PairBatch& held);
  void pushLookAhead(const double u[4]) { delay_.push(u, 4); }

  // A linked pair's n frames (a curve shared, both oversampling or not): the inputs left and
  // right, or their mid and side where midSide is set, through a and b into outA and outB,
  // two frames' interpolation at a time where the interpolators can take them, the
  // decimators held in batches. The whole loop in one function, so that the per-frame steps
  // save and restore no registers around calls of their own.
  static void processLinked(ClipChannel& a, ClipChannel& b, const double* left, const double* right,
                            bool midSide, double* outA, double* outB, size_t n);

  // Peak detection on the sub-samples of the last run.
  void detect(const double u[4]) { detect(u, upsampler_.newest()); }
  // detect with the interpolator's history window as it was right after those
  // sub-samples.
  void detect(const double u[4], const float* history);

  static constexpr size_t kLookAhead = 512; // sub-samples (128 input samples)
  static constexpr size_t kCurveLength = 4 * 257;
  static constexpr int kLatency = 257;
  static constexpr int kLatencyOversampled = 399;

private:
  // processLinked's work, in the SSE2 encoding and, where the machine has AVX, in the VEX
  // encoding, which the code between the wide FIR kernels needs in the 32-bit build (see
  // vectorwidth::restoreUpperState); every step the same operation.
  using LinkedKernel = void (*)(ClipChannel&, ClipChannel&, const double*, const double*, bool,
                                double*, double*, size_t);
  static void linkedSse2(ClipChannel& a, ClipChannel& b, const double* left, const double* right,
                         bool midSide, double* outA, double* outB, size_t n);
  static void linkedVex(ClipChannel& a, ClipChannel& b, const double* left, const double* right,
                        bool midSide, double* outA, double* outB, size_t n);
  template <bool kVex>
  static void linkedBody(ClipChannel& a, ClipChannel& b, const double* left, const double* right,
                         bool midSide, double* outA, double* outB, size_t n);
  // detect, its reductions in the VEX encoding where kVex is set.
  template <bool kVex>
  void detectIn(const double u[4], const float* history);

  double reductionDepth(size_t r, double peak, double limit, const float* history) const;
  // The reduction of a detected peak at sub-sample r into the gain curve. A call of its own,
  // so that detection below the threshold saves none of the registers that the 64-bit
  // Windows calling convention keeps across calls; reducePeakVex is its VEX form.
  __attribute__((noinline)) void reducePeak(const double u[4], size_t r, const float* history);
  void reducePeakVex(const double u[4], size_t r, const float* history);
  void reducePeakBody(const double u[4], size_t r, const float* history);
  // The decimators' products of a linked pair for the gains, the first of them pushed.
  static void pushFirstProducts(ClipChannel& a, ClipChannel& b, const double ga[4],
                                const double gb[4], double pa[4], double pb[4]);

  double gain_ = 1.0;
  double threshold_ = 1.0;
  DitherNoise upNoise_;
  Upsampler4 upsampler_;
  Decimator4 decimator_;
  ForwardWindow delay_{kLookAhead, 0.0};
  ForwardWindow ownCurve_{kCurveLength, 1.0};
  ForwardWindow* curve_ = &ownCurve_;
  const double* window_ = nullptr;
  size_t halfLength_ = 32;
  int shapeIndex_ = 0;
  bool oversampling_ = false;
};
