// The probe: plug-ins run in the probe program's process and tell their parameters' names
// and labels exactly as they wrote them; one that crashes, hangs, writes far past its
// buffer, gives no effect or has no entry of its own ends the probe with that outcome, and
// Plexcart's process goes on. On the build's deliverable plug-ins the probe hears what the
// test host hears.
#include "DeliverableFiles.h"
#include "FNPath.h"
#include "PApplication.h"
#include "PParamProbe.h"
#include "ProbePlugins.h"
#include "QxmTestHost.h"
#include "TempFolder.h"
#include <chrono>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {
using Outcome = PParamProbe::Outcome;

std::string fixture(const std::string& name) {
  return qxmtest::programFolder() + "qxm_probe_" + name + qxmtest::pluginExtension();
}

PParamProbe makeProbe() {
  PParamProbe probe;
#ifdef QXM_PROBE_PROGRAM
  probe.setProgram(QXM_PROBE_PROGRAM);
#endif
  return probe;
}

Outcome probeFile(const std::string& library, std::vector<PParamProbe::Parameter>& out,
                  int32 timeLimit = PParamProbe::kDefaultTimeLimit) {
  PParamProbe probe = makeProbe();
  probe.setTimeLimit(timeLimit);
  FNPath path(library.c_str(), FPath::kFile);
  return probe.run(&path, out);
}
} // namespace

TEST(ParamProbe, TellsEveryTextAsThePlugInWroteIt) {
  std::vector<PParamProbe::Parameter> got;
  ASSERT_EQ(probeFile(fixture("texts"), got), PParamProbe::kComplete);
  ASSERT_EQ(got.size(), static_cast<size_t>(probeplugins::kTextCount));
  for (int i = 0; i < probeplugins::kTextCount; ++i) {
    SCOPED_TRACE(i);
    const probeplugins::Texts& t = probeplugins::kTexts[i];
    EXPECT_EQ(got[i].name, t.name ? t.name : "");
    EXPECT_EQ(got[i].label, t.label ? t.label : "");
  }
}

TEST(ParamProbe, OutcomesOfPlugInsThatFail) {
  struct Case {
    const char* kind;
    Outcome outcome;
    size_t parameters;
  };
  const Case cases[] = {
      {"zero", PParamProbe::kComplete, 0},
      {"many", PParamProbe::kComplete, 1000},
      // The second entry name is looked up when the first is missing.
      {"second_only", PParamProbe::kComplete, 2},
      {"crash", PParamProbe::kCrashed, 0},
      {"null", PParamProbe::kNoEffect, 0},
      {"no_entry", PParamProbe::kNoEntry, 0},
      // The entry found by name lies in the library it depends on (or forwards to).
      {"foreign", PParamProbe::kEntryOutside, 0},
      // Far past the buffer: the guard ends the probe, not Plexcart.
      {"scribble_far", PParamProbe::kCrashed, 0},
      // More parameters than the probe asks for: an outcome of its own, not a crash.
      {"too_many", PParamProbe::kTooMany, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::vector<PParamProbe::Parameter> got;
    EXPECT_EQ(probeFile(fixture(c.kind), got), c.outcome);
    EXPECT_EQ(got.size(), c.parameters);
  }
}

TEST(ParamProbe, ATextWrittenPastItsBufferIsReadOnlyToItsLength) {
  std::vector<PParamProbe::Parameter> got;
  ASSERT_EQ(probeFile(fixture("scribble"), got), PParamProbe::kComplete);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].name, std::string(256, 'S'));
  EXPECT_EQ(got[0].label, "ok");
}

TEST(ParamProbe, APlugInThatHangsIsStoppedAtTheTimeLimit) {
  std::vector<PParamProbe::Parameter> got;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(probeFile(fixture("hang"), got, 1500), PParamProbe::kTimedOut);
  const auto waited = std::chrono::steady_clock::now() - start;
  // The wait ends with the limit (the guard against a hang here is generous).
  EXPECT_LT(waited, std::chrono::seconds(60));
  EXPECT_TRUE(got.empty());
}

TEST(ParamProbe, WhatIsNoLibraryDoesNotLoad) {
  testsupport::TempFolder folder("probe");
  {
    std::ofstream text(folder.file("notes.dll"));
    text << "not a library";
  }
  std::vector<PParamProbe::Parameter> got;
  EXPECT_EQ(probeFile(folder.file("notes.dll"), got), PParamProbe::kNotLoaded);
  EXPECT_EQ(probeFile(folder.file("missing.dll"), got), PParamProbe::kNotLoaded);
}

