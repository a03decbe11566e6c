// The drawing modes of bitmaps through each build's device: key colours (own and the
// default white), the disabled look with its grey and alpha figures, and the placeholder
// frame of a bitmap without pixels.
#include "DrawTestSupport.h"
#include "ModePicture.h"
#include "UColor.h"
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {
using namespace modepicture;

UBitmap* makePicture(int32 depth, uint8 alpha) {
  auto* b = new UBitmap(4, 2, depth);
  for (int32 y = 0; y < 2; ++y)
    for (int32 x = 0; x < 4; ++x) {
      uint8* p = b->getPixels() + y * b->getRowBytes() + 4 * x;
      const uint32 c = kPicture[y][x];
      // Stored premultiplied at 32 bits; the alpha of the test is 255 or a multiple of 4.
      p[0] = static_cast<uint8>((c & 255) * alpha / 255);
      p[1] = static_cast<uint8>((c >> 8 & 255) * alpha / 255);
      p[2] = static_cast<uint8>((c >> 16 & 255) * alpha / 255);
      p[3] = alpha;
    }
  b->contentChanged();
  return b;
}

enum Expect { kCopied, kLeftOut, kGrey24, kGrey32 };

struct ModeCase {
  const char* name;
  int32 depth;
  bool ownKey;
  int16 mode;
  // What happens to white, to magenta and to the other pixels.
  Expect white, magenta, other;
};

const ModeCase kModeCases[] = {
    {"normal, no key", 24, false, UBitmap::kModeNormal, kCopied, kCopied, kCopied},
    {"transparent, no key: white left out", 24, false, UBitmap::kModeTransparent, kLeftOut, kCopied,
     kCopied},
    {"normal, own key", 24, true, UBitmap::kModeNormal, kCopied, kLeftOut, kCopied},
    {"transparent, own key", 24, true, UBitmap::kModeTransparent, kCopied, kLeftOut, kCopied},
    {"other mode draws as normal", 24, true, 0, kCopied, kLeftOut, kCopied},
    {"disabled, no key", 24, false, UBitmap::kModeDisabled, kGrey24, kGrey24, kGrey24},
    {"disabled, own key", 24, true, UBitmap::kModeDisabled, kGrey24, kLeftOut, kGrey24},
    {"disabled transparent, no key", 24, false, UBitmap::kModeDisabledTransparent, kLeftOut,
     kGrey24, kGrey24},
    {"disabled transparent, own key", 24, true, UBitmap::kModeDisabledTransparent, kGrey24,
     kLeftOut, kGrey24},
    {"disabled 32 bits, no key", 32, false, UBitmap::kModeDisabled, kGrey32, kGrey32, kGrey32},
};

TEST(BitmapDrawTest, ModesKeyColoursAndTheDisabledLook) {
  for (const ModeCase& c : kModeCases) {
    TestCanvas canvas(8, 4, c.name);
    canvas.device().setBrush(UBrush(UColor(static_cast<int32>(kBack))));
    canvas.device().fillRect(URect(8, 4));
    UBitmap* b = makePicture(c.depth, 255);
    if (c.ownKey) b->setTransparentColor(UColor(static_cast<int32>(kMagenta)));
    EXPECT_TRUE(canvas.device().drawImage(b, URect(4, 2), URect(2, 1, 6, 3), c.mode)) << c.name;
    b->dropReference();
    canvas.finish();
    for (int32 y = 0; y < 2; ++y)
      for (int32 x = 0; x < 4; ++x) {
        const uint32 src = kPicture[y][x];
        const Expect e = src == 0xFFFFFF ? c.white : src == kMagenta ? c.magenta : c.other;
        uint32 want = src;
        int32 tolerance = 0;
        if (e == kLeftOut) want = kBack;
        // 24 bits: grey ((r + g + b) / 11) / 3 at alpha 80, premultiplied.
        if (e == kGrey24) want = overBack(sum(src) / 11 / 3, 80, true), tolerance = 2;
        // 32 bits without key: grey (r + g + b) / 11 at alpha / 4, not premultiplied.
        if (e == kGrey32) want = overBack(sum(src) / 11, 255 >> 2, false), tolerance = 2;
        const uint32 got = canvas.pixel(2 + x, 1 + y);
        EXPECT_TRUE(nearPixel(got, want, tolerance))
            << c.name << " at " << x << "," << y << std::hex << ": got " << got << " want " << want;
      }
    EXPECT_EQ(canvas.pixel(1, 1), kBack) << c.name;
    EXPECT_EQ(canvas.pixel(6, 2), kBack) << c.name;
  }
}

TEST(BitmapDrawTest, DisabledWhiteIsGrey23AtAlpha80) {
  // Over black, the blended grey is the premultiplied value itself: 23 x 80 / 255.
  TestCanvas canvas(4, 4, "disabled white");
  canvas.device().setBrush(UBrush(UColor(0)));
  canvas.device().fillRect(URect(4, 4));
  UBitmap* b = makePicture(24, 255);
  EXPECT_TRUE(
      canvas.device().drawImage(b, URect(0, 0, 1, 1), URect(1, 1, 2, 2), UBitmap::kModeDisabled));
  b->dropReference();
  canvas.finish();
  const int32 g = channel(canvas.pixel(1, 1), 0);
  EXPECT_NEAR(g, 23 * 80 / 255, 1);
  EXPECT_EQ(canvas.pixel(1, 1), static_cast<uint32>(g * 0x010101));
}

TEST(BitmapDrawTest, DisabledWhiteOverWhiteShowsItsAlpha) {
  // Over white the alpha shows: the grey plus white weakened to (255 - 80) / 255.
  TestCanvas canvas(4, 4, "disabled white over white");
  UBitmap* b = makePicture(24, 255);
  EXPECT_TRUE(
      canvas.device().drawImage(b, URect(0, 0, 1, 1), URect(1, 1, 2, 2), UBitmap::kModeDisabled));
  b->dropReference();
  canvas.finish();
  EXPECT_NEAR(channel(canvas.pixel(1, 1), 0), 23 * 80 / 255 + 255 - 80, 2);
}

TEST(BitmapDrawTest, ClearTransparencyKeepsThePictureAndSubBitmapsKeepTheKey) {
  UBitmap* b = makePicture(24, 255);
  b->setTransparentColor(UColor(static_cast<int32>(kMagenta)));
  ASSERT_TRUE(b->hasTransparentColor());
  UBitmap* part = b->createSubBitmap(URect(1, 0, 3, 2));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->getWidth(), 2);
  EXPECT_EQ(part->getHeight(), 2);
  ASSERT_TRUE(part->hasTransparentColor());
  EXPECT_EQ(part->getTransparentColor()->getRGB(), static_cast<int32>(kMagenta));
  EXPECT_EQ(b->createSubBitmap(URect(5, 5, 5, 9)), nullptr);
  b->clearTransparency();
  EXPECT_FALSE(b->hasTransparentColor());
  EXPECT_EQ(b->getWidth(), 4);

  TestCanvas canvas(8, 4, "cleared key");
  EXPECT_TRUE(canvas.device().drawImage(b, URect(4, 2), URect(4, 2), UBitmap::kModeNormal));
  EXPECT_TRUE(
      canvas.device().drawImage(part, URect(2, 2), URect(5, 0, 7, 2), UBitmap::kModeNormal));
  canvas.finish();
  EXPECT_EQ(canvas.pixel(2, 0), kMagenta);  // drawn again after the key is gone
  EXPECT_EQ(canvas.pixel(5, 0), 0xFF0000u); // the part's first column is the red pixel
  EXPECT_EQ(canvas.pixel(6, 0), 0xFFFFFFu); // its magenta left out (canvas white)
  part->dropReference();
  b->dropReference();
}

