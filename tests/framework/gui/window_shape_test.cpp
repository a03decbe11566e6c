// Window shapes: the region of row runs against a pixel-by-pixel oracle, regions built from
// bitmaps, and complex shapes whose areas follow the window's edges.
#include "UBitmap.h"
#include "UColor.h"
#include "UWindowShape.h"
#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {
using Pixels = std::set<std::pair<int32, int32>>;

// Right and bottom are exclusive: (0, 0, 4, 4) gives 16 pixels, and an empty rectangle gives none.
Pixels pixelsOf(const URect& r) {
  Pixels out;
  for (int32 y = r.top; y < r.bottom; ++y)
    for (int32 x = r.left; x < r.right; ++x) out.insert({x, y});
  return out;
}

// The set depends only on which pixels are covered, so two regions cut into different rectangles
// still compare equal here.
Pixels pixelsOf(const UShapeRegion& region) {
  Pixels out;
  for (const URect& r : region.getRects()) {
    const Pixels p = pixelsOf(r);
    out.insert(p.begin(), p.end());
  }
  return out;
}

// The oracle: the set operation on single pixels.
Pixels combined(const Pixels& a, const Pixels& b, int32 mode) {
  Pixels out;
  Pixels all = a;
  all.insert(b.begin(), b.end());
  for (const auto& p : all) {
    const bool inA = a.count(p) != 0, inB = b.count(p) != 0;
    // Modes 0 to 3 are union, intersection, exclusive or, and a without b. For the "overlapping"
    // case, two squares of 100 pixels that share 25, they give 175, 25, 150 and 75 pixels.
    const bool in = mode == 0   ? (inA || inB)
                    : mode == 1 ? (inA && inB)
                    : mode == 2 ? (inA != inB)
                                : (inA && !inB);
    if (in) out.insert(p);
  }
  return out;
}

UShapeRegion regionOf(const std::vector<URect>& rects) {
  UShapeRegion r;
  for (const URect& x : rects) EXPECT_TRUE(r.combine(UShapeRegion(x), UShapeRegion::kUnion));
  return r;
}

struct CombineCase {
  const char* name;
  std::vector<URect> a, b;
};

// "touching edges" shares the line x = 5 but no pixel, so its intersection is empty. The bar
// crosses the ring's hole and sticks out on both sides, with negative coordinates on the left.
const CombineCase kCombineCases[] = {
    {"overlapping", {URect(0, 0, 10, 10)}, {URect(5, 5, 15, 15)}},
    {"apart", {URect(0, 0, 4, 4)}, {URect(10, 10, 14, 12)}},
    {"inside", {URect(0, 0, 20, 20)}, {URect(5, 5, 10, 10)}},
    {"touching edges", {URect(0, 0, 5, 5)}, {URect(5, 0, 10, 5)}},
    {"ring and bar",
     {URect(0, 0, 12, 3), URect(0, 9, 12, 12), URect(0, 3, 3, 9), URect(9, 3, 12, 9)},
     {URect(-2, 4, 14, 7)}},
    {"equal", {URect(2, 2, 8, 8)}, {URect(2, 2, 8, 8)}},
};

TEST(WindowShapeTest, CombiningMatchesThePixelSets) {
  for (const CombineCase& c : kCombineCases) {
    for (int32 mode = 0; mode <= 3; ++mode) {
      SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
      UShapeRegion a = regionOf(c.a);
      const UShapeRegion b = regionOf(c.b);
      // Taken before combine(), which changes a in place; for the same reason both regions are
      // built anew for each mode.
      const Pixels expected = combined(pixelsOf(a), pixelsOf(b), mode);
      ASSERT_TRUE(a.combine(b, mode));
      EXPECT_EQ(pixelsOf(a), expected);
      // Points from -3 to 15 include some just outside the bar's left end at -2 and the
      // "overlapping" case's right edge at 15. The 20 x 20 square reaches further; there only the
      // set comparison covers the rest.
      for (int32 y = -3; y < 16; ++y)
        for (int32 x = -3; x < 16; ++x)
          ASSERT_EQ(a.containsPoint(UPoint(x, y)), expected.count({x, y}) != 0) << x << "," << y;
    }
  }
}

TEST(WindowShapeTest, AnUnknownModeLeavesTheRegion) {
  auto* shape = new UWindowShape(URect(0, 0, 10, 10));
  auto* other = new UWindowShape(URect(5, 5, 20, 20));
  shape->combine(*other, 4);
  EXPECT_EQ(shape->getRegion(), UShapeRegion(URect(0, 0, 10, 10)));
  URect b;
  shape->getBounds(b);
  EXPECT_EQ(b, URect(0, 0, 10, 10));
  shape->release();
  other->release();
}

