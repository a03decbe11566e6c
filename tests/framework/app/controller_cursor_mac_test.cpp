// The controller's cursor on the Mac, with real pointer moves over views that set cursors:
// theme cursors by number, a 16 x 16 record converted from a cursor file, the arrow when
// the pointer leaves, the watch over everything while the wait cursor is on, hidden
// cursors, and refused cursors. The cursor shown is read back from the stand-in.
#include "FMemoryStream.h"
#include "HIToolbox/Appearance.h"
#include "UCursor.h"
#include "UCursorView.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "WindowTestSupport.h"
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <gtest/gtest.h>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
void put16(std::vector<uint8>& b, uint32 v) {
  b.push_back(static_cast<uint8>(v));
  b.push_back(static_cast<uint8>(v >> 8));
}
void put32(std::vector<uint8>& b, uint32 v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A 32 x 32 cursor file, hot spot (3, 5). In every row of the top-left 16 pixels: pixels
// 0-3 opaque black, 4-7 transparent, 8-11 opaque white, 12-15 inverting.
std::vector<uint8> cursorFile() {
  std::vector<uint8> b;
  put16(b, 0);
  put16(b, 2);
  put16(b, 1);
  b.insert(b.end(), {32, 32, 2, 0});
  put16(b, 3);
  put16(b, 5);
  put32(b, 40 + 8 + 256);
  put32(b, 22);
  put32(b, 40);
  put32(b, 32);
  put32(b, 64);
  put16(b, 1);
  put16(b, 1);
  for (int i = 0; i < 6; ++i) put32(b, 0);
  put32(b, 0);
  put32(b, 0xFFFFFF);
  for (int row = 0; row < 32; ++row) b.insert(b.end(), {0x00, 0xFF, 0, 0}); // colour
  for (int row = 0; row < 32; ++row) b.insert(b.end(), {0x0F, 0x0F, 0, 0}); // transparency
  return b;
}

// The cursor the X server shows at the pointer: its size, hot spot and ARGB pixels.
struct XCursorShown {
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  std::vector<uint32> pixels;
  uint32 at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
  bool blank() const {
    for (uint32 p : pixels)
      if (p >> 24) return false;
    return true;
  }
};
bool readXCursor(XCursorShown& out) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  XFixesCursorImage* image = XFixesGetCursorImage(d);
  if (image) {
    out.width = image->width;
    out.height = image->height;
    out.hotX = image->xhot;
    out.hotY = image->yhot;
    out.pixels.assign(image->pixels, image->pixels + image->width * image->height);
    XFree(image);
  }
  XCloseDisplay(d);
  return image != nullptr;
}

class ControllerCursorMacTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    std::vector<uint8> bytes = cursorFile();
    FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
    record = UCursor::createFromResource(&stream);
    ASSERT_NE(record, nullptr);
    cross = UCursor::createFromId(1);
    beam = UCursor::createFromId(4);
    window = new UDocWindow(URect(120, 120, 520, 360), UWindow::kResizable, "cursors");
    crossView = new UCursorView(URect(20, 20, 100, 100), cross, "cross");
    beamView = new UCursorView(URect(120, 20, 200, 100), beam, "beam");
    recordView = new UCursorView(URect(220, 20, 300, 100), record, "record");
    window->addView(crossView);
    window->addView(beamView);
    window->addView(recordView);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    moveTo(inWindow(350, 200));
  }
  void TearDown() override {
    if (window) window->close();
    runLoopFor(30);
    UController::get().reset();
    for (UCursor* c : {cross, beam, record})
      if (c) c->dropReference();
  }
  UPoint inWindow(int32 x, int32 y) {
    UPoint p(x, y);
    window->localToScreen(p);
    return p;
  }
  void moveTo(const UPoint& p) {
    windowtest::moveMouse(p.h, p.v);
    runLoopFor(80);
  }
  bool shows(ThemeCursor cursor) {
    return runLoopUntil([&] { return QxmCurrentThemeCursor() == cursor; }, 1500);
  }

  UWindow* window = nullptr;
  UCursor* cross = nullptr;
  UCursor* beam = nullptr;
  UCursor* record = nullptr;
  UView* crossView = nullptr;
  UView* beamView = nullptr;
  UView* recordView = nullptr;
};

