#include "PeakLimiterEngine.h"

#include "GainComputer.h"
#include "LimiterDesign.h"
#include "VectorWidth.h"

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

void PeakLimiterEngine::settle() {
  const bool a = settleSection(peakSmoother_);
  const bool b = settleSection(releaseSmoother_);
  const bool c = settleSection(averageSmoother_);
  const bool d = settlePair(envelope_);
  if (!(a && b && c && d)) clear();
}

template <typename Sample>
__attribute__((always_inline)) inline void PeakLimiterEngine::processChunks(
    const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int32_t frames) {
  using namespace doublepair;
  // Every array holds pairs, left in the even slots. The guard never gives -0.0, so the
  // cleared sign bit is the magnitude x < 0 ? -x : x.
  double x[2 * kChunk], v[2 * kChunk], m[2 * kChunk];
  // The smoothers work on copies, so their states stay in registers.
  Section peak = peakSmoother_, release = releaseSmoother_, average = averageSmoother_;
  Pair env = envelope_;
  const Pair t = both(threshold_);
  const Pair one = both(1.0), zero = both(0.0);
  const Pair halfPi = both(kHalfPi);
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
    // Both channels a pair. The recursive smoothers leave the processor time to spare,
    // which the gains fill; the divisions run only where a level is above T.
    for (unsigned i = 0; i < c; ++i) {
      const Pair p = peak.step(load(maxima + 2 * i));
      // Instant attack: above the envelope the release smoother takes p as its output.
      env = selectGreater(p, env, p, release.output(p));
      release.advance(p, env);
      const Pair a = average.step(load(v + 2 * i)) * halfPi;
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
  peakSmoother_ = peak;
  releaseSmoother_ = release;
  averageSmoother_ = average;
  envelope_ = env;
}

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
  e.processChunks(inL, inR, outL, outR, frames);
}

template <typename Sample>
QXM_WIDE_ENTRY __attribute__((target("avx512f,avx512vl"))) void PeakLimiterEngine::processAvx512(
    PeakLimiterEngine& e, const Sample* inL, const Sample* inR, Sample* outL, Sample* outR,
    int32_t frames) {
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
}

template void PeakLimiterEngine::processBlock<float>(const float*, const float*, float*, float*,
                                                     int32_t);
template void PeakLimiterEngine::processBlock<double>(const double*, const double*, double*,
                                                      double*, int32_t);
