#include "PeakLimiterEngine.h"

#include "GainComputer.h"
#include "LimiterDesign.h"
#include "VectorWidth.h"

#include <cstring>
#if QXM_WIDE_KERNELS
#include <immintrin.h>
#endif

namespace {

// Flushes tiny lanes; false when a lane is not finite.
bool settlePair(doublepair::Pair& p) {
  double l = doublepair::left(p), r = doublepair::right(p);
  signalguard::flushTiny(l);
  signalguard::flushTiny(r);
  p = doublepair::make(l, r);
  return signalguard::finite(l) && signalguard::finite(r);
}

bool settleSection(doublepair::Section& s) {
  const bool a = settlePair(s.x1);
  const bool b = settlePair(s.x2);
  const bool c = settlePair(s.y1);
  const bool d = settlePair(s.y2);
  return a && b && c && d;
}

void design(doublepair::Section& s, double x) {
  s.setCoefficients(limiterdesign::smoother(x));
  s.rest(0.0);
}

} // namespace

PeakLimiterEngine::PeakLimiterEngine() {
  design(peakSmoother_, 0.1);
  design(releaseSmoother_, 0.1);
  design(averageSmoother_, 0.1);
}

void PeakLimiterEngine::setSampleRate(double fs) {
  const unsigned slots = GainComputer::slotsFor(fs, kPeakWindowSeconds);
  // A window that cannot take its size is released: it reports the newest level.
  if (!windowL_.resizeKeeping(slots)) windowL_.release();
  if (!windowR_.resizeKeeping(slots)) windowR_.release();
  design(peakSmoother_, kPeakCornerHz / fs);
  design(releaseSmoother_, kReleaseCornerHz / fs);
  design(averageSmoother_, kAverageCornerHz / fs);
}

void PeakLimiterEngine::setThreshold(double thresholdGain) {
  static const double kDetectorOffset = 0.7943282347242815; // 10^-0.1, 2 dB under
  threshold_ = thresholdGain * kDetectorOffset;
  clipLevel = thresholdGain;
}

void PeakLimiterEngine::clear() {
  peakSmoother_.rest(0.0);
  releaseSmoother_.rest(0.0);
  averageSmoother_.rest(0.0);
  envelope_ = doublepair::both(0.0);
}

bool PeakLimiterEngine::packable() const {
  auto same = [](doublepair::Pair a, doublepair::Pair b) {
    const double x[2] = {doublepair::left(a), doublepair::right(a)};
    const double y[2] = {doublepair::left(b), doublepair::right(b)};
    return std::memcmp(x, y, sizeof x) == 0;
  };
  return same(releaseSmoother_.x1, peakSmoother_.y1) &&
         same(releaseSmoother_.x2, peakSmoother_.y2) && same(envelope_, releaseSmoother_.y1);
}

void PeakLimiterEngine::settle() {
  const bool a = settleSection(peakSmoother_);
  const bool b = settleSection(releaseSmoother_);
  const bool c = settleSection(averageSmoother_);
  const bool d = settlePair(envelope_);
  if (!(a && b && c && d)) clear();
}

