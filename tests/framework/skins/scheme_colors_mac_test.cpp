// The Mac default colours of the scheme: built-in colours and the system highlight colour,
// index by index.
#include "QuickDraw/QuickDraw.h"
#include "UGrayScheme.h"
#include "UScheme.h"
#include <gtest/gtest.h>
#include <string>

namespace {
// Marks the rows whose colour is known only at run time. Real colours run from 0 to 0xFFFFFF, so
// -1 cannot be mistaken for one.
constexpr int32 kHighlight = -1;

TEST(SchemeColorsMac, EachIndexTakesItsBuiltInColourOrTheHighlight) {
  // Built-in colour 0 #000000, 1 #FFFFFF, 3 #EBEBEB, 4 #DEDEDE, 7 #A0A0A0, 8 #8C8C8C,
  // 9 #787878, 10 #6E6E6E, 18 #0000FF, 25 #FFFFC8.
  struct Case {
    const char* name;
    int32 rgb;
  };
  // The rows stand in index order. A row too many does not compile; a missing one leaves a null
  // name at the end, which the name check in the loop reports.
  const Case cases[UScheme::kColorCount] = {
      {"buttonface", 0xDEDEDE},
      {"buttonhilight", 0xFFFFFF},
      {"buttontop", 0xFFFFFF},
      {"buttonbottom", 0x8C8C8C},
      {"buttontop2", 0xFFFFFF},
      {"buttonbottom2", 0x6E6E6E},
      {"frame", 0x000000},
      {"frametop", 0xFFFFFF},
      {"framebottom", 0xA0A0A0},
      {"frame2", 0x000000},
      {"frametop2", 0xFFFFFF},
      {"framebottom2", 0xA0A0A0},
      {"datafieldback", 0xFFFFFF},
      {"datafieldfore", 0x000000},
      {"datafieldforeinactive", 0xA0A0A0},
      {"datafieldtop", 0x6E6E6E},
      {"datafieldbottom", 0xFFFFFF},
      {"windowback", 0xDEDEDE},
      {"dialogback", 0xDEDEDE},
      {"panelback", 0xDEDEDE},
      {"labelcolor", 0x000000},
      {"labelcolorinactive", 0xA0A0A0},
      {"workarea", 0xEBEBEB},
      {"multipane", 0xEBEBEB},
      {"focus", 0x787878},
      {"select", kHighlight},
      {"text", 0x000000},
      {"textselect", 0x000000},
      {"listback", 0xFFFFFF},
      {"listfore", 0x000000},
      {"listselect", kHighlight},
      {"listselecttext", 0x000000},
      {"tooltipback", 0xFFFFC8},
      {"tooltipfore", 0x000000},
      {"menuback", 0xDEDEDE},
      {"hyperlink", 0x0000FF},
      {"preferenceheader", 0x787878},
      {"sortmarker", 0xA0A0A0},
      {"datafieldledback", 0x000000},
  };
  RGBColor hilite{0, 0, 0};
  LMGetHiliteRGB(&hilite);
  // Each channel has 16 bits, of which the upper eight are kept: 0xB5D5 becomes 0xB5.
  const int32 highlight =
      ((hilite.red >> 8) << 16) | ((hilite.green >> 8) << 8) | (hilite.blue >> 8);
  UScheme scheme;
  ASSERT_TRUE(scheme.initDefaultColors());
  for (int32 i = 0; i < UScheme::kColorCount; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // Stops at the first name out of step, because from there on each colour would be compared
    // with the wrong row.
    ASSERT_STREQ(UScheme::colorNameAt(i), c.name);
    EXPECT_EQ(scheme.getColor(i).getRGB(), c.rgb == kHighlight ? highlight : c.rgb);
    // The pen is a separate copy of the colour to keep in step, so it is checked besides the
    // colour itself.
    EXPECT_EQ(scheme.getPen(i).color.getRGB(), scheme.getColor(i).getRGB());
  }
}

TEST(SchemeColorsMac, TheGreySchemeSelectsListEntriesInGreyAndKeepsTheOtherColours) {
  UScheme plain;
  UGrayScheme grey;
  // The plain scheme gives the expected values for the 38 other indexes, so this test needs no
  // second table and holds whatever highlight colour the system has.
  ASSERT_TRUE(plain.initDefaultColors());
  ASSERT_TRUE(grey.initDefaultColors());
  // Built-in colour 5 is #C8C8C8.
  EXPECT_EQ(grey.getColor(UScheme::colorIndexOf("listselect")).getRGB(), 0xC8C8C8);
  EXPECT_EQ(grey.getPen(UScheme::colorIndexOf("listselect")).color.getRGB(), 0xC8C8C8);
  for (int32 i = 0; i < UScheme::kColorCount; ++i) {
    // The one index that is meant to differ, checked above.
    if (std::string(UScheme::colorNameAt(i)) == "listselect") continue;
    SCOPED_TRACE(UScheme::colorNameAt(i));
    EXPECT_EQ(grey.getColor(i).getRGB(), plain.getColor(i).getRGB());
  }
}
} // namespace
