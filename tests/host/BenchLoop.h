// The block loop the plug-in benchmarks run, natively and in the Windows benchmark host:
// 48 kHz, blocks of 512 stereo frames, float, on 0.7-peak white noise or on silence. Every
// block copies the next 512 frames of the signal into the input buffers and runs the
// effect, so every side of a comparison pays for the same copy.
#pragma once

#include "QxmTestHost.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace benchloop {

constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;
constexpr size_t kSignalFrames = 48000 * 2;
constexpr float kNoisePeak = 0.7f;
// Half a second of noise before the measured blocks, so that silence starts from
// decaying states.
constexpr int kWarmUpBlocks = 47;

// The two signals, planar stereo, long enough that the detectors see changing input.
struct Signal {
  explicit Signal(bool noise) {
    uint32_t seed = noise ? 2463534242u : 0u;
    for (int c = 0; c < 2; ++c) {
      frames[c].resize(kSignalFrames);
      for (float& s : frames[c]) {
        if (!noise) {
          s = 0.0f;
          continue;
        }
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        s = kNoisePeak * static_cast<float>(static_cast<double>(seed) / 2147483648.0 - 1.0);
      }
    }
  }
  std::vector<float> frames[2];
};

inline const Signal& signalFor(bool noise) {
  static const Signal noiseSignal(true), silence(false);
  return noise ? noiseSignal : silence;
}

// The buffers of the loop and where in the signal the next block starts.
struct BlockLoop {
  std::vector<float> in[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
  std::vector<float> out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
  size_t position = 0;

  void copyNext(const Signal& s) {
    for (int c = 0; c < 2; ++c)
      std::memcpy(in[c].data(), s.frames[c].data() + position, kBlock * sizeof(float));
    position += kBlock;
    if (position + kBlock > kSignalFrames) position = 0;
  }
};

struct Setting {
  int32_t index;
  float value;
};

// One of our effects through the test host: made, started at kRate and kBlock, set, and
// warmed up, ready to run blocks of its signal.
class PluginRun {
public:
  PluginRun(const qxmtest::PluginLibrary& library, const std::vector<Setting>& settings, bool noise)
      : signal_(signalFor(noise)) {
    fx_ = library.isLoaded() ? host_.instantiate(library) : nullptr;
    if (!fx_) return;
    host_.start(static_cast<float>(kRate), kBlock);
    for (const Setting& s : settings) host_.setParameter(s.index, s.value);
    for (int i = 0; i < kWarmUpBlocks; ++i) {
      loop_.copyNext(signalFor(true));
      process();
    }
    loop_.position = 0;
  }

  bool isReady() const { return fx_ != nullptr; }
  // The next block of the signal in and through the effect.
  void block() {
    loop_.copyNext(signal_);
    process();
  }
  const float* output() const { return loop_.out[0].data(); }

private:
  void process() {
    float* inputs[2] = {loop_.in[0].data(), loop_.in[1].data()};
    float* outputs[2] = {loop_.out[0].data(), loop_.out[1].data()};
    fx_->processReplacing(fx_, inputs, outputs, kBlock);
  }

  qxmtest::TestHost host_;
  AEffect* fx_ = nullptr;
  const Signal& signal_;
  BlockLoop loop_;
};

} // namespace benchloop