template <typename Sample, typename Smoothed>
__attribute__((always_inline)) inline void PeakLimiterEngine::chunks(const Sample* inL,
                                                                     const Sample* inR,
                                                                     Sample* outL, Sample* outR,
                                                                     int32_t frames,
                                                                     Smoothed&& smoothed) {
  using namespace doublepair;
  // Every array holds pairs, left in the even slots. The guard never gives -0.0, so the
  // cleared sign bit is the magnitude x < 0 ? -x : x.
  double x[2 * kChunk], v[2 * kChunk], m[2 * kChunk];
  const Pair t = both(threshold_);
  const Pair one = both(1.0), zero = both(0.0);
  const Pair gain = both(inputGain);
  const Pair tiny = both(signalguard::kTiny), huge = both(signalguard::kHuge);
  const bool plain = brickwall != SoftClip && brickwall != HardClip;
  while (frames > 0) {
    const unsigned c =
        frames < static_cast<int32_t>(kChunk) ? static_cast<unsigned>(frames) : kChunk;
    // The guard's common cases (in its range, or tiny) for both samples in one test.
    Pair loudest = zero;
    for (unsigned i = 0; i < c; ++i) {
      const Pair g = gain * make(static_cast<double>(inL[i]), static_cast<double>(inR[i]));
      Pair kept;
      if (!keepOrZero(g, tiny, huge, kept))
        kept = make(signalguard::clean(left(g)), signalguard::clean(right(g)));
      const Pair level = magnitude(kept);
      store(x + 2 * i, kept);
      store(v + 2 * i, level);
      loudest = greaterOf(loudest, level);
    }
    // A silent chunk into windows that hold only zeros: every maximum is zero, and the
    // windows only move on.
    const double* maxima = m;
    if (!anyGreater(loudest, zero) && windowL_.holdsOnly(0.0) && windowR_.holdsOnly(0.0)) {
      windowL_.pushSteady(0.0, c);
      windowR_.pushSteady(0.0, c);
      maxima = v;
    } else {
      ExtremeWindow::pushMaxPairs(windowL_, windowR_, v, m, c);
    }
    // The smoothers over the chunk: frame(i, env, a) then gives frame i's envelope and
    // average.
    auto frame = smoothed(maxima, v, c);
    // Both channels a pair; the divisions run only where a level is above T.
    for (unsigned i = 0; i < c; ++i) {
      Pair env, a;
      frame(i, env, a);
      Pair y = load(x + 2 * i);
      if (anyGreater(env, t) || anyGreater(a, t)) {
        const Pair peakGain = selectGreater(env, t, t / env, one);
        const Pair averageGain = selectGreater(a, t, t / a, one);
        double g = (left(averageGain) + right(averageGain)) * 0.5;
        const double peakL = left(peakGain), peakR = right(peakGain);
        g = peakL < g ? peakL : g;
        g = peakR < g ? peakR : g;
        y = both(g) * y;
        store(x + 2 * i, y);
      }
      // Otherwise every gain is 1 and the samples pass as they are (1 x x is x for the
      // guarded, finite samples).
      if (plain) {
        outL[i] = static_cast<Sample>(left(y));
        outR[i] = static_cast<Sample>(right(y));
      }
    }
    if (brickwall == SoftClip) {
      for (unsigned i = 0; i < 2 * c; ++i) x[i] = softClip(x[i], threshold_);
    } else if (brickwall == HardClip) {
      for (unsigned i = 0; i < 2 * c; ++i)
        if ((x[i] < 0 ? -x[i] : x[i]) > clipLevel) x[i] = x[i] > 0 ? clipLevel : -clipLevel;
    }
    if (!plain) {
      for (unsigned i = 0; i < c; ++i) {
        outL[i] = static_cast<Sample>(x[2 * i]);
        outR[i] = static_cast<Sample>(x[2 * i + 1]);
      }
    }
    inL += c;
    inR += c;
    outL += c;
    outR += c;
    frames -= static_cast<int32_t>(c);
  }
}

template <typename Sample>
__attribute__((always_inline)) inline void PeakLimiterEngine::processChunks(
    const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int32_t frames) {
  using namespace doublepair;
  // The smoothers work on copies, so their states stay in registers.
  Section peak = peakSmoother_, release = releaseSmoother_, average = averageSmoother_;
  Pair env = envelope_;
  const Pair halfPi = both(kHalfPi);
  // The recursive smoothers leave the processor time to spare, which the gains fill.
  chunks(inL, inR, outL, outR, frames, [&](const double* maxima, const double* v, unsigned) {
    return [&, maxima, v ](unsigned i, Pair& envelope, Pair& a) __attribute__((always_inline)) {
      const Pair p = peak.step(load(maxima + 2 * i));
      // Instant attack: above the envelope the release smoother takes p as its output.
      env = selectGreater(p, env, p, release.output(p));
      release.advance(p, env);
      envelope = env;
      a = average.step(load(v + 2 * i)) * halfPi;
    };
  });
  peakSmoother_ = peak;
  releaseSmoother_ = release;
  averageSmoother_ = average;
  envelope_ = env;
}

