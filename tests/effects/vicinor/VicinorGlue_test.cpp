/*
 * Checks the stored unit choice and the free functions through which an editor reads and changes a
 * plug-in. The MetImp tests redirect the settings base to a temporary folder first, so that store
 * and load work on a file the test can inspect. The VicinorGlue tests build the plug-in directly,
 * without a host, and compare what the glue answers with the plug-in's parameters and engine. A
 * fresh plug-in for each test keeps change flags and the suspended state from leaking between
 * them.
 */
#include "MetImp.h"
#include "TempFolder.h"
#include "VicinorGlue.h"
#include "plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Points the settings folder's base (HOME, or APPDATA on Windows) at a fresh folder.
class ScopedSettingsBase {
public:
  // The old value is copied before the variable changes, because the pointer from getenv need not
  // survive the change. An unset variable is saved as an empty string.
  ScopedSettingsBase() : temp("vicinor"), folder(temp.text()) {
#ifdef _WIN32
    const char* old = std::getenv("APPDATA");
    saved = old ? old : "";
    _putenv_s("APPDATA", folder.c_str());
#else
    const char* old = std::getenv("HOME");
    saved = old ? old : "";
    setenv("HOME", folder.c_str(), 1);
#endif
  }
  // The variable is restored in the body, before the members are destroyed, so it no longer names
  // the folder when temp goes.
  ~ScopedSettingsBase() {
#ifdef _WIN32
    _putenv_s("APPDATA", saved.c_str());
#else
    setenv("HOME", saved.c_str(), 1);
#endif
  }
  // Spelled out here rather than asked of metimp::settingsFile, so a change of the stored location
  // fails the test.
  std::string file() const {
#ifdef _WIN32
    return folder + "\\QJV_labs_quorvsound\\vicinor\\MetImp";
#else
    return folder + "/.config/QJV_labs_quorvsound/vicinor/MetImp";
#endif
  }

  // Must stay declared before folder, which is initialised from it.
  testsupport::TempFolder temp;
  std::string folder;

private:
  std::string saved;
};

TEST(MetImp, StoresAndLoadsTheUnitChoice) {
  ScopedSettingsBase base;
  store_met_imp(true);
  std::ifstream in(base.file(), std::ios::binary);
  ASSERT_TRUE(in.good()) << base.file();
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, std::string(1, '\1'));
  EXPECT_EQ(load_met_imp(), 1);
  store_met_imp(false);
  EXPECT_EQ(load_met_imp(), 0);
}

TEST(MetImp, EmptyFileMeansMetric) {
  ScopedSettingsBase base;
  // Storing first creates the folders and the file; the stream below can empty a file but not
  // create its folders.
  store_met_imp(true);
  { std::ofstream truncate(base.file(), std::ios::binary | std::ios::trunc); }
  EXPECT_EQ(load_met_imp(), 0);
}

// Regression: asking for the environment's locale left the host process's locale changed.
TEST(MetImp, MissingFileFallsBackToTheLocaleAndKeepsTheProcessLocale) {
  ScopedSettingsBase base;
  // A null locale only queries. The answer is copied because a later setlocale call may overwrite
  // it.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  const int answer = load_met_imp();
  // Either answer is right, since it depends on the locale of the machine running the test.
  EXPECT_TRUE(answer == 0 || answer == 1);
  EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), before);
}

// Regression: a settings base longer than the path buffers must not be written cut short.
TEST(MetImp, OverlongBaseWritesNothing) {
  ScopedSettingsBase base;
  // The base's saved copy was taken before this second change, so its destructor still restores
  // the original value.
  const std::string longBase = base.folder + "/" + std::string(300, 'a');
#ifdef _WIN32
  _putenv_s("APPDATA", longBase.c_str());
#else
  setenv("HOME", longBase.c_str(), 1);
#endif
  store_met_imp(true);
  char path[metimp::kPathSize];
  EXPECT_FALSE(metimp::settingsFile(path, sizeof(path), false));
}

class VicinorGlue : public ::testing::Test {
protected:
  plugin fx{nullptr};
  AudioEffect* effect() { return &fx; }
};

