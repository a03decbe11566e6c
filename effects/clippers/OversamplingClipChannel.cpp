/*
 * Softly clips at four times the sample rate, by single samples, stereo pairs or blocks. Each
 * input becomes four points; signal mode shapes and decimates them, while gain mode decimates only
 * their gains and multiplies the delayed input by the result. A long enough run of quiet points
 * lets gain mode skip its decimator. Filters, delay and run count carry over between samples, so
 * frames must be taken in time order.
 */
#include "OversamplingClipChannel.h"

#include "KneeBlock.h"

#include "QuarterBandPrototype.h"
#include "SignalPrototypes.h"
#include "VectorWidth.h"

#include <cmath>

int OversamplingClipChannel::latencyOf(int m) {
  if (m == kSignal) return static_cast<int>((kSignalDownTaps / 2 + kSignalUpTaps / 2) / 4);
  return static_cast<int>((kQuarterBandTaps / 2 + kQuarterBandTaps / 2) / 4);
}

OversamplingClipChannel::OversamplingClipChannel()
    : signalUp_(signalUpPrototype().data(), kSignalUpTaps),
      signalDown_(signalDownPrototype().data(), kSignalDownTaps),
      gainUp_(quarterBandPrototype().data(), kQuarterBandTaps),
      gainDown_(quarterBandPrototype().data(), kQuarterBandTaps) {
  // Only gain mode reads the delay, so its length comes from that mode's filters whatever the
  // current mode: the input must arrive together with its reduction.
  if (!delay_.resizeClearing(static_cast<unsigned>(latencyOf(kGainReduction)))) delay_.release();
  // Start in the reset state of the mode, so that processing before the first resume
  // sees unit gains rather than an empty gain filter.
  reset();
}

void OversamplingClipChannel::reset() {
  if (mode_ == kSignal) {
    signalUp_.reset();
    signalDown_.reset(false);
  } else {
    gainUp_.reset();
    gainDown_.reset(true);
    delay_.fill();
    // The count starts at the tap count T, so a first sample wholly below the knee gives T + 4,
    // which is over T, and the decimator is bypassed at once.
    belowKneeCount_ = static_cast<unsigned>(gainDown_.getTapCount());
  }
}

bool OversamplingClipChannel::setMode(int m) {
  if (m == mode_) return false;
  // reset() picks its filters by mode_, so the new mode is stored first.
  mode_ = m;
  reset();
  return true;
}

bool OversamplingClipChannel::gainsFor(double x, double g[4]) {
  double v[4];
  gainUp_.process(x, gain_, v);
  for (int i = 0; i < 4; ++i) g[i] = knee_.gain(v[i]); // 1 below the knee's start
  return countBelowKnee(v);
}

// belowKneeCount_ is the current run of points below the start, reaching back over earlier
// samples. Call this exactly once per channel and sample in gain mode.
bool OversamplingClipChannel::countBelowKnee(const double v[4], bool allBelow) {
  unsigned count = belowKneeCount_;
  if (allBelow) {
    count += 4;
  } else {
    // The count grows below the start and starts again at 0 above it, without branches:
    // on a loud signal the comparisons go either way at random.
    for (int i = 0; i < 4; ++i) {
      // below is 1 or 0, so 0u - below is a mask of all ones or of zeros. From a count of 10,
      // points below, above, below, below give 11, 0, 1, 2. A NaN compares false and ends the run
      // like a loud point.
      const unsigned below = static_cast<unsigned>(knee_.getStart() > std::abs(v[i]));
      count = (count + 1) & (0u - below);
    }
  }
  belowKneeCount_ = count;
  const unsigned taps = static_cast<unsigned>(gainDown_.getTapCount());
  // A bypassed decimator keeps its old window. The last frame it took left a run of at least taps
  // - 3, so at most three older gains are still in it, and the next four gains it takes push those
  // out.
  if (belowKneeCount_ > taps) {
    belowKneeCount_ = taps + 1; // stays bypassed; held so the count cannot wrap around
    return false;
  }
  return true;
}

double OversamplingClipChannel::processSample(double x) {
  if (mode_ == kSignal) {
    double v[4];
    signalUp_.process(x, gain_, v);
    double y[4];
    for (int i = 0; i < 4; ++i) y[i] = knee_.shape(v[i]);
    return signalDown_.process(y);
  }
  double g[4];
  const double reduction = gainsFor(x, g) ? gainDown_.process(g) : 1.0;
  // The gain goes into the delay with the sample, so that each sample leaves with the
  // gain its reduction was measured at, also while "Gain" moves.
  return delayed(x, reduction);
}

