// The primary generation of the parameter class (also the base of the intermediate one).
#include "QxmParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string display(const QxmParam& p, size_t len = 32) {
  char text[64];
  // The callee sees len and not the array's size, so callers must keep len at 64 or below.
  p.getStrValue(text, len);
  return text;
}

std::string textValue(const QxmParam& p, size_t len = 32) {
  char text[64];
  p.getTextValue(text, len);
  return text;
}

TEST(QxmParamPrimary, LinearRangeWithOneDigit) {
  QxmParam p("Depth", "Hz", 0, 10, 5, QxmParam::Linear, nullptr, nullptr, 1, nullptr);
  p.setValue(0.25f);
  EXPECT_DOUBLE_EQ(p.getValueInUnits(), 2.5);
  EXPECT_EQ(display(p), "2.5");
  EXPECT_EQ(textValue(p), "2.5 Hz");
  // A range of 10 shown in tenths has 100 steps, and the increment is one of them in normalised
  // form.
  EXPECT_FLOAT_EQ(p.getIncrement(), 0.01f);
  EXPECT_FLOAT_EQ(p.getValue(), 0.25f);
  EXPECT_DOUBLE_EQ(p.getDefault(), 5.0);
}

TEST(QxmParamPrimary, LogarithmicMapping) {
  QxmParam p("Freq", "Hz", 20, 20000, 1000, QxmParam::Logarithmic, nullptr, nullptr, 0, nullptr);
  p.setValue(0.0f);
  // The formula used below would give 20 + 19980 * 0.001 = 39.98 at position 0, so this exact
  // check needs the lower end to be handled apart from the curve.
  EXPECT_EQ(p.getValueInUnits(), 20.0);
  p.setValue(1.0f);
  EXPECT_EQ(p.getValueInUnits(), 20000.0);
  p.setValue(0.5f);
  double expected = 20.0 + 19980.0 * 0.001 * std::sqrt(1000.0);
  EXPECT_NEAR(p.getValueInUnits(), expected, 1e-9);
  EXPECT_NEAR(p.getValueInUnits(), 651.8, 0.1);
  EXPECT_NEAR(p.getValue(), 0.5f, 1e-6);
  EXPECT_EQ(display(p), "652");
}

