// The drawing modes of device-independent bitmaps read back from the canvas: plain and keyed
// copies (modes 4 and 3) and the disabled look (modes 5 and 8) with its grey and alpha
// figures, at 24 and 32 bits.
#include "DrawTestSupport.h"
#include "FNPath.h"
#include "ModePicture.h"
#include "ReadDepths.h"
#include "UColor.h"
#include "UDIBitmap.h"
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {
using namespace modepicture;

// Opaque pixels; opacity none, so that modes 3 and 4 draw as copies.
UDIBitmap* makeDIB(int32 depth) {
  auto* b = new UDIBitmap(UPoint(4, 2), depth, nullptr);
  const int32 step = depth / 8;
  for (int32 y = 0; y < 2; ++y)
    for (int32 x = 0; x < 4; ++x) {
      uint8* p = b->rowFromTop(y) + step * x;
      const uint32 c = kPicture[y][x];
      p[0] = static_cast<uint8>(c), p[1] = static_cast<uint8>(c >> 8),
      p[2] = static_cast<uint8>(c >> 16);
      if (step == 4) p[3] = 255;
    }
  b->setOpacity(-1);
  b->contentChanged();
  return b;
}

// kGreyThird: ((r + g + b) / 11) / 3, alpha 80 below 32 bits and 255 / 4 at 32, premultiplied;
// kGreyFull: (r + g + b) / 11 at alpha 255 / 4, not premultiplied (32 bits without key).
enum DibExpect { kDibCopied, kDibLeftOut, kGreyThird, kGreyFull };

struct DIBModeCase {
  const char* name;
  int32 depth;
  bool ownKey;
  int16 mode;
  DibExpect white, magenta, other;
};

const DIBModeCase kDibModeCases[] = {
    {"24 normal, no key", 24, false, UBitmap::kModeNormal, kDibCopied, kDibCopied, kDibCopied},
    {"24 normal, own key", 24, true, UBitmap::kModeNormal, kDibCopied, kDibLeftOut, kDibCopied},
    {"24 transparent, no key: white left out", 24, false, UBitmap::kModeTransparent, kDibLeftOut,
     kDibCopied, kDibCopied},
    {"24 transparent, own key", 24, true, UBitmap::kModeTransparent, kDibCopied, kDibLeftOut,
     kDibCopied},
    {"24 disabled, no key", 24, false, UBitmap::kModeDisabled, kGreyThird, kGreyThird, kGreyThird},
    {"24 disabled, own key", 24, true, UBitmap::kModeDisabled, kGreyThird, kDibLeftOut, kGreyThird},
    {"24 disabled transparent, no key", 24, false, UBitmap::kModeDisabledTransparent, kDibLeftOut,
     kGreyThird, kGreyThird},
    {"24 disabled transparent, own key", 24, true, UBitmap::kModeDisabledTransparent, kGreyThird,
     kDibLeftOut, kGreyThird},
    {"32 normal, no key", 32, false, UBitmap::kModeNormal, kDibCopied, kDibCopied, kDibCopied},
    {"32 disabled, no key", 32, false, UBitmap::kModeDisabled, kGreyFull, kGreyFull, kGreyFull},
    {"32 disabled transparent, no key", 32, false, UBitmap::kModeDisabledTransparent, kDibLeftOut,
     kGreyThird, kGreyThird},
    {"32 disabled, own key", 32, true, UBitmap::kModeDisabled, kGreyThird, kDibLeftOut, kGreyThird},
};
} // namespace

TEST(DIBitmapDrawTest, ModesKeyColoursAndTheDisabledLook) {
  for (const DIBModeCase& c : kDibModeCases) {
    TestCanvas canvas(8, 4, c.name);
    canvas.device().setBrush(UBrush(UColor(static_cast<int32>(kBack))));
    canvas.device().fillRect(URect(8, 4));
    UDIBitmap* b = makeDIB(c.depth);
    ASSERT_NE(b->getBits(), nullptr) << c.name;
    if (c.ownKey) b->setTransparentColor(static_cast<uint32>(kMagenta));
    EXPECT_TRUE(canvas.device().drawImage(b, URect(4, 2), URect(2, 1, 6, 3), c.mode)) << c.name;
    b->dropReference();
    canvas.finish();
    const int32 alpha = c.depth == 32 ? 255 >> 2 : 80;
    for (int32 y = 0; y < 2; ++y)
      for (int32 x = 0; x < 4; ++x) {
        const uint32 src = kPicture[y][x];
        const DibExpect e = src == 0xFFFFFF ? c.white : src == kMagenta ? c.magenta : c.other;
        uint32 want = src;
        int32 tolerance = 0;
        if (e == kDibLeftOut) want = kBack;
        if (e == kGreyThird) want = overBack(sum(src) / 11 / 3, alpha, true), tolerance = 2;
        if (e == kGreyFull) want = overBack(sum(src) / 11, alpha, false), tolerance = 2;
        const uint32 got = canvas.pixel(2 + x, 1 + y);
        EXPECT_TRUE(nearPixel(got, want, tolerance))
            << c.name << " at " << x << "," << y << std::hex << ": got " << got << " want " << want;
      }
    EXPECT_EQ(canvas.pixel(1, 1), kBack) << c.name;
    EXPECT_EQ(canvas.pixel(6, 2), kBack) << c.name;
  }
}

