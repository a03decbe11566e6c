#include "GainComputer.h"

#include "DoublePair.h"
#include "KneeBlock.h"
#include "LimiterDesign.h"
#include "QxmCheck.h"
#include "SignalGuard.h"
#include "VectorWidth.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {
// Two rings pushed in step: one size and one write position.
bool inStep(const DelayRing& a, const DelayRing& b) {
  return a.size() == b.size() && a.writePosition() == b.writePosition();
}
} // namespace

GainComputer::GainComputer(Variant whichVariant) : variant_(whichVariant) {
  limiterdesign::designSmoother(levelSmoother_, 0.001);
  limiterdesign::designSmoother(releaseSmoother_, 0.1);
  // The release smoother holds a gain: it rests at 1, also before the first reset.
  releaseSmoother_.reset(true);
}

unsigned GainComputer::slotsFor(double fs, double seconds) {
  const double n = std::ceil(fs * seconds);
  if (!(n >= 1.0)) return 1;
  if (n > 16777216.0) return 16777216u;
  return static_cast<unsigned>(n);
}

void GainComputer::resize(DelayRing& ring, unsigned n) {
  if (!(variant_ == HighFrequency ? ring.resizeKeeping(n) : ring.resizeClearing(n))) ring.release();
}

void GainComputer::resize(ExtremeWindow& window, unsigned n) {
  if (!(variant_ == HighFrequency ? window.resizeKeeping(n) : window.resizeClearing(n)))
    window.release();
}

void GainComputer::setSampleRate(double fs) {
  resize(audioDelay_, slotsFor(fs, kAudioDelaySeconds));
  resize(peakWindow_, slotsFor(fs, kPeakWindowSeconds));
  limiterdesign::designSmoother(levelSmoother_, kLevelCornerHz / fs);
}

void GainComputer::setReleaseMode(int mode, double fs) {
  // New coefficients only: zeroing a smoother that holds a gain would duck the output.
  limiterdesign::redesignSmoother(releaseSmoother_, kReleaseCornerHz / fs);
  if (variant_ == HighFrequency || fs != holdRate_) {
    const unsigned n = slotsFor(fs, kHoldSeconds);
    resize(holdDelay_, n);
    resize(gainWindow_, n);
    holdRate_ = fs;
  }
  if (mode == Hold && releaseMode_ != Hold) {
    // Entering the hold mode: no audio or gains left over from an earlier hold period.
    holdDelay_.fill();
    gainWindow_.reset();
  }
  // The instant mode does not run the release smoother, and the other modes leave a
  // slope in it: a new mode starts it at rest on the gain handed out last.
  const bool changed = mode != releaseMode_;
  releaseMode_ = mode;
  if (changed) restAfterJumps();
}

void GainComputer::restAfterJumps() {
  releaseSmoother_.rest(lastGain_);
  restingPasses_ = releaseMode_ == Hold ? holdDelay_.size() + 1 : 1;
}

void GainComputer::setCeiling(double ceiling) {
  if (ceiling == knee.getCeiling()) return;
  knee.setCeiling(ceiling);
  restAfterJumps();
}

void GainComputer::setRatio(double ratio) {
  if (ratio == knee.getRatio()) return;
  knee.setRatio(ratio);
  restAfterJumps();
}

void GainComputer::scaleAudio(double k) {
  audioDelay_.scale(k);
  holdDelay_.scale(k);
}

void GainComputer::restartGain() {
  levelSmoother_.reset(false);
  lastGain_ = 1.0;
  restAfterJumps();
}

bool GainComputer::handOverAudio(DelayRing& into, double keep) {
  if (releaseMode_ == Hold) return false;
  return DelayRing::mix(into, audioDelay_, keep, lastGain_, 0.0, 0.0);
}

