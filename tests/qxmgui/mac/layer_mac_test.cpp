// The Mac layer without a display: its translation tables (keys, buttons, modifiers), the
// text field's geometry, bitmaps (row rounding, resource names and lookup order, pixel
// access), the Quartz drawing rules read back from an offscreen, fonts, drag data, option
// menu trees and the process-unique class names.
#include "CBitmap.h"
#include "CFontDesc.h"
#include "CGBitmap.h"
#include "CGDrawContext.h"
#include "CFileSelector.h"
#include "CFrame.h"
#include "CString.h"
#include "CocoaDragContainer.h"
#include "CocoaTextEdit.h"
#include "CoreTextFont.h"
#include "MacSupport.h"
#include "NSViewFrame.h"
#include "controls/COptionMenu.h"
#include "CoreServices/UTType.h"

#include "qxmeffectx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace qxmgui;

namespace {
// Cases draw through the Mac layer in whatever order they run: it is installed for all.
class MacPlatformEnvironment : public ::testing::Environment {
public:
  // Runs when the tests start, before the first of them, and not while static objects are built.
  // Googletest takes ownership of the environment registered below and deletes it.
  void SetUp() override { installMacPlatform(); }
};
::testing::Environment* const kMacPlatform =
    ::testing::AddGlobalTestEnvironment(new MacPlatformEnvironment);

// Sets the variable while static objects are built, ahead of the first test, because fontconfig
// reads it when it is first used. The last argument replaces a value already set by the shell, so
// the measured text widths depend on the test's own configuration.
struct FontConfig {
  FontConfig() { setenv("FONTCONFIG_FILE", QXM_TEST_FONTCONFIG, 1); }
} gFontConfig;

// Keys -----------------------------------------------------------------------------------

struct KeyCase {
  const char* name;
  // The text, the hardware key and the flags go into keyCodeOf; the three fields after them are
  // the record expected back.
  std::u16string characters;
  uint16_t hardwareKey;
  uint32_t flags;
  int32_t character;
  uint8_t virtualKey;
  uint8_t modifiers;
};

// The hardware key decides where the text alone cannot: "5" from key 87 is virtual key 29 without
// a character, while "5" from key 23 is the plain character. Function keys follow their code, so
// 0xF704 gives 40 and 0xF70F, eleven further, gives 51. Letters arrive in lower case, with shift
// told by the modifier bit.
TEST(MacKeys, EventsBecomeKeyRecordsByTheTables) {
  const KeyCase cases[] = {
      {"keypad 5", u"5", 87, 0, 0, 29, 0},
      {"main 5", u"5", 23, 0, 0x35, 0, 0},
      {"shift A", u"A", 0, NSShiftKeyMask, 'a', 0, 1},
      {"backspace", u"\x7f", 51, 0, 0, 1, 0},
      {"back-tab", u"\x19", 48, NSShiftKeyMask, 0, 2, 1},
      {"return", u"\r", 36, 0, 0, 4, 0},
      {"escape", u"\x1b", 53, 0, 0, 6, 0},
      {"space", u" ", 49, 0, 0, 7, 0},
      {"up", u"\xF700", 126, 0, 0, 12, 0},
      {"down", u"\xF701", 125, 0, 0, 14, 0},
      {"left", u"\xF702", 123, 0, 0, 11, 0},
      {"right", u"\xF703", 124, 0, 0, 13, 0},
      {"F1", u"\xF704", 0, 0, 0, 40, 0},
      {"F12", u"\xF70F", 0, 0, 0, 51, 0},
      {"insert", u"\xF727", 0, 0, 0, 21, 0},
      {"forward delete", u"\xF728", 0, 0, 0, 22, 0},
      {"home", u"\xF729", 0, 0, 0, 10, 0},
      {"end", u"\xF72B", 0, 0, 0, 9, 0},
      {"page up", u"\xF72C", 0, 0, 0, 15, 0},
      {"page down", u"\xF72D", 0, 0, 0, 16, 0},
      {"help", u"\xF746", 0, 0, 0, 23, 0},
      {"keypad enter", u"\x03", 76, 0, 0, 19, 0},
      {"keypad decimal", u".", 65, 0, 0, 38, 0},
      {"keypad 8", u"8", 91, 0, 0, 32, 0},
      {"keypad 9", u"9", 92, 0, 0, 33, 0},
      {"keypad subtract", u"-", 78, 0, 0, 37, 0},
      {"command q", u"q", 12, NSCommandKeyMask, 'q', 0, 8},
      {"option control x", u"x", 7, NSAlternateKeyMask | NSControlKeyMask, 'x', 0, 2 | 4},
      {"two characters", u"ab", 0, 0, 0, 0, 0},
      {"no character", u"", 0, NSShiftKeyMask, 0, 0, 1},
  };
  for (const KeyCase& k : cases) {
    SCOPED_TRACE(k.name);
    // A text of two characters gives neither character nor virtual key. An empty text does the
    // same but keeps its modifiers, as the shift case with result 1 shows.
    const QxmKeyCode key = NSViewFrame::keyCodeOf(k.characters, k.hardwareKey, k.flags);
    EXPECT_EQ(key.character, k.character);
    EXPECT_EQ(key.virtualKey, k.virtualKey);
    EXPECT_EQ(key.modifiers, k.modifiers);
  }
}

// Buttons ---------------------------------------------------------------------------------

struct ButtonCase {
  const char* name;
  // Type, button number, flags and click count are the arguments of eventButtons, in that order.
  int32_t type;
  int32_t button;
  uint32_t flags;
  int32_t clicks;
  int32_t expected;
};

// The button number counts for presses and releases but not for moves: the moved case has number
// 0, the left button's, and yields the shift bit alone. Control turns the left button into the
// right one and stays set, 128 + 8 = 136. A click count of 2 adds 1024 on a press and nothing on a
// release, and a number beyond the fifth button gives 0.
TEST(MacButtons, EventButtonsAndModifiersByTheTable) {
  const ButtonCase cases[] = {
      {"left", NSLeftMouseDown, 0, 0, 1, kLButton},
      {"control-left is right with control", NSLeftMouseDown, 0, NSControlKeyMask, 1, 136},
      {"right", NSRightMouseDown, 1, 0, 1, kRButton},
      {"middle", NSOtherMouseDown, 2, 0, 1, kMButton},
      {"fourth", NSOtherMouseDown, 3, 0, 1, kButton4},
      {"fifth", NSOtherMouseDown, 4, 0, 1, kButton5},
      {"sixth has no bit", NSOtherMouseDown, 5, 0, 1, 0},
      {"moved has no buttons", NSMouseMoved, 0, NSShiftKeyMask, 1, kShift},
      {"shift", NSLeftMouseDown, 0, NSShiftKeyMask, 1, kLButton | 16},
      {"command", NSLeftMouseDown, 0, NSCommandKeyMask, 1, kLButton | 32},
      {"option", NSLeftMouseDown, 0, NSAlternateKeyMask, 1, kLButton | 64},
      {"double click", NSLeftMouseDown, 0, 0, 2, kLButton | 1024},
      {"no double click on release", NSLeftMouseUp, 0, 0, 2, kLButton},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NSViewFrame::eventButtons(c.type, c.button, c.flags, c.clicks), c.expected);
  }
}

