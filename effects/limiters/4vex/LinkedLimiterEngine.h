#pragma once

#include "DoublePair.h"
#include "Filter2.h"
#include "SignalGuard.h"
#include "SplitLimiterChannel.h"

#include <cmath>
#include <cstdint>

// The linked stereo limiter: input gain, two limiter channels on left/right (each
// channel's gain capped by the other's long-term average through the link smoothers) or
// on mid/side, output gain smoothers, and the makeup choice (off: the input gain is
// taken out again; on in mid/side: 3 dB down). Processing never allocates.
// Not thread-safe: the plug-in serialises.
class LinkedLimiterEngine {
public:
  static constexpr double kThreshold = 0.9660508789898133;     // 10^-0.015, -0.3 dB
  static constexpr double kMidSideMakeup = 0.7079457843841379; // 10^-0.15

  LinkedLimiterEngine();

  // Both channels reset, link smoothers at 1; the output smoothers keep their state.
  void reset();
  // Between blocks: flushes tiny states; resets the engine if a state went bad.
  void settle();

  inline void processSample(double inL, double inR, double& outL, double& outR) {
    if (rampLeft_ > 0) stepGain();
    const double a = signalguard::clean(gain_ * inL);
    const double b = signalguard::clean(gain_ * inR);
    double left, right;
    if (!msMode) {
      double gL = 1.0, gR = 1.0, lowL, lowR; // no hf in left/right
      const double sL = channel[0].processSample(a, gL, lowL);
      const double sR = channel[1].processSample(b, gR, lowR);
      const double kL = linkLeft.processSample(gL);
      const double kR = linkRight.processSample(gR);
      left = outLeft.processSample(gL < kR ? gL : kR) * sL;
      right = outRight.processSample(gR < kL ? gR : kL) * sR;
      if (!makeup) {
        left *= inverseGain_;
        right *= inverseGain_;
      }
    } else {
      double gM = 1.0, gS = 1.0, lowM, lowS;
      const double sM = channel[0].processSample((a + b) * 0.5, gM, lowM);
      const double sS = channel[1].processSample((a - b) * 0.5, gS, lowS);
      double mm = outLeft.processSample(gM) * sM;
      double ss = outRight.processSample(gS) * sS;
      if (channel[0].isHf()) {
        mm += lowM;
        ss += lowS;
      }
      left = mm + ss;
      right = mm - ss;
      const double factor = makeup ? kMidSideMakeup : inverseGain_;
      left *= factor;
      right *= factor;
    }
    outL = left;
    outR = right;
  }

  // One block of planar stereo (inputs and outputs may be the same arrays), with the
  // results of processSample: a gain ramp runs sample by sample, the rest stage by stage.
  template <typename Sample>
  void processBlock(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR,
                    int32_t frames);

  // A new input gain, reached in rampLength samples on a geometric path (at once when
  // reset): a step would hit the detectors like a sudden onset. Without makeup the
  // output takes the input gain out again, also from the audio still delayed at an
  // earlier gain: that audio is rescaled at every step, so it leaves as the settings it
  // came in with let it. (With makeup nothing after the input depends on the gain.)
  void setGain(double g) {
    target_ = g;
    rampLeft_ = g == gain_ ? 0u : rampLength_;
    if (rampLeft_ > 0)
      rampFactor_ = std::pow(target_ / gain_, 1.0 / static_cast<double>(rampLength_));
  }
  void setRampLength(unsigned samples) { rampLength_ = samples > 0 ? samples : 1u; }

  SplitLimiterChannel channel[2];
  Filter2 linkLeft;
  Filter2 linkRight;
  Filter2 outLeft;
  Filter2 outRight;
  bool msMode = false;
  bool makeup = false;

private:
  static constexpr unsigned kChunk = GainComputer::kBlockLimit;

  void stepGain();

  double gain_ = 1.0;
  double inverseGain_ = 1.0;
  double target_ = 1.0;
  double rampFactor_ = 1.0;
  unsigned rampLength_ = 221; // 5 ms at 44.1 kHz
  unsigned rampLeft_ = 0;
};

