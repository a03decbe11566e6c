// Sprites over a patterned canvas: the pixels under them come back when they move or hide,
// smooth moves restore and save only the strips that change, and a move to the same place
// does nothing.
#include "DrawTestSupport.h"
#include "UColor.h"
#include "USprite.h"
#include <gtest/gtest.h>

namespace {
constexpr int32 kSize = 40;
// Gives each canvas pixel its own colour, so a strip restored to the wrong place shows up. The
// largest component is 39 * 6 = 234, which fits a byte; a kSize above 43 would spill into the next
// one. Pixel (17, 15) is 0x665A33, and the constant blue of 0x33 keeps the pattern apart from the
// sprite's 0xFF0000.
uint32 patternColor(int32 x, int32 y) {
  return static_cast<uint32>(x * 6 << 16 | y * 6 << 8 | 0x33);
}

void paintPattern(UOffscreen& d) {
  for (int32 y = 0; y < kSize; ++y)
    for (int32 x = 0; x < kSize; ++x) {
      d.setBrush(UBrush(UColor(static_cast<int32>(patternColor(x, y)))));
      d.fillRect(URect(x, y, x + 1, y + 1));
    }
}

// Counts the calls of drawRed, so a test can tell that a move drew nothing even where the pixels
// would look the same.
int32 gDraws = 0;
void drawRed(UDrawDevice& port, USprite& sprite) {
  ++gDraws;
  port.setBrush(UBrush(UColor(0xFF0000)));
  port.fillRect(sprite.getRect());
}

struct SplitCase {
  const char* name;
  URect a, b, out1, out2, overlap;
};

// Compares edge by edge, so an empty result must equal a default URect() exactly and not merely be
// empty.
bool same(const URect& x, const URect& y) {
  return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
}

// The parts of a that b leaves uncovered come out as a full-width band and a piece beside the
// overlap. In the first case the areas are 30 + 35 + 35 = 100, the whole of a. When the rectangles
// lie apart, the overlap is all of a and both strips are empty.
TEST(SpriteTest, SplitRect) {
  const SplitCase cases[] = {
      {"down right by (5, 3)", URect(10, 10, 20, 20), URect(15, 13, 25, 23), URect(10, 10, 20, 13),
       URect(10, 13, 15, 20), URect(15, 13, 20, 20)},
      {"up left by (-5, -3)", URect(15, 13, 25, 23), URect(10, 10, 20, 20), URect(15, 20, 25, 23),
       URect(20, 13, 25, 20), URect(15, 13, 20, 20)},
      {"apart", URect(0, 0, 5, 5), URect(10, 10, 15, 15), URect(), URect(), URect(0, 0, 5, 5)},
      {"same place", URect(0, 0, 5, 5), URect(0, 0, 5, 5), URect(), URect(), URect(0, 0, 5, 5)},
  };
  for (const SplitCase& c : cases) {
    URect out1, out2, overlap;
    USprite::splitRect(c.a, c.b, out1, out2, overlap);
    EXPECT_TRUE(same(out1, c.out1)) << c.name << " band";
    EXPECT_TRUE(same(out2, c.out2)) << c.name << " beside";
    EXPECT_TRUE(same(overlap, c.overlap)) << c.name << " overlap";
  }
}

// Right and bottom are exclusive. An empty rectangle has no inside, so the whole canvas must then
// show the pattern. The ASSERT leaves this helper at the first wrong pixel instead of reporting up
// to 1600.
void expectSprite(TestCanvas& canvas, const URect& sprite, const char* name) {
  for (int32 y = 0; y < kSize; ++y)
    for (int32 x = 0; x < kSize; ++x) {
      const bool inside =
          x >= sprite.left && x < sprite.right && y >= sprite.top && y < sprite.bottom;
      ASSERT_EQ(canvas.pixel(x, y), inside ? 0xFF0000u : patternColor(x, y))
          << name << " at " << x << "," << y;
    }
}

TEST(SpriteTest, MovesRestoreTheBackground) {
  for (int32 flags : {0, USprite::kSmoothMoves}) {
    const char* name = flags ? "smooth" : "plain";
    {
      TestCanvas canvas(kSize, kSize, name);
      paintPattern(canvas.device());
      // The point (12, 12) lies 2 pixels inside the rectangle's corner. Moves shift the rectangle
      // by the change of position, so going to (17, 15) gives URect(15, 13, 25, 23) and does not
      // put the corner at the point.
      USprite sprite(URect(10, 10, 20, 20), flags, drawRed, UPoint(12, 12), nullptr);
      sprite.setPosition(UPoint(12, 12));
      sprite.show(canvas.device(), URect(kSize, kSize));
      sprite.moveTo(canvas.device(), UPoint(17, 15)); // by (5, 3): overlapping
      gDraws = 0;
      sprite.moveTo(canvas.device(), UPoint(17, 15)); // the same place: nothing
      EXPECT_EQ(gDraws, 0);
      canvas.finish();
      expectSprite(canvas, URect(15, 13, 25, 23), name);
    }
    {
      TestCanvas canvas(kSize, kSize, name);
      paintPattern(canvas.device());
      USprite sprite(URect(10, 10, 20, 20), flags, drawRed, UPoint(10, 10), nullptr);
      sprite.setPosition(UPoint(10, 10));
      sprite.show(canvas.device(), URect(kSize, kSize));
      sprite.moveTo(canvas.device(), UPoint(14, 16));
      sprite.moveTo(canvas.device(), UPoint(28, 2)); // apart: hide, move, show
      // By (-3, 3), so the old and new rectangles overlap again after the jump.
      sprite.moveTo(canvas.device(), UPoint(25, 5));
      sprite.hide(canvas.device());
      sprite.hide(canvas.device()); // not shown: nothing
      canvas.finish();
      expectSprite(canvas, URect(), name);
    }
  }
}
} // namespace