// The frame's wheel calls of one Cocoa wheel event: x before y, deltas unchanged, modifier
// bits only.
struct WheelCall {
  CMouseWheelAxis axis;
  float distance;
  int32_t buttons;
  // Needed for comparing whole vectors of calls below. The distances are compared exactly, which
  // holds because values such as 0.5 and -2.5 have an exact float form.
  bool operator==(const WheelCall& o) const {
    return axis == o.axis && distance == o.distance && buttons == o.buttons;
  }
};

class WheelRecordingFrame : public CFrame {
public:
  WheelRecordingFrame(const CRect& r, void* parent) : CFrame(r, parent, nullptr) {}
  // Answers true without calling CFrame, so the record shows just what the platform layer
  // delivered.
  bool platformOnMouseWheel(const CPoint&, const CMouseWheelAxis& axis, const float& distance,
                            const CButtonState& buttons) override {
    // Button bits are recorded along with the modifiers although none are expected; a stray button
    // would then make the comparison fail.
    calls.push_back(
        WheelCall{axis, distance, buttons.getButtonState() | (buttons & kAllModifiers)});
    return true;
  }
  std::vector<WheelCall> calls;
};

struct WheelCase {
  const char* name;
  double deltaX, deltaY;
  uint32_t flags;
  // Calls in the order they must arrive; an empty list means that the frame must not be called.
  std::vector<WheelCall> expected;
};

TEST(MacWheel, EventDeltasBecomeWheelCallsByTheTable) {
  const WheelCase cases[] = {
      {"up", 0, 1, 0, {{kMouseWheelAxisY, 1, 0}}},
      {"down", 0, -1, 0, {{kMouseWheelAxisY, -1, 0}}},
      {"left", 1, 0, 0, {{kMouseWheelAxisX, 1, 0}}},
      {"right, fractional", -2.5, 0, 0, {{kMouseWheelAxisX, -2.5f, 0}}},
      {"both: x first", 0.5, -3, 0, {{kMouseWheelAxisX, 0.5f, 0}, {kMouseWheelAxisY, -3, 0}}},
      {"shift keeps its bit", 0, 2, NSShiftKeyMask, {{kMouseWheelAxisY, 2, kShift}}},
      {"no delta, no call", 0, 0, 0, {}},
  };
  // A bare view is parent enough here, so no window or display is needed. The test holds its own
  // reference to it until the end.
  NSView* parent = new NSView(NSMakeRect(0, 0, 100, 80));
  WheelRecordingFrame* frame = new WheelRecordingFrame(CRect(0, 0, 100, 80), parent);
  auto* platform = dynamic_cast<NSViewFrame*>(frame->getPlatformFrame());
  ASSERT_NE(platform, nullptr);
  for (const WheelCase& c : cases) {
    SCOPED_TRACE(c.name);
    frame->calls.clear();
    // A fresh pool for each case: the event is not released by hand, and by Cocoa's convention an
    // object from such a factory call goes when its pool ends.
    NSAutoreleasePool pool;
    NSEvent* e = NSEvent::make(NSScrollWheel, nullptr, NSMakePoint(20, 20), c.flags);
    // The deltas are set afterwards because make takes none. A case with both, 0.5 and -3, must
    // give two calls, the horizontal one first.
    e->dx = c.deltaX;
    e->dy = c.deltaY;
    platform->getNSView()->scrollWheel(e);
    EXPECT_EQ(frame->calls, c.expected);
  }
  // Closed before the parent view is released, so that the frame's native view is taken down while
  // its superview exists.
  frame->close();
  parent->release();
}

// Unlike the event path, where a control click gives 136, polling reports the right button without
// the control bit. The first argument has one bit per button: 1 left, 2 and 4 the right and middle
// pair, 8 and 16 the fourth and fifth. In the second, 0x200 is shift, and 0x100 with 0x800 give 32
// and 64.
TEST(MacButtons, PolledControlClickIsTheRightButtonAlone) {
  EXPECT_EQ(NSViewFrame::polledButtons(1, 0x1000), kRButton);
  EXPECT_EQ(NSViewFrame::polledButtons(1, 0x200), kLButton | kShift);
  EXPECT_EQ(NSViewFrame::polledButtons(2 | 4, 0x100 | 0x800), kRButton | kMButton | 32 | 64);
  EXPECT_EQ(NSViewFrame::polledButtons(8 | 16, 0), kButton4 | kButton5);
}

// Geometry ----------------------------------------------------------------------------------

struct FieldCase {
  const char* name;
  // Size of the edit, its horizontal and vertical inset, and the height that the text needs.
  double w, h, ix, iy, fitted;
  NSRect expected;
};

