// The scheme's colour table: names and indexes both ways, and the default colours of the
// platform landing in pen and brush of each index.
#include "FClassRegistry.h"
#include "UGrayScheme.h"
#include "UScheme.h"
#include <gtest/gtest.h>

namespace {
TEST(SchemeColorNames, NamesAndIndexesOfTheTable) {
  struct Case {
    const char* name;
    int32 index;
  };
  // Samples from the start, the middle and the last index, 38. An entry inserted into or taken out
  // of the table shifts the indexes behind it and shows up here.
  const Case cases[] = {
      {"buttonface", 0},
      {"framebottom2", 11},
      {"datafieldforeinactive", 14},
      {"select", 25},
      {"tooltipback", 32},
      {"hyperlink", 35},
      {"datafieldledback", 38},
      // Names are compared byte for byte.
      {"Select", -1},
      {"selec", -1},
      {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UScheme::colorIndexOf(c.name), c.index);
    // Only found names are looked up the other way; -1 is tested as an index below.
    if (c.index >= 0) {
      EXPECT_STREQ(UScheme::colorNameAt(c.index), c.name);
    }
  }
  EXPECT_EQ(UScheme::colorIndexOf(nullptr), -1);
  EXPECT_EQ(UScheme::colorNameAt(-1), nullptr);
  // The count itself is one past the last index and must already be refused.
  EXPECT_EQ(UScheme::colorNameAt(UScheme::kColorCount), nullptr);
}

TEST(SchemeColorNames, DefaultColoursGoToPenAndBrushOfEachIndex) {
  UScheme scheme;
  ASSERT_TRUE(scheme.resetToDefaults());
  for (int32 i = 0; i < UScheme::kColorCount; ++i) {
    SCOPED_TRACE(UScheme::colorNameAt(i));
    // Compares pen with brush and not with fixed values, so it holds for the default colours of
    // either platform.
    EXPECT_EQ(scheme.getPen(i).color.getRGB(), scheme.getBrush(i).color.getRGB());
  }
}
TEST(SchemeColorNames, TheGreySchemeIsASchemeMadeByItsName) {
  FClassRegistry* registry = FClassRegistry::instance(true);
  ASSERT_NE(registry, nullptr);
  CmObject* made = registry->createObject("UGrayScheme");
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->getClassName(), "UGrayScheme");
  EXPECT_TRUE(made->isTypeOf("UScheme"));
  // A clone must keep the derived class and not fall back to a plain UScheme. Both objects are
  // given up by the caller, each with its own dropReference.
  CmObject* copy = made->clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->getClassName(), "UGrayScheme");
  copy->dropReference();
  made->dropReference();
}
} // namespace
