// The Windows default colours of the scheme: the system colour of each index as the system
// answers it, three indexes with built-in colours.
#include "UGrayScheme.h"
#include "UScheme.h"
#include <gtest/gtest.h>
#include <windows.h>

namespace {
// The expected colours are asked from the system while the test runs, because they depend on the
// user's settings. Only the mapping from scheme index to system colour number is fixed.
TEST(SchemeColorsWin, EachIndexTakesItsSystemColour) {
  // The system colour numbers of the table; negative: a built-in colour's value.
  struct Case {
    const char* name;
    int system;
    // Read only when the system number is negative. The last row has -1 and 0, which is a built-in
    // black; the 0 in the other rows means nothing.
    int32 builtIn;
  };
  const Case cases[UScheme::kColorCount] = {
      {"buttonface", 15, 0},
      {"buttonhilight", 20, 0},
      {"buttontop", 22, 0},
      {"buttonbottom", 16, 0},
      {"buttontop2", 20, 0},
      {"buttonbottom2", 21, 0},
      {"frame", 6, 0},
      {"frametop", 20, 0},
      {"framebottom", 16, 0},
      {"frame2", 6, 0},
      {"frametop2", 20, 0},
      {"framebottom2", 16, 0},
      {"datafieldback", 5, 0},
      {"datafieldfore", 8, 0},
      {"datafieldforeinactive", 17, 0},
      {"datafieldtop", 16, 0},
      {"datafieldbottom", 20, 0},
      {"windowback", 15, 0},
      {"dialogback", 15, 0},
      {"panelback", 15, 0},
      {"labelcolor", 8, 0},
      {"labelcolorinactive", 17, 0},
      {"workarea", 5, 0},
      {"multipane", 5, 0},
      {"focus", 13, 0},
      {"select", 13, 0},
      {"text", 8, 0},
      {"textselect", 14, 0},
      {"listback", 5, 0},
      {"listfore", 8, 0},
      {"listselect", 13, 0},
      {"listselecttext", 14, 0},
      {"tooltipback", 24, 0},
      {"tooltipfore", 23, 0},
      {"menuback", 4, 0},
      {"hyperlink", -1, 0x0000FF},
      {"preferenceheader", -1, 0x787878},
      {"sortmarker", 15, 0},
      {"datafieldledback", -1, 0},
  };
  UScheme scheme;
  ASSERT_TRUE(scheme.initDefaultColors());
  for (int32 i = 0; i < UScheme::kColorCount; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // Ends the test when table and scheme are out of step, since the colours of later rows would
    // then be compared with the wrong index.
    ASSERT_STREQ(UScheme::colorNameAt(i), c.name);
    int32 expected = c.builtIn;
    if (c.system >= 0) {
      const COLORREF s = GetSysColor(c.system);
      // A COLORREF has red in its lowest byte, the scheme's value has it in the highest. Red 0x33,
      // green 0x66 and blue 0x99 arrive as 0x996633 and are put together as 0x336699.
      expected = (GetRValue(s) << 16) | (GetGValue(s) << 8) | GetBValue(s);
    }
    EXPECT_EQ(scheme.getColor(i).getRGB(), expected);
  }
}

// This palette does not follow the user's settings, so fixed values can be expected for every
// index, unlike in the test above.
TEST(SchemeColorsWin, TheGreySchemeTakesTheFixedGreyPalette) {
  struct Case {
    const char* name;
    int32 rgb;
  };
  // One row for each index, in index order. With a row missing, the last name would be null and
  // fail the name check.
  const Case cases[UScheme::kColorCount] = {
      {"buttonface", 0xA0A0A0},
      {"buttonhilight", 0xDEDEDE},
      {"buttontop", 0xDEDEDE},
      {"buttonbottom", 0x6E6E6E},
      {"buttontop2", 0xFFFFFF},
      {"buttonbottom2", 0x6E6E6E},
      {"frame", 0x000000},
      {"frametop", 0xDEDEDE},
      {"framebottom", 0x787878},
      {"frame2", 0x000000},
      {"frametop2", 0xDEDEDE},
      {"framebottom2", 0x787878},
      {"datafieldback", 0xEBEBEB},
      {"datafieldfore", 0x000000},
      {"datafieldforeinactive", 0xA0A0A0},
      {"datafieldtop", 0xDEDEDE},
      {"datafieldbottom", 0x6E6E6E},
      {"windowback", 0xA0A0A0},
      {"dialogback", 0xA0A0A0},
      {"panelback", 0xA0A0A0},
      {"labelcolor", 0x000000},
      {"labelcolorinactive", 0x787878},
      {"workarea", 0xDEDEDE},
      {"multipane", 0xDEDEDE},
      {"focus", 0x99C1FF},
      {"select", 0xFF0000},
      {"text", 0x000000},
      {"textselect", 0x000000},
      {"listback", 0xEBEBEB},
      {"listfore", 0x000000},
      {"listselect", 0x0000FF},
      {"listselecttext", 0x99C1FF},
      {"tooltipback", 0xFFFFC8},
      {"tooltipfore", 0x000000},
      {"menuback", 0xDEDEDE},
      {"hyperlink", 0x0000FF},
      {"preferenceheader", 0x787878},
      {"sortmarker", 0xA0A0A0},
      {"datafieldledback", 0x000000},
  };
  UGrayScheme scheme;
  // The system colours first, so that the grey ones are seen to replace them.
  ASSERT_TRUE(scheme.UScheme::initDefaultColors());
  // Runs the grey scheme's own version on the same object. An index it left out would keep the
  // system colour set just before and normally differ from its row.
  ASSERT_TRUE(scheme.initDefaultColors());
  for (int32 i = 0; i < UScheme::kColorCount; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    ASSERT_STREQ(UScheme::colorNameAt(i), c.name);
    EXPECT_EQ(scheme.getColor(i).getRGB(), c.rgb);
    // Pen and colour must both be replaced; a pen left with the system colour from the first call
    // would be seen here.
    EXPECT_EQ(scheme.getPen(i).color.getRGB(), c.rgb);
  }
}
} // namespace