// Half the inset is used: an inset of 4 moves the field to x = 2 and narrows it from 100 to 98. A
// height of 16 in 30 without inset sits at (30 - 16) / 2 = 7. With an inset of 2 in a height of
// 20, 16 lands at 1.5, which is (20 - 1 - 16) / 2, and 19 stays at the inset's half, 1.
TEST(MacTextField, FieldFrameInsetAndCentred) {
  const FieldCase cases[] = {
      {"fits: centred in the inset area", 100, 20, 4, 2, 16, NSMakeRect(2, 1.5, 98, 16)},
      {"too tall: at the inset", 100, 20, 4, 2, 19, NSMakeRect(2, 1, 98, 19)},
      {"no inset", 80, 30, 0, 0, 16, NSMakeRect(0, 7, 80, 16)},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    const NSRect r = CocoaTextEdit::fieldFrame(c.w, c.h, c.ix, c.iy, c.fitted);
    EXPECT_DOUBLE_EQ(r.origin.x, c.expected.origin.x);
    EXPECT_DOUBLE_EQ(r.origin.y, c.expected.origin.y);
    EXPECT_DOUBLE_EQ(r.size.width, c.expected.size.width);
    EXPECT_DOUBLE_EQ(r.size.height, c.expected.size.height);
  }
  // The area is the edit's rectangle grown by 15 on each side: 10 - 15 = -5 and 20 - 15 = 5, with
  // 100 + 30 = 130 by 20 + 30 = 50. It is not cut off at zero.
  const NSRect redraw = CocoaTextEdit::redrawArea(CRect(10, 20, 110, 40));
  EXPECT_EQ(redraw.origin.x, -5);
  EXPECT_EQ(redraw.origin.y, 5);
  EXPECT_EQ(redraw.size.width, 130);
  EXPECT_EQ(redraw.size.height, 50);
}

// The strip is as thick as the distance and lies on the side the content moved away from. Moving
// up by 10 uncovers rows 40 to 50, and moving left by 7 uncovers columns 93 to 100. The last
// argument picks the axis, true for horizontal, and a distance of zero gives an empty strip.
TEST(MacFrameGeometry, ScrollingInvalidatesTheUncoveredStrip) {
  const CRect src(0, 0, 100, 50);
  EXPECT_EQ(NSViewFrame::scrolledStrip(src, CPoint(0, -10), false), CRect(0, 40, 100, 50));
  EXPECT_EQ(NSViewFrame::scrolledStrip(src, CPoint(0, 10), false), CRect(0, 0, 100, 10));
  EXPECT_EQ(NSViewFrame::scrolledStrip(src, CPoint(7, 0), true), CRect(0, 0, 7, 50));
  EXPECT_EQ(NSViewFrame::scrolledStrip(src, CPoint(-7, 0), true), CRect(93, 0, 100, 50));
  EXPECT_EQ(NSViewFrame::scrolledStrip(src, CPoint(0, 0), true).getWidth(), 0);
}

TEST(MacTooltip, BackslashNBreaksTheLine) {
  // The literal holds a backslash followed by the letter n, two characters that become one line
  // break. A backslash before another letter or at the end of the text stays as it is, and a null
  // text reads as empty.
  EXPECT_EQ(CocoaTooltipWindow::displayText("two\\nlines"), "two\nlines");
  EXPECT_EQ(CocoaTooltipWindow::displayText("a\\b\\"), "a\\b\\");
  EXPECT_EQ(CocoaTooltipWindow::displayText(nullptr), "");
}

TEST(MacClasses, EachCopyOfTheToolkitGetsItsOwnClassName) {
  // This call has to come first, as it makes sure that the plain name is taken. The two classes
  // made below must then move on to the suffixes _1 and _2.
  const std::string first = NSViewFrame::viewClassName();
  EXPECT_EQ(first, "QXMGUI_NSView");
  Class second = makeRuntimeClass("QXMGUI_NSView", "NSView");
  Class third = makeRuntimeClass("QXMGUI_NSView", "NSView");
  EXPECT_STREQ(class_getName(second), "QXMGUI_NSView_1");
  EXPECT_STREQ(class_getName(third), "QXMGUI_NSView_2");
  // The two extra classes belong to this test alone and are disposed of here, while the toolkit's
  // own class stays registered.
  objc_disposeClassPair(third);
  objc_disposeClassPair(second);
  EXPECT_STREQ(textFieldClassName(), "QXMGUI_NSTextField");
  EXPECT_STREQ(menuClassName(), "QXMGUI_NSMenu");
}

// Bitmaps -------------------------------------------------------------------------------------

class MacBitmaps : public ::testing::Test {
protected:
  // The global environment has already installed the platform, so installing it has to bear being
  // repeated.
  void SetUp() override { installMacPlatform(); }
  void TearDown() override {
    // The bundle reference is a global that outlives the test. It is released and set to null so
    // that the next test begins without a bundle, which the first check of
    // LoadPrefersPngAndFailsWithoutABundle depends on.
    if (gBundleRef) CFRelease(gBundleRef);
    gBundleRef = nullptr;
    if (!folder.empty()) std::system(("rm -rf " + folder).c_str());
  }
  // A bundle folder holding the given resource files (name, bytes).
  void makeBundle(const std::vector<std::pair<std::string, std::string>>& files) {
    // A writable array, because mkdtemp puts the final name in place of the six X characters.
    char name[] = "/tmp/qxmgui-bundle-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    // Stored as soon as the folder exists, so TearDown removes it even if a later step fails. A
    // failed ASSERT in here leaves this helper, not the test that called it.
    folder = name;
    std::system(("mkdir -p " + folder + "/Contents/Resources").c_str());
    for (const auto& f : files)
      std::ofstream(folder + "/Contents/Resources/" + f.first, std::ios::binary) << f.second;
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(folder.c_str()),
        static_cast<CFIndex>(folder.size()), true);
    gBundleRef = CFBundleCreate(nullptr, url);
    // The bundle does not need the caller's reference to the URL any longer. The reference from
    // CFBundleCreate stays in the global until TearDown.
    CFRelease(url);
    ASSERT_NE(gBundleRef, nullptr);
  }
  // Empty until makeBundle has run; TearDown then has nothing to delete.
  std::string folder;
};

// A PNG of width x height, opaque red, written by this test itself.
std::string redPng(int width, int height);

// A pixel takes 4 bytes: 33 pixels need 132, rounded up to 144 = 9 x 16; 32 pixels need 128,
// already a multiple; a single pixel still takes 16.
TEST_F(MacBitmaps, RowsAreRoundedToSixteenBytes) {
  EXPECT_EQ(CGBitmap::bytesPerRowFor(33), 144);
  EXPECT_EQ(CGBitmap::bytesPerRowFor(32), 128);
  EXPECT_EQ(CGBitmap::bytesPerRowFor(1), 16);
  CGBitmap* b = new CGBitmap(CPoint(33, 2));
  EXPECT_EQ(b->getBytesPerRow(), 144);
  b->forget();
}