bool GainComputer::remix(GainComputer& a, GainComputer& b, double p, double q, double r, double s) {
  // Every ring of the two must be in step (a ring released for want of memory is not):
  // otherwise nothing changes.
  if (a.releaseMode_ != b.releaseMode_ || !inStep(a.audioDelay_, b.audioDelay_) ||
      !inStep(a.holdDelay_, b.holdDelay_) || !inStep(a.peakWindow_.slots(), b.peakWindow_.slots()))
    return false;
  const double ap = std::abs(p), aq = std::abs(q), ar = std::abs(r), as = std::abs(s);
  const bool mixed = DelayRing::mix(a.audioDelay_, b.audioDelay_, p, q, r, s) &&
                     DelayRing::mix(a.holdDelay_, b.holdDelay_, p, q, r, s) &&
                     ExtremeWindow::mix(a.peakWindow_, b.peakWindow_, ap, aq, ar, as);
  QXM_CHECK(mixed, "rings in step mix");
  Filter2& la = a.levelSmoother_;
  Filter2& lb = b.levelSmoother_;
  double* const va[] = {&la.x1, &la.x2, &la.y1, &la.y2};
  double* const vb[] = {&lb.x1, &lb.x2, &lb.y1, &lb.y2};
  for (int i = 0; i < 4; ++i) {
    const double u = *va[i], v = *vb[i];
    *va[i] = ap * u + aq * v;
    *vb[i] = ar * u + as * v;
  }
  const double least = a.lastGain_ < b.lastGain_ ? a.lastGain_ : b.lastGain_;
  a.lastGain_ = least;
  b.lastGain_ = least;
  a.restAfterJumps();
  b.restAfterJumps();
  return true;
}

// The level smoothers and knees of a stereo pair in lane pairs (the smoothers must share
// their coefficients; false, nothing done, otherwise).
template <unsigned K>
bool GainComputer::pairLevels(Filter2* level, GainComputer* const* c, double (*g)[kBlockLimit],
                              unsigned n) {
  using namespace doublepair;
  if constexpr (K != 2) {
    return false;
  } else {
    if (!Section::sameDesign(level[0], level[1])) return false;
    // The smoother's recursion first, then the knees, which depend on no earlier
    // sample: their divisions then overlap instead of waiting behind the recursion.
    alignas(16) double levels[2 * kBlockLimit];
    Section s;
    s.take(level[0], level[1]);
    for (unsigned i = 0; i < n; ++i) store(levels + 2 * i, s.step(make(g[0][i], g[1][i])));
    s.give(level[0], level[1]);
    // The first n pairs were written above; the 32-bit compiler cannot see that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    kneeblock::gainPairs(c[0]->knee, c[1]->knee, levels, levels, n);
#pragma GCC diagnostic pop
    // The rest of the block is SSE2 code.
    vectorwidth::restoreUpperState();
    for (unsigned i = 0; i < n; ++i) {
      g[0][i] = levels[2 * i];
      g[1][i] = levels[2 * i + 1];
    }
    return true;
  }
}

namespace {

// Keeps a branch a branch: the compiler would otherwise turn it into a select that puts
// the comparison into the release recursion's chain, while the branch is well predicted.
inline void keepBranch(double& v) {
#if defined(__GNUC__) && (defined(__x86_64__) || (defined(__i386__) && defined(__SSE2_MATH__)))
  __asm__ volatile("" : "+x"(v));
#else
  (void)v;
#endif
}

// One channel's state in the hold mode's release stage (see holdPair).
struct HoldLane {
  double b0, b1, b2, c1, c2, x1, x2, y1, y2, last;
  unsigned resting, reads;
  bool linked;

  HoldLane(const Filter2& f, double lastGain, unsigned restingPasses, bool isLinked)
      : b0(f.b0),
        b1(f.b1),
        b2(f.b2),
        c1(f.c1),
        c2(f.c2),
        x1(f.x1),
        x2(f.x2),
        y1(f.y1),
        y2(f.y2),
        last(lastGain),
        resting(restingPasses),
        reads(0),
        linked(isLinked) {}

