// Film-strip frame rectangles, frames for values and leading parts (as tables of expected
// figures), and what strips and sections draw.
#include "DrawTestSupport.h"
#include "UColor.h"
#include "UFilmStrip.h"
#include <gtest/gtest.h>

namespace {
// Checks film strips and bitmap sections in three stages: the rectangles computed for frames,
// values and leading parts, the pixels they draw, and where copies into them end up. The first
// stage compares tables through expectRects. The other two share makeStrip, whose frames each have
// their own colour, so a single pixel tells which frame it came from. Strips and sections are
// views onto one picture, which is why a copy into either is checked by drawing that picture. A
// canvas has to be finished before its pixels are read.
struct RectCase {
  const char* name;
  URect got;
  URect want;
};

// Compares all four edges and prints the rectangle obtained along with the case name. Failures do
// not stop the loop, so one run shows every wrong row.
void expectRects(const RectCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const RectCase& c = cases[i];
    EXPECT_TRUE(c.got.left == c.want.left && c.got.top == c.want.top &&
                c.got.right == c.want.right && c.got.bottom == c.want.bottom)
        << c.name << ": (" << c.got.left << ", " << c.got.top << ", " << c.got.right << ", "
        << c.got.bottom << ")";
  }
}

TEST(FilmStripTest, FrameRectanglesAndValues) {
  auto* picture = new UBitmap(400, 30);
  UFilmStrip strip(picture, 10, UFilmStrip::kSideBySide, 50, 0);
  auto* tall = new UBitmap(20, 103);
  // 103 pixels for 10 frames give a frame height of 10, and the 3 left over belong to no frame.
  // Frame 4 therefore spans 40 to 50.
  UFilmStrip stacked(tall, 10, UFilmStrip::kStacked, 50, 2);
  auto* odd = new UBitmap(103, 8);
  UFilmStrip narrow(odd, 10, UFilmStrip::kSideBySide, 50, 0);
  UFilmStrip single(picture, 0, UFilmStrip::kSideBySide, 50, 0);
  // The figures for values fit value * 9 rounded to the nearest frame, with values outside 0 to 1
  // clamped: 0.5 gives 4.5 and frame 5, 0.05 gives 0.45 and frame 0, 0.06 gives 0.54 and frame 1.
  // Leading parts count whole frames out of 10 instead: 0.35 gives 3.5, cut to 3 frames of 40
  // pixels, so the right edge is 120.
  const RectCase cases[] = {
      {"frame 3", strip.getFrameRect(3), URect(120, 0, 160, 30)},
      {"value 0", strip.getFrameRectForValue(0.0), URect(0, 0, 40, 30)},
      {"value 0.5 is frame 5", strip.getFrameRectForValue(0.5), URect(200, 0, 240, 30)},
      {"value 1", strip.getFrameRectForValue(1.0), URect(360, 0, 400, 30)},
      {"value 1.7 is frame 9", strip.getFrameRectForValue(1.7), URect(360, 0, 400, 30)},
      {"value -1 is frame 0", strip.getFrameRectForValue(-1.0), URect(0, 0, 40, 30)},
      {"value 0.05 rounds to frame 0", strip.getFrameRectForValue(0.05), URect(0, 0, 40, 30)},
      {"value 0.06 rounds to frame 1", strip.getFrameRectForValue(0.06), URect(40, 0, 80, 30)},
      {"leading 0.35: three frames", strip.getLeadingRect(0.35), URect(0, 0, 120, 30)},
      {"stacked frame 4", stacked.getFrameRect(4), URect(0, 40, 20, 50)},
      {"stacked leading 0.5", stacked.getLeadingRect(0.5), URect(0, 0, 20, 50)},
      {"stacked bounds: the current frame at 0, 0", stacked.getBounds(), URect(0, 0, 20, 10)},
      {"103 wide: frames of 10", narrow.getFrameRect(9), URect(90, 0, 100, 8)},
      {"frame count 0: one frame", single.getFrameRect(0), URect(0, 0, 400, 30)},
  };
  expectRects(cases, sizeof cases / sizeof cases[0]);
  EXPECT_EQ(single.getFrameCount(), 1);
  EXPECT_EQ(strip.getWidth(), 40); // the frame's size, not the strip's
  EXPECT_EQ(strip.getHeight(), 30);
  EXPECT_EQ(stacked.getWidth(), 20);
  EXPECT_EQ(stacked.getHeight(), 10);
  // The offset follows the stacking direction: 3 frames of height 10 give 30 vertically and
  // nothing horizontally.
  stacked.setFrame(3);
  EXPECT_EQ(stacked.getFrameOffset().offsetV, 30);
  EXPECT_EQ(stacked.getFrameOffset().offsetH, 0);
  // The strips on the stack still exist at this point, so they depend on their own references to
  // the pictures.
  odd->dropReference();
  tall->dropReference();
  picture->dropReference();
}

