// Driving the strip plug-ins through the test host.
#pragma once

#include "EffectTestSupport.h"
#include "QxmTestHost.h"
#include "StripsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace stripstest {

using Planar = effecttest::Planar;
using PlanarF = effecttest::PlanarF;
using effecttest::allFinite;
using effecttest::toFloat;

inline Planar stereo(const std::vector<double>& left, const std::vector<double>& right) {
  return Planar{left, right};
}

// A text request into a buffer filled with 0x55; answers the text and how many bytes
// past its terminating zero were written (there should be none).
struct TextProbe {
  std::string text;
  size_t bytesWritten; // index of the last byte that is no longer 0x55, plus one
};

inline TextProbe probeText(qxmtest::TestHost& host, int32_t opcode, int32_t index) {
  unsigned char buffer[256];
  std::memset(buffer, 0x55, sizeof(buffer));
  host.dispatch(opcode, index, 0, buffer);
  size_t last = 0;
  for (size_t i = 0; i < sizeof(buffer); ++i)
    if (buffer[i] != 0x55) last = i + 1;
  TextProbe p;
  p.text.assign(reinterpret_cast<const char*>(buffer),
                strnlen(reinterpret_cast<const char*>(buffer), last));
  p.bytesWritten = last;
  return p;
}

// One of the effect's own texts (name, product, vendor): the answer expected and the
// most bytes the effect may write for it.
struct EffectTextCase {
  const char* name;
  int32_t opcode;
  const char* text;
  size_t limit;
};

// Probes each text and checks the answer and how far the effect wrote.
template <size_t N>
void expectEffectTexts(qxmtest::TestHost& host, const EffectTextCase (&cases)[N]) {
  for (const EffectTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TextProbe p = probeText(host, c.opcode, 0);
    EXPECT_EQ(p.text, c.text);
    EXPECT_LE(p.bytesWritten, c.limit);
  }
}

} // namespace stripstest

#include <atomic>
#include <thread>

namespace stripstest {

// One thread processes blocks while another changes every parameter and resumes: the
// instance's lock must keep the engine whole (no crash, no NaN, no deadlock).
inline bool survivesConcurrentChanges(qxmtest::TestHost& host, int32_t numParams) {
  host.start(48000.0f, 256);
  std::atomic<bool> done{false};
  std::atomic<bool> finite{true};
  std::thread audio([&] {
    const std::vector<double> x = noise(256, 0.5);
    Planar out;
    for (int block = 0; block < 400; ++block) {
      host.process(stereo(x, x), out);
      if (!allFinite(out)) finite = false;
    }
    done = true;
  });
  int round = 0;
  while (!done) {
    for (int32_t i = 0; i < numParams; ++i)
      host.setParameter(i, static_cast<float>((round + i) % 5) / 4.0f);
    if (round % 7 == 0) {
      host.suspend();
      host.resume();
    }
    ++round;
  }
  audio.join();
  return finite;
}

} // namespace stripstest