// Numbers are padded with zeros to five digits and carry no extension, since load tries the
// extensions itself. A name given as text is passed on unchanged.
TEST_F(MacBitmaps, ResourceNames) {
  EXPECT_EQ(CGBitmap::resourceName(CResourceDescription(128)), "bmp00128");
  EXPECT_EQ(CGBitmap::resourceName(CResourceDescription(7)), "bmp00007");
  EXPECT_EQ(CGBitmap::resourceName(CResourceDescription("knob.png")), "knob.png");
}

TEST_F(MacBitmaps, LoadPrefersPngAndFailsWithoutABundle) {
  // No bundle has been made yet in this test, so load must report failure and not reach for a null
  // bundle.
  CGBitmap* none = new CGBitmap();
  EXPECT_FALSE(none->load(CResourceDescription(7)));
  none->forget();
  // Number 7 exists under both extensions, and the .bmp is no image at all, so loading it would
  // fail. The size of 5 x 3 also tells this picture from the 2 x 2 one.
  makeBundle({{"bmp00007.png", redPng(5, 3)},
              {"bmp00007.bmp", "not an image"},
              {"named.png", redPng(2, 2)}});
  CGBitmap* b = new CGBitmap();
  ASSERT_TRUE(b->load(CResourceDescription(7)));
  EXPECT_EQ(b->getSize().x, 5);
  EXPECT_EQ(b->getSize().y, 3);
  b->forget();
  CGBitmap* byName = new CGBitmap();
  EXPECT_TRUE(byName->load(CResourceDescription("named.png")));
  byName->forget();
  CGBitmap* missing = new CGBitmap();
  EXPECT_FALSE(missing->load(CResourceDescription(8)));
  missing->forget();
}

TEST_F(MacBitmaps, ANewBitmapReadsTransparentBlack) {
  CBitmap bitmap(4, 3);
  // The argument true asks for premultiplied pixels, false for plain ones. The 16 bytes read per
  // row below are 4 pixels of 4 bytes, and the step between rows is the one that the access
  // reports.
  IPlatformBitmapPixelAccess* access = bitmap.getPlatformBitmap()->lockPixels(true);
  ASSERT_NE(access, nullptr);
  EXPECT_EQ(access->getPixelFormat(), IPlatformBitmapPixelAccess::kARGB);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(access->getAddress()[y * access->getBytesPerRow() + x], 0);
  access->forget();
}

// With an alpha of 255, premultiplied and plain colour values are equal, so red must read 255 in
// the access and again in the bitmap's own buffer afterwards.
TEST_F(MacBitmaps, UnpremultipliedAccessKeepsOpaquePixels) {
  makeBundle({{"bmp00009.png", redPng(3, 2)}});
  CBitmap bitmap(CResourceDescription(9));
  CGBitmap* platform = dynamic_cast<CGBitmap*>(bitmap.getPlatformBitmap());
  ASSERT_NE(platform, nullptr);
  IPlatformBitmapPixelAccess* access = platform->lockPixels(false);
  ASSERT_NE(access, nullptr);
  const uint8_t* p = access->getAddress();
  EXPECT_EQ(p[0], 255); // A, R, G, B
  EXPECT_EQ(p[1], 255);
  EXPECT_EQ(p[2], 0);
  EXPECT_EQ(p[3], 0);
  // The access ends here, before the bitmap's own bytes and image are looked at, so that they are
  // checked after the round trip.
  access->forget();
  EXPECT_EQ(platform->getBits()[1], 255);
  EXPECT_NE(platform->getCGImage(), nullptr);
}

// Drawing ----------------------------------------------------------------------------------

// An offscreen of w x h and the pixel test over its buffer.
class Offscreen {
public:
  // The bitmap is made first because the context draws into it; the destructor lets go of them in
  // the opposite order.
  Offscreen(int w, int h) : bitmap(new CGBitmap(CPoint(w, h))) {
    context = new CGDrawContext(bitmap);
  }
  ~Offscreen() {
    context->forget();
    bitmap->forget();
  }
  // Alpha of a pixel (the buffer is A, R, G, B).
  int alpha(int x, int y) {
    // Drawing is ended before the buffer is read, so that the bytes are up to date. This happens
    // at every pixel read, and some tests draw again afterwards, so endDraw must bear repetition
    // and leave the context usable.
    context->endDraw();
    return bitmap->getBits()[y * bitmap->getBytesPerRow() + 4 * x];
  }
  int red(int x, int y) {
    context->endDraw();
    // Red is the byte after alpha. In an offscreen 10 wide, a row takes 48 bytes, so the red of
    // pixel (5, 2) lies at 2 * 48 + 4 * 5 + 1 = 117.
    return bitmap->getBits()[y * bitmap->getBytesPerRow() + 4 * x + 1];
  }
  CGBitmap* bitmap;
  CGDrawContext* context;
};

TEST(MacDrawing, AOnePixelRectangleFramePaintsTheOuterRing) {
  Offscreen o(40, 40);
  o.context->setFrameColor(kRedCColor);
  o.context->setLineWidth(1);
  // Without smoothing a pixel is either painted or not, which is what allows the exact 255 and 0
  // below.
  o.context->setDrawMode(kAliasing);
  o.context->drawRect(CRect(10, 10, 20, 20), kDrawStroked);
  // The right and bottom edges are exclusive: a rectangle from 10 to 20 has its ring on pixels 10
  // and 19, and 20 stays empty. Pixel (11, 11) being empty shows that the ring is one pixel thick.
  for (int i = 10; i < 20; ++i) {
    EXPECT_EQ(o.alpha(10, i), 255) << i;
    EXPECT_EQ(o.alpha(19, i), 255) << i;
    EXPECT_EQ(o.alpha(i, 10), 255) << i;
    EXPECT_EQ(o.alpha(i, 19), 255) << i;
  }
  EXPECT_EQ(o.alpha(15, 15), 0);
  EXPECT_EQ(o.alpha(9, 10), 0);
  EXPECT_EQ(o.alpha(20, 10), 0);
  EXPECT_EQ(o.alpha(10, 20), 0);
  EXPECT_EQ(o.alpha(11, 11), 0);
}