// Four 4 x 4 frames side by side, frame k filled with its own colour.
const uint32 kFrameColors[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x808000};

// Fills one small bitmap per frame and copies it byte by byte to its place. A pixel takes 4 bytes
// although the depth given is 24, and rows are stepped by getRowBytes() of the bitmap concerned.
// Column 1 of frame 2 is pixel 4 * 2 + 1 = 9, at byte 36 of its row. The caller owns the result.
UBitmap* makeStrip() {
  auto* b = new UBitmap(16, 4, 24);
  for (int32 k = 0; k < 4; ++k) {
    UBitmap* part = new UBitmap(4, 4, 24);
    part->fill(UColor(static_cast<int32>(kFrameColors[k])));
    for (int32 y = 0; y < 4; ++y)
      for (int32 x = 0; x < 4; ++x)
        for (int32 i = 0; i < 4; ++i)
          b->getPixels()[y * b->getRowBytes() + 4 * (4 * k + x) + i] =
              part->getPixels()[y * part->getRowBytes() + 4 * x + i];
    part->dropReference();
  }
  // The pixels were written directly through getPixels(), so the bitmap has to be told that they
  // changed.
  b->contentChanged();
  return b;
}

TEST(FilmStripTest, DrawsTheCurrentFrameFramesForValuesAndSections) {
  UBitmap* picture = makeStrip();
  auto* strip = new UFilmStrip(picture, 4, UFilmStrip::kSideBySide, 40, 2);
  auto* section = new UBitmapSection(picture, URect(4, 0, 8, 4));
  EXPECT_TRUE(section->isTypeOf("UDelegatedBitmap"));
  EXPECT_STREQ(section->getClassName(), "UBitmapSection");
  EXPECT_EQ(section->getWidth(), 4);
  TestCanvas canvas(40, 8, "film strip");
  UOffscreen& d = canvas.device();
  // The source rectangle is relative to the current frame, not to the whole picture: (0, 0, 4, 4)
  // shows frame 2, whose pixels start at x = 8.
  EXPECT_TRUE(d.drawImage(strip, URect(4, 4), URect(0, 0, 4, 4), UBitmap::kModeNormal));
  EXPECT_TRUE(strip->drawFrame(d, UPoint(5, 0), 1.0));
  EXPECT_TRUE(strip->drawFrameIndex(d, UPoint(10, 0), 0));
  EXPECT_TRUE(d.drawImage(section, URect(4, 4), URect(15, 0, 19, 4), UBitmap::kModeNormal));
  // Half of four frames is two, so this covers x from 20 up to but not including 28. That is why
  // pixel 28 is expected to stay white.
  EXPECT_TRUE(strip->drawLeading(d, UPoint(20, 4), 0.5));
  canvas.finish();
  EXPECT_EQ(canvas.pixel(1, 1), kFrameColors[2]);  // current frame
  EXPECT_EQ(canvas.pixel(6, 1), kFrameColors[3]);  // value 1: the last frame
  EXPECT_EQ(canvas.pixel(11, 1), kFrameColors[0]); // frame 0
  EXPECT_EQ(canvas.pixel(16, 1), kFrameColors[1]); // the section of frame 1
  EXPECT_EQ(canvas.pixel(21, 5), kFrameColors[0]); // leading half: frames 0 and 1
  EXPECT_EQ(canvas.pixel(25, 5), kFrameColors[1]);
  EXPECT_EQ(canvas.pixel(28, 5), 0xFFFFFFu);
  section->dropReference();
  strip->dropReference();
  picture->dropReference();
}
} // namespace

