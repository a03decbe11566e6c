// Image views: the picture at the view's origin, the kinds' drawing calls (scaled to fit,
// repeated, tiled margins) recorded and checked against tables of expected calls, type
// codes, and the mouse messages to the target.
#include "FMessage.h"
#include "UImage.h"
#include "ViewTestSupport.h"

namespace {
// Holds one recorded drawing call. Both kinds carry a source and a destination, so text() prints
// them in one form and an expected table can mix them.
struct Call {
  std::string what; // "image" or "at"
  URect source, destination;
  int32 mode;
};

// A port without device that records the drawing calls it gets.
class RecordingPort : public UDrawPort {
public:
  // Rectangles and mode are stored exactly as the drawing code passes them; the picture itself is
  // not recorded, so a table cannot tell which bitmap was drawn.
  bool drawImage(CmObject*, const URect& s, const URect& d, int32 mode) override {
    calls.push_back({"image", s, d, mode});
    return true;
  }
  // The cast is unchecked, so the code under test must pass a UBitmap. This call has no rectangles
  // of its own: the whole bitmap becomes the source and its size placed at the point the
  // destination, so a 50 x 20 bitmap at (25, 40) reads (0,0,50,20)->(25,40,75,60).
  bool drawBitmapAt(CmObject* bitmap, const UPoint& p, int32 mode) override {
    auto* b = static_cast<UBitmap*>(bitmap);
    calls.push_back({"at", URect(b->getWidth(), b->getHeight()),
                     URect(p, b->getWidth(), b->getHeight()), mode});
    return true;
  }
  // Each call ends with a space, the last one too, so expected strings need that trailing space.
  // Without calls the text is empty.
  std::string text() const {
    std::string out;
    for (const Call& c : calls)
      out += c.what + rectText(c.source) + "->" + rectText(c.destination) + "/" +
             std::to_string(c.mode) + " ";
    return out;
  }
  std::vector<Call> calls;
};

TEST(ImageDrawingTest, ScaledToFitAndRepeats) {
  auto* wide = new UBitmap(50, 20);
  auto* tile = new UBitmap(30, 10);
  struct Case {
    const char* name;
    void (*draw)(RecordingPort&, UBitmap&, UBitmap&);
    const char* calls;
  } cases[] = {
      {"fits: unscaled and centred, transparent",
       [](RecordingPort& p, UBitmap& w, UBitmap&) {
         // Centred by half the free room: (100 - 50) / 2 = 25 and (100 - 20) / 2 = 40.
         UImage::drawScaledToFit(p, w, URect(100, 100), false);
       },
       "at(0,0,50,20)->(25,40,75,60)/3 "},
      {"forced: scaled to the width and centred",
       [](RecordingPort& p, UBitmap& w, UBitmap&) {
         // The width grows from 50 to 100, so the height doubles to 40 and the top lies at (100 -
         // 40) / 2 = 30.
         UImage::drawScaledToFit(p, w, URect(100, 100), true);
       },
       "image(0,0,50,20)->(0,30,100,70)/4 "},
      {"too wide: scaled to the height",
       [](RecordingPort& p, UBitmap& w, UBitmap&) {
         // The width would fit, but 20 rows do not go into 10. Halving gives 25 x 10, and the free
         // 75 pixels put the left edge at 37, the half rounded down.
         UImage::drawScaledToFit(p, w, URect(100, 10), false);
       },
       "image(0,0,50,20)->(37,0,62,10)/4 "},
      {"three tiles and a 10-pixel last tile",
       [](RecordingPort& p, UBitmap&, UBitmap& t) {
         // Whole tiles go through drawBitmapAt. The last 10 pixels need a cut source, which only
         // drawImage can express.
         UImage::drawRepeatedAcross(p, t, URect(100, 10), URect(100, 10));
       },
       "at(0,0,30,10)->(0,0,30,10)/4 at(0,0,30,10)->(30,0,60,10)/4 "
       "at(0,0,30,10)->(60,0,90,10)/4 image(0,0,10,10)->(90,0,100,10)/4 "},
      {"only the tiles meeting the update",
       [](RecordingPort& p, UBitmap&, UBitmap& t) {
         // The update spans 35 to 50, which lies inside the second tile (30 to 60). That tile is
         // still drawn whole, not cut to the update.
         UImage::drawRepeatedAcross(p, t, URect(100, 10), URect(35, 0, 50, 10));
       },
       "at(0,0,30,10)->(30,0,60,10)/4 "},
      {"down: two rows and a cut last one",
       [](RecordingPort& p, UBitmap&, UBitmap& t) {
         UImage::drawRepeatedDown(p, t, URect(30, 25), URect(30, 25));
       },
       "at(0,0,30,10)->(0,0,30,10)/4 at(0,0,30,10)->(0,10,30,20)/4 "
       "image(0,0,30,5)->(0,20,30,25)/4 "},
      {"both ways",
       [](RecordingPort& p, UBitmap&, UBitmap& t) {
         // The tiles come row by row. In the second row the first tile is drawn whole down to 20,
         // past the area's bottom at 15, while the one cut at the right edge is cut at the bottom
         // as well.
         UImage::drawRepeatedBoth(p, t, URect(40, 15), URect(40, 15));
       },
       "at(0,0,30,10)->(0,0,30,10)/4 image(0,0,10,10)->(30,0,40,10)/4 "
       "at(0,0,30,10)->(0,10,30,20)/4 image(0,0,10,5)->(30,10,40,15)/4 "},
  };
  for (const auto& c : cases) {
    RecordingPort port;
    c.draw(port, *wide, *tile);
    EXPECT_EQ(port.text(), c.calls) << c.name;
  }
  // A bitmap without a size would give a tiling step of zero, so the drawing has to return before
  // it loops.
  auto* empty = new UBitmap;
  RecordingPort port;
  UImage::drawRepeatedBoth(port, *empty, URect(40, 15), URect(40, 15)); // no endless loop
  EXPECT_TRUE(port.calls.empty());
  empty->dropReference();
  tile->dropReference();
  wide->dropReference();
}

TEST(ImageDrawingTest, TiledMarginsKeepCornersAndRepeatTheMiddle) {
  // A 10 x 10 picture with margins 2: inner 6 x 6, into a 16 x 12 area.
  auto* picture = new UBitmap(10, 10);
  RecordingPort port;
  // The last argument carries four margin widths, not an area. Across, 16 - 4 = 12 pixels take two
  // inner tiles of 6; down, 12 - 4 = 8 pixels take one tile of 6 and one cut to 2.
  UImage::drawTiledMargins(port, URect(16, 12), *picture, URect(2, 2, 2, 2));
  const char* want =
      // top row
      "image(0,0,2,2)->(0,0,2,2)/3 image(2,0,8,2)->(2,0,8,2)/3 image(2,0,8,2)->(8,0,14,2)/3 "
      "image(8,0,10,2)->(14,0,16,2)/3 "
      // middle rows: one of 6, one cut to 2 (bottom at 12 - 2)
      "image(0,2,2,8)->(0,2,2,8)/3 image(2,2,8,8)->(2,2,8,8)/3 image(2,2,8,8)->(8,2,14,8)/3 "
      "image(8,2,10,8)->(14,2,16,8)/3 "
      "image(0,2,2,4)->(0,8,2,10)/3 image(2,2,8,4)->(2,8,8,10)/3 image(2,2,8,4)->(8,8,14,10)/3 "
      "image(8,2,10,4)->(14,8,16,10)/3 "
      // bottom row
      "image(0,8,2,10)->(0,10,2,12)/3 image(2,8,8,10)->(2,10,8,12)/3 "
      "image(2,8,8,10)->(8,10,14,12)/3 image(8,8,10,10)->(14,10,16,12)/3 ";
  EXPECT_EQ(port.text(), want);
  picture->dropReference();
}

TEST(ImageDrawingTest, TypeCodes) {
  auto* b = new UBitmap(4, 4);
  // Codes are not simply single bits: 1 gives a scaled image, but 17, which has the same bit set
  // beside 16, gives a plain one.
  struct Case {
    int32 code;
    const char* kind;
  } cases[] = {{0x101, "UScaledImage"}, {0x1, "UScaledImage"}, {2, "URepeatedImage"},
               {6, "URepeatedImage"},   {8, "UAnimatedImage"}, {32, "UTiledMarginImage"},
               {0, "UImage"},           {0x40, "UImage"},      {16, "UImage"},
               {17, "UImage"}};
  for (const auto& c : cases) {
    UImage* image = UImage::createForType(URect(), b, c.code);
    ASSERT_NE(image, nullptr) << c.code;
    EXPECT_STREQ(image->getClassName(), c.kind) << c.code;
    // The image goes in each round while b lives on, because the test keeps its own reference to b
    // until the end.
    image->dropReference();
  }
  auto* scaled = static_cast<UScaledImage*>(UImage::createForType(URect(), b, 0x101));
  // The part of the code that chose the class is gone from the flags: of 0x101 only 0x100 remains.
  EXPECT_EQ(scaled->getFlags(), 0x100);
  scaled->dropReference();
  EXPECT_EQ(UImage::createForType(URect(), nullptr, 16), nullptr);
  b->dropReference();
}

// Stands in for the receiver of an image's mouse messages and writes them as a short text, so
// their order and position can be compared at once.
class Target : public CmObject {
public:
  int32 handleMessage(FMessage& m) override {
    // The log holds the horizontal position only, and -1 when the message has no "Where". A
    // message that is neither "MouseDown" nor "MouseUp" is written as a move.
    auto* where = static_cast<UPoint*>(m.getObject("Where"));
    log += std::string(m.isMessage("MouseDown") ? "down"
                       : m.isMessage("MouseUp") ? "up"
                                                : "move") +
           "@" + std::to_string(where ? where->h : -1) + " ";
    // Overwritten by each message, so it names the sender of the last one.
    view = m.getObject("View");
    return 1;
  }
  std::string log;
  CmObject* view = nullptr;
};

// Adds nothing to WindowTest; it gives these tests a suite name of their own.
class ImageTest : public WindowTest {};

TEST_F(ImageTest, PlainImageTakesTheBitmapsSizeAndDrawsAtItsOrigin) {
  auto* b = new UBitmap(4, 3, 24);
  b->fill(UColor(0x00FF00));
  auto* image = new UImage(URect(20, 20, 20, 20), b);
  // The test lets go of its reference before the image is painted, so the image must hold one
  // itself.
  b->dropReference();
  EXPECT_EQ(image->getWidth(), 4);
  EXPECT_EQ(image->getHeight(), 3);
  window->addView(image);
  window->invalidate();
  ASSERT_TRUE(window->paint());
  Target target;
  image->setTarget(&target);
  EXPECT_TRUE(image->onMouseEnter(UPoint(1, 1)));
  image->onMouseDown(UPoint(1, 1));
  image->onMouseMove(UPoint(2, 1));
  image->onMouseUp(UPoint(3, 1));
  EXPECT_EQ(target.log, "down@1 move@2 up@3 ");
  EXPECT_EQ(target.view, image);
  // The target is a local object, so the image is detached from it before the test ends. Without a
  // target the image no longer takes the mouse.
  image->setTarget(nullptr);
  EXPECT_FALSE(image->onMouseEnter(UPoint(1, 1)));
  closeWindow();
  canvas->finish();
  // The 4 x 3 picture at (20, 20) covers columns 20 to 23 and rows 20 to 22. The first two checks
  // are its opposite corners, the last two the columns just outside.
  EXPECT_EQ(canvas->pixel(20, 20), 0x00FF00u);
  EXPECT_EQ(canvas->pixel(23, 22), 0x00FF00u);
  EXPECT_NE(canvas->pixel(24, 22), 0x00FF00u);
  EXPECT_NE(canvas->pixel(19, 20), 0x00FF00u);
}

TEST_F(ImageTest, SelectAndSetBitmaps) {
  auto* first = new UBitmap(2, 2);
  auto* second = new UBitmap(3, 3);
  auto* image = new UImage(URect(0, 0, 10, 10), first);
  image->addBitmap(second);
  EXPECT_EQ(image->getCurrent(), first);
  image->selectBitmap(1);
  EXPECT_EQ(image->getCurrent(), second);
  // An index past the end is not held at the last bitmap; the image then has no current one.
  image->selectBitmap(5);
  EXPECT_EQ(image->getCurrent(), nullptr);
  // setBitmap replaces the current entry, so the first bitmap has to be selected again before the
  // call.
  image->selectBitmap(0);
  image->setBitmap(second); // the current one (first) leaves the list
  EXPECT_EQ(image->countBitmaps(), 2);
  EXPECT_EQ(first->getRefCount(), 1);
  // One reference is the test's and two belong to the list, which now holds the same bitmap twice.
  EXPECT_EQ(second->getRefCount(), 3);
  image->dropReference();
  EXPECT_EQ(second->getRefCount(), 1);
  second->dropReference();
  first->dropReference();
}
} // namespace

