/*
 * Limits peaks by lowering a gain curve ahead of the delayed signal. Each input frame is scaled,
 * given noise and turned into four samples, which wait in a delay line while detection looks for a
 * magnitude above the threshold and lowers the gains around it. The output multiplies the oldest
 * waiting samples by the oldest gains and filters them down to one. Within a frame the gains are
 * read before detection moves the curve. The pair forms do the same work for two channels with
 * shared filter kernels, and the held form writes outputs later, in batches.
 */
#include "ClipChannel.h"

#include "DoublePair.h"
#include "VectorWidth.h"
#include "Zindle2Coefficients.h"
#include "cubicPeak.h"

#include <cmath>

// Both filters take their taps from one coefficient table at different offsets. The shape must be
// set here because detection reads the window and its length.
ClipChannel::ClipChannel()
    : upsampler_(zindle2::coefficients().data() + zindle2::kInterpolatorOffset,
                 zindle2::kInterpolatorTaps),
      decimator_(zindle2::coefficients().data() + zindle2::kDecimatorOffset,
                 zindle2::kDecimatorTaps) {
  setShape(0);
}

// Gains return to 1 along with the silent delay, so no earlier reduction falls on new signal.
void ClipChannel::reset() {
  upsampler_.reset();
  decimator_.reset();
  ownCurve_.fill(1.0);
  delay_.fill(0.0);
}

// Clears the histories only on a real change: without oversampling, run feeds neither the delay
// nor the decimator, so their contents would be out of date. The result says whether a reset took
// place.
bool ClipChannel::setOversampling(bool on) {
  if (on == oversampling_) return false;
  oversampling_ = on;
  reset();
  return true;
}

void ClipChannel::setShape(int shape) {
  // Out-of-range shapes move to the nearer end: -1 gives 0 and 7 gives 2. The length and the
  // window must come from the same index.
  shapeIndex_ = shape < 0 ? 0 : (shape > 2 ? 2 : shape);
  halfLength_ = zindle2::windowHalfLength(shapeIndex_);
  window_ = zindle2::reductionWindow(shapeIndex_);
}

// Copies the gains, because detection pushes new entries onto the curve afterwards.
void ClipChannel::readGains(double g[4]) const {
  const double* oldest = curve_->oldest();
  for (int i = 0; i < 4; ++i) g[i] = oldest[i];
}

double ClipChannel::run(double x, const double g[4], double u[4]) {
  double out;
  if (oversampling_) {
    const double* d = delay_.oldest();
    // All four products are formed before the new samples enter the delay at the end.
    const double d0 = d[0] * g[0], d1 = d[1] * g[1], d2 = d[2] * g[2], d3 = d[3] * g[3];
    decimator_.push(d0);
    // The output is taken after the first of the four pushes. The other three only move the
    // history on, so one filter sum is computed for each input frame.
    const double y = decimator_.output();
    decimator_.push(d1);
    decimator_.push(d2);
    decimator_.push(d3);
    out = y + decimator_.noiseSample();
  } else {
    // The scaled input of 257 samples ago, still in the upsampler's history.
    out = 0.25 * g[0] * static_cast<double>(upsampler_.newest()[256]);
  }
  // Comes after the output, so the path without oversampling counts its 257 samples before this
  // one enters. That path takes the factor 4 back with its 0.25.
  upsampler_.process(4.0 * gain_ * x + upNoise_.next(), u);
  if (oversampling_) delay_.push(u, 4);
  return out;
}

// Does the work of run for both channels, with one call for both filter sums. This needs
// oversampling in both and equal padded tap counts; otherwise each channel runs alone.
void ClipChannel::runPair(ClipChannel& a, ClipChannel& b, double xa, double xb, const double ga[4],
                          const double gb[4], double ua[4], double ub[4], double& ya, double& yb) {
  const FirFilter& fa = a.decimator_.fir();
  const FirFilter& fb = b.decimator_.fir();
  if (!a.oversampling_ || !b.oversampling_ || fa.getPaddedCount() != fb.getPaddedCount()) {
    ya = a.run(xa, ga, ua);
    yb = b.run(xb, gb, ub);
    return;
  }
  double pa[4], pb[4];
  pushFirstProducts(a, b, ga, gb, pa, pb);
  const float* const taps[2] = {fa.getTaps(), fb.getTaps()};
  const float* const windows[2] = {fa.getHistory().newest(), fb.getHistory().newest()};
  double y[2];
  // Stands where run takes its output: after the first product and before the other three, which
  // would move the windows on.
  FirFilter::dot2(taps, windows, fa.getPaddedCount(), y);
  a.decimator_.push(pa + 1, 3);
  b.decimator_.push(pb + 1, 3);
  ya = y[0] + a.decimator_.noiseSample();
  yb = y[1] + b.decimator_.noiseSample();
  const double va = 4.0 * a.gain_ * xa + a.upNoise_.next();
  const double vb = 4.0 * b.gain_ * xb + b.upNoise_.next();
  Upsampler4::processPair(a.upsampler_, va, b.upsampler_, vb, ua, ub);
  a.delay_.push(ua, 4);
  b.delay_.push(ub, 4);
}