TEST(MacDrawing, RepeatedColoursReachQuartzOnce) {
  Offscreen o(8, 8);
  o.context->setFrameColor(kRedCColor);
  // Red is set before the counter is reset, so the calls that follow repeat values the context
  // already holds and must not be counted.
  CGShimResetStateCallCount();
  o.context->setFrameColor(kRedCColor);
  o.context->setFillColor(o.context->getFillColor());
  o.context->setLineWidth(o.context->getLineWidth());
  EXPECT_EQ(CGShimStateCallCount(), 0u);
  // A real change has to get through, and as exactly one call; this shows that the zero before
  // does not come from a counter standing still.
  o.context->setFrameColor(kBlueCColor);
  EXPECT_EQ(CGShimStateCallCount(), 1u);
}

TEST(MacDrawing, BitmapsLandAtTheirOffsetAndAlphaZeroDrawsNothing) {
  CBitmap source(20, 20);
  {
    IPlatformBitmapPixelAccess* access = source.getPlatformBitmap()->lockPixels(true);
    ASSERT_NE(access, nullptr);
    // Pixel (5, 5) of the source. A row of 20 pixels takes 80 bytes, so it starts at 5 * 80 + 4 *
    // 5 = 420.
    uint8_t* p = access->getAddress() + 5 * access->getBytesPerRow() + 4 * 5;
    p[0] = 255, p[1] = 0, p[2] = 255, p[3] = 0; // opaque green
    // The access is given up before the source is drawn, so that drawing sees the finished pixel.
    access->forget();
  }
  Offscreen o(10, 10);
  // The invisible drawing has to come first: the offscreen is not cleared in between, and a pixel
  // left by the other call would hide a mistake. With the offset (5, 5), the one opaque pixel of
  // the source must land at (0, 0) with empty neighbours.
  o.context->drawBitmap(&source, CRect(0, 0, 10, 10), CPoint(5, 5), 0.f);
  EXPECT_EQ(o.alpha(0, 0), 0);
  o.context->drawBitmap(&source, CRect(0, 0, 10, 10), CPoint(5, 5), 1.f);
  EXPECT_EQ(o.alpha(0, 0), 255);
  EXPECT_EQ(o.alpha(1, 0), 0);
  EXPECT_EQ(o.alpha(0, 1), 0);
}

TEST(MacDrawing, AQuarterArcIsAPieAtTheCentre) {
  Offscreen o(40, 40);
  o.context->setFillColor(kRedCColor);
  o.context->drawArc(CRect(0, 0, 40, 40), 0, 90, kDrawFilled);
  // Counts painted pixels per quadrant, with 1 added for the right half and 2 for the lower one;
  // pixel (25, 5) falls into number 1.
  int quadrant[4] = {0, 0, 0, 0};
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (o.alpha(x, y)) ++quadrant[(y >= 20 ? 2 : 0) + (x >= 20 ? 1 : 0)];
  int filled = 0, total = 0;
  for (int q : quadrant) {
    total += q;
    if (q > 0) ++filled;
  }
  // A pie of 90 degrees from the centre stays inside one quadrant, whereas a segment cut along the
  // chord would have a smaller area. The test does not fix which quadrant it is but prints the
  // four counts on failure.
  EXPECT_EQ(filled, 1) << quadrant[0] << " " << quadrant[1] << " " << quadrant[2] << " "
                       << quadrant[3];
  // The expected area is about 314 pixels. The margin of 30 allows for pixels on the rim that are
  // covered in part but counted whole.
  EXPECT_NEAR(total, 3.14159 * 400 / 4, 30); // a quarter of the disc of radius 20
}

TEST(MacDrawing, DashesScaleWithTheLineWidth) {
  Offscreen o(40, 10);
  // Lengths of dash and gap in units of the line width: at width 3 each becomes 3 pixels, so 36
  // pixels show six repeats. The butt cap matters, as other caps would reach into the gaps.
  const CCoord dashes[2] = {1, 1};
  o.context->setLineStyle(
      CLineStyle(CLineStyle::kLineCapButt, CLineStyle::kLineJoinMiter, 0, 2, dashes));
  o.context->setLineWidth(3);
  o.context->setFrameColor(kRedCColor);
  o.context->moveTo(CPoint(0, 5));
  o.context->lineTo(CPoint(36, 5));
  std::string row;
  for (int x = 0; x < 36; ++x) row += o.alpha(x, 5) ? '#' : '.';
  EXPECT_EQ(row, "###...###...###...###...###...###...");
}

TEST(MacDrawing, GradientOffsetsAreClamped) {
  // The Offscreen is a temporary that ends with this statement, so the path has to live on without
  // the context that made it.
  CGraphicsPath* path = Offscreen(4, 4).context->createGraphicsPath();
  CGradient* g = path->createGradient(-0.5, 1.5, kRedCColor, kBlueCColor);
  EXPECT_EQ(g->getColor1Start(), 0);
  EXPECT_EQ(g->getColor2Start(), 1);
  g->forget();
  // NaN compares false with any number, so a simple limit check could let it through; it must come
  // out as 0. The offset 0.25 is in range and stays unchanged.
  CGradient* n = path->createGradient(NAN, 0.25, kRedCColor, kBlueCColor);
  EXPECT_EQ(n->getColor1Start(), 0);
  EXPECT_EQ(n->getColor2Start(), 0.25);
  n->forget();
  path->forget();
}

// Fonts ----------------------------------------------------------------------------------------

