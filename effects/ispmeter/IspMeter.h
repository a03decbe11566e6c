#pragma once

#include "IspUpsampler.h"
#include "SignalGuard.h"
#include "VectorWidth.h"

#include <atomic>
#include <cstdint>

// The stereo meter of j5meter: a left and a right IspUpsampler and the reset hand-over.
// The signal passes unchanged. A reset asked for while running (resumed) is carried out
// by the processing thread at the start of its next block, so it never races with a
// block; while suspended it is carried out at once. A reset clears the held peaks only:
// the interpolators' history goes on, so the reading right after it is that of the
// running signal (a cleared history would start the next block from a step). Resume
// starts the stream anew and clears the history too. requestReset may be called from the
// user-interface thread, everything else from the host's calls; the held peaks may be
// read from any thread.
class IspMeter {
public:
  void requestReset() {
    if (resumed_.load())
      resetRequest_.store(true);
    else
      clearPeaks();
  }
  void suspend() { resumed_.store(false); }
  void resume() {
    resetBoth();
    resetRequest_.store(false);
    resumed_.store(true);
  }

  // Meters both channels and copies input 0 to output 0 and input 1 to output 1.
  template <typename Sample>
  void process(Sample** inputs, Sample** outputs, int32_t frames) {
    if (resetRequest_.exchange(false)) clearPeaks();
    static const Kernel<Sample> kernel = kernelForMachine<Sample>();
    kernel(*this, inputs, outputs, frames);
    vectorwidth::restoreUpperState();
  }

  // Channel 0 (left) or 1 (right).
  const IspUpsampler& getUpsampler(int channel) const { return channel == 0 ? left_ : right_; }
  bool isResumed() const { return resumed_.load(); }

private:
  template <typename Sample>
  using Kernel = void (*)(IspMeter&, Sample**, Sample**, int32_t);
  // The block's work, in the SSE2 encoding and, where the machine has AVX, in the VEX
  // encoding, which the code between the wide FIR kernels needs in the 32-bit build (see
  // vectorwidth::restoreUpperState); every step the same operation.
  template <typename Sample>
  static Kernel<Sample> kernelForMachine() {
#if QXM_WIDE_KERNELS
    return vectorwidth::choose<Kernel<Sample>>(meterSse2<Sample>, meterVex<Sample>,
                                               meterVex<Sample>);
#else
    return meterSse2<Sample>;
#endif
  }
  template <typename Sample>
  static void meterSse2(IspMeter& m, Sample** inputs, Sample** outputs, int32_t frames) {
    m.meter(inputs, outputs, frames);
  }
#if QXM_WIDE_KERNELS
  template <typename Sample>
  QXM_WIDE_ENTRY __attribute__((target("avx"), flatten)) static void meterVex(IspMeter& m,
                                                                              Sample** inputs,
                                                                              Sample** outputs,
                                                                              int32_t frames) {
    m.meter(inputs, outputs, frames);
  }
#endif

  template <typename Sample>
  __attribute__((always_inline)) inline void meter(Sample** inputs, Sample** outputs,
                                                   int32_t frames) {
    const Sample* in0 = inputs[0];
    const Sample* in1 = inputs[1];
    Sample* out0 = outputs[0];
    Sample* out1 = outputs[1];
    // Two frames at a time: both channels' interpolation of both in one pass over the
    // taps. The last frame of an odd count goes alone. The detector takes a NaN as silence
    // and an infinity as full scale, so its readings stay finite and its history clears
    // of a bad sample as of any other.
    int32_t i = 0;
    for (; i + 1 < frames; i += 2) {
      const double l[2] = {metered(in0[i]), metered(in0[i + 1])};
      const double r[2] = {metered(in1[i]), metered(in1[i + 1])};
      IspUpsampler::processPairTwice(left_, l, right_, r);
    }
    if (i < frames) {
      left_.processSample(metered(in0[i]));
      right_.processSample(metered(in1[i]));
    }
    // The signal passes unchanged (a host may process in place).
    for (int32_t k = 0; k < frames; ++k) {
      const Sample l = in0[k];
      const Sample r = in1[k];
      out0[k] = l;
      out1[k] = r;
    }
  }

  template <typename Sample>
  static double metered(Sample x) {
    return signalguard::asFullScale(static_cast<double>(x));
  }
  void resetBoth() {
    left_.reset();
    right_.reset();
  }
  void clearPeaks() {
    left_.clearPeak();
    right_.clearPeak();
  }

  IspUpsampler left_;
  IspUpsampler right_;
  std::atomic<bool> resumed_{false};
  std::atomic<bool> resetRequest_{false};
};