#include "CmString.h"
#include "FNPath.h"
#include "ReadDepths.h"
#include "UImagePreview.h"

namespace {
TEST_F(ImageTest, PreviewShowsTheSelectedGraphicFile) {
  auto* preview = new UImagePreview(URect(0, 0, 200, 150));
  ASSERT_NE(preview->getImage(), nullptr);
  EXPECT_EQ(preview->getImage()->getFlags(), UScaledImage::kKeepProportions);
  FMessage other("Other");
  // Three answers are told apart: 0 for a foreign message, -1 for a selector message without a
  // type and 1 for a known type, even when its path is absent.
  EXPECT_EQ(preview->handleMessage(other), 0);
  FMessage noType("FileSelector");
  EXPECT_EQ(preview->handleMessage(noType), -1);
  FMessage noPath("FileSelector");
  noPath.setObject("Type", new CmString("NewSelectedPath"), true);
  EXPECT_EQ(preview->handleMessage(noPath), 1);
  EXPECT_EQ(preview->getImage()->getCurrent(), nullptr);

  // Sends the message a file selector would send for the named test file and returns the preview's
  // answer.
  auto select = [&](const char* name) {
    FMessage m("FileSelector");
    m.setObject("Type", new CmString("NewSelectedPath"), true);
    m.setObject("SelectedPath",
                new FNPath((std::string(QXM_BMP_FILES) + "/" + name).c_str(), FPath::kFile), true);
    return preview->handleMessage(m);
  };
  EXPECT_EQ(select("pil_24.bmp"), 1);
  UBitmap* shown = preview->getImage()->getCurrent();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->getWidth(), 13);
  // The depth kept after reading depends on the platform, so the expected one comes from the
  // shared table and not from the file's 24 bits.
  EXPECT_EQ(shown->getDepth(), readdepths::heldHere("pil_24.bmp", 24).depth)
      << readdepths::kPlatform;
  EXPECT_EQ(select("src24.png"), 1); // not readable here: the previous image stays
  EXPECT_EQ(preview->getImage()->getCurrent(), shown);
  preview->dropReference();
}
} // namespace