void OversamplingClipChannel::processPair(OversamplingClipChannel& a, OversamplingClipChannel& b,
                                          double xa, double xb, double& ya, double& yb) {
  if (a.mode_ != b.mode_) {
    ya = a.processSample(xa);
    yb = b.processSample(xb);
    return;
  }
  if (a.mode_ == kSignal) {
    double va[4], vb[4];
    a.signalUp_.process(xa, a.gain_, va);
    b.signalUp_.process(xb, b.gain_, vb);
    for (int i = 0; i < 4; ++i) {
      va[i] = a.knee_.shape(va[i]);
      vb[i] = b.knee_.shape(vb[i]);
    }
    Decimator::processPair(a.signalDown_, b.signalDown_, va, vb, ya, yb);
    return;
  }
  double va[4], vb[4], ga[4], gb[4];
  pairGains(a, b, xa, xb, va, vb, ga, gb);
  // Both counts are taken before the tests, because a short-circuited && around the calls would
  // leave b's run uncounted whenever a is bypassed.
  const bool downA = a.countBelowKnee(va);
  const bool downB = b.countBelowKnee(vb);
  double ra = 1.0, rb = 1.0;
  if (downA && downB)
    Decimator::processPair(a.gainDown_, b.gainDown_, ga, gb, ra, rb);
  else if (downA)
    ra = a.gainDown_.process(ga);
  else if (downB)
    rb = b.gainDown_.process(gb);
  ya = a.delayed(xa, ra);
  yb = b.delayed(xb, rb);
}

void OversamplingClipChannel::pairGains(OversamplingClipChannel& a, OversamplingClipChannel& b,
                                        double xa, double xb, double va[4], double vb[4],
                                        double ga[4], double gb[4]) {
  PolyphaseInterpolator::processPair(a.gainUp_, xa, a.gain_, b.gainUp_, xb, b.gain_, va, vb);
  kneeGains(a, b, va, vb, ga, gb);
}

bool OversamplingClipChannel::belowKnees(const OversamplingClipChannel& a,
                                         const OversamplingClipChannel& b, const double va[4],
                                         const double vb[4]) {
  // Every comparison made, combined without branches (on a loud signal they go either way).
  bool below = true;
  // The same strict test as in countBelowKnee, so a point exactly at the start is not below; that
  // match lets a true answer be passed on as allBelow.
  for (int i = 0; i < 4; ++i)
    below &= (a.knee_.getStart() > std::abs(va[i])) & (b.knee_.getStart() > std::abs(vb[i]));
  return below;
}

bool OversamplingClipChannel::kneeGains(const OversamplingClipChannel& a,
                                        const OversamplingClipChannel& b, const double va[4],
                                        const double vb[4], double ga[4], double gb[4]) {
  for (int i = 0; i < 4; ++i) ga[i] = gb[i] = 1.0;
  if (belowKnees(a, b, va, vb)) return true;
  // Both channels' knees at the four points as four (a, b) pairs in one pass.
  double pairs[8];
  for (int i = 0; i < 4; ++i) {
    pairs[2 * i] = va[i];
    pairs[2 * i + 1] = vb[i];
  }
  kneeblock::gainPairs(a.knee_, b.knee_, pairs, pairs, 4);
  for (int i = 0; i < 4; ++i) {
    ga[i] = pairs[2 * i];
    gb[i] = pairs[2 * i + 1];
  }
  return false;
}

void OversamplingClipChannel::kneeGainsTwice(const OversamplingClipChannel& a,
                                             const OversamplingClipChannel& b,
                                             const double va[2][4], const double vb[2][4],
                                             double ga[2][4], double gb[2][4], bool below[2]) {
  // One wholly quiet frame is enough to go frame by frame, since kneeGains then skips the knee for
  // it.
  if (belowKnees(a, b, va[0], vb[0]) || belowKnees(a, b, va[1], vb[1])) {
    for (int f = 0; f < 2; ++f) below[f] = kneeGains(a, b, va[f], vb[f], ga[f], gb[f]);
    return;
  }
  below[0] = below[1] = false;
  // Both frames' eight (a, b) pairs in one pass: the knee's divisions of the two frames
  // overlap where one frame's would wait on each other.
  double pairs[16];
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < 4; ++i) {
      // Frame f starts at 8 * f: point 2 of frame 1 lies at 12 for a and 13 for b.
      pairs[8 * f + 2 * i] = va[f][i];
      pairs[8 * f + 2 * i + 1] = vb[f][i];
    }
  kneeblock::gainPairs(a.knee_, b.knee_, pairs, pairs, 8);
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < 4; ++i) {
      ga[f][i] = pairs[8 * f + 2 * i];
      gb[f][i] = pairs[8 * f + 2 * i + 1];
    }
}

void OversamplingClipChannel::processPairs(OversamplingClipChannel& a, OversamplingClipChannel& b,
                                           const double* xa, const double* xb, double* ya,
                                           double* yb, size_t n) {
#if QXM_WIDE_KERNELS
  static const PairsKernel kernel = vectorwidth::choose<PairsKernel>(pairsSse2, pairsVex, pairsVex);
#else
  static const PairsKernel kernel = pairsSse2;
#endif
  kernel(a, b, xa, xb, ya, yb, n);
  vectorwidth::restoreUpperState();
}

