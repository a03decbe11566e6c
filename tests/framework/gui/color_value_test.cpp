// The colour forms of the colour value: a colour in, its 0xRRGGBB stored; the value out
// as an RGB colour whose kind and channels replace the given colour's.
#include "UColor.h"
#include "USecondsValue.h"
#include <gtest/gtest.h>

namespace {

TEST(ColorValueColorTest, AColourGoesInAsItsRgbAndComesOutAsAnRgbColour) {
  UColorValue* v = new UColorValue;
  struct Case {
    const char* name;
    UColor colour;
    int32 value;
  };
  UColor paletteIndex;
  paletteIndex.setColorRef(0x01000005); // palette index 5: no channels of its own
  const Case cases[] = {
      {"orange", UColor(0xFF8000), 16744448},
      {"channels of 16 bits give their high bytes", UColor(0x12FF, 0x3400, 0x56AB), 0x123456},
      {"a palette index has no channels", paletteIndex, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    v->setColor(c.colour);
    EXPECT_EQ(v->getValue(), c.value);
    UColor out = paletteIndex;
    v->getColor(out);
    EXPECT_EQ(out.getKind(), UColor::kDirect) << "the kind is the RGB colour's";
    EXPECT_EQ(out.red, static_cast<uint16>(((c.value >> 16) & 0xFF) << 8));
    EXPECT_EQ(out.green, static_cast<uint16>(((c.value >> 8) & 0xFF) << 8));
    EXPECT_EQ(out.blue, static_cast<uint16>((c.value & 0xFF) << 8));
  }
  v->dropReference();
}

} // namespace
