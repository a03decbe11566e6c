/*
 * Draws on small offscreen canvases and reads the pixels back, to pin down which pixels each
 * drawing operation covers. A test usually sets a pen, brush or clip on the canvas's device,
 * draws, calls finish() and only then looks at pixels, rows or columns. The Windows and the Mac
 * device differ in a few places, such as line ends and pen modes, and kWindowsDevice chooses the
 * expected result there. Rectangles include their left and top edges but not the right and bottom
 * ones, which most expected numbers rest on. Bitmaps and offscreens made with new are given up
 * with dropReference().
 */
#include "DrawTestSupport.h"
#include "UDIBitmap.h"
#include "UPalette.h"
#include <cstring>
#include <gtest/gtest.h>

namespace {
// Takes the number of a standard colour, not a colour value. In the pixels read back below, 0 is
// black, 12 is red and 18 is blue.
UPen penOf(int32 standard, int32 width = 1) {
  UPen pen(standard);
  pen.width = width;
  return pen;
}

TEST(DeviceTest, OnePixelLinesCoverTheirPixels) {
  struct Case {
    const char* name;
    UPoint from, to;
  };
  const Case cases[] = {
      {"left to right", {10, 5}, {20, 5}},
      {"right to left", {20, 5}, {10, 5}},
  };
  // One-pixel lines paint from the first pixel to the last one; the Windows device moves
  // the end by one so that the end pixel is painted too.
  const std::string expected = kWindowsDevice ? ".###########." : ".##########..";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestCanvas canvas(32, 16, c.name);
    canvas.device().setPen(penOf(0));
    canvas.device().moveTo(c.from);
    EXPECT_TRUE(canvas.device().lineTo(c.to));
    // The pen stands at the point asked for on both devices, even where the device paints one
    // pixel further.
    EXPECT_EQ(canvas.device().getPenPosition(), c.to);
    canvas.finish();
    // Reads x from 9 to 21, both included, so the first character is the pixel before the line.
    // The hashes cover 10 to 20 on Windows and 10 to 19 on the Mac, whichever way the line was
    // drawn.
    EXPECT_EQ(canvas.row(5, 9, 21), expected);
    EXPECT_EQ(canvas.row(4, 9, 21), ".............");
    EXPECT_EQ(canvas.pixel(12, 5), 0x000000u);
  }
  TestCanvas vertical(16, 32, "vertical line");
  vertical.device().setPen(penOf(12));
  // Both ends lie far outside the canvas and beyond 16 bits; the line must still fill the whole
  // column instead of wrapping or vanishing.
  vertical.device().moveTo(UPoint(3, -100000));
  vertical.device().lineTo(UPoint(3, 100000));
  vertical.finish();
  EXPECT_EQ(vertical.column(3, 0, 31), std::string(32, '#'));
  EXPECT_EQ(vertical.pixel(3, 7), 0xFF0000u);
  EXPECT_EQ(vertical.column(4, 0, 31), std::string(32, '.'));
}

TEST(DeviceTest, FramedAndFilledRectanglesHaveInclusiveTopLeftEdges) {
  TestCanvas canvas(40, 40, "rectangles");
  UOffscreen& d = canvas.device();
  d.setPen(penOf(0));
  // Right and bottom are outside: the frame covers x 10 to 19 and y 10 to 15, so row 16 below has
  // to stay empty.
  EXPECT_TRUE(d.frameRect(URect(10, 10, 20, 16)));
  d.setBrush(UBrush(18));
  // Three pixels wide and four high: x 2 to 4, y 30 to 33.
  EXPECT_TRUE(d.fillRect(URect(2, 30, 5, 34)));
  EXPECT_FALSE(d.fillRect(URect(5, 5, 5, 9))); // empty: nothing
  // Right and bottom lie before left and top; such a rectangle is refused, not turned around.
  EXPECT_FALSE(d.frameRect(URect(9, 9, 3, 3)));
  canvas.finish();
  EXPECT_EQ(canvas.row(10, 9, 20), ".##########.");
  EXPECT_EQ(canvas.row(12, 9, 20), ".#........#.");
  EXPECT_EQ(canvas.row(15, 9, 20), ".##########.");
  EXPECT_EQ(canvas.row(16, 9, 20), "............");
  EXPECT_EQ(canvas.column(2, 29, 34), ".####.");
  EXPECT_EQ(canvas.row(30, 1, 5), ".###.");
  EXPECT_EQ(canvas.pixel(3, 31), 0x0000FFu);
}

