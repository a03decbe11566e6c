// Every plug-in this build delivers loads as a host loads it, runs a block in both
// precisions and closes. In the win32 build this is the run of the 32-bit deliverables.
#include "DeliverableFiles.h"
#include "Noise.h"
#include "QxmTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A little deterministic noise at about -12 dBFS.
std::vector<std::vector<double>> noise(size_t frames) {
  return testsupport::noise(2, frames, 0.25, 12345u);
}

TEST(Deliverables, EachLoadsProcessesAndCloses) {
  std::vector<std::string> names = testsupport::deliverableFiles();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    qxmtest::PluginLibrary lib(name);
    ASSERT_TRUE(lib.isLoaded()) << lib.path();
    qxmtest::TestHost host;
    AEffect* fx = host.instantiate(lib);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->magic, kQxmEffectMagic);
    EXPECT_NE(fx->uniqueID, kQxmDefaultUniqueId);
    EXPECT_GE(fx->numOutputs, 1); // the monitor has one output, the effects two
    host.start(44100.0f, 512);

    std::vector<std::vector<double>> in = noise(1024), out;
    host.process(in, out, 512);
    std::vector<std::vector<float>> inf(2, std::vector<float>(1024)), outf;
    for (size_t c = 0; c < 2; c++)
      for (size_t i = 0; i < 1024; i++) inf[c][i] = static_cast<float>(in[c][i]);
    host.process(inf, outf, 512);
    // One channel per output of the plug-in.
    ASSERT_EQ(out.size(), static_cast<size_t>(fx->numOutputs));
    ASSERT_EQ(outf.size(), static_cast<size_t>(fx->numOutputs));
    for (size_t c = 0; c < outf.size(); c++)
      for (size_t i = 0; i < 1024; i++) {
        ASSERT_TRUE(std::isfinite(out[c][i])) << c << ":" << i;
        ASSERT_TRUE(std::isfinite(outf[c][i])) << c << ":" << i;
      }
    host.suspend();
    EXPECT_EQ(host.close(), 1);
  }
}

} // namespace
