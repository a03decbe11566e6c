#pragma once

#include "IspUpsampler.h"

#include <atomic>
#include <cstdint>

// The stereo meter of j5meter: a left and a right IspUpsampler and the reset hand-over.
// The signal passes unchanged. A reset asked for while running (resumed) is carried out
// by the processing thread at the start of its next block, so it never races with a
// block; while suspended it is carried out at once. requestReset may be called from the
// user-interface thread, everything else from the host's calls; the held peaks may be
// read from any thread.
class IspMeter {
public:
  void requestReset() {
    if (resumed_.load())
      resetRequest_.store(true);
    else
      resetBoth();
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
    if (resetRequest_.exchange(false)) resetBoth();
    const Sample* in0 = inputs[0];
    const Sample* in1 = inputs[1];
    Sample* out0 = outputs[0];
    Sample* out1 = outputs[1];
    for (int32_t i = 0; i < frames; ++i) {
      const Sample l = in0[i];
      const Sample r = in1[i];
      left_.processSample(static_cast<double>(l));
      right_.processSample(static_cast<double>(r));
      out0[i] = l;
      out1[i] = r;
    }
  }

  // Channel 0 (left) or 1 (right).
  const IspUpsampler& getUpsampler(int channel) const { return channel == 0 ? left_ : right_; }
  bool isResumed() const { return resumed_.load(); }

private:
  void resetBoth() {
    left_.reset();
    right_.reset();
  }

  IspUpsampler left_;
  IspUpsampler right_;
  std::atomic<bool> resumed_{false};
  std::atomic<bool> resetRequest_{false};
};