// Over black a disabled white pixel of a 24-bit picture shows grey 23 at alpha 80 itself.
TEST(DIBitmapDrawTest, DisabledWhiteIsGrey23AtAlpha80) {
  TestCanvas canvas(4, 4, "disabled white dib");
  canvas.device().setBrush(UBrush(UColor(0)));
  canvas.device().fillRect(URect(4, 4));
  UDIBitmap* b = makeDIB(24);
  EXPECT_TRUE(
      canvas.device().drawImage(b, URect(0, 0, 1, 1), URect(1, 1, 2, 2), UBitmap::kModeDisabled));
  b->dropReference();
  canvas.finish();
  EXPECT_NEAR(channel(canvas.pixel(1, 1), 0), 23 * 80 / 255, 1);
  EXPECT_EQ(canvas.pixel(1, 1) & 0xFF, channel(canvas.pixel(1, 1), 16));
}

// A picture file read at a requested depth draws the disabled look of the depth it is held
// at (ReadDepths.h): every pixel of the 13 x 7 pattern, as stored (premultiplied by the file's
// alpha), over the background.
TEST(DIBitmapDrawTest, AFileDrawsTheDisabledLookOfTheDepthItIsHeldAt) {
  using namespace readdepths;
  struct Case {
    int32 picture; // index in kPictures
    int32 requested;
  };
  const Case kFiles[] = {{3, 24}, {3, 0}, {3, 32}, {2, 8}, {1, 4}, {0, 1}, {4, 0}, {4, 24}};
  for (const Case& c : kFiles) {
    const Picture& picture = kPictures[c.picture];
    SCOPED_TRACE(std::string(kPlatform) + ", " + picture.file + " at " +
                 std::to_string(c.requested));
    FNPath file((std::string(QXM_BMP_FILES) + "/" + picture.file).c_str(), FPath::kFile);
    UDIBitmap* b = new UDIBitmap(&file, c.requested);
    ASSERT_NE(b->getBits(), nullptr);
    const int32 depth = heldHere(picture.file, c.requested).depth;
    ASSERT_EQ(b->getDepth(), depth);
    const DisabledLook look = disabledLookAt(depth);
    TestCanvas canvas(15, 9, "disabled file picture");
    canvas.device().setBrush(UBrush(UColor(static_cast<int32>(kBack))));
    canvas.device().fillRect(URect(15, 9));
    EXPECT_TRUE(
        canvas.device().drawImage(b, URect(13, 7), URect(1, 1, 14, 8), UBitmap::kModeDisabled));
    b->dropReference();
    canvas.finish();
    int32 wrong = 0;
    for (int32 y = 0; y < 7; ++y)
      for (int32 x = 0; x < 13; ++x) {
        const uint32 colour = patternColour(picture, x, y);
        const int32 a = patternAlpha(picture, x, y);
        uint32 stored = 0;
        for (int32 shift = 0; shift < 24; shift += 8)
          stored |= static_cast<uint32>(channel(colour, shift) * a / 255) << shift;
        const int32 grey = look.greyThird ? sum(stored) / 11 / 3 : sum(stored) / 11;
        const uint32 want = overBack(grey, look.alphaQuarter ? a / 4 : 80, look.premultiplied);
        const uint32 got = canvas.pixel(1 + x, 1 + y);
        if (!nearPixel(got, want, 2) && ++wrong <= 3)
          ADD_FAILURE() << x << "," << y << std::hex << ": got " << got << " want " << want;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(canvas.pixel(0, 0), kBack);
    EXPECT_EQ(canvas.pixel(14, 8), kBack);
  }
}

namespace {
// The opaque colour 0xRRGGBB of pixel (x, y) of the odd-width pictures below.
uint32 oddColour(int32 x, int32 y) {
  return static_cast<uint32>((13 * x + 40) & 255) << 16 | ((29 * y + 7) & 255) << 8 |
         ((11 * x * y + 90) & 255);
}
} // namespace

// Pictures 10 and 17 pixels wide (rows padded differently in memory), whole or a part of
// them, drawn onto the canvas as they are and twice as large, plainly and through the alpha
// path, read back pixel for pixel; the canvas's rectangle of the part, copied back into a
// bitmap of the part's size, gives the same pixels.
TEST(DIBitmapDrawTest, OddWidthsDrawAndCopyBackPixelForPixel) {
  constexpr int32 kHeight = 5;
  struct Case {
    const char* name;
    int32 width, depth;
    int16 opacity;
    int32 scale;
    URect part;
  };
  const Case cases[] = {
      {"10 wide, 24 bits, plain", 10, 24, -1, 1, URect(10, kHeight)},
      {"17 wide, 24 bits, plain, stretched", 17, 24, -1, 2, URect(17, kHeight)},
      {"17 wide, 32 bits, plain", 17, 32, -1, 1, URect(17, kHeight)},
      {"10 wide, 32 bits, alpha path, stretched", 10, 32, 255, 2, URect(10, kHeight)},
      {"17 wide, 32 bits, alpha path", 17, 32, 255, 1, URect(17, kHeight)},
      {"17 wide, 24 bits, alpha path, stretched", 17, 24, 255, 2, URect(17, kHeight)},
      {"a part of 17 wide, 24 bits, plain, stretched", 17, 24, -1, 2, URect(3, 1, 16, 4)},
      {"a part of 17 wide, 32 bits, alpha path", 17, 32, 255, 1, URect(5, 2, 17, 5)},
      {"a part of 10 wide, 24 bits, plain", 10, 24, -1, 1, URect(1, 1, 9, 4)},
      {"the top rows of 10 wide, 24 bits, plain", 10, 24, -1, 1, URect(0, 0, 10, 2)},
      {"the top left of 17 wide, 32 bits, plain, stretched", 17, 32, -1, 2, URect(0, 0, 6, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* dib = new UDIBitmap(UPoint(c.width, kHeight), c.depth, nullptr);
    ASSERT_NE(dib->getBits(), nullptr);
    const int32 step = c.depth / 8;
    for (int32 y = 0; y < kHeight; ++y)
      for (int32 x = 0; x < c.width; ++x) {
        uint8* p = dib->rowFromTop(y) + step * x;
        const uint32 rgb = oddColour(x, y);
        p[0] = static_cast<uint8>(rgb), p[1] = static_cast<uint8>(rgb >> 8),
        p[2] = static_cast<uint8>(rgb >> 16);
        if (step == 4) p[3] = 255;
      }
    dib->setOpacity(c.opacity);
    dib->contentChanged();
    const int32 pw = c.part.getWidth(), ph = c.part.getHeight();
    const URect drawn(1, 1, 1 + pw * c.scale, 1 + ph * c.scale);
    TestCanvas canvas(2 * 17 + 3, 2 * kHeight + 3, c.name);
    ASSERT_TRUE(dib->draw(canvas.device(), c.part, drawn, UBitmap::kModeNormal));

    // A bitmap of the part's size takes the canvas's rectangle of it, pixel for pixel.
    UDIBitmap back(UPoint(pw, ph), c.depth, nullptr);
    ASSERT_NE(back.getBits(), nullptr);
    const bool copied =
        back.copyFromDevice(canvas.device(), URect(1, 1, 1 + pw, 1 + ph), URect(pw, ph));
    canvas.finish();
    for (int32 y = 0; y < drawn.bottom + 1; ++y)
      for (int32 x = 0; x < drawn.right + 1; ++x) {
        const bool inside =
            x >= drawn.left && x < drawn.right && y >= drawn.top && y < drawn.bottom;
        const uint32 want =
            inside ? oddColour(c.part.left + (x - 1) / c.scale, c.part.top + (y - 1) / c.scale)
                   : 0xFFFFFFu;
        ASSERT_EQ(canvas.pixel(x, y), want) << "canvas at " << x << "," << y;
      }
    ASSERT_TRUE(copied);
    for (int32 y = 0; y < ph; ++y)
      for (int32 x = 0; x < pw; ++x) {
        const uint8* p = back.rowFromTop(y) + step * x;
        const uint32 got = static_cast<uint32>(p[2]) << 16 | p[1] << 8 | p[0];
        ASSERT_EQ(got, oddColour(c.part.left + x / c.scale, c.part.top + y / c.scale))
            << "copied back at " << x << "," << y;
      }
    dib->dropReference();
  }
}
