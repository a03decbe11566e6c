/*
 * Loads the plug-in through the test host and checks what a host sees of it: its identity, audio
 * passed on unchanged in double and in float, and calls at unusual rates and block sizes. Each
 * test loads the library before it instantiates the effect, and processing follows start().
 */
#include "Noise.h"
#include "QxmTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using qxmtest::PluginLibrary;
using qxmtest::TestHost;

TEST(j5meter, Identity) {
  PluginLibrary lib("j5meter");
  ASSERT_TRUE(lib.isLoaded());
  TestHost host;
  AEffect* fx = host.instantiate(lib);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->uniqueID, QXM_FOURCC('Y', '4', 'm', '1'));
  EXPECT_EQ(fx->numInputs, 2);
  EXPECT_EQ(fx->numOutputs, 2);
  EXPECT_EQ(fx->numParams, 0);
  EXPECT_EQ(fx->numPrograms, 1);
  // 0x1018 and the editor flag 0x1.
  EXPECT_EQ(fx->flags, 0x1019);
  EXPECT_EQ(host.effectName(), "Yx4 ISP Meter");
  EXPECT_EQ(host.productString(), "Yx4 ISP Meter");
  EXPECT_EQ(host.vendorString(), "Quorvane");
  EXPECT_EQ(host.dispatch(qxmOpGetVendorVersion), 1000);
  EXPECT_EQ(host.dispatch(qxmOpGetPlugCategory), 1);
  // No delay is reported, which fits an effect that hands its input on unchanged.
  EXPECT_EQ(fx->initialDelay, 0);
}

std::vector<std::vector<double>> awkwardSignal(size_t frames) {
  std::vector<std::vector<double>> in(2, std::vector<double>(frames));
  testsupport::Noise noise(7);
  const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             1e-310,
                             -0.0,
                             1e30};
  for (size_t c = 0; c < 2; ++c)
    for (size_t i = 0; i < frames; ++i) {
      const double v = noise.next();
      // Frames 5, 102, 199 and so on carry the special values in turn, and frame 587 starts again
      // with NaN. In 3000 frames each kind comes at least five times.
      in[c][i] = (i % 97 == 5) ? specials[(i / 97) % 6] : v;
    }
  return in;
}

TEST(j5meter, PassesTheSignalBitForBit) {
  PluginLibrary lib("j5meter");
  TestHost host;
  ASSERT_NE(host.instantiate(lib), nullptr);
  host.start(48000.0f, 512);
  const auto in = awkwardSignal(3000);
  std::vector<std::vector<double>> out;
  host.process(in, out, 512);
  ASSERT_EQ(out.size(), 2u);
  // Bytes are compared because == would fail on an unchanged NaN and would accept 0.0 in place of
  // -0.0.
  for (size_t c = 0; c < 2; ++c)
    EXPECT_EQ(std::memcmp(in[c].data(), out[c].data(), in[c].size() * sizeof(double)), 0)
        << "channel " << c;

  std::vector<std::vector<float>> inF(2), outF;
  // The float input is itself the reference, so what the conversion loses, such as 1e-310 becoming
  // zero, does not count as a difference.
  for (size_t c = 0; c < 2; ++c)
    for (double v : in[c]) inF[c].push_back(static_cast<float>(v));
  // 3000 is a multiple of neither 333 nor the 512 used above.
  host.process(inF, outF, 333);
  for (size_t c = 0; c < 2; ++c)
    EXPECT_EQ(std::memcmp(inF[c].data(), outF[c].data(), inF[c].size() * sizeof(float)), 0)
        << "channel " << c;
}

TEST(j5meter, SurvivesAwkwardRatesAndBlockSizes) {
  PluginLibrary lib("j5meter");
  for (float rate : {8000.0f, 44100.0f, 384000.0f})
    for (int32_t block : {0, 1, 65536}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, block " << block);
      // A fresh host per case keeps the state of one rate and block size out of the next.
      TestHost host;
      ASSERT_NE(host.instantiate(lib), nullptr);
      host.start(rate, block);
      host.setParameter(0, 0.0f); // the editor's reset request, no parameter behind it
      std::vector<std::vector<float>> in(2, std::vector<float>(static_cast<size_t>(block))), out;
      host.process(in, out, block);
      // With a block of 0 the output must still have its channels, each of them empty.
      EXPECT_EQ(out[0].size(), static_cast<size_t>(block));
      host.suspend();
      // The reset is requested again while suspended, since the first request came with the effect
      // running, and resume() must work after it.
      host.setParameter(0, 0.0f);
      host.resume();
    }
}

} // namespace