TEST(DeviceTest, ClipRectanglesBoundEveryOperation) {
  TestCanvas canvas(160, 160, "clip");
  UOffscreen& d = canvas.device();
  d.setClipRect(URect(0, 0, 100, 100));
  d.setBrush(UBrush(0));
  // Only the part inside the clip is painted, x and y from 50 to 99, and the answer is still true.
  EXPECT_TRUE(d.fillRect(URect(50, 50, 150, 150)));
  // A new clip replaces the old one and is not cut with it: this one lies wholly outside the
  // first, yet the line shows in it from x 120 to 129.
  d.setClipRect(URect(120, 0, 130, 10));
  d.setPen(penOf(0));
  d.moveTo(UPoint(110, 5));
  d.lineTo(UPoint(140, 5));
  d.setClipRect(URect(10, 10, 5, 20)); // inverted: collapses to an empty clip
  URect clip;
  d.getClipRect(clip);
  // The left edge is pulled back to the right one, from 10 to 5, while top and bottom stay. With
  // no width left, the fill that follows reports false.
  EXPECT_EQ(clip, URect(5, 10, 5, 20));
  EXPECT_FALSE(d.fillRect(URect(0, 0, 160, 160)));
  canvas.finish();
  // Everything set on the canvas less the strip with the line leaves the clipped square, 50 x 50 =
  // 2500 pixels.
  EXPECT_EQ(canvas.countSet(URect(160, 160)) - canvas.countSet(URect(110, 0, 140, 10)), 50 * 50);
  EXPECT_TRUE(canvas.isSet(99, 99));
  EXPECT_FALSE(canvas.isSet(100, 99));
  EXPECT_EQ(canvas.row(5, 118, 131), "..##########..");
}

TEST(DeviceTest, PenModes) {
  TestCanvas canvas(40, 20, "pen modes");
  UOffscreen& d = canvas.device();
  // A green ground, because on white a red pen would give the same white with OR and could not
  // show the mode.
  d.setBrush(UBrush(UColor(0x00FF00)));
  d.fillRect(URect(0, 0, 40, 20));
  UPen orPen(UColor(0xFF0000));
  orPen.mode = 1;
  d.setPen(orPen);
  d.moveTo(UPoint(2, 4));
  d.lineTo(UPoint(10, 4));
  UPen notXor(UColor(0xFF0000));
  notXor.mode = 2;
  d.setPen(notXor);
  d.moveTo(UPoint(2, 8));
  // Kept for later, since the two devices answer differently and the pixels can be read only after
  // finish().
  const bool drew = d.lineTo(UPoint(10, 8));
  canvas.finish();
  // Windows combines with OR; the Mac has no such mode and copies.
  EXPECT_EQ(canvas.pixel(5, 4), kWindowsDevice ? 0xFFFF00u : 0xFF0000u);
  if (kWindowsDevice) {
    // NOT (pen XOR screen): red on green gives NOT yellow, blue.
    EXPECT_TRUE(drew);
    EXPECT_EQ(canvas.pixel(5, 8), 0x0000FFu);
  } else {
    EXPECT_FALSE(drew); // the inverting mode is not drawn on the Mac
    EXPECT_EQ(canvas.pixel(5, 8), 0x00FF00u);
  }
}

TEST(DeviceTest, InvertingAndScrolling) {
  TestCanvas canvas(16, 8, "invert and scroll");
  UOffscreen& d = canvas.device();
  d.setBrush(UBrush(UColor(0x0000FF)));
  d.fillRect(URect(0, 0, 4, 8));
  // Before the scroll, so that the inverted columns 0 and 1 travel with it and can be found at 8
  // and 9.
  const bool inverted = d.invertRect(URect(0, 0, 2, 8));
  const bool scrolled = d.scrollRect(URect(0, 0, 16, 8), UPoint(8, 0));
  canvas.finish();
  // Both devices move the pixels 8 to the right; what the move uncovers keeps its pixels.
  EXPECT_TRUE(scrolled);
  EXPECT_EQ(canvas.pixel(11, 3), 0x0000FFu);
  // Came from x 5, which the four blue columns did not reach, so it is white.
  EXPECT_EQ(canvas.pixel(13, 3), 0xFFFFFFu);
  if (kWindowsDevice) {
    // DSTINVERT before the move.
    EXPECT_TRUE(inverted);
    EXPECT_EQ(canvas.pixel(8, 3), 0xFFFF00u);
  } else {
    // Quartz cannot invert.
    EXPECT_FALSE(inverted);
    EXPECT_EQ(canvas.pixel(8, 3), 0x0000FFu);
    EXPECT_EQ(canvas.pixel(0, 3), 0x0000FFu);
  }
}

