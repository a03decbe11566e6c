/*
 * Checks pens and brushes by writing them out, comparing the result with hand-built bytes or
 * attributes, and reading it back into a fresh object. The expected bytes are put together field
 * by field in stream order, which differs from the order the tests set the fields in. Brushes are
 * also checked for how they share a reference-counted pattern object and for what their equality
 * ignores.
 */
#include "FAttributes.h"
#include "GuiTestSupport.h"
#include "UPen.h"
#include <gtest/gtest.h>

namespace {
std::vector<uint8> colorBytes(uint16 r, uint16 g, uint16 b) {
  std::vector<uint8> out;
  putU16(out, r);
  putU16(out, b);
  putU16(out, g);
  return out;
}

TEST(PenTest, DefaultsAndStreamForm) {
  UPen pen;
  EXPECT_EQ(pen.width, 1);
  EXPECT_EQ(pen.color, UColor::standard(0));
  EXPECT_FLOAT_EQ(pen.alpha, 1.0f);
  pen.color.setRGB(0x102030);
  pen.mode = 2;
  pen.dotted = 1;
  pen.width = 3;
  pen.alpha = 0.5f;
  pen.antialias = true;
  // Each 8-bit component sits in the high byte of a 16-bit one: 0x10 becomes 0x1000.
  std::vector<uint8> expected = colorBytes(0x1000, 0x2000, 0x3000);
  putU16(expected, 2);
  putU16(expected, 1);
  putU32(expected, 3);
  putFloat(expected, 0.5f);
  putU16(expected, 1);
  EXPECT_EQ(bytesOf(pen), expected);
  UPen back;
  EXPECT_TRUE(readBytes(back, expected));
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.dotted, 1);
  EXPECT_TRUE(back.antialias);
  EXPECT_EQ(back.color, pen.color);
}

TEST(BrushTest, StreamFormAndVersions) {
  UBrush brush(UColor(0xFF0000));
  brush.mode = 1;
  brush.pattern = 3;
  brush.alpha = 0.25f;
  brush.antialias = true;
  std::vector<uint8> expected = colorBytes(0xFF00, 0, 0);
  putU16(expected, 1);
  putU16(expected, 3);
  putFloat(expected, 0.25f);
  putU16(expected, 1);
  EXPECT_EQ(bytesOf(brush), expected);

  struct Case {
    const char* name;
    int16 version;
    bool antialias;
  };
  // Both cases read the same bytes, which end in an antialias value of 1. Under version 1 that
  // value is not applied and the brush keeps its default of false.
  for (const Case& c :
       {Case{"version 2 reads antialias", 2, true}, Case{"version 1 leaves it", 1, false}}) {
    SCOPED_TRACE(c.name);
    UBrush back;
    EXPECT_TRUE(readBytes(back, expected, c.version));
    EXPECT_EQ(back.antialias, c.antialias);
    EXPECT_EQ(back.pattern, 3);
    EXPECT_FLOAT_EQ(back.alpha, 0.25f);
  }
}

TEST(BrushTest, PatternReferencesAndEquality) {
  CmObject* pattern = new CmObject;
  {
    UBrush a(pattern);
    // The test holds one reference from creation and the brush adds its own.
    EXPECT_EQ(pattern->getRefCount(), 2);
    EXPECT_EQ(a.color, UColor::standard(0));
    UBrush copy(a);
    EXPECT_EQ(pattern->getRefCount(), 3);
    UBrush plain(0);
    EXPECT_TRUE(plain == a); // the pattern object is not compared
    UBrush moved;
    // Hands the pattern over from copy to moved, so the count stays at 3 and copy is left without
    // one.
    moved.assign(copy);
    EXPECT_EQ(copy.getPattern(), nullptr);
    EXPECT_EQ(moved.getPattern(), pattern);
    EXPECT_EQ(pattern->getRefCount(), 3);
    plain.alpha = 0.5f;
    EXPECT_FALSE(plain == a);
    UBrush kept(plain);
    EXPECT_FLOAT_EQ(kept.alpha, 0.5f);
  }
  // a and moved have released theirs at the end of the block; only the test's own reference
  // remains to be dropped.
  EXPECT_EQ(pattern->getRefCount(), 1);
  pattern->dropReference();
}

TEST(BrushTest, AttributeForm) {
  UBrush brush(UColor(0x00FF00));
  brush.mode = 4;
  brush.alpha = 0.75f;
  FAttributes* a = new FAttributes;
  brush.storeAttributes(*a);
  EXPECT_EQ(a->getInt64Value("Mode"), 4);
  FAttributes* color = a->getAttributes("Color");
  ASSERT_NE(color, nullptr);
  // The full green of 255 is stored in 16 bits as 255 * 256 = 65280.
  EXPECT_EQ(color->getInt64Value("Green"), 65280);
  UBrush back;
  back.loadAttributes(*a);
  EXPECT_TRUE(back == brush);
  a->dropReference();
}
} // namespace
