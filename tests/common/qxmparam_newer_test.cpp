// The newer generation: exponential logarithmic mapping between the two ends, and Percent.
#include "QxmParam.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(QxmParamNewer, LogarithmicIsGeometricBetweenTheEnds) {
  QxmParam p("Freq", "Hz", 20, 20000, 1000, QxmParam::Logarithmic, nullptr, nullptr, 0, nullptr);
  p.setValue(0.5f);
  EXPECT_NEAR(p.getValueInUnits(), 20.0 * std::sqrt(1000.0), 1e-9); // 632.456
  EXPECT_NEAR(p.getValue(), 0.5f, 1e-6);
  p.setValue(0.0f);
  EXPECT_EQ(p.getValueInUnits(), 20.0);
  EXPECT_NEAR(p.getValue(), 0.0f, 1e-7);
  float n = 0;
  EXPECT_TRUE(p.textToValue("200", &n));
  // 200 is one decade above 20 and the range spans three decades, so its position is 1/3.
  EXPECT_NEAR(n, 1.0 / 3.0, 1e-6);
}

TEST(QxmParamNewer, LogKiloDisplaysKilohertzAndProcessesHertz) {
  QxmParam p("Freq", "kHz", 0.02, 20, 1, QxmParam::LogKilo, nullptr, nullptr, 2, nullptr);
  p.setValue(0.5f);
  EXPECT_NEAR(p.getValueInUnits(), 0.02 * std::sqrt(1000.0), 1e-12);
  // The units stay in kilohertz, 0.02 * 31.623 = 0.632, while getParam multiplies by 1000 and
  // hands on 632.5 Hz.
  EXPECT_NEAR(p.getParam(), 20.0 * std::sqrt(1000.0), 1e-9);
  EXPECT_NEAR(p.getValue(), 0.5f, 1e-6);
}

TEST(QxmParamNewer, NewRangeRecomputesTheLogarithmicEnds) {
  QxmParam p("Freq", "Hz", 20, 20000, 632.4555, QxmParam::Logarithmic, nullptr, nullptr, 0,
             nullptr);
  p.setNewRange(100, 10000, 0);
  // 632.4555 is the geometric middle of 20 to 20000, position 0.5. The new range keeps that
  // position, so the value becomes 100 * sqrt(100) = 1000.
  EXPECT_NEAR(p.getValueInUnits(), 1000.0, 1e-2);
  EXPECT_NEAR(p.getValue(), 0.5f, 1e-5);
}

TEST(QxmParamNewer, PercentIsTestedBeforeTheEnds) {
  QxmParam p("Mix", "%", 0, 100, 100, QxmParam::Percent, nullptr, nullptr, 1, nullptr);
  p.setValue(0.473f);
  EXPECT_NEAR(p.getValueInUnits(), 47.3, 1e-5);
  EXPECT_NEAR(p.getValue(), 0.473f, 1e-6);
  QxmParam floor10("F", "%", 10, 100, 50, QxmParam::Percent, nullptr, nullptr, 0, nullptr);
  floor10.setValue(0.05f);
  // The position stands for a percentage whatever the ends are: 0.05 means 5, which is then raised
  // to the minimum of 10.
  EXPECT_EQ(floor10.getValueInUnits(), 10.0);
  float n = 0;
  EXPECT_TRUE(floor10.textToValue("40", &n));
  // 40 gives 40 / 100 = 0.4, not its place between the ends, (40 - 10) / 90 = 0.333.
  EXPECT_FLOAT_EQ(n, 0.4f);
}

// "nan" once read as a number, skipped the clamp and answered true with NaN.
TEST(QxmParamNewer, TextsThatAreNoNumberAreRefused) {
  QxmParam p("Gain", "dB", -20, 20, 5, QxmParam::Linear, nullptr, nullptr, 1, nullptr);
  // (5 + 20) / 40 = 0.625, which differs from each result expected of a readable text, so a
  // refusal cannot be mistaken for one.
  const float current = p.getValue();
  struct Case {
    const char* name;
    const char* text;
    bool read;
    float expected;
  };
  const Case cases[] = {
      {"nan", "nan", false, current},           {"-NaN", "-NaN", false, current},
      {"nan(123)", "nan(123)", false, current}, {"empty", "", false, current},
      {"word", "loud", false, current},         {"inf clamps", "inf", true, 1.0f},
      {"-inf clamps", "-inf", true, 0.0f},      {"number", "0", true, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // -1 lies outside the normalised range, so a refusal that left n unwritten would fail the
    // comparison below.
    float n = -1.0f;
    EXPECT_EQ(p.textToValue(c.text, &n), c.read);
    EXPECT_FALSE(std::isnan(n));
    EXPECT_FLOAT_EQ(n, c.expected);
  }
  float n = -1.0f;
  EXPECT_FALSE(p.textToValue(nullptr, &n));
}

} // namespace