TEST(ParamProbe, WithoutItsProgramNothingRuns) {
  PParamProbe probe;
  probe.setProgram((qxmtest::programFolder() + "no such probe").c_str());
  FNPath path(fixture("texts").c_str(), FPath::kFile);
  std::vector<PParamProbe::Parameter> got;
  EXPECT_EQ(probe.run(&path, got), PParamProbe::kNoProgram);
}

TEST(ParamProbe, ReadsOnlyWholeResults) {
  const std::string magic = "QXMPROBE1\n";
  const std::string one = std::string("P\x02\0ab\x01\0c", 8);
  const std::string endOne = std::string("E\x01\0\0\0", 5);
  struct Case {
    const char* name;
    std::string bytes;
    bool whole;
  };
  const Case cases[] = {
      {"one parameter", magic + one + endOne, true},
      {"none", magic + std::string("E\0\0\0\0", 5), true},
      {"another magic", "QXMPROBE2\n" + one + endOne, false},
      {"no end", magic + one, false},
      {"the count disagrees", magic + one + std::string("E\x02\0\0\0", 5), false},
      {"bytes after the end", magic + one + endOne + "x", false},
      {"a text longer than the buffer",
       magic + std::string("P\x01\x01", 3) + std::string(257, 'a') + std::string("\0\0", 2) +
           endOne,
       false},
      {"a length past the data", magic + std::string("P\x09\0ab", 5), false},
      {"an unknown record", magic + "Q" + endOne, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PParamProbe::Parameter> got;
    EXPECT_EQ(PParamProbe::parseResult(reinterpret_cast<const uint8*>(c.bytes.data()),
                                       static_cast<int64>(c.bytes.size()), got),
              c.whole);
    if (!c.whole) {
      EXPECT_TRUE(got.empty());
    }
  }
  std::vector<PParamProbe::Parameter> got;
  const std::string bytes = magic + one + endOne;
  ASSERT_TRUE(PParamProbe::parseResult(reinterpret_cast<const uint8*>(bytes.data()),
                                       static_cast<int64>(bytes.size()), got));
  EXPECT_EQ(got[0].name, "ab");
  EXPECT_EQ(got[0].label, "c");
}

TEST(ParamProbe, HearsWhatTheTestHostHearsFromEveryDeliverable) {
  const std::vector<std::string> names = testsupport::deliverableFiles();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    qxmtest::PluginLibrary library(name);
    ASSERT_TRUE(library.isLoaded());
    qxmtest::TestHost host;
    ASSERT_NE(host.instantiate(library), nullptr);
    host.open();
    std::vector<PParamProbe::Parameter> got;
    ASSERT_EQ(probeFile(library.path(), got), PParamProbe::kComplete);
    ASSERT_EQ(got.size(), static_cast<size_t>(host.numParams()));
    for (int32 i = 0; i < host.numParams(); ++i) {
      EXPECT_EQ(got[i].name, host.parameterName(i)) << i;
      EXPECT_EQ(got[i].label, host.parameterLabel(i)) << i;
    }
    host.close();
  }
}