TEST(QxmParamPrimary, ProcessingValues) {
  struct Case {
    const char* name;
    QxmParam::Log mode;
    double value;
    double expected;
    double tolerance;
  };
  // A tolerance of 0 demands the exact result, possible where no inexact power is involved. The -6
  // dB case is 10^(-6 / 20), about 0.501187.
  const Case cases[] = {
      {"decibel -6", QxmParam::Decibel, -6.0, 0.501187, 1e-6},
      {"decibel 0", QxmParam::Decibel, 0.0, 1.0, 0},
      {"log kilo", QxmParam::LogKilo, 2.5, 2500.0, 0},
      {"linear", QxmParam::Linear, 3.25, 3.25, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QxmParam p("P", "", -20, 20, c.value, c.mode, nullptr, nullptr, 1, nullptr);
    EXPECT_NEAR(p.getParam(), c.expected, c.tolerance);
  }
}

TEST(QxmParamPrimary, SwitchTakesTheUpperStateFromHalf) {
  QxmParam p("On", nullptr, 0, 1, 0, QxmParam::Switch, nullptr, nullptr, 0, nullptr);
  p.setValue(0.49f);
  EXPECT_EQ(p.getValueInUnits(), 0.0);
  EXPECT_FALSE(p.getParamBool());
  p.setValue(0.5f);
  EXPECT_EQ(p.getValueInUnits(), 1.0);
  EXPECT_TRUE(p.getParamBool());
}

TEST(QxmParamPrimary, MinAndMaxTextsReplaceTheNumberAndTheLabel) {
  QxmParam p("Cut", "Hz", 0, 100, 0, QxmParam::Linear, "Off", "Full", 0, nullptr);
  // The value starts at the minimum, so the text for that end appears before any setValue call.
  EXPECT_EQ(display(p), "Off");
  EXPECT_EQ(textValue(p), "Off");
  EXPECT_TRUE(p.isMin());
  p.setValue(1.0f);
  EXPECT_EQ(textValue(p), "Full");
  EXPECT_TRUE(p.isMax());
  p.setValue(0.5f);
  EXPECT_EQ(textValue(p), "50 Hz");
}

TEST(QxmParamPrimary, ValueTextsAreRoundedAndFollowedByTheLabel) {
  const char* texts[] = {"Low", "Mid", "High"};
  QxmParam p("Band", "band", 0, 2, 0, QxmParam::Linear, nullptr, nullptr, 0, texts);
  struct Case {
    const char* name;
    double value;
    const char* text;
  };
  // Values are rounded to the nearest index, so 1.6 picks texts[2] and 1.4 picks texts[1]. Those
  // outside 0 to 2 are held at the ends, which keeps the index inside the three texts.
  const Case cases[] = {{"low", 0.0, "Low"},
                        {"rounds up", 1.6, "High"},
                        {"rounds down", 1.4, "Mid"},
                        {"below range", -3.0, "Low"},
                        {"above range", 9.0, "High"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char text[32];
    p.paramToText(c.value, text, sizeof(text));
    EXPECT_STREQ(text, c.text);
  }
  // paramToText worked on the value passed in and stored nothing, so the parameter is still at 0.
  // The label is added here but not by paramToText.
  EXPECT_EQ(textValue(p), "Low band");
}

TEST(QxmParamPrimary, TextsEndInsideTheBuffer) {
  QxmParam p("AVeryLongName", "seconds", 0, 100000, 12345.678, QxmParam::Linear, nullptr, nullptr,
             3, nullptr);
  char text[9];
  p.getName(text, sizeof(text));
  EXPECT_STREQ(text, "AVeryLon");
  p.getStrValue(text, sizeof(text));
  // The full text, 12345.678, has nine characters, one more than fits beside the terminator.
  EXPECT_STREQ(text, "12345.67");
  p.getTextValue(text, sizeof(text));
  // The number gives up one digit more than in getStrValue, because the blank takes the last of
  // the eight places.
  EXPECT_STREQ(text, "12345.6 "); // the blank fits, the label does not
  p.getLabel(text, 4);
  EXPECT_STREQ(text, "sec");
  QxmParam unlabelled("X", "", 0, 1, 0, QxmParam::Linear, nullptr, nullptr, 0, nullptr);
  unlabelled.getLabel(text, sizeof(text));
  EXPECT_STREQ(text, "");
  // An empty label adds no trailing blank either.
  EXPECT_EQ(textValue(unlabelled), "0");
}

TEST(QxmParamPrimary, TextToValue) {
  QxmParam p("Gain", "dB", -12, 12, 0, QxmParam::Linear, nullptr, nullptr, 1, nullptr);
  float n = -1;
  EXPECT_TRUE(p.textToValue("6", &n));
  // (6 + 12) / 24 = 0.75, the position of 6 within -12 to 12.
  EXPECT_FLOAT_EQ(n, 0.75f);
  EXPECT_TRUE(p.textToValue("99", &n)); // clamped
  EXPECT_FLOAT_EQ(n, 1.0f);
  EXPECT_TRUE(p.textToValue("-0.5e1", &n));
  // Exponents are read too: -0.5e1 is -5, and (-5 + 12) / 24 = 7/24.
  EXPECT_NEAR(n, 7.0 / 24.0, 1e-6);
  // Reset to a value no conversion gives, so that the 0.5 below must have been written by the
  // refused call.
  n = -1;
  EXPECT_FALSE(p.textToValue("loud", &n));
  EXPECT_FLOAT_EQ(n, 0.5f); // the current value's normalised form
  EXPECT_FALSE(p.textToValue("", &n));
  EXPECT_DOUBLE_EQ(p.getValueInUnits(), 0.0); // the parameter itself is unchanged
}

TEST(QxmParamPrimary, ChangeFlagsPerListener) {
  QxmParam p("G", nullptr, 0, 1, 0, QxmParam::Linear, nullptr, nullptr, 2, nullptr);
  // Building a parameter does not count as a change.
  EXPECT_FALSE(p.isChanged(QxmParam::ListenerProcess, true));
  p.setValue(0.3f);
  // With false the flag is only read; with true it is read and cleared, so the third query finds
  // nothing.
  EXPECT_TRUE(p.isChanged(QxmParam::ListenerProcess, false));
  EXPECT_TRUE(p.isChanged(QxmParam::ListenerProcess, true));
  EXPECT_FALSE(p.isChanged(QxmParam::ListenerProcess, true));
  // Each listener has a flag of its own: clearing the one for processing has left the editor's
  // set.
  EXPECT_TRUE(p.isChanged(QxmParam::ListenerEditor, true));
  EXPECT_FALSE(p.isChanged(QxmParam::ListenerEditor, false));
}

TEST(QxmParamPrimary, NewRangeKeepsTheNormalisedPosition) {
  QxmParam p("Time", "ms", 0, 100, 25, QxmParam::Linear, nullptr, nullptr, 0, nullptr);
  // The result is ignored. The call leaves the flag clear, so the change seen further down can
  // only come from setNewRange.
  p.isChanged(QxmParam::ListenerProcess, true);
  p.setNewRange(100, 300, 1);
  // 25 in 0 to 100 is position 0.25, and 100 + 0.25 * 200 = 150.
  EXPECT_NEAR(p.getValueInUnits(), 150.0, 1e-9);
  EXPECT_TRUE(p.isChanged(QxmParam::ListenerProcess, true));
  // The last argument of setNewRange replaced the digit count, hence one decimal where the
  // constructor asked for none.
  EXPECT_EQ(display(p), "150.0");
}

TEST(QxmParamPrimary, GlobalRoundingAndIncrements) {
  QxmParam p("Mix", nullptr, 0, 1, 0.123456, QxmParam::Linear, nullptr, nullptr, 2, nullptr);
  EXPECT_DOUBLE_EQ(p.getParam(), 0.123456);
  // The setting is static and shared by all parameters, so it has to be switched off again at the
  // end, or later tests in the same process would read rounded values.
  QxmParam::setGlobalRounding(true);
  EXPECT_DOUBLE_EQ(p.getParam(), 0.12);
  EXPECT_EQ(display(p), "0.12");
  QxmParam wide("Wide", nullptr, 0, 1000, 0, QxmParam::Linear, nullptr, nullptr, 1, nullptr);
  // 10000 steps halve to 78.125; the step 0.0128 rounds down to one digit: 0.0.
  // A zero rounding keeps the unrounded step.
  EXPECT_FLOAT_EQ(wide.getIncrement(), static_cast<float>(1.0 / 78.125));
  QxmParam coarse("C", nullptr, 0, 2, 0, QxmParam::Linear, nullptr, nullptr, 0, nullptr);
  // Whole units in a range of 2 make two steps. The step of 1 is already whole, so it is the same
  // with rounding on or off.
  EXPECT_FLOAT_EQ(coarse.getIncrement(), 0.5f);
  QxmParam::setGlobalRounding(false);
  EXPECT_FLOAT_EQ(coarse.getIncrement(), 0.5f);
}

TEST(QxmParamPrimary, MapWithoutTableIsIdentity) {
  QxmParam p("M", nullptr, 0, 4, 0, QxmParam::Linear, nullptr, nullptr, 0, nullptr);
  // Exact equality is meant: without a table the value passes through unchanged, and the range of
  // 0 to 4 plays no part.
  EXPECT_EQ(p.map(0.3f), 0.3f);
  EXPECT_EQ(p.unmap(0.7f), 0.7f);
}

} // namespace