// Pushes only the first product of each channel. The caller pushes the remaining three once it has
// used or held the filter windows.
void ClipChannel::pushFirstProducts(ClipChannel& a, ClipChannel& b, const double ga[4],
                                    const double gb[4], double pa[4], double pb[4]) {
  const double* da = a.delay_.oldest();
  const double* db = b.delay_.oldest();
  for (int i = 0; i < 4; ++i) {
    pa[i] = da[i] * ga[i];
    pb[i] = db[i] * gb[i];
  }
  a.decimator_.push(pa[0]);
  b.decimator_.push(pb[0]);
}

// Sets the filter windows aside so that several frames can be summed together. The addresses ya
// and yb are written only when the batch is released, so they must stay valid until then.
void ClipChannel::decimatePairHeld(ClipChannel& a, ClipChannel& b, const double ga[4],
                                   const double gb[4], double* ya, double* yb,
                                   FirFilter::PairBatch& held) {
  const FirFilter& fa = a.decimator_.fir();
  const FirFilter& fb = b.decimator_.fir();
  // Four pushes from a position below 4 copy the history up, which moves the windows
  // still held: those are taken first and this frame's at once.
  const bool hold = FirFilter::canBatch(fa, fb, 4);
  if (!hold) releaseHeld(a, b, held);
  double pa[4], pb[4];
  pushFirstProducts(a, b, ga, gb, pa, pb);
  bool full = false;
  double y[2] = {};
  if (hold) {
    full = held.add(fa.getHistory().newest(), fb.getHistory().newest(), ya, yb);
  } else {
    const float* const taps[2] = {fa.getTaps(), fb.getTaps()};
    const float* const windows[2] = {fa.getHistory().newest(), fb.getHistory().newest()};
    FirFilter::dot2(taps, windows, fa.getPaddedCount(), y);
  }
  a.decimator_.push(pa + 1, 3);
  b.decimator_.push(pb + 1, 3);
  if (!hold) {
    *ya = y[0] + a.decimator_.noiseSample();
    *yb = y[1] + b.decimator_.noiseSample();
  } else if (full) {
    // A full batch is released after this frame's last pushes, which canBatch has allowed for.
    releaseHeld(a, b, held);
  }
}

void ClipChannel::runPairHeld(ClipChannel& a, ClipChannel& b, double xa, double xb,
                              const double ga[4], const double gb[4], double ua[4], double ub[4],
                              double* ya, double* yb, FirFilter::PairBatch& held) {
  if (!a.oversampling_ || !b.oversampling_ ||
      a.decimator_.fir().getPaddedCount() != b.decimator_.fir().getPaddedCount()) {
    // Earlier frames must be finished first, because runPair pushes into the same histories and
    // draws from the same output noise.
    releaseHeld(a, b, held);
    runPair(a, b, xa, xb, ga, gb, ua, ub, *ya, *yb);
    return;
  }
  decimatePairHeld(a, b, ga, gb, ya, yb, held);
  const double va = 4.0 * a.gain_ * xa + a.upNoise_.next();
  const double vb = 4.0 * b.gain_ * xb + b.upNoise_.next();
  Upsampler4::processPair(a.upsampler_, va, b.upsampler_, vb, ua, ub);
  a.pushLookAhead(ua);
  b.pushLookAhead(ub);
}

bool ClipChannel::upsamplePairTwice(ClipChannel& a, ClipChannel& b, const double xa[2],
                                    const double xb[2], double ua[2][4], double ub[2][4],
                                    const float* historyA[2], const float* historyB[2]) {
  if (!a.oversampling_ || !b.oversampling_ ||
      a.decimator_.fir().getPaddedCount() != b.decimator_.fir().getPaddedCount())
    return false;
  // The noise is drawn only once the interpolators take both frames.
  ClipChannel* const c[2] = {&a, &b};
  // Draws from copies, which replace the generators only on success. After a false return the
  // caller can run the frame singly and get the same noise.
  DitherNoise noise[2] = {a.upNoise_, b.upNoise_};
  double v[2][2];
  for (int k = 0; k < 2; ++k) {
    const double* x = k == 0 ? xa : xb;
    for (int f = 0; f < 2; ++f) v[k][f] = 4.0 * c[k]->gain_ * x[f] + noise[k].next();
  }
  if (!Upsampler4::processPairTwice(a.upsampler_, v[0], b.upsampler_, v[1], ua, ub, historyA,
                                    historyB))
    return false;
  a.upNoise_ = noise[0];
  b.upNoise_ = noise[1];
  return true;
}