TEST(DeviceTest, DottedPensSetEverySecondPixel) {
  struct Case {
    const char* name;
    bool vertical;
    // May lie before the canvas; the pattern counts from here and not from the canvas edge.
    int32 start;
    // The first visible pixel that is an even number of steps from the start: from -3 the set
    // pixels are -3, -1, 1, so it is 1.
    int32 firstSet;
  };
  const Case cases[] = {{"from 2", false, 2, 2},
                        {"from -3 starts at the odd column", false, -3, 1},
                        {"from -4", false, -4, 0},
                        {"vertical from -3", true, -3, 1},
                        {"vertical from 4", true, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestCanvas canvas(24, 24, c.name);
    UPen dotted(0);
    dotted.dotted = 1;
    canvas.device().setPen(dotted);
    canvas.device().moveTo(c.vertical ? UPoint(3, c.start) : UPoint(c.start, 3));
    canvas.device().lineTo(c.vertical ? UPoint(3, 15) : UPoint(15, 3));
    canvas.finish();
    // Ends before 15, the end point of the line, because the devices differ in painting the last
    // pixel.
    for (int32 i = 0; i < 15; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(c.vertical ? canvas.isSet(3, i) : canvas.isSet(i, 3),
                i >= c.firstSet && (i - c.firstSet) % 2 == 0);
    }
  }
}

TEST(DeviceTest, PolygonsAndSegments) {
  TestCanvas canvas(40, 40, "polygons");
  UOffscreen& d = canvas.device();
  UPolygon triangle;
  // The first point has its own call and comes before the others; the polygon is filled without
  // adding the first point again at the end.
  EXPECT_TRUE(triangle.setFirstPoint(UPoint(5, 5)));
  EXPECT_TRUE(triangle.addPoint(UPoint(25, 5)));
  EXPECT_TRUE(triangle.addPoint(UPoint(5, 25)));
  d.setBrush(UBrush(0));
  EXPECT_TRUE(d.fillPolygon(triangle));
  d.setPen(penOf(12));
  int32 segments[] = {30, 2, 30, 10, 32, 2, 38, 2};
  // The count is of numbers, not of points: 8 numbers are four x, y pairs. The checks below look
  // between the first two points and between the last two.
  EXPECT_TRUE(d.drawPolyline(segments, 8));
  canvas.finish();
  // The filled triangle's area is about 20 x 20 / 2.
  const int32 area = canvas.countSet(URect(0, 0, 28, 28));
  // The margin leaves room for the pixels on the slanted edge, which devices may count
  // differently. The counted area ends at x 27, so the red lines from x 30 on do not add to it.
  EXPECT_NEAR(area, 200, 30);
  EXPECT_TRUE(canvas.isSet(6, 6));
  // The slanted edge runs where x + y = 30, and this point lies beyond it.
  EXPECT_FALSE(canvas.isSet(20, 20));
  EXPECT_EQ(canvas.pixel(30, 5), 0xFF0000u);
  EXPECT_EQ(canvas.pixel(35, 2), 0xFF0000u);
}

TEST(DeviceTest, EllipsesAndRoundRectanglesStayInsideTheirRectangles) {
  TestCanvas canvas(64, 64, "ellipses");
  UOffscreen& d = canvas.device();
  d.setBrush(UBrush(0));
  // Covers at most x and y from 4 to 35; the counts below look for stray pixels in the strips
  // above and to the right.
  EXPECT_TRUE(d.fillEllipse(URect(4, 4, 36, 36)));
  d.setBrush(UBrush(18));
  EXPECT_TRUE(d.fillRoundRect(URect(40, 4, 60, 30), 6));
  canvas.finish();
  // An inscribed 32 x 32 disc covers about pi x 16 x 16 = 804 pixels.
  EXPECT_NEAR(canvas.countSet(URect(0, 0, 38, 38)), 804, 60);
  EXPECT_TRUE(canvas.isSet(20, 20));
  // Inside the rectangle but outside the disc, so a plain filled rectangle would fail here.
  EXPECT_FALSE(canvas.isSet(5, 5));
  EXPECT_EQ(canvas.countSet(URect(0, 0, 38, 4)), 0);
  EXPECT_EQ(canvas.countSet(URect(36, 0, 38, 38)), 0);
  // Rounded corners leave the very corner pixel, the edges' middles are filled.
  EXPECT_FALSE(canvas.isSet(40, 4));
  EXPECT_TRUE(canvas.isSet(50, 4));
  EXPECT_TRUE(canvas.isSet(40, 17));
  EXPECT_EQ(canvas.countSet(URect(60, 0, 64, 40)), 0);
}

TEST(DeviceTest, StateAndCoordinateLimits) {
  UOffscreen empty;
  // An offscreen without a bitmap still answers limits and refuses to draw.
  EXPECT_EQ(empty.getMinCoordinate(), -5);
  EXPECT_EQ(empty.getMaxCoordinate(), 10);
  EXPECT_FALSE(empty.fillRect(URect(0, 0, 10, 10)));
  UBitmap* bitmap = new UBitmap(30, 50);
  UOffscreen* off = new UOffscreen(bitmap);
  // Ten more than the larger side of the 30 x 50 bitmap, just as the empty offscreen answered ten
  // more than nothing.
  EXPECT_EQ(off->getMaxCoordinate(), 60);
  off->setPenColor(12);
  EXPECT_EQ(off->getPen().color, UColor::standard(12));
  EXPECT_EQ(off->getPen().width, 1);
  off->moveBy(UPoint(3, 4));
  off->moveBy(UPoint(3, 4));
  // Moves add up from the starting point (0, 0): twice (3, 4) gives (6, 8).
  EXPECT_EQ(off->getPenPosition(), UPoint(6, 8));
  // Cleared first, so that the mark found afterwards can come only from the end of the offscreen.
  // The test's own reference keeps the bitmap alive for that check.
  bitmap->setChanged(false);
  off->dropReference();
  EXPECT_TRUE(bitmap->isChanged()); // ending the offscreen marks its bitmap changed
  bitmap->dropReference();
}

// Resetting puts the styles back to a white plain brush, a thin black solid pen and the
// wide default clip, whatever was set before, and drawing reaches the context again.
TEST(DeviceTest, ResetStateRestoresTheDefaultStyles) {
  TestCanvas canvas(20, 20, "reset state");
  UOffscreen& d = canvas.device();
  UBrush patterned(12);
  UBitmap* tile = new UBitmap(2, 2);
  patterned.setPattern(tile);
  // The test gives up its reference at once; from here the brush has to keep the tile alive.
  tile->dropReference();
  patterned.mode = 2;
  d.setBrush(patterned);
  UPen pen(12);
  pen.width = 4;
  pen.dotted = 1;
  pen.mode = 2;
  d.setPen(pen);
  // So small that the line at y 10 would be lost if the clip survived the reset.
  d.setClipRect(URect(0, 0, 2, 2));
  d.resetState();
  EXPECT_EQ(d.getBrush().color, UColor::standard(1));
  EXPECT_EQ(d.getBrush().mode, 0);
  EXPECT_EQ(d.getBrush().pattern, 0);
  EXPECT_EQ(d.getBrush().getPattern(), nullptr);
  EXPECT_EQ(d.getPen().color, UColor::standard(0));
  EXPECT_EQ(d.getPen().width, 1);
  EXPECT_EQ(d.getPen().dotted, 0);
  EXPECT_EQ(d.getPen().mode, 0);
  URect clip;
  d.getClipRect(clip);
  EXPECT_EQ(clip, URect(-30000, -30000, 30000, 30000));
  d.moveTo(UPoint(0, 10));
  EXPECT_TRUE(d.lineTo(UPoint(19, 10)));
  canvas.finish();
  // Reads 19 pixels and leaves out x 19, the end point, which only the Windows device paints.
  EXPECT_EQ(canvas.row(10, 0, 18), std::string(19, '#')) << "solid, black and not clipped";
  EXPECT_EQ(canvas.pixel(15, 10), 0x000000u);
}

TEST(DeviceTest, BlendedDIBLeavesTransparentPixelsExactly) {
  TestCanvas canvas(8, 8, "blend");
  UDIBitmap* dib = new UDIBitmap(UPoint(4, 4), 32, nullptr);
  // The loop below writes into the rows directly, so there is no point in going on without pixel
  // memory.
  ASSERT_NE(dib->getBits(), nullptr);
  dib->fill(0xFF0000);
  // The left half fully transparent, the right half opaque red.
  for (int32 y = 0; y < 4; ++y)
    for (int32 x = 0; x < 2; ++x) std::memset(dib->rowFromTop(y) + 4 * x, 0, 4);
  // Drawn three times because a small rounding loss in the transparent pixels could pass unseen
  // once, but would add up with each pass.
  for (int32 pass = 0; pass < 3; ++pass)
    EXPECT_TRUE(canvas.device().drawDIB(dib, URect(4, 4), URect(2, 2, 6, 6), 255, 0));
  // With 0 in place of 255 nothing is to be drawn, and the answer is false.
  EXPECT_FALSE(canvas.device().drawDIB(dib, URect(4, 4), URect(2, 2, 6, 6), 0, 0));
  dib->dropReference();
  canvas.finish();
  EXPECT_EQ(canvas.pixel(2, 2), 0xFFFFFFu); // repeated blends do not darken the background
  // Canvas (5, 5) is bitmap pixel (3, 3), in the opaque half; (2, 2) above is pixel (0, 0), in the
  // cleared one.
  EXPECT_EQ(canvas.pixel(5, 5), 0xFF0000u);
}
} // namespace