void OversamplingClipChannel::pairsSse2(OversamplingClipChannel& a, OversamplingClipChannel& b,
                                        const double* xa, const double* xb, double* ya, double* yb,
                                        size_t n) {
  pairsBody(a, b, xa, xb, ya, yb, n);
}

#if QXM_WIDE_KERNELS
QXM_WIDE_ENTRY __attribute__((target("avx"), flatten)) void OversamplingClipChannel::pairsVex(
    OversamplingClipChannel& a, OversamplingClipChannel& b, const double* xa, const double* xb,
    double* ya, double* yb, size_t n) {
  pairsBody(a, b, xa, xb, ya, yb, n);
}
#endif

// Works in chunks of up to 512 frames, so 1000 frames go as 512 and 488. Within a chunk all
// reductions are made before any output, because held frames have no reduction until their batch
// is run.
__attribute__((always_inline)) inline void OversamplingClipChannel::pairsBody(
    OversamplingClipChannel& a, OversamplingClipChannel& b, const double* xa, const double* xb,
    double* ya, double* yb, size_t n) {
  if (a.mode_ != b.mode_ || a.mode_ != kGainReduction) {
    for (size_t i = 0; i < n; ++i) processPair(a, b, xa[i], xb[i], ya[i], yb[i]);
    return;
  }
  // The reductions of a chunk first (1 where a decimator is bypassed), then each delayed
  // sample times its reduction.
  constexpr size_t kChunk = 512;
  double ra[kChunk], rb[kChunk];
  FirFilter::PairBatch batch;
  while (n > 0) {
    const size_t c = n < kChunk ? n : kChunk;
    size_t i = 0;
    while (i < c) {
      // Two frames' interpolation in one pass where the interpolators can take them.
      double xa2[2] = {xa[i], i + 1 < c ? xa[i + 1] : 0.0};
      // At an odd chunk's last frame the 0.0 keeps the read inside the chunk; it is not used, as
      // the test below then takes the single route.
      double xb2[2] = {xb[i], i + 1 < c ? xb[i + 1] : 0.0};
      double va[2][4], vb[2][4];
      double ga[2][4], gb[2][4];
      if (i + 1 < c && PolyphaseInterpolator::processPairTwice(a.gainUp_, xa2, a.gain_, b.gainUp_,
                                                               xb2, b.gain_, va, vb)) {
        bool below[2];
        kneeGainsTwice(a, b, va, vb, ga, gb, below);
        reduceFrame(a, b, i, va[0], vb[0], ga[0], gb[0], below[0], ra, rb, batch);
        reduceFrame(a, b, i + 1, va[1], vb[1], ga[1], gb[1], below[1], ra, rb, batch);
        i += 2;
      } else {
        // A refused double step has changed nothing, so this takes just frame i and the double
        // step is tried again from i + 1.
        PolyphaseInterpolator::processPair(a.gainUp_, xa[i], a.gain_, b.gainUp_, xb[i], b.gain_,
                                           va[0], vb[0]);
        const bool below = kneeGains(a, b, va[0], vb[0], ga[0], gb[0]);
        reduceFrame(a, b, i, va[0], vb[0], ga[0], gb[0], below, ra, rb, batch);
        ++i;
      }
    }
    Decimator::runBatch(a.gainDown_, b.gainDown_, batch);
    for (size_t k = 0; k < c; ++k) {
      ya[k] = a.delay_.push(xa[k] * a.gain_) * ra[k];
      yb[k] = b.delay_.push(xb[k] * b.gain_) * rb[k];
    }
    xa += c;
    xb += c;
    ya += c;
    yb += c;
    n -= c;
  }
}

void OversamplingClipChannel::reduceFrame(OversamplingClipChannel& a, OversamplingClipChannel& b,
                                          size_t i, const double va[4], const double vb[4],
                                          const double ga[4], const double gb[4], bool below,
                                          double* ra, double* rb, FirFilter::PairBatch& batch) {
  // below speaks for both channels: true skips the comparisons, false means only that some point
  // of either is not below, so each channel then tests its own four.
  const bool downA = a.countBelowKnee(va, below);
  const bool downB = b.countBelowKnee(vb, below);
  ra[i] = 1.0;
  rb[i] = 1.0;
  if (downA && downB) {
    if (!Decimator::processPairHeld(a.gainDown_, b.gainDown_, ga, gb, ra + i, rb + i, batch)) {
      // The batch did not take this frame, so the frames already held are finished first and this
      // one is then computed directly, which keeps the decimators in time order.
      Decimator::runBatch(a.gainDown_, b.gainDown_, batch);
      Decimator::processPair(a.gainDown_, b.gainDown_, ga, gb, ra[i], rb[i]);
    }
  } else {
    // One decimator alone: the batch so far first, so that its windows stay put.
    Decimator::runBatch(a.gainDown_, b.gainDown_, batch);
    if (downA)
      ra[i] = a.gainDown_.process(ga);
    else if (downB)
      rb[i] = b.gainDown_.process(gb);
  }
}