#if QXM_WIDE_KERNELS
// The peak and the average smoother of both channels in one four-lane register (the peak
// pair low, the average pair high) and the release smoother of both channels in a pair:
// the recursions of a chunk with half the registers, which the 32-bit build's eight do
// not hold otherwise. The inputs' part of each sum (b0 x + b1 x1 + b2 x2) goes first, over
// the whole chunk, and the recursive part follows frame by frame in the loop that applies
// the gains, whose work then overlaps the recursions' waits: every lane takes Section::step's
// operations in its order, so the results are the pair kernel's to the bit. The release
// smoother's inputs are the peak smoother's outputs, so its input history is the peak
// smoother's output history (packable() checks that the states say so).
namespace packed {

__attribute__((target("avx"), always_inline)) inline __m256d lanes(doublepair::Pair low,
                                                                   doublepair::Pair high) {
  return _mm256_insertf128_pd(_mm256_castpd128_pd256(low.v), high.v, 1);
}

// ff[i] = [peak, average] input parts for the maxima m and levels v of n frames (pairs,
// left first); the input histories x1 and x2 move on.
__attribute__((target("avx"), always_inline)) inline void inputParts(
    const doublepair::Section& peak, const doublepair::Section& average, const double* m,
    const double* v, double* ff, unsigned n, __m256d& x1, __m256d& x2) {
  const __m256d b0 = lanes(peak.b0, average.b0), b1 = lanes(peak.b1, average.b1);
  const __m256d b2 = lanes(peak.b2, average.b2);
  for (unsigned i = 0; i < n; ++i) {
    const __m256d x = lanes(doublepair::load(m + 2 * i), doublepair::load(v + 2 * i));
    const __m256d f = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(b0, x), _mm256_mul_pd(b1, x1)),
                                    _mm256_mul_pd(b2, x2));
    _mm256_storeu_pd(ff + 4 * i, f);
    x2 = x1;
    x1 = x;
  }
}

// One frame of the recursions, after inputParts: f the frame's input parts; the states
// move on, e1 becomes the frame's envelope pair and a its average pair times halfPi. In
// the compiler's vector notation, so that it inlines into the chunks' per-frame code
// (which is compiled for any target) and takes the encoding of the kernel that runs it.
struct Recursions {
  using Four = __m256d;
  using Two = __m128d;
  Four c1, c2;
  Two rb0, rb1, rb2, rc1, rc2;

  __attribute__((always_inline)) inline void step(const double* f, Four& y1, Four& y2, Two& e1,
                                                  Two& e2, Two halfPi, Two& a) const {
    Four in;
    __builtin_memcpy(&in, f, sizeof in);
    const Four y = (in + c1 * y1) + c2 * y2;
    const Two p = __builtin_shufflevector(y, y, 0, 1);
    const Two p1 = __builtin_shufflevector(y1, y1, 0, 1);
    const Two p2 = __builtin_shufflevector(y2, y2, 0, 1);
    const Two out = ((((rb0 * p + rb1 * p1) + rb2 * p2) + rc1 * e1) + rc2 * e2);
    // Instant attack: above the envelope the release smoother takes p as its output.
    const Two e = p > e1 ? p : out;
    a = __builtin_shufflevector(y, y, 2, 3) * halfPi;
    y2 = y1;
    y1 = y;
    e2 = e1;
    e1 = e;
  }
};

} // namespace packed

// The 32-bit build packs the smoothers' lanes: there the three sections' states do not fit
// the eight vector registers and would live in memory. The 64-bit builds keep them in
// registers as they are, which is faster there.
#if defined(__i386__)
constexpr bool kPackSmoothers = true;
#else
constexpr bool kPackSmoothers = false;
#endif