TEST(MacFonts, StylesAndMeasuring) {
  installMacPlatform();
  CoreTextFont* plain = new CoreTextFont("DejaVu Sans", 12, 0);
  CoreTextFont* both = new CoreTextFont("DejaVu Sans", 12, kBoldFace | kItalicFace);
  ASSERT_NE(plain->getFontRef(), nullptr);
  // The whole trait value is compared, so bold and italic must both be set and no further trait
  // with them.
  EXPECT_EQ(CTFontGetSymbolicTraits(both->getFontRef()), kCTFontBoldTrait | kCTFontItalicTrait);
  EXPECT_GT(plain->getAscent(), 0);
  EXPECT_GT(plain->getDescent(), 0);
  CString empty("");
  CString text("Distance");
  // Measuring works with a null context, so a text can be measured before there is anything to
  // draw on. An empty string has the width 0.
  EXPECT_EQ(plain->getStringWidth(nullptr, &empty, true), 0);
  EXPECT_GT(plain->getStringWidth(nullptr, &text, true), 30);
  // The underline lies one point further below the baseline than the font's position.
  EXPECT_DOUBLE_EQ(plain->underlineY(100),
                   100 - CTFontGetUnderlinePosition(plain->getFontRef()) + 1);
  // A font states the position of a line below the baseline as a negative number, while y grows
  // downwards here. Subtracting it therefore moves the underline down, past 100.
  EXPECT_GT(plain->underlineY(100), 100);
  plain->forget();
  both->forget();
  // A null text gives a string object that holds no CFString, not a null object, so callers may
  // use the pointer they get back.
  IPlatformString* nothing = IPlatformString::createWithUTF8String(nullptr);
  ASSERT_NE(nothing, nullptr);
  EXPECT_EQ(dynamic_cast<MacString*>(nothing)->getCFString(), nullptr);
  nothing->forget();
}

// The faces the editors name are shown with their metric-compatible faces: a text in
// "Arial" is exactly as wide as Arial's advance widths make it (units of 2048 to the em).
TEST(MacFonts, ArialTakesArialsWidths) {
  installMacPlatform();
  struct Case {
    const char* face;
    const char* text;
    // Sum of the advance widths of the text in font units. Four characters of 1024 units at size
    // 10 give 4096 * 10 / 2048 = 20 exactly.
    double units;
  };
  const Case cases[] = {{"Arial", "L: -100.00000000 dB", 19131},
                        {"Arial", "R: +1.92118909 dB", 17707},
                        {"Times New Roman", "0000", 4 * 1024},
                        {"Courier New", "iiii", 4 * 1229}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face + std::string(" ") + c.text);
    CoreTextFont* font = new CoreTextFont(c.face, 10, 0);
    CString text(c.text);
    // The tolerance of a millionth rules out advances rounded to whole pixels: the first text must
    // measure 19131 * 10 / 2048, about 93.41.
    EXPECT_NEAR(font->getStringWidth(nullptr, &text, true), c.units * 10 / 2048, 1e-6);
    font->forget();
  }
}

TEST(MacFonts, TextIsDrawnInTheFontColourAtTheBaseline) {
  installMacPlatform();
  CFontDesc font("DejaVu Sans", 14);
  Offscreen o(60, 30);
  o.context->setFont(&font);
  o.context->setFontColor(kRedCColor);
  o.context->drawString("HH", CPoint(2, 20));
  int above = 0, below = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x)
      if (o.red(x, y) > 128) (y < 20 ? above : below)++;
  EXPECT_GT(above, 20);
  EXPECT_EQ(below, 0); // capitals stand on the baseline
}

// Drag data -----------------------------------------------------------------------------------

TEST(MacDragContainer, FilesTextAndPrivateData) {
  // The same named pasteboard serves each part of this test. Declaring types anew replaces the
  // earlier contents, and each container is released before that happens.
  NSPasteboard* board = NSPasteboard::pasteboardWithName("test drag");
  board->declareTypes({NSFilenamesPboardType});
  board->setPropertyList_forType({"/tmp/a.wav", "/tmp/b.wav"}, NSFilenamesPboardType);
  CocoaDragContainer* files = new CocoaDragContainer(board);
  int32_t size = 0, type = 0;
  EXPECT_EQ(files->getCount(), 2);
  EXPECT_EQ(files->getType(1), CDragContainer::kFile);
  // An index past the end is answered differently by kind: kUnknown for a list of files, kError
  // for a text, as checked further down.
  EXPECT_EQ(files->getType(2), CDragContainer::kUnknown);
  EXPECT_STREQ(static_cast<const char*>(files->first(size, type)), "/tmp/a.wav");
  // The size is the length of the path without its terminating zero: "/tmp/a.wav" has 10
  // characters.
  EXPECT_EQ(size, 10);
  EXPECT_EQ(type, CDragContainer::kFile);
  EXPECT_STREQ(static_cast<const char*>(files->next(size, type)), "/tmp/b.wav");
  // Running past the last file gives null and sets the type to kError, so a caller's loop can end
  // on either.
  EXPECT_EQ(files->next(size, type), nullptr);
  EXPECT_EQ(type, CDragContainer::kError);
  files->forget();

  board->declareTypes({NSStringPboardType});
  board->setString_forType("hello", NSStringPboardType);
  CocoaDragContainer* text = new CocoaDragContainer(board);
  EXPECT_EQ(text->getCount(), 1);
  EXPECT_EQ(text->getType(0), CDragContainer::kUnicodeText);
  EXPECT_EQ(text->getType(1), CDragContainer::kError);
  EXPECT_STREQ(static_cast<const char*>(text->first(size, type)), "hello");
  EXPECT_EQ(size, 5);
  EXPECT_EQ(text->next(size, type), nullptr);
  EXPECT_EQ(type, CDragContainer::kError);
  text->forget();

  // Binary data keeps every byte of its reported size, zeros included.
  board->declareTypes({"net.quorvsound.qxmgui.binary", "other"});
  // The zeros in the middle would cut the data short, to a single byte, if its size were measured
  // like that of a C string.
  const std::vector<uint8_t> bytes = {1, 0, 2, 0, 3};
  board->setData_forType(bytes, "net.quorvsound.qxmgui.binary");
  CocoaDragContainer* binary = new CocoaDragContainer(board);
  // Two types are declared, and both count although just one of them has data; the missing one
  // shows up when next returns null.
  EXPECT_EQ(binary->getCount(), 2);
  const uint8_t* got = static_cast<const uint8_t*>(binary->first(size, type));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(type, CDragContainer::kUnknown);
  EXPECT_EQ(std::vector<uint8_t>(got, got + size), bytes);
  EXPECT_EQ(binary->next(size, type), nullptr); // "other" has no data
  EXPECT_EQ(type, CDragContainer::kError);
  binary->forget();

  // A text is bounded by its reported length, a zero byte inside it included.
  board->declareTypes({NSStringPboardType});
  // The length is passed explicitly, since a string built from the literal alone would end after
  // "ab".
  board->setString_forType(std::string("ab\0cd", 5), NSStringPboardType);
  CocoaDragContainer* zeroText = new CocoaDragContainer(board);
  const char* textBytes = static_cast<const char*>(zeroText->first(size, type));
  ASSERT_NE(textBytes, nullptr);
  EXPECT_EQ(size, 5);
  // Reads one byte more than the reported size on purpose. The container has to keep a zero behind
  // the text for callers that treat it as a C string, without counting it in the size.
  EXPECT_EQ(std::string(textBytes, 6), std::string("ab\0cd\0", 6)); // terminated after
  zeroText->forget();
  // A named pasteboard can outlive the test, so it is left empty.
  board->clearContents();
}