TEST(BitmapDrawTest, FillAndThePlaceholderFrame) {
  UBitmap* b = new UBitmap(3, 3, 24);
  b->fill(UColor(0x123456));
  UBitmap* empty = new UBitmap;
  TestCanvas canvas(12, 8, "fill and frame");
  EXPECT_TRUE(canvas.device().drawImage(b, URect(3, 3), URect(3, 3), UBitmap::kModeNormal));
  EXPECT_TRUE(
      canvas.device().drawImage(empty, URect(3, 3), URect(5, 2, 10, 7), UBitmap::kModeNormal));
  canvas.finish();
  EXPECT_EQ(canvas.pixel(2, 2), 0x123456u);
  EXPECT_EQ(canvas.pixel(5, 2), 0x000000u);
  EXPECT_EQ(canvas.pixel(9, 6), 0x000000u);
  EXPECT_EQ(canvas.pixel(7, 4), 0xFFFFFFu);
  empty->dropReference();
  b->dropReference();
}
} // namespace

#include "UDIBitmap.h"

namespace {
// Loading answers whether pixels exist afterwards.
TEST(BitmapDrawTest, LoadReportsWhetherPixelsWereMade) {
  UBitmap none(0, 5);
  EXPECT_FALSE(none.load());
  UBitmap huge(UBitmap::kMaxSide + 1, 1);
  EXPECT_FALSE(huge.load());
  UBitmap fine(3, 3);
  EXPECT_TRUE(fine.load());
  UDIBitmap dib(UPoint(2, 2), 24, nullptr);
  EXPECT_TRUE(dib.load());
  EXPECT_EQ(dib.getDepth(), 32);
  UDIBitmap empty(UPoint(0, 2), 24, nullptr);
  EXPECT_FALSE(empty.load());
  EXPECT_EQ(empty.getBits(), nullptr);
}
} // namespace