// Sums the held windows, then adds the noise. The count and the addresses are copied first, so the
// noise loop does not depend on what run leaves in the batch.
void ClipChannel::releaseHeld(ClipChannel& a, ClipChannel& b, FirFilter::PairBatch& held) {
  const size_t frames = held.count;
  double* ya[FirFilter::kBatch];
  double* yb[FirFilter::kBatch];
  for (size_t k = 0; k < frames; ++k) {
    ya[k] = held.outputs[0][k];
    yb[k] = held.outputs[1][k];
  }
  held.run(a.decimator_.fir(), b.decimator_.fir());
  // The output noise in frame order, as runPair draws it.
  for (size_t k = 0; k < frames; ++k) {
    *ya[k] = *ya[k] + a.decimator_.noiseSample();
    *yb[k] = *yb[k] + b.decimator_.noiseSample();
  }
}

void ClipChannel::processLinked(ClipChannel& a, ClipChannel& b, const double* left,
                                const double* right, bool midSide, double* outA, double* outB,
                                size_t n) {
#if QXM_WIDE_KERNELS
  // Chosen once, on the first call. The AVX kernel fills both wider places.
  static const LinkedKernel kernel =
      vectorwidth::choose<LinkedKernel>(linkedSse2, linkedVex, linkedVex);
#else
  static const LinkedKernel kernel = linkedSse2;
#endif
  kernel(a, b, left, right, midSide, outA, outB, n);
  vectorwidth::restoreUpperState();
}

__attribute__((flatten)) void ClipChannel::linkedSse2(ClipChannel& a, ClipChannel& b,
                                                      const double* left, const double* right,
                                                      bool midSide, double* outA, double* outB,
                                                      size_t n) {
  linkedBody<false>(a, b, left, right, midSide, outA, outB, n);
}

#if QXM_WIDE_KERNELS
// Inlining everything under the AVX target compiles the shared body with those instructions, so
// this must run only on a processor that has them.
QXM_WIDE_ENTRY __attribute__((target("avx"), flatten)) void ClipChannel::linkedVex(
    ClipChannel& a, ClipChannel& b, const double* left, const double* right, bool midSide,
    double* outA, double* outB, size_t n) {
  linkedBody<true>(a, b, left, right, midSide, outA, outB, n);
}
#endif

// Takes frames in twos and a last odd one alone: 5 frames make two pairs and a single. A pair the
// interpolators refuse also goes singly, one frame per pass. Both channels are multiplied by the
// gains read from a.
template <bool kVex>
__attribute__((always_inline)) inline void ClipChannel::linkedBody(ClipChannel& a, ClipChannel& b,
                                                                   const double* left,
                                                                   const double* right,
                                                                   bool midSide, double* outA,
                                                                   double* outB, size_t n) {
  auto inputs = [&](size_t i, double& xa, double& xb) {
    // Left 1.0 and right 0.5 give mid 0.75 and side 0.25. The outputs stay in mid and side form.
    xa = midSide ? (left[i] + right[i]) / 2.0 : left[i];
    xb = midSide ? (left[i] - right[i]) / 2.0 : right[i];
  };
  FirFilter::PairBatch held;
  double g[4];
  size_t i = 0;
  while (i < n) {
    double xa[2], xb[2], ua[2][4], ub[2][4];
    const float* historyA[2];
    const float* historyB[2];
    inputs(i, xa[0], xb[0]);
    if (i + 1 < n) inputs(i + 1, xa[1], xb[1]);
    if (i + 1 < n && upsamplePairTwice(a, b, xa, xb, ua, ub, historyA, historyB)) {
      for (int f = 0; f < 2; ++f) {
        // Read anew for each frame, because the previous frame's detection has moved the curve and
        // may have lowered it.
        a.readGains(g);
        decimatePairHeld(a, b, g, g, outA + i + f, outB + i + f, held);
        a.pushLookAhead(ua[f]);
        b.pushLookAhead(ub[f]);
        // When the channels share a curve, a must be its owner: its detection pushes the new
        // entries before b lowers any. The interpolators are already two frames on, so each frame
        // uses its own saved history.
        a.detectIn<kVex>(ua[f], historyA[f]);
        b.detectIn<kVex>(ub[f], historyB[f]);
      }
      i += 2;
    } else {
      a.readGains(g);
      runPairHeld(a, b, xa[0], xb[0], g, g, ua[0], ub[0], outA + i, outB + i, held);
      a.detectIn<kVex>(ua[0], a.upsampler_.newest());
      b.detectIn<kVex>(ub[0], b.upsampler_.newest());
      ++i;
    }
  }
  // Without this the outputs of the last, partly filled batch would never be written.
  releaseHeld(a, b, held);
}