// A Windows library of the other word size does not load in the probe; the user is told
// that this is why.
TEST(ParamProbe, ALibraryOfTheOtherWordSizeIsNamedAsTheReason) {
  if (qxmtest::pluginExtension() != std::string(".dll")) GTEST_SKIP() << "Windows libraries only";
  testsupport::TempFolder folder("probe");
  std::string bytes;
  {
    std::ifstream in(fixture("texts"), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(bytes.size(), 0x200u);
  const uint32_t pe =
      static_cast<unsigned char>(bytes[0x3C]) | (static_cast<unsigned char>(bytes[0x3D]) << 8);
  const bool wide = sizeof(void*) == 8;
  const uint16_t other = wide ? 0x14C : 0x8664;
  bytes[pe + 4] = static_cast<char>(other & 0xFF);
  bytes[pe + 5] = static_cast<char>(other >> 8);
  {
    std::ofstream out(folder.file("other.dll"), std::ios::binary);
    out << bytes;
  }
  PApplication app;
#ifdef QXM_PROBE_PROGRAM
  app.getProbe().setProgram(QXM_PROBE_PROGRAM);
#endif
  // Without a probe of the other word size.
  app.getProbe().setOtherProgram(nullptr);
  FNPath library(folder.file("other.dll").c_str(), FPath::kFile);
  FNPath output(folder.file("other.qxmxml").c_str(), FPath::kFile);
  EXPECT_FALSE(app.writeParameterSkeleton(&library, &output));
  EXPECT_EQ(app.getLastProbeOutcome(), PParamProbe::kNotLoaded);
  const std::string expected = wide ? "The plug-in is a 32-bit library; this program's probe is "
                                      "64-bit and cannot load it."
                                    : "The plug-in is a 64-bit library; this program's probe is "
                                      "32-bit and cannot load it.";
  EXPECT_EQ(std::string(app.probeFailureReason(&library).text()), expected);
  // The library as built loads: no reason then.
  FNPath own(fixture("texts").c_str(), FPath::kFile);
  FNPath ownOutput(folder.file("own.qxmxml").c_str(), FPath::kFile);
  EXPECT_TRUE(app.writeParameterSkeleton(&own, &ownOutput));
  EXPECT_TRUE(app.probeFailureReason(&own).isEmpty());
}

// A 32-bit Plexcart gives 64-bit libraries to the 64-bit probe beside its own probe, and
// hears the same parameters from them.
TEST(ParamProbe, SixtyFourBitLibrariesGoToTheSixtyFourBitProbe) {
  if (!PParamProbe::otherProgramFileName()) GTEST_SKIP() << "one word size only";
  PParamProbe probe = makeProbe();
  EXPECT_EQ(std::string(probe.getOtherProgram().text()),
            qxmtest::programFolder() + "PlexcartProbe64.exe");
  const std::string wide = qxmtest::programFolder() + "qxm_probe_texts64.dll";
  EXPECT_EQ(probe.programFor(wide.c_str()), probe.getOtherProgram());
  EXPECT_EQ(probe.programFor(fixture("texts").c_str()), probe.getProgram());
  {
    // A library another program is reading (a host that has it loaded) is read too.
    std::ifstream reader(wide, std::ios::binary);
    ASSERT_TRUE(reader.good());
    EXPECT_EQ(probe.programFor(wide.c_str()), probe.getOtherProgram());
  }
  std::vector<PParamProbe::Parameter> narrowTexts, wideTexts;
  ASSERT_EQ(probeFile(fixture("texts"), narrowTexts), PParamProbe::kComplete);
  FNPath path(wide.c_str(), FPath::kFile);
  ASSERT_EQ(probe.run(&path, wideTexts), PParamProbe::kComplete);
  ASSERT_EQ(wideTexts.size(), narrowTexts.size());
  for (size_t i = 0; i < wideTexts.size(); ++i) {
    EXPECT_EQ(wideTexts[i].name, narrowTexts[i].name) << i;
    EXPECT_EQ(wideTexts[i].label, narrowTexts[i].label) << i;
  }
  // Without it, the 32-bit probe cannot load the library.
  probe.setOtherProgram(nullptr);
  EXPECT_EQ(probe.run(&path, wideTexts), PParamProbe::kNotLoaded);
}

#ifdef QXM_WIN64_DELIVERABLES
// The win64 build's deliverables, probed from this 32-bit build: each goes to the 64-bit
// probe and tells its parameters.
TEST(ParamProbe, TheWin64DeliverablesTellTheirParametersThroughTheSixtyFourBitProbe) {
  const std::string folder = QXM_WIN64_DELIVERABLES;
  if (!std::ifstream(folder + "/Zindle2.dll")) GTEST_SKIP() << "no win64 build beside this one";
  // The test run builds win64 while these tests run: its libraries may be half written
  // until its build has ended, which the build's mark tells.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  while (!std::ifstream(folder + "/../built.mark") && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  if (!std::ifstream(folder + "/../built.mark"))
    GTEST_SKIP() << "the win64 build beside this one has not ended";
  for (const char* file : {"Zindle2.dll", "ambrel1.dll", "mbr1-win64/mbr1.dll"}) {
    SCOPED_TRACE(file);
    const std::string library = folder + "/" + file;
    PParamProbe probe = makeProbe();
    EXPECT_EQ(probe.programFor(library.c_str()), probe.getOtherProgram());
    std::vector<PParamProbe::Parameter> got;
    FNPath path(library.c_str(), FPath::kFile);
    ASSERT_EQ(probe.run(&path, got), PParamProbe::kComplete);
    ASSERT_FALSE(got.empty());
    for (const PParamProbe::Parameter& p : got) EXPECT_FALSE(p.name.empty());
  }
}
#endif
