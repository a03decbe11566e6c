// The older generation used by the clippers and most limiters.
#include "QxmParam.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string display(const QxmParam& p) {
  // getDisplay is given no length, so the caller has to provide room for eight characters and the
  // terminator.
  char text[9];
  p.getDisplay(text);
  return text;
}

TEST(QxmParamOlder, DisplayForms) {
  const char* texts[] = {"Soft", "Hard", "Brick"};
  struct Case {
    const char* name;
    QxmParam param;
    bool enabled;
    const char* text;
  };
  // The value text case tells this generation from the primary one: 1.7 loses its fraction and
  // picks texts[1], where rounding would pick "Brick".
  Case cases[] = {
      {"integer", QxmParam("T", "dB", -20, 0, -6.4, QxmParam::Linear, 0, nullptr), true, "-6"},
      {"two digits", QxmParam("T", "dB", -20, 0, -6.456, QxmParam::Linear, 2, nullptr), true,
       "-6.46"},
      {"eight characters at most",
       QxmParam("T", "", 0, 1e6, 123456.78, QxmParam::Linear, 2, nullptr), true, "123456.7"},
      {"value text takes the whole part", QxmParam("M", "", 0, 2, 1.7, QxmParam::Linear, 0, texts),
       true, "Hard"},
      {"disabled", QxmParam("T", "dB", -20, 0, -6, QxmParam::Linear, 1, nullptr), false, "N/A"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.param.setEnable(c.enabled);
    EXPECT_EQ(display(c.param), c.text);
  }
}

TEST(QxmParamOlder, NamesAndLabelsFitNineBytes) {
  QxmParam p("Threshold", "", -20, 0, 0, QxmParam::Linear, 1, nullptr);
  char text[9];
  p.getName(text);
  // The name has nine letters, and the terminator needs the ninth byte, so the last letter is
  // dropped.
  EXPECT_STREQ(text, "Threshol");
  p.getLabel(text);
  EXPECT_STREQ(text, "");
}

TEST(QxmParamOlder, MappingsAndProcessingValues) {
  QxmParam gain("Gain", "dB", -12, 0, 0, QxmParam::Decibel, 1, nullptr);
  gain.setValue(0.5f);
  EXPECT_DOUBLE_EQ(gain.getValueInUnits(), -6.0);
  // getValueInUnits stays in decibels, -12 + 0.5 * 12 = -6, while getParam gives the gain factor
  // 10^(-6 / 20) = 0.501187.
  EXPECT_NEAR(gain.getParam(), 0.501187, 1e-6);
  EXPECT_FLOAT_EQ(gain.getValue(), 0.5f);
  QxmParam steps("S", "", 0, 3, 2.9, QxmParam::Linear, 0, nullptr);
  EXPECT_EQ(steps.getParamInt(), 2); // floor, no rounding
  EXPECT_TRUE(steps.getParamBool());
  QxmParam freq("F", "Hz", 20, 20000, 100, QxmParam::Logarithmic, 0, nullptr);
  freq.setValue(1.0f);
  EXPECT_EQ(freq.getValueInUnits(), 20000.0);
  freq.setValue(0.5f);
  // Only the round trip is checked in the middle, so this ties the inverse to the mapping without
  // fixing the curve itself.
  EXPECT_NEAR(freq.getValue(), 0.5f, 1e-6);
}

} // namespace