TEST_F(VicinorGlue, ValuesTextsAndDefaults) {
  struct Case {
    const char* name;
    int index;
    double value;
    const char* text;
    float defaultValue;
  };
  // The expected 0.025667 puts this at about 0.1 + 0.025667 * 9.9 = 0.3541 m, while the
  // parameter's value is rounded to 0.35.
  const double zero = fx.getEngine().getZeroDistance();
  const Case cases[] = {
      {"Mode", 0, 2.0, "Stereo", 1.0f},
      {"DistGain at 0 dB is linear 1", 1, 1.0, "0.00 dB", 0.8f},
      {"RefDist rounded to centimetres", 2, 0.35, "0.35 m", static_cast<float>((zero - 0.1) / 9.9)},
      {"ModSpeed", 11, 1.0, "1.0 Hz", static_cast<float>(0.9 / 9.9)},
      {"ModDepth", 12, 0.01, "0.010 m", static_cast<float>(0.009 / 0.999)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(get_param_value(effect(), c.index), c.value, 1e-12);
    char text[32] = {};
    get_string_value(effect(), c.index, text, sizeof(text));
    EXPECT_STREQ(text, c.text);
    EXPECT_NEAR(get_param_default(effect(), c.index), c.defaultValue, 1e-6);
    EXPECT_TRUE(is_param_enabled(effect(), c.index));
  }
  // The zero distance of the reference default is the factory programs' 0.025667.
  EXPECT_NEAR(get_param_default(effect(), 2), 0.025667f, 1e-6);
}

TEST_F(VicinorGlue, OutsideTheRangeGivesNeutralAnswers) {
  // The valid indexes are 0 to 12, so -1 and 13 are the nearest wrong ones.
  for (int index : {-1, 13, 1000}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(is_param_enabled(effect(), index));
    EXPECT_EQ(get_param_increment(effect(), index), 0.0f);
    EXPECT_EQ(get_param_value(effect(), index), 0.0);
    EXPECT_EQ(get_param_default(effect(), index), 0.0f);
    float value = 0.25f;
    EXPECT_FALSE(convert_string_value(effect(), index, "1", &value));
    EXPECT_FALSE(is_param_changed(effect(), index));
    char text[16] = "keep";
    get_string_value(effect(), index, text, sizeof(text));
    EXPECT_STREQ(text, "keep");
  }
  EXPECT_FALSE(is_param_changed(nullptr, 0));
  EXPECT_EQ(get_param_value(nullptr, 0), 0.0);
}

// Reading a flag also clears it: after one change the first question answers true and the second
// false.
TEST_F(VicinorGlue, EditorChangeFlags) {
  for (int i = 0; i < 13; ++i) is_param_changed(effect(), i); // clear what construction set
  EXPECT_FALSE(is_param_changed(effect(), 4));
  fx.setParameter(4, 1.0f);
  EXPECT_TRUE(is_param_changed(effect(), 4));
  EXPECT_FALSE(is_param_changed(effect(), 4));
  force_params_changed(effect());
  for (int i = 0; i < 13; ++i) EXPECT_TRUE(is_param_changed(effect(), i)) << i;
}

TEST_F(VicinorGlue, ConvertsTexts) {
  struct Case {
    const char* name;
    int index;
    const char* text;
    bool ok;
    float value;
  };
  const Case cases[] = {
      {"decibels", 1, "-12", true, 0.4f},
      {"metres", 3, "0.05", true, 0.75f},
      {"not a number keeps the current value", 1, "loud", false, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts outside the normalised range, so the failing case proves that the current 0.8 is
    // written even when the answer is false. For decibels, -12 gives (-12 + 24) / 30 = 0.4.
    float value = -1.0f;
    EXPECT_EQ(convert_string_value(effect(), c.index, c.text, &value), c.ok);
    EXPECT_NEAR(value, c.value, 1e-6);
  }
}

TEST_F(VicinorGlue, ParameterReachesEngineAtOnceWhileSuspendedAndAtTheNextBlockWhileResumed) {
  // Distance gain -6 dB at reference 0.35 m: D = 0.35 / 10^(-6/20).
  const double expected = 0.35 / std::pow(10.0, -6.0 / 20.0);
  // 0.6 on the range of -24 to 6 dB is 0.6 * 30 - 24 = -6 dB, a distance of about 0.698 m.
  fx.setParameter(1, 0.6f);
  EXPECT_NEAR(fx.getEngine().getTargetDistance(), expected, 1e-9);

  fx.dispatcher(qxmOpMainsChanged, 0, 1, nullptr, 0.0f);
  fx.setParameter(1, 0.8f);
  // The new 0 dB waits for the next block, so the engine still has the old target.
  EXPECT_NEAR(fx.getEngine().getTargetDistance(), expected, 1e-9);
  float left[4] = {};
  float right[4] = {};
  float* io[2] = {left, right};
  fx.processReplacing(io, io, 4);
  EXPECT_NEAR(fx.getEngine().getTargetDistance(), 0.35, 1e-9);
  // Suspended again, changes apply at once.
  fx.dispatcher(qxmOpMainsChanged, 0, 0, nullptr, 0.0f);
  fx.setParameter(1, 0.6f);
  EXPECT_NEAR(fx.getEngine().getTargetDistance(), expected, 1e-9);
}

} // namespace