// Uniform type identifiers of the file selector's offered types -----------------------------

struct TypeCase {
  const char* name;
  // Used as an index into the classes array below, so the order there must match these numbers.
  int tagClass; // 0 extension, 1 MIME type, 2 Mac file type
  const char* tag;
  const char* identifier; // null: none results
};

TEST(MacFileTypes, TagsBecomeIdentifiersByTheTable) {
  // Case does not matter for an extension. An unknown extension still gets an identifier,
  // "dyn.ext." followed by the extension, while an unknown MIME type or Mac type gets none. An
  // empty extension or one with a slash is refused and gets no dynamic identifier either.
  const TypeCase cases[] = {
      {"wav extension", 0, "wav", "com.microsoft.waveform-audio"},
      {"upper-case extension", 0, "WAV", "com.microsoft.waveform-audio"},
      {"png MIME type", 1, "image/png", "public.png"},
      {"aiff Mac type", 2, "AIFF", "public.aiff-audio"},
      {"text Mac type", 2, "TEXT", "public.plain-text"},
      {"unknown extension is dynamic", 0, "qxmpreset", "dyn.ext.qxmpreset"},
      {"unknown MIME type", 1, "application/x-nothing", nullptr},
      {"unknown Mac type", 2, "zzzz", nullptr},
      {"empty extension", 0, "", nullptr},
      {"a path is no extension", 0, "a/b", nullptr},
  };
  const CFStringRef classes[] = {kUTTagClassFilenameExtension, kUTTagClassMIMEType,
                                 kUTTagClassOSType};
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CFStringRef tag = CFStringCreateWithCString(nullptr, c.tag, kCFStringEncodingUTF8);
    CFStringRef id = UTTypeCreatePreferredIdentifierForTag(classes[c.tagClass], tag, nullptr);
    if (!c.identifier) {
      EXPECT_EQ(id, nullptr);
    } else {
      ASSERT_NE(id, nullptr);
      char buffer[128] = {};
      CFStringGetCString(id, buffer, sizeof buffer, kCFStringEncodingUTF8);
      EXPECT_STREQ(buffer, c.identifier);
      // Released inside this branch because CFRelease must not be given null; the tag always
      // exists and is released for each case.
      CFRelease(id);
    }
    CFRelease(tag);
  }
  // A dynamic identifier maps back to its extension; a Mac type code reads as four letters.
  CFStringRef dynamic =
      CFStringCreateWithCString(nullptr, "dyn.ext.qxmpreset", kCFStringEncodingUTF8);
  // A function with Copy in its name hands its caller a reference, so the result is released below
  // like the created strings.
  CFStringRef back = UTTypeCopyPreferredTagWithClass(dynamic, kUTTagClassFilenameExtension);
  ASSERT_NE(back, nullptr);
  char buffer[64] = {};
  CFStringGetCString(back, buffer, sizeof buffer, kCFStringEncodingUTF8);
  EXPECT_STREQ(buffer, "qxmpreset");
  CFRelease(back);
  CFRelease(dynamic);
  // The highest byte is the first letter: 0x57 W, 0x41 A, 0x56 V, 0x45 E. The buffer still holds
  // "qxmpreset", but the new text brings its own terminating zero.
  CFStringRef code = UTCreateStringForOSType(0x57415645); // 'WAVE'
  CFStringGetCString(code, buffer, sizeof buffer, kCFStringEncodingUTF8);
  EXPECT_STREQ(buffer, "WAVE");
  CFRelease(code);
}

TEST(MacFileTypes, TheFactoryMakesASelectorPerStyleAndNoneForOthers) {
  // The cast from a plain number lets the test also ask for style 3, for which create must return
  // null and not fall back to one of the three kinds.
  for (int32_t style : {0, 1, 2}) {
    CNewFileSelector* s =
        CNewFileSelector::create(nullptr, static_cast<CNewFileSelector::Style>(style));
    ASSERT_NE(s, nullptr) << style;
    EXPECT_TRUE(s->isTypeOf("CNewFileSelector"));
    s->forget();
  }
  EXPECT_EQ(CNewFileSelector::create(nullptr, static_cast<CNewFileSelector::Style>(3)), nullptr);
}

// Option menus ---------------------------------------------------------------------------------