  // The release step of processSample's hold branch for the gain `old` leaving the gain
  // window whose minimum is then `least`.
  inline double step(double old, double least) {
    double o;
    if (old - last <= 0) {
      if (resting > 0) {
        x1 = x2 = y1 = y2 = old;
      } else {
        x2 = x1;
        x1 = old;
        y2 = y1;
        y1 = old;
      }
      o = old;
    } else {
      double t = old;
      if (linked && old - last < 0.01) {
        t = last;
        keepBranch(t);
      }
      ++reads;
      const double x = least < t ? least : t;
      o = b0 * x + b1 * x1 + b2 * x2 + c1 * y1 + c2 * y2;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = o;
    }
    if (resting > 0) --resting;
    last = o;
    return o;
  }

  // step once last is the section's y1 and no resting pass is left, with the histories in
  // memory (see doublepair::SectionRun): xs[0] and xs[1] the inputs of the two steps
  // before, xs[2] this step's, and the same for the outputs in ys.
  inline double stepAfter(double old, double least, double* xs, double* ys) {
    double x = old, o = old;
    if (!(old - last <= 0)) {
      double t = old;
      if (linked && old - last < 0.01) {
        t = last;
        keepBranch(t);
      }
      ++reads;
      x = least < t ? least : t;
      o = b0 * x + b1 * xs[1] + b2 * xs[0] + c1 * last + c2 * ys[0];
    }
    xs[2] = x;
    ys[2] = o;
    last = o;
    return o;
  }
  // The histories into xs[0], xs[1], ys[0], ys[1]; and back from the run's last two steps.
  void putHistories(double* xs, double* ys) const {
    xs[0] = x2;
    xs[1] = x1;
    ys[0] = y2;
    ys[1] = y1;
  }
  void takeHistories(const double* xs, const double* ys) {
    x2 = xs[0];
    x1 = xs[1];
    y2 = ys[0];
    y1 = ys[1];
  }

  void give(Filter2& f, double& lastGain, unsigned& restingPasses, unsigned& minimumReads) const {
    f.x1 = x1;
    f.x2 = x2;
    f.y1 = y1;
    f.y2 = y2;
    lastGain = last;
    restingPasses = resting;
    minimumReads += reads;
  }
};

// One channel's release stage; its states are locals of the block loop, so that they
// stay in registers.
struct Release {
  Filter2 f;
  double last;
  unsigned resting;
  unsigned reads;

  inline void pass(double value) {
    if (resting > 0)
      f.rest(value);
    else
      f.passSample(value);
  }
  // The smoothed mode's step for the knee's gain o.
  inline double smoothedStep(double o) {
    if (last > o)
      pass(o);
    else
      o = f.processSample(o);
    if (resting > 0) --resting;
    last = o;
    return o;
  }
  // The hold mode's step for the gain `old` leaving the gain window; least() reads the
  // window's minimum, only when the step needs it.
  template <typename Least>
  inline double holdStep(double old, bool linked, Least least) {
    double o;
    if (old - last <= 0) {
      pass(old);
      o = old;
    } else {
      double t = old;
      if (linked && old - last < 0.01) t = last;
      const double m = least();
      ++reads;
      o = f.processSample(m < t ? m : t);
    }
    if (resting > 0) --resting;
    last = o;
    return o;
  }
};

inline bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline bool sameState(const Filter2& a, const Filter2& b) {
  return sameBits(a.x1, b.x1) && sameBits(a.x2, b.x2) && sameBits(a.y1, b.y1) &&
         sameBits(a.y2, b.y2);
}

// True when all n values are +0.0.
inline bool allPositiveZero(const double* x, unsigned n) {
  for (unsigned i = 0; i < n; i += 8) {
    uint64_t bits = 0;
    const unsigned end = i + 8 < n ? i + 8 : n;
    for (unsigned j = i; j < end; ++j) {
      uint64_t b;
      std::memcpy(&b, x + j, sizeof b);
      bits |= b;
    }
    if (bits != 0) return false;
  }
  return true;
}

} // namespace