namespace {
// Copies into a section or a film strip land in the picture they show: inside the section,
// or inside the strip's current frame. Each case copies a green 4 x 4 square into the piece
// at (0, 0), the first by bitmap copy, the second from a device.
struct PieceCopyCase {
  const char* name;
  bool fromDevice;
};

TEST(FilmStripTest, CopiesLandInTheSectionOrTheCurrentFrame) {
  for (const PieceCopyCase& c :
       {PieceCopyCase{"bitmap copy", false}, PieceCopyCase{"device copy", true}}) {
    SCOPED_TRACE(c.name);
    // Each case gets a new picture; otherwise the green left by the first copy would let the
    // second pass without copying anything.
    UBitmap* picture = makeStrip();
    auto* strip = new UFilmStrip(picture, 4, UFilmStrip::kSideBySide, 40, 2);
    auto* section = new UBitmapSection(picture, URect(4, 0, 8, 4));
    EXPECT_TRUE(strip->load());
    // Resizing a strip is refused, and the picture behind it has to keep its full width of 16.
    EXPECT_FALSE(strip->resize(UPoint(8, 8)));
    EXPECT_EQ(picture->getWidth(), 16);
    auto* green = new UBitmap(4, 4, 24);
    green->fill(UColor(static_cast<int32>(kGreen)));
    TestCanvas source(4, 4, "green square");
    ASSERT_TRUE(source.device().drawImage(green, URect(4, 4), URect(4, 4), UBitmap::kModeNormal));
    // Both branches copy the same 2 x 2 pixels to (0, 0) of the piece. For the section that is x =
    // 4 in the picture, for the strip with current frame 2 it is x = 8.
    if (c.fromDevice) {
      EXPECT_TRUE(section->copyFromDevice(source.device(), URect(2, 2), URect(2, 2)));
      EXPECT_TRUE(strip->copyFromDevice(source.device(), URect(2, 2), URect(2, 2)));
    } else {
      EXPECT_TRUE(section->copyFrom(*green, URect(2, 2), URect(2, 2)));
      EXPECT_TRUE(strip->copyFrom(*green, URect(2, 2), URect(2, 2)));
    }
    TestCanvas canvas(16, 4, c.name);
    ASSERT_TRUE(
        canvas.device().drawImage(picture, URect(16, 4), URect(16, 4), UBitmap::kModeNormal));
    canvas.finish();
    // One row per frame: first the pixel at its top left corner, inside the copied square, then
    // the one at (3, 3), outside it. Frames 0 and 3 must be untouched, which shows that neither
    // copy spilled into a neighbour.
    const uint32 want[4][2] = {{kFrameColors[0], kFrameColors[0]},
                               {kGreen, kFrameColors[1]}, // the section: frame 1
                               {kGreen, kFrameColors[2]}, // the current frame: 2
                               {kFrameColors[3], kFrameColors[3]}};
    for (int32 k = 0; k < 4; ++k) {
      EXPECT_EQ(canvas.pixel(4 * k, 0), want[k][0]) << "frame " << k << " inside the copy";
      EXPECT_EQ(canvas.pixel(4 * k + 3, 3), want[k][1]) << "frame " << k << " outside it";
    }
    green->dropReference();
    section->dropReference();
    strip->dropReference();
    picture->dropReference();
  }
}
} // namespace