// Finds the depth at which the interpolated peak falls to the limit. The sum over taps, history
// and 1 - depth x window equals peak - depth x k, so depth is (peak - limit) / k. With peak 1.25,
// limit 1 and k 1.25 it is 0.2, a gain of 0.8 at the centre. If k is 0, the plain ratio is used,
// which gives 0.2 here too.
double ClipChannel::reductionDepth(size_t r, double peak, double limit,
                                   const float* history) const {
  double k;
  if (r == 0) {
    k = static_cast<double>(upsampler_.phase(0).getTaps()[128]) * static_cast<double>(history[128]);
  } else {
    const float* taps = upsampler_.phase(r).getTaps();
    const size_t d = halfLength_;
    k = 0.0;
    // The window has four entries for each input sample, hence the step of 4 beside the history.
    for (size_t j = 0; j < 2 * d; ++j)
      k += static_cast<double>(taps[128 - d + j]) * static_cast<double>(history[128 - d + j]) *
           window_[4 * j];
  }
  return k != 0.0 ? (peak - limit) / k : 1.0 - std::abs(limit / peak);
}

void ClipChannel::detect(const double u[4], const float* history) { detectIn<false>(u, history); }

template <bool kVex>
__attribute__((always_inline)) inline void ClipChannel::detectIn(const double u[4],
                                                                 const float* history) {
  // Adds a gain of 1 for each of the frame's four samples. Only the owner does so, so a shared
  // curve moves on once per frame.
  if (ownsCurve()) curve_->pushRepeated(1.0, 4);

  double p = doublepair::numberOrZero(std::abs(u[0]));
  // The first of the largest magnitudes, without branches: on the dithered signal the
  // comparisons go either way at random.
  size_t r = 0;
  for (size_t i = 1; i < 4; ++i) {
    const double a = std::abs(u[i]);
    const size_t larger = static_cast<size_t>(a > p);
    p = a > p ? a : p;
    // The mask is all ones when a is larger, which turns r into i, and zero otherwise. Magnitudes
    // 0.5, 1.2, 1.2, 0.1 give r = 1: a tie keeps the first, and a NaN in a never counts as larger.
    r ^= (r ^ i) & (0 - larger);
  }
  if (p > threshold_) {
    if constexpr (kVex)
      reducePeakVex(u, r, history);
    else
      reducePeak(u, r, history);
  }
}

void ClipChannel::reducePeak(const double u[4], size_t r, const float* history) {
  reducePeakBody(u, r, history);
}

#if QXM_WIDE_KERNELS
QXM_WIDE_ENTRY __attribute__((target("avx"), noinline, flatten)) void ClipChannel::reducePeakVex(
    const double u[4], size_t r, const float* history) {
  reducePeakBody(u, r, history);
}
#endif

__attribute__((always_inline)) inline void ClipChannel::reducePeakBody(const double u[4], size_t r,
                                                                       const float* history) {
  const double q = cubicPeak(u[0], u[1], u[2], u[3]);
  const double s = u[r] >= 0.0 ? 1.0 : -1.0;
  // The sign of the largest sample goes on both peak and limit, so negative peaks are solved like
  // positive ones.
  const double depth = reductionDepth(r, s * q, s * threshold_, history);
  // Centres the window on entry 512, level with tap 128 at four entries per input sample. A half
  // length of 32 covers entries 384 to 639; it must not exceed 128, or the start would lie before
  // the curve.
  double* entries = curve_->oldest() + 4 * (128 - halfLength_);
  const size_t count = 8 * halfLength_;
  if (oversampling_) {
    // Two entries at a time; the lesser of candidate and entry is the entry where the
    // candidate is not below it (NaN included), as in the scalar form.
    using namespace doublepair;
    const Pair one = both(1.0), d = both(depth);
    for (size_t k = 0; k < count; k += 2)
      store(entries + k, lesserOf(magnitude(one - d * load(window_ + k)), load(entries + k)));
    return;
  }
  // Without oversampling run uses only the first gain of each four, so every fourth entry is
  // enough.
  for (size_t k = 0; k < count; k += 4) {
    const double candidate = std::abs(1.0 - depth * window_[k]);
    // Overlapping reductions do not add up; the lowest gain wins. An entry of 0.9 falls to a
    // candidate of 0.8 but ignores 0.95.
    if (candidate < entries[k]) entries[k] = candidate;
  }
}