// Silence into computers that have settled on it: every delay and window holds zeros (the
// gain windows the knee's gain for silence) and the level smoother stays at zero. Every
// stage before the release then gives what it gave last (no level, the knee's gain for
// it, zeros leaving the delays), so only the release stage runs, on that gain, and the
// positions move on. False, nothing changed, when some computer is not so settled.
template <unsigned K>
bool GainComputer::steadyGroup(GainComputer* const* c, const double* const* x, double* const* gain,
                               double* const* out, unsigned n) {
  if (n == 0) return false;
  const int mode = c[0]->releaseMode_;
  double knee[K];
  for (unsigned k = 0; k < K; ++k) {
    GainComputer& g = *c[k];
    if (g.releaseMode_ != mode || !allPositiveZero(x[k], n)) return false;
    if (!g.peakWindow_.holdsOnly(0.0) || !g.audioDelay_.holdsOnly(0.0)) return false;
    Filter2 level = g.levelSmoother_;
    if (!sameBits(level.processSample(0.0), 0.0) || !sameState(level, g.levelSmoother_))
      return false;
    knee[k] = g.knee.gain(0.0);
    if (mode == Hold && (!g.holdDelay_.holdsOnly(0.0) || !g.gainWindow_.holdsOnly(knee[k])))
      return false;
  }
  Release r[K];
  bool linked[K];
  for (unsigned k = 0; k < K; ++k) {
    GainComputer& g = *c[k];
    r[k] = Release{g.releaseSmoother_, g.lastGain_, g.restingPasses_, 0u};
    linked[k] = g.variant_ == Linked;
    for (unsigned i = 0; i < n; ++i) out[k][i] = 0.0;
    g.peakWindow_.pushSteady(0.0, n);
    g.audioDelay_.pushSteady(n);
    if (mode == Hold) {
      g.holdDelay_.pushSteady(n);
      g.gainWindow_.pushSteady(knee[k], n);
    }
  }
  if (mode == Smoothed) {
    for (unsigned i = 0; i < n; ++i)
      for (unsigned k = 0; k < K; ++k) gain[k][i] = r[k].smoothedStep(knee[k]);
  } else if (mode == Hold) {
    // The value leaving each gain window and its minimum are the knee's gain.
    for (unsigned i = 0; i < n; ++i)
      for (unsigned k = 0; k < K; ++k)
        gain[k][i] = r[k].holdStep(knee[k], linked[k], [&] { return knee[k]; });
  } else {
    for (unsigned k = 0; k < K; ++k) {
      for (unsigned i = 0; i < n; ++i) gain[k][i] = knee[k];
      r[k].last = knee[k];
      r[k].resting = r[k].resting > n ? r[k].resting - n : 0u;
    }
  }
  for (unsigned k = 0; k < K; ++k) {
    GainComputer& g = *c[k];
    g.releaseSmoother_ = r[k].f;
    g.lastGain_ = r[k].last;
    g.restingPasses_ = r[k].resting;
    g.minimumReads_ = r[k].reads;
  }
  return true;
}

// The hold mode's release stages of a stereo pair from the gain windows' leaving values and
// minima of the whole block: both recursions in one loop, every state in a local.
void GainComputer::holdPair(Filter2& fa, Filter2& fb, double& lastA, double& lastB,
                            unsigned& restingA, unsigned& restingB, unsigned& readsA,
                            unsigned& readsB, bool linkedA, bool linkedB, const double* leavingA,
                            const double* leavingB, const double* leastA, const double* leastB,
                            double* gainA, double* gainB, unsigned n) {
  HoldLane a(fa, lastA, restingA, linkedA), b(fb, lastB, restingB, linkedB);
  unsigned i = 0;
  if constexpr (doublepair::kEightVectorRegisters) {
    // The two lanes' states do not all fit the registers: the first step (lastGain may
    // differ from y1 before it) and the resting passes state by state, the rest with the
    // histories in memory, so that the last outputs stay in registers.
    for (; i < n && (i == 0 || a.resting > 0 || b.resting > 0); ++i) {
      gainA[i] = a.step(leavingA[i], leastA[i]);
      gainB[i] = b.step(leavingB[i], leastB[i]);
    }
    if (i < n) {
      double hx[2][kBlockLimit + 2], hy[2][kBlockLimit + 2];
      a.putHistories(hx[0], hy[0]);
      b.putHistories(hx[1], hy[1]);
      for (unsigned j = 0; i + j < n; ++j) {
        gainA[i + j] = a.stepAfter(leavingA[i + j], leastA[i + j], doublepair::unseen(hx[0] + j),
                                   doublepair::unseen(hy[0] + j));
        gainB[i + j] = b.stepAfter(leavingB[i + j], leastB[i + j], doublepair::unseen(hx[1] + j),
                                   doublepair::unseen(hy[1] + j));
      }
      a.takeHistories(hx[0] + (n - i), hy[0] + (n - i));
      b.takeHistories(hx[1] + (n - i), hy[1] + (n - i));
      i = n;
    }
  }
  for (; i < n; ++i) {
    gainA[i] = a.step(leavingA[i], leastA[i]);
    gainB[i] = b.step(leavingB[i], leastB[i]);
  }
  a.give(fa, lastA, restingA, readsA);
  b.give(fb, lastB, restingB, readsB);
}