TEST(MacOptionMenu, TitlesTagsAndChoices) {
  // The number shown is the index plus one, padded to one digit fewer than the last argument says:
  // index 0 with 3 gives "01", index 1 with 2 gives "2", index 9 with 4 gives "010". With 0 the
  // title stays without a number.
  EXPECT_EQ(NSViewOptionMenu::entryTitle("Sine", 0, 3), "01 Sine");
  EXPECT_EQ(NSViewOptionMenu::entryTitle("Saw", 1, 2), "2 Saw");
  EXPECT_EQ(NSViewOptionMenu::entryTitle("Sq", 9, 4), "010 Sq");
  EXPECT_EQ(NSViewOptionMenu::entryTitle("Off", 0, 0), "Off");

  COptionMenu* menu = new COptionMenu(CRect(0, 0, 50, 20), nullptr, 1);
  menu->setPrefixNumbers(3);
  menu->addEntry("a");
  menu->addSeparator();
  menu->addEntry("b");
  menu->addEntry("disabled", -1, CMenuItem::kDisabled);
  COptionMenu* sub = new COptionMenu(CRect(0, 0, 50, 20), nullptr, 2);
  sub->addEntry("x");
  sub->addEntry("y");
  menu->addEntry(sub, "more");
  // The menu keeps its own reference to the submenu, which is still used below through the native
  // items.
  sub->forget();

  NSMenu* native = NSViewOptionMenu::buildMenu(menu);
  const std::vector<NSMenuItem*>& items = native->itemArray();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0]->title(), "01 a");
  EXPECT_TRUE(items[1]->isSeparatorItem());
  // The separator takes an index too, so "b" is entry 2 and is numbered 03, and its tag is that
  // same index.
  EXPECT_EQ(items[2]->title(), "03 b");
  EXPECT_EQ(items[2]->tag(), 2);
  // Whether an entry can be chosen is asked of the item's target, which must refuse the disabled
  // one.
  EXPECT_FALSE(items[3]->getTarget()->validateMenuItem(items[3]));
  ASSERT_NE(items[4]->submenu(), nullptr);

  PlatformOptionMenuResult nothing = NSViewOptionMenu::resultOf(native);
  // Before a choice the menu is null. That is the sign to go by, since the index 0 could also mean
  // the first entry.
  EXPECT_EQ(nothing.menu, nullptr);
  EXPECT_EQ(nothing.index, 0);
  NSViewOptionMenu::choose(items[2]);
  PlatformOptionMenuResult chosen = NSViewOptionMenu::resultOf(native);
  EXPECT_EQ(chosen.menu, menu);
  EXPECT_EQ(chosen.index, 2);
  // A choice in the submenu is read through the top menu. It replaces the earlier choice, and the
  // result names a menu other than the top one, with the index counted inside it: 1 is "y".
  NSViewOptionMenu::choose(items[4]->submenu()->itemArray()[1]);
  PlatformOptionMenuResult inSub = NSViewOptionMenu::resultOf(native);
  EXPECT_EQ(inSub.index, 1);
  EXPECT_NE(inSub.menu, menu);
  native->release();
  menu->forget();
}

// Coordinates of the AppKit stand-in -----------------------------------------------------------

TEST(AppKitViews, FlippedAndUnflippedCoordinates) {
  class Flipped : public NSView {
  public:
    using NSView::NSView;
    bool isFlipped() const override { return true; }
  };
  NSView* root = new NSView(NSMakeRect(0, 0, 200, 100)); // y up
  Flipped* child = new Flipped(NSMakeRect(10, 20, 50, 30));
  root->addSubview(child);
  const NSRect pixels = child->rectInWindowPixels();
  EXPECT_EQ(pixels.origin.x, 10);
  // The child spans y 20 to 50 counted from the bottom of a root 100 high, so its top edge is 50
  // rows below the top.
  EXPECT_EQ(pixels.origin.y, 100 - 20 - 30); // from the top
  NSView* grandChild = new NSView(NSMakeRect(5, 5, 10, 10));
  child->addSubview(grandChild);
  // The position of a view follows the orientation of its superview: 5 counts down from the
  // flipped child's top, although the grandchild itself is not flipped.
  EXPECT_EQ(grandChild->rectInWindowPixels().origin.y, 50 + 5);
  // A point of the flipped child in its root's y-up space and back.
  const NSPoint inRoot = child->convertPoint_toView(NSMakePoint(0, 0), root);
  EXPECT_EQ(inRoot.x, 10);
  // The child's origin is its top left corner, which is 20 + 30 = 50 above the root's bottom. It
  // equals the pixel row above just because the root is 100 high.
  EXPECT_EQ(inRoot.y, 50);
  const NSPoint back = child->convertPoint_fromView(inRoot, root);
  EXPECT_EQ(back.x, 0);
  EXPECT_EQ(back.y, 0);
  grandChild->release();
  child->release();
  root->release();
}

std::string redPng(int width, int height) {
  // Rows of filter byte 0 and opaque red pixels, stored (uncompressed deflate blocks).
  std::string raw;
  // Each row is one filter byte and 4 bytes per pixel. The length 4 is given explicitly because
  // the pixel contains zero bytes, at which a plain literal would end.
  for (int y = 0; y < height; ++y) {
    raw.push_back('\0');
    for (int x = 0; x < width; ++x) raw += std::string("\xff\x00\x00\xff", 4);
  }
  // PNG stores its numbers with the highest byte first; a width of 5 becomes 00 00 00 05.
  auto be32 = [](uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (24 - 8 * i));
    return s;
  };
  auto crc = [](const std::string& data) {
    uint32_t c = 0xFFFFFFFFu;
    // Unsigned bytes matter here: a signed 0xFF would widen to all ones and spoil the upper bits
    // of the sum.
    for (unsigned char ch : data) {
      c ^= ch;
      // 0u - (c & 1u) is a mask of all ones when the lowest bit is set and zero otherwise, so the
      // polynomial is applied without a branch.
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  // The zlib stream ends with this checksum, taken over the raw rows and not over the stored block
  // around them.
  auto adler = [](const std::string& data) {
    uint32_t a = 1, b = 0;
    for (unsigned char ch : data) {
      a = (a + ch) % 65521;
      b = (b + a) % 65521;
    }
    return (b << 16) | a;
  };
  std::string z = "\x78\x01";
  z.push_back('\x01'); // one final stored block
  // A stored block has a 16-bit length, so the raw rows may not exceed 65535 bytes. The 5 x 3
  // picture has 3 * (1 + 20) = 63.
  const uint16_t n = static_cast<uint16_t>(raw.size());
  // The length goes in with its low byte first, followed by its complement, which a decoder
  // checks: 63 is written as 3F 00 C0 FF.
  z.push_back(static_cast<char>(n & 0xFF));
  z.push_back(static_cast<char>(n >> 8));
  z.push_back(static_cast<char>(~n & 0xFF));
  z.push_back(static_cast<char>((~n >> 8) & 0xFF));
  z += raw + be32(adler(raw));
  auto chunk = [&](const std::string& kind, const std::string& data) {
    // The length counts the data alone, while the checksum covers the chunk's kind and its data.
    return be32(static_cast<uint32_t>(data.size())) + kind + data + be32(crc(kind + data));
  };
  // Width and height are followed by 8 bits per channel and colour type 6, RGB with alpha, which
  // fits the 4 bytes per pixel written above. The explicit 5 keeps the three zero bytes at the
  // end.
  const std::string header = be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", z) +
         chunk("IEND", "");
}

} // namespace