template <typename Sample>
void LinkedLimiterEngine::processBlock(const Sample* inL, const Sample* inR, Sample* outL,
                                       Sample* outR, int32_t frames) {
  while (frames > 0 && rampLeft_ > 0) {
    double l, r;
    processSample(static_cast<double>(*inL++), static_cast<double>(*inR++), l, r);
    *outL++ = static_cast<Sample>(l);
    *outR++ = static_cast<Sample>(r);
    --frames;
  }
  double a[kChunk], b[kChunk], g0[kChunk], g1[kChunk], s0[kChunk], s1[kChunk], low0[kChunk],
      low1[kChunk];
  while (frames > 0) {
    const unsigned c =
        frames < static_cast<int32_t>(kChunk) ? static_cast<unsigned>(frames) : kChunk;
    {
      // The guard's common cases (in its range, or tiny) for both samples in one test.
      using namespace doublepair;
      const Pair g = both(gain_);
      const Pair tiny = both(signalguard::kTiny), huge = both(signalguard::kHuge);
      for (unsigned i = 0; i < c; ++i) {
        const Pair x = g * make(static_cast<double>(inL[i]), static_cast<double>(inR[i]));
        Pair kept;
        if (keepOrZero(x, tiny, huge, kept)) {
          a[i] = left(kept);
          b[i] = right(kept);
        } else {
          a[i] = signalguard::clean(left(x));
          b[i] = signalguard::clean(right(x));
        }
      }
    }
    if (msMode) {
      for (unsigned i = 0; i < c; ++i) {
        const double m = (a[i] + b[i]) * 0.5;
        const double d = (a[i] - b[i]) * 0.5;
        a[i] = m;
        b[i] = d;
      }
    }
    SplitLimiterChannel::processPair(channel[0], channel[1], a, b, g0, g1, s0, s1, low0, low1, c);
    using namespace doublepair;
    const bool pairedOut = Section::sameDesign(outLeft, outRight);
    if (!msMode && pairedOut && Section::sameDesign(linkLeft, linkRight)) {
      // Both channels a lane pair: each gain capped by the other's link.
      Section link, out;
      link.take(linkLeft, linkRight);
      out.take(outLeft, outRight);
      const Pair undo = both(inverseGain_);
      if constexpr (kEightVectorRegisters) {
        // Both chains with their histories in memory (see SectionRun).
        double histories[4][2 * (kChunk + 2)];
        SectionRun linkRun(link, histories[0], histories[1]);
        SectionRun outRun(out, histories[2], histories[3]);
        for (unsigned i = 0; i < c; ++i) {
          const Pair g = make(g0[i], g1[i]);
          const Pair k = linkRun.step(i, g);
          Pair y = outRun.step(i, lesserOf(g, swapped(k))) * make(s0[i], s1[i]);
          if (!makeup) y = y * undo;
          a[i] = left(y);
          b[i] = right(y);
        }
        linkRun.give(link, c);
        outRun.give(out, c);
      } else {
        for (unsigned i = 0; i < c; ++i) {
          const Pair g = make(g0[i], g1[i]);
          const Pair k = link.step(g);
          Pair y = out.step(lesserOf(g, swapped(k))) * make(s0[i], s1[i]);
          if (!makeup) y = y * undo;
          a[i] = left(y);
          b[i] = right(y);
        }
      }
      link.give(linkLeft, linkRight);
      out.give(outLeft, outRight);
    } else if (!msMode) {
      Filter2 kl = linkLeft, kr = linkRight, ol = outLeft, orr = outRight;
      for (unsigned i = 0; i < c; ++i) {
        const double gL = g0[i], gR = g1[i];
        const double kL = kl.processSample(gL);
        const double kR = kr.processSample(gR);
        a[i] = ol.processSample(gL < kR ? gL : kR) * s0[i];
        b[i] = orr.processSample(gR < kL ? gR : kL) * s1[i];
      }
      linkLeft = kl;
      linkRight = kr;
      outLeft = ol;
      outRight = orr;
      if (!makeup) {
        for (unsigned i = 0; i < c; ++i) {
          a[i] *= inverseGain_;
          b[i] *= inverseGain_;
        }
      }
    } else if (pairedOut) {
      Section out;
      out.take(outLeft, outRight);
      const double factor = makeup ? kMidSideMakeup : inverseGain_;
      const bool hf = channel[0].isHf();
      for (unsigned i = 0; i < c; ++i) {
        Pair ms = out.step(make(g0[i], g1[i])) * make(s0[i], s1[i]);
        if (hf) ms = ms + make(low0[i], low1[i]);
        const double mm = left(ms), ss = right(ms);
        a[i] = (mm + ss) * factor;
        b[i] = (mm - ss) * factor;
      }
      out.give(outLeft, outRight);
    } else {
      Filter2 ol = outLeft, orr = outRight;
      const double factor = makeup ? kMidSideMakeup : inverseGain_;
      const bool hf = channel[0].isHf();
      for (unsigned i = 0; i < c; ++i) {
        double mm = ol.processSample(g0[i]) * s0[i];
        double ss = orr.processSample(g1[i]) * s1[i];
        if (hf) {
          mm += low0[i];
          ss += low1[i];
        }
        a[i] = (mm + ss) * factor;
        b[i] = (mm - ss) * factor;
      }
      outLeft = ol;
      outRight = orr;
    }
    for (unsigned i = 0; i < c; ++i) {
      outL[i] = static_cast<Sample>(a[i]);
      outR[i] = static_cast<Sample>(b[i]);
    }
    inL += c;
    inR += c;
    outL += c;
    outR += c;
    frames -= static_cast<int32_t>(c);
  }
}