// Stage by stage over the block for K computers at once (K = 2: a stereo pair in one
// release mode), so that the recursive stages of the K run interleaved.
template <unsigned K>
void GainComputer::processGroup(GainComputer* const* c, const double* const* x, double* const* gain,
                                double* const* out, unsigned n) {
  if (steadyGroup<K>(c, x, gain, out, n)) return;
  double v[K][kBlockLimit], g[K][kBlockLimit];
  // fabs, not x < 0 ? -x : x: a -0.0 gives the same level and gain either way.
  for (unsigned k = 0; k < K; ++k)
    for (unsigned i = 0; i < n; ++i) v[k][i] = std::abs(x[k][i]);
  if constexpr (K == 2)
    ExtremeWindow::pushMaxBlockPair(c[0]->peakWindow_, c[1]->peakWindow_, v[0], v[1], g[0], g[1],
                                    n);
  else
    c[0]->peakWindow_.pushMaxBlock(v[0], g[0], n);
  // The smoothers work on copies, so that their states stay in registers.
  Filter2 level[K], release[K];
  double last[K];
  unsigned resting[K];
  for (unsigned k = 0; k < K; ++k) {
    level[k] = c[k]->levelSmoother_;
    release[k] = c[k]->releaseSmoother_;
    last[k] = c[k]->lastGain_;
    resting[k] = c[k]->restingPasses_;
  }
  if (!(K == 2 && pairLevels<K>(level, c, g, n))) {
    for (unsigned i = 0; i < n; ++i)
      for (unsigned k = 0; k < K; ++k) g[k][i] = c[k]->knee.gain(level[k].processSample(g[k][i]));
  }
  const int mode = c[0]->releaseMode_;
  for (unsigned k = 0; k < K; ++k) {
    if (mode == Hold) {
      c[k]->audioDelay_.pushBlock(x[k], n, v[k]);
      c[k]->holdDelay_.pushBlock(v[k], n, out[k]);
    } else {
      c[k]->audioDelay_.pushBlock(x[k], n, out[k]);
    }
  }
  // The gain windows go value by value while their minimum is read now and then (a steady
  // gain never rescans them), and in one pass of lane pairs, every minimum at once, after
  // a chunk that read it often. Either way the minima are exact.
  bool eager = false;
  double leaving[K][kBlockLimit];
  if constexpr (K == 2) {
    eager = mode == Hold && c[0]->minimumReads_ + c[1]->minimumReads_ > n / 4;
    if (eager)
      ExtremeWindow::pushMinBlockPair(c[0]->gainWindow_, c[1]->gainWindow_, g[0], g[1], v[0], v[1],
                                      n, leaving[0], leaving[1]);
  }
  unsigned reads[K] = {};
  auto holdStep = [&](Release& r, GainComputer& computer, double gi, double leavingI,
                      double leastI) {
    ExtremeWindow& window = computer.gainWindow_;
    const double old = eager ? leavingI : window.pushMin(gi);
    return r.holdStep(old, computer.variant_ == Linked,
                      [&] { return eager ? leastI : window.minimum(); });
  };
  Release r0{release[0], last[0], resting[0], 0u};
  Release r1 = r0;
  if constexpr (K == 2) r1 = Release{release[1], last[1], resting[1], 0u};
  if (mode == Smoothed) {
    for (unsigned i = 0; i < n; ++i) {
      gain[0][i] = r0.smoothedStep(g[0][i]);
      if constexpr (K == 2) gain[1][i] = r1.smoothedStep(g[1][i]);
    }
  } else if (mode == Hold && K == 2 && eager) {
    holdPair(r0.f, r1.f, r0.last, r1.last, r0.resting, r1.resting, r0.reads, r1.reads,
             c[0]->variant_ == Linked, c[K - 1]->variant_ == Linked, leaving[0], leaving[K - 1],
             v[0], v[K - 1], gain[0], gain[K - 1], n);
  } else if (mode == Hold) {
    for (unsigned i = 0; i < n; ++i) {
      gain[0][i] = holdStep(r0, *c[0], g[0][i], leaving[0][i], v[0][i]);
      if constexpr (K == 2) gain[1][i] = holdStep(r1, *c[1], g[1][i], leaving[1][i], v[1][i]);
    }
  } else {
    for (Release* r : {&r0, &r1}) r->resting = r->resting > n ? r->resting - n : 0u;
    for (unsigned k = 0; k < K; ++k) {
      for (unsigned i = 0; i < n; ++i) gain[k][i] = g[k][i];
      if (n > 0) (k == 0 ? r0 : r1).last = g[k][n - 1];
    }
  }
  const Release* const results[2] = {&r0, &r1};
  for (unsigned k = 0; k < K; ++k) {
    release[k] = results[k]->f;
    last[k] = results[k]->last;
    resting[k] = results[k]->resting;
    reads[k] = results[k]->reads;
  }
  for (unsigned k = 0; k < K; ++k) {
    c[k]->minimumReads_ = reads[k];
    c[k]->levelSmoother_ = level[k];
    c[k]->releaseSmoother_ = release[k];
    c[k]->lastGain_ = last[k];
    c[k]->restingPasses_ = resting[k];
  }
}