TEST_F(ControllerCursorMacTest, ThePointerOverAViewShowsItsCursorAndTheArrowBeside) {
  struct Step {
    const char* name;
    UPoint to;
    ThemeCursor shown;
    UView* owner;
  };
  const Step steps[] = {
      {"over the cross view", inWindow(60, 60), kThemeCrossCursor, crossView},
      {"straight on to the I-beam view", inWindow(160, 60), kThemeIBeamCursor, beamView},
      {"beside the views", inWindow(160, 180), kThemeArrowCursor, nullptr},
      {"over the record view", inWindow(260, 60), kQxmRecordCursor, recordView},
      {"back over the cross view", inWindow(60, 60), kThemeCrossCursor, crossView},
      // Outside the program's windows the cursor is not the program's: the view keeps it.
      {"out of the window", inWindow(-60, -60), kThemeCrossCursor, crossView},
      {"into the window beside the views", inWindow(160, 180), kThemeArrowCursor, nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    windowtest::moveMouse(s.to.h, s.to.v);
    EXPECT_TRUE(shows(s.shown)) << QxmCurrentThemeCursor();
    EXPECT_EQ(UController::get().getCursorView(), s.owner);
    if (s.shown != kQxmRecordCursor) continue;
    // The record as converted: mask = NOT transparency, data = colour XOR mask; hot spot
    // vertical 5, horizontal 3.
    const uint8_t* shown = QxmCurrentCursorRecord();
    ASSERT_NE(shown, nullptr);
    for (int row = 0; row < 16; ++row) {
      EXPECT_EQ(shown[2 * row] << 8 | shown[2 * row + 1], 0xF00F) << "data row " << row;
      EXPECT_EQ(shown[32 + 2 * row] << 8 | shown[33 + 2 * row], 0xF0F0) << "mask row " << row;
    }
    EXPECT_EQ(shown[64] << 8 | shown[65], 5);
    EXPECT_EQ(shown[66] << 8 | shown[67], 3);
    // On the screen: black, transparent, white; X has no inverting pixels (transparent).
    XCursorShown x;
    ASSERT_TRUE(readXCursor(x));
    ASSERT_EQ(x.width, 16);
    ASSERT_EQ(x.height, 16);
    EXPECT_EQ(x.hotX, 3);
    EXPECT_EQ(x.hotY, 5);
    for (int y = 0; y < 16; ++y)
      for (int px = 0; px < 16; ++px) {
        const uint32 want = px < 4 ? 0xFF000000u : (px >= 8 && px < 12 ? 0xFFFFFFFFu : 0);
        const uint32 got = x.at(px, y) >> 24 ? x.at(px, y) : 0;
        ASSERT_EQ(got, want) << px << "," << y;
      }
  }
}

TEST_F(ControllerCursorMacTest, TheWatchStaysOverEveryCursorUntilTheWaitCursorIsOff) {
  moveTo(inWindow(60, 60));
  ASSERT_TRUE(shows(kThemeCrossCursor));
  UController& c = UController::get();
  c.setWaitCursor(true);
  EXPECT_TRUE(c.isWaitCursor());
  EXPECT_EQ(QxmCurrentThemeCursor(), kThemeWatchCursor);

  // A request while the watch shows is dropped and its reference released.
  beam->addReference();
  const int32 refs = beam->getRefCount();
  EXPECT_TRUE(c.setCursor(beam, beamView));
  EXPECT_EQ(beam->getRefCount(), refs - 1);
  EXPECT_EQ(c.getCursor(), cross);
  c.setCursor(nullptr, nullptr);
  EXPECT_EQ(c.getCursor(), cross);
  // Restoring keeps the watch.
  c.restoreCursor();
  EXPECT_EQ(QxmCurrentThemeCursor(), kThemeWatchCursor);
  // Switching on again does nothing (the arrow shown behind the controller's back stays).
  InitCursor();
  c.setWaitCursor(true);
  EXPECT_EQ(QxmCurrentThemeCursor(), kThemeArrowCursor);

  c.setWaitCursor(false);
  EXPECT_FALSE(c.isWaitCursor());
  EXPECT_EQ(QxmCurrentThemeCursor(), kThemeCrossCursor);
  // Without a cursor of a view, off shows the arrow.
  c.setWaitCursor(true);
  c.setWaitCursor(false);
  moveTo(inWindow(160, 180));
  EXPECT_TRUE(shows(kThemeArrowCursor));
  c.setWaitCursor(true);
  c.setWaitCursor(false);
  EXPECT_EQ(QxmCurrentThemeCursor(), kThemeArrowCursor);
}

// Hides nest: the cursor shows again after as many shows as there were hides; cursors set
// meanwhile are the ones that show.
TEST_F(ControllerCursorMacTest, AHiddenCursorShowsAgainAfterAsManyShowsAsHides) {
  moveTo(inWindow(60, 60));
  ASSERT_TRUE(shows(kThemeCrossCursor));
  ASSERT_FALSE(QxmCursorHidden());
  UController::showCursor(false);
  UController::showCursor(false);
  EXPECT_TRUE(QxmCursorHidden());
  XCursorShown x;
  ASSERT_TRUE(readXCursor(x));
  EXPECT_TRUE(x.blank()) << "the X cursor at the pointer is empty";
  moveTo(inWindow(160, 60));
  EXPECT_TRUE(shows(kThemeIBeamCursor));
  UController::showCursor(true);
  EXPECT_TRUE(QxmCursorHidden()) << "one hide is still in force";
  UController::showCursor(true);
  EXPECT_FALSE(QxmCursorHidden());
  EXPECT_EQ(QxmCurrentThemeCursor(), kThemeIBeamCursor);
  ASSERT_TRUE(readXCursor(x));
  EXPECT_FALSE(x.blank());
  // A show without a hide does nothing: the next hide hides.
  UController::showCursor(true);
  UController::showCursor(false);
  EXPECT_TRUE(QxmCursorHidden());
  UController::showCursor(true);
  EXPECT_FALSE(QxmCursorHidden());
}

TEST_F(ControllerCursorMacTest, ArrowRequestsAndRefusedCursors) {
  UController& c = UController::get();
  ASSERT_EQ(c.getCursor(), nullptr);
  // The arrow again when the controller's cursor already is the arrow: a cursor shown
  // without the controller is put right.
  SetThemeCursor(kThemeIBeamCursor);
  EXPECT_TRUE(c.setCursor(nullptr, nullptr));
  EXPECT_EQ(QxmCurrentThemeCursor(), kThemeArrowCursor);

  // The same cursor for the same view only releases the extra reference.
  moveTo(inWindow(60, 60));
  ASSERT_TRUE(shows(kThemeCrossCursor));
  cross->addReference();
  const int32 refs = cross->getRefCount();
  EXPECT_TRUE(c.setCursor(cross, crossView));
  EXPECT_EQ(cross->getRefCount(), refs - 1);

  // A cursor with neither a theme number nor a record (a missing resource) is refused:
  // its reference is released and the cross stays.
  UCursor* empty = new UCursor;
  UCursor* numbered = UCursor::getStandard(3);
  ASSERT_NE(numbered, nullptr);
  ASSERT_EQ(numbered->getHandle(), nullptr) << "the test program has no 'CURS' resources";
  struct Case {
    const char* name;
    UCursor* cursor;
  };
  const Case refused[] = {
      {"an empty cursor", empty},
      {"a numbered cursor without its resource", numbered},
  };
  for (const Case& k : refused) {
    SCOPED_TRACE(k.name);
    k.cursor->addReference();
    const int32 before = k.cursor->getRefCount();
    EXPECT_FALSE(c.setCursor(k.cursor, beamView));
    EXPECT_EQ(k.cursor->getRefCount(), before - 1);
    EXPECT_EQ(c.getCursor(), cross);
    EXPECT_EQ(c.getCursorView(), crossView);
    EXPECT_EQ(QxmCurrentThemeCursor(), kThemeCrossCursor);
  }
  empty->dropReference();
  numbered->dropReference();
  UCursor::releaseCache();

  // While the desktop owns the cursor a view's request is dropped; the desktop's own and
  // the arrow still go through.
  UView* desktop = &UDesktop::get();
  EXPECT_TRUE(c.setCursor(UCursor::createFromId(2), desktop));
  EXPECT_EQ(QxmCurrentThemeCursor(), kThemeNotAllowedCursor);
  beam->addReference();
  const int32 beamRefs = beam->getRefCount();
  EXPECT_TRUE(c.setCursor(beam, beamView));
  EXPECT_EQ(beam->getRefCount(), beamRefs - 1);
  EXPECT_EQ(c.getCursorView(), desktop);
  EXPECT_EQ(QxmCurrentThemeCursor(), kThemeNotAllowedCursor);
  EXPECT_TRUE(c.setCursor(UCursor::createFromId(5), desktop));
  EXPECT_EQ(QxmCurrentThemeCursor(), kThemeResizeLeftRightCursor);
  EXPECT_TRUE(c.setCursor(nullptr, nullptr));
  EXPECT_EQ(QxmCurrentThemeCursor(), kThemeArrowCursor);
  EXPECT_EQ(c.getCursorView(), nullptr);
}
} // namespace