TEST(WindowShapeTest, BitmapRegionsAreBuiltFromRowRuns) {
  UBitmap bitmap(8, 6);
  bitmap.fill(UColor(0x102030));
  // A magenta key colour in a diagonal and a block.
  auto put = [&](int32 x, int32 y) {
    // Rows are getRowBytes() apart and a pixel takes 4 bytes, so (6, 1) lies one row plus 24 bytes
    // in. The first and third bytes are equal, so the order of red and blue does not matter.
    uint8* p = bitmap.getPixels() + y * bitmap.getRowBytes() + x * 4;
    p[0] = 0xFF;
    p[1] = 0x00;
    p[2] = 0xFF;
  };
  Pixels keyed;
  for (int32 i = 0; i < 6; ++i) {
    put(i, i);
    keyed.insert({i, i});
  }
  for (int32 y = 0; y < 2; ++y)
    for (int32 x = 6; x < 8; ++x) {
      put(x, y);
      keyed.insert({x, y});
    }
  const UColor key(0xFF00FF);
  const UShapeRegion of = UWindowShape::regionOfColor(bitmap, key);
  const UShapeRegion without = UWindowShape::regionWithoutColor(bitmap, key);
  EXPECT_EQ(pixelsOf(of), keyed);
  EXPECT_EQ(pixelsOf(without), combined(pixelsOf(URect(0, 0, 8, 6)), keyed, 3));
  // At most a few runs a row, never one rectangle per pixel.
  EXPECT_LE(without.getRects().size(), 12u);
}

TEST(WindowShapeTest, ABitmapWithoutTheKeyIsItsRectangle) {
  UBitmap bitmap(5, 4);
  bitmap.fill(UColor(0x00FF00));
  const UColor key(0xFF00FF);
  EXPECT_EQ(UWindowShape::regionWithoutColor(bitmap, key), UShapeRegion(URect(0, 0, 5, 4)));
  EXPECT_TRUE(UWindowShape::regionOfColor(bitmap, key).isEmpty());
}

TEST(WindowShapeTest, AComplexShapeWithoutAreasIsTheFullRectangle) {
  auto* shape = new UComplexWindowShape;
  EXPECT_EQ(shape->buildRegion(300, 200), UShapeRegion(URect(0, 0, 300, 200)));
  shape->release();
}

TEST(WindowShapeTest, AnAreaAttachedRightKeepsItsDistanceFromTheRightEdge) {
  auto* shape = new UComplexWindowShape;
  // A 20 x 20 corner whose top-right 10 x 10 quarter is outside the shape.
  auto* corner = new UWindowShape(URect(0, 0, 20, 20));
  auto* cut = new UWindowShape(URect(10, 0, 20, 10));
  corner->combine(*cut, UShapeRegion::kDifference);
  cut->release();
  shape->addArea(corner, UComplexWindowShape::kAttachRight, nullptr);
  // At width 100 the 20-wide corner moves right by 80, so the cut covers x 90 to 99 and y 0 to 9.
  // The points (99, 0) and (90, 9) are therefore outside, while (89, 0) and (99, 10), just past
  // the cut, are inside.
  for (int32 width : {100, 160, 400}) {
    SCOPED_TRACE(width);
    const UShapeRegion r = shape->buildRegion(width, 80);
    EXPECT_FALSE(r.containsPoint(UPoint(width - 1, 0)));
    EXPECT_FALSE(r.containsPoint(UPoint(width - 10, 9)));
    EXPECT_TRUE(r.containsPoint(UPoint(width - 11, 0)));
    EXPECT_TRUE(r.containsPoint(UPoint(width - 1, 10)));
    EXPECT_TRUE(r.containsPoint(UPoint(0, 0)));
  }
  shape->release();
}

TEST(WindowShapeTest, ShapesAnswerTheirInterface) {
  EXPECT_TRUE(IID_IWindowShape == FUID(0x526C5A2B, 0x7B754B24, 0x9095C654, 0x7CA89757));
  auto* shape = new UWindowShape(URect(0, 0, 4, 4));
  void* obj = nullptr;
  TUID iid;
  IID_IWindowShape.toTUID(iid);
  EXPECT_EQ(shape->queryInterface(iid, &obj), kResultOk);
  EXPECT_EQ(obj, static_cast<IWindowShape*>(shape));
  // The successful query added a reference, so one is still left here. The failed query below must
  // add none, or the last release() would not return 0.
  EXPECT_EQ(shape->release(), 1);
  IID_CmObject.toTUID(iid);
  EXPECT_NE(shape->queryInterface(iid, &obj), kResultOk);
  // obj still held the pointer from the first query, so null shows that a failed query clears it.
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(shape->release(), 0);
}
} // namespace