template <typename Sample>
__attribute__((target("avx"), always_inline)) inline void PeakLimiterEngine::processPacked(
    const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int32_t frames) {
  using namespace doublepair;
  Section peak = peakSmoother_, release = releaseSmoother_, average = averageSmoother_;
  __m256d x1 = packed::lanes(peak.x1, average.x1), x2 = packed::lanes(peak.x2, average.x2);
  __m256d y1 = packed::lanes(peak.y1, average.y1), y2 = packed::lanes(peak.y2, average.y2);
  __m128d e1 = release.y1.v, e2 = release.y2.v;
  const __m128d halfPi = _mm_set1_pd(kHalfPi);
  // Each frame's four lanes: the [peak, average] input parts.
  double ff[4 * kChunk];
  const packed::Recursions r{packed::lanes(peak.c1, average.c1),
                             packed::lanes(peak.c2, average.c2),
                             release.b0.v,
                             release.b1.v,
                             release.b2.v,
                             release.c1.v,
                             release.c2.v};
  // A call of its own from the chunks' code: that code is compiled for any target.
  auto smoothed = [&](const double* maxima, const double* v, unsigned c)
      __attribute__((target("avx"))) {
    packed::inputParts(peak, average, maxima, v, ff, c, x1, x2);
    return [&](unsigned i, Pair& envelope, Pair& a) __attribute__((always_inline)) {
      r.step(ff + 4 * i, y1, y2, e1, e2, halfPi, a.v);
      envelope.v = e1;
    };
  };
  chunks(inL, inR, outL, outR, frames, smoothed);
  // The lanes back into the sections; the release smoother's input history is the peak
  // smoother's output history, the envelope its last output.
  peak.x1.v = _mm256_castpd256_pd128(x1);
  average.x1.v = _mm256_extractf128_pd(x1, 1);
  peak.x2.v = _mm256_castpd256_pd128(x2);
  average.x2.v = _mm256_extractf128_pd(x2, 1);
  peak.y1.v = _mm256_castpd256_pd128(y1);
  average.y1.v = _mm256_extractf128_pd(y1, 1);
  peak.y2.v = _mm256_castpd256_pd128(y2);
  average.y2.v = _mm256_extractf128_pd(y2, 1);
  release.x1 = peak.y1;
  release.x2 = peak.y2;
  release.y1.v = e1;
  release.y2.v = e2;
  peakSmoother_ = peak;
  releaseSmoother_ = release;
  averageSmoother_ = average;
  envelope_.v = e1;
}
#endif

template <typename Sample>
void PeakLimiterEngine::processPortable(PeakLimiterEngine& e, const Sample* inL, const Sample* inR,
                                        Sample* outL, Sample* outR, int32_t frames) {
  e.processChunks(inL, inR, outL, outR, frames);
}

#if QXM_WIDE_KERNELS
// The same operations in the wider encodings: three-operand forms, and with AVX-512
// sixteen more registers, so the smoothers' coefficients and states need no spills.
template <typename Sample>
QXM_WIDE_ENTRY __attribute__((target("avx"))) void PeakLimiterEngine::processAvx(
    PeakLimiterEngine& e, const Sample* inL, const Sample* inR, Sample* outL, Sample* outR,
    int32_t frames) {
  if (kPackSmoothers && e.packable())
    e.processPacked(inL, inR, outL, outR, frames);
  else
    e.processChunks(inL, inR, outL, outR, frames);
}

template <typename Sample>
QXM_WIDE_ENTRY __attribute__((target("avx512f,avx512vl"))) void PeakLimiterEngine::processAvx512(
    PeakLimiterEngine& e, const Sample* inL, const Sample* inR, Sample* outL, Sample* outR,
    int32_t frames) {
  if (kPackSmoothers && e.packable())
    e.processPacked(inL, inR, outL, outR, frames);
  else
    e.processChunks(inL, inR, outL, outR, frames);
}
#endif

template <typename Sample>
PeakLimiterEngine::Kernel<Sample> PeakLimiterEngine::kernelForMachine() {
#if QXM_WIDE_KERNELS
  return vectorwidth::choose<Kernel<Sample>>(processPortable<Sample>, processAvx<Sample>,
                                             processAvx512<Sample>);
#else
  return processPortable<Sample>;
#endif
}

template <typename Sample>
void PeakLimiterEngine::processBlock(const Sample* inL, const Sample* inR, Sample* outL,
                                     Sample* outR, int32_t frames) {
  static const Kernel<Sample> kernel = kernelForMachine<Sample>();
  kernel(*this, inL, inR, outL, outR, frames);
  vectorwidth::restoreUpperState();
}

template void PeakLimiterEngine::processBlock<float>(const float*, const float*, float*, float*,
                                                     int32_t);
template void PeakLimiterEngine::processBlock<double>(const double*, const double*, double*,
                                                      double*, int32_t);