namespace {
// One picture drawn with the operations whose pixels both builds' Parts state alike:
// fills, framed rectangles, clipping and an opaque bitmap copy. Both builds compare it
// with the same expected picture.
TEST(DeviceTest, SamePictureInBothBuilds) {
  TestCanvas canvas(24, 16, "same picture");
  UOffscreen& d = canvas.device();
  d.setBrush(UBrush(0));
  d.fillRect(URect(2, 2, 10, 8));
  d.setPen(UPen(12));
  d.frameRect(URect(12, 2, 22, 8));
  d.setClipRect(URect(0, 9, 24, 16));
  d.setBrush(UBrush(18));
  // Starts at y 6, but the clip begins at 9, so only rows 9 to 13 turn blue.
  d.fillRect(URect(0, 6, 6, 14));
  d.setClipRect(URect(-30000, -30000, 30000, 30000));
  UBitmap* green = new UBitmap(4, 3, 24);
  {
    UOffscreen* paint = new UOffscreen(green);
    paint->setBrush(UBrush(15));
    paint->fillRect(URect(4, 3));
    // Ends the offscreen before its bitmap is used as a source, so that painting is finished when
    // the copy reads it.
    paint->dropReference();
  }
  // The 4 x 3 bitmap lands on x 14 to 17 and y 11 to 13, without scaling.
  EXPECT_TRUE(d.drawBitmapAt(green, UPoint(14, 11), UBitmap::kModeNormal));
  green->dropReference();
  canvas.finish();
  const char* expected[16] = {
      "........................", //
      "........................", //
      "..KKKKKKKK..RRRRRRRRRR..", //
      "..KKKKKKKK..R........R..", //
      "..KKKKKKKK..R........R..", //
      "..KKKKKKKK..R........R..", //
      "..KKKKKKKK..R........R..", //
      "..KKKKKKKK..RRRRRRRRRR..", //
      "........................", //
      "BBBBBB..................", //
      "BBBBBB..................", //
      "BBBBBB........GGGG......", //
      "BBBBBB........GGGG......", //
      "BBBBBB........GGGG......", //
      "........................", //
      "........................", //
  };
  // Each row becomes a string first, so a failure shows the whole row beside the expected one.
  for (int32 y = 0; y < 16; ++y) {
    std::string row;
    for (int32 x = 0; x < 24; ++x) {
      switch (canvas.pixel(x, y)) {
        case 0xFFFFFF: row += '.'; break;
        case 0x000000: row += 'K'; break;
        case 0xFF0000: row += 'R'; break;
        case 0x0000FF: row += 'B'; break;
        case 0x00FF00: row += 'G'; break;
        // Only exact colours have a letter; a smoothed or blended edge gives '?' and fails the
        // row.
        default: row += '?'; break;
      }
    }
    EXPECT_EQ(row, expected[y]) << "row " << y;
  }
}
} // namespace