void GainComputer::processBlock(const double* x, double* gain, double* out, unsigned n) {
  GainComputer* self = this;
  processGroup<1>(&self, &x, &gain, &out, n);
}

void GainComputer::processPair(GainComputer& a, GainComputer& b, const double* xa, const double* xb,
                               double* gainA, double* gainB, double* outA, double* outB,
                               unsigned n) {
  if (a.releaseMode_ != b.releaseMode_) {
    a.processBlock(xa, gainA, outA, n);
    b.processBlock(xb, gainB, outB, n);
    return;
  }
  GainComputer* const c[2] = {&a, &b};
  const double* const x[2] = {xa, xb};
  double* const gain[2] = {gainA, gainB};
  double* const out[2] = {outA, outB};
  processGroup<2>(c, x, gain, out, n);
}

unsigned GainComputer::latency() const {
  return audioDelay_.size() + (releaseMode_ == Hold ? holdDelay_.size() : 0u);
}

void GainComputer::reset() {
  audioDelay_.fill();
  holdDelay_.fill();
  peakWindow_.reset();
  gainWindow_.reset();
  levelSmoother_.reset(false);
  releaseSmoother_.reset(true);
  lastGain_ = 1.0;
  restingPasses_ = 0;
}

void GainComputer::idleSample() {
  const double leaving = audioDelay_.push(0.0);
  peakWindow_.pushMax(0.0);
  if (releaseMode_ == Hold) {
    holdDelay_.push(leaving);
    gainWindow_.pushMin(1.0);
  }
}

bool GainComputer::settle() {
  const bool level = signalguard::settle(levelSmoother_);
  const bool release = signalguard::settle(releaseSmoother_);
  return level && release && signalguard::finite(lastGain_);
}
