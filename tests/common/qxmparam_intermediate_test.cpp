// The intermediate generation: the primary mappings plus Percent.
#include "QxmParam.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(QxmParamIntermediate, PercentMapping) {
  QxmParam p("Mix", "%", 0, 100, 50, QxmParam::Percent, nullptr, nullptr, 1, nullptr);
  p.setValue(0.473f);
  // The float nearest 0.473 is off by at most 1.5e-8, which the factor 100 raises to 1.5e-6,
  // inside the tolerance.
  EXPECT_NEAR(p.getValueInUnits(), 47.3, 1e-5);
  EXPECT_NEAR(p.getValue(), 0.473f, 1e-6);
  QxmParam narrow("N", "%", 10, 90, 50, QxmParam::Percent, nullptr, nullptr, 0, nullptr);
  narrow.setValue(0.0f);
  EXPECT_EQ(narrow.getValueInUnits(), 10.0);
  narrow.setValue(1.0f);
  EXPECT_EQ(narrow.getValueInUnits(), 90.0);
  narrow.setValue(0.5f);
  EXPECT_EQ(narrow.getValueInUnits(), 50.0);
  EXPECT_FLOAT_EQ(narrow.getValue(), 0.5f);
}

TEST(QxmParamIntermediate, LogarithmicMappingIsThePrimaryOne) {
  QxmParam p("Freq", "Hz", 20, 20000, 1000, QxmParam::Logarithmic, nullptr, nullptr, 0, nullptr);
  p.setValue(0.5f);
  // 20 + 19980 * 0.001 * 31.623 is about 651.8, where a geometric mapping would give 632.5 for the
  // same position.
  EXPECT_NEAR(p.getValueInUnits(), 20.0 + 19980.0 * 0.001 * std::sqrt(1000.0), 1e-9);
}

} // namespace
