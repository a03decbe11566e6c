// Transient text messages on the test display: the label, the frame around it centred on
// the main screen, the pop-up's colours read back from the screen, and a second message
// closing the first.
#include "UDesktop.h"
#include "UPopupWindow.h"
#include "UScheme.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
constexpr uint32 kTextBack = 0x30A050;
constexpr uint32 kInk = 0x2040C0;
constexpr int32 kTextBackBrush = 12;
constexpr int32 kInkColour = 13;
constexpr int32 kMessageFont = 6;

class PopupTextTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    UScheme* scheme = UScheme::getCurrent();
    savedBack = scheme->getColor(kTextBackBrush);
    savedInk = scheme->getColor(kInkColour);
    scheme->setColor(kTextBackBrush, UColor(static_cast<int32>(kTextBack)));
    scheme->setColor(kInkColour, UColor(static_cast<int32>(kInk)));
  }
  void TearDown() override {
    UDesktop::get().closeWindowsOfClass("UPopupWindow");
    runLoopFor(30);
    UScheme::getCurrent()->setColor(kTextBackBrush, savedBack);
    UScheme::getCurrent()->setColor(kInkColour, savedInk);
    UController::get().reset();
  }
  static bool isOpen(UWindow* w) { return UDesktop::get().containsWindow(w); }
  UColor savedBack, savedInk;
};

TEST_F(PopupTextTest, TheMessageIsALabelInADialogFramedPopupCentredOnTheMainScreen) {
  UPopupWindow* w = UPopupWindow::showText("Key Commands Loaded", 0);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isTypeOf("UPopupWindow"));
  EXPECT_EQ(UDesktop::get().findPlaneOf(w), UDesktop::kPopupPlane);
  EXPECT_NE(w->getStyleFlags() & UPopupWindow::kDialogFrame, 0u);
  EXPECT_NE(w->getStateFlags() & UPopupWindow::kCloseOnDeactivate, 0u);
  EXPECT_FALSE(w->isAutoCloseArmed());
  ASSERT_EQ(w->countSubviews(), 1);
  UView* label = w->getFirstSubview();
  EXPECT_TRUE(label->isTypeOf("ULabel"));
  EXPECT_STREQ(label->titleString().text(), "Key Commands Loaded");
  // The label's frame is its text's size and 5 pixels on either side, at the origin.
  URect text;
  UFont font = UScheme::getCurrent()->getFont(kMessageFont);
  UFont::measureText(font, "Key Commands Loaded", text);
  const URect& f = label->getFrame();
  EXPECT_EQ(f.left, 0);
  EXPECT_EQ(f.top, 0);
  EXPECT_GE(f.getWidth(), text.getWidth() + 10);
  EXPECT_LE(f.getWidth(), text.getWidth() + 10 + 4);
  // The window's content is centred in the main screen's usable area (on Windows the
  // dialog frame lies around it).
  URect area;
  UDesktop::getMainScreenRect(area);
  URect expected(0, 0, f.getWidth(), f.getHeight());
  expected.center(area);
  EXPECT_EQ(w->getClientOrigin().h, expected.left);
  EXPECT_EQ(w->getClientOrigin().v, expected.top);
  // Read back: the pop-up's background at its left margin, the text's ink inside.
  ASSERT_TRUE(
      runLoopUntil([&] { return windowtest::clientPixel(w, 2, f.getHeight() / 2) == kTextBack; }));
  int32 inked = 0;
  for (uint32 p : windowtest::clientArea(w, URect(5, 0, f.getWidth() - 5, f.getHeight()))) {
    // Antialiased text: pixels between the ink and the background count.
    if (p != kTextBack && (p & 0xFF) > 0x50) ++inked;
  }
  EXPECT_GT(inked, 10);
  windowtest::screenshot(w, "popup_text_message");
}

TEST_F(PopupTextTest, ASecondMessageClosesTheFirstAndADelayArmsTheAutoClose) {
  UPopupWindow* first = UPopupWindow::showText("first", 0);
  ASSERT_NE(first, nullptr);
  first->addReference();
  UPopupWindow* second = UPopupWindow::showText("second message", 1400);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(isOpen(first));
  EXPECT_TRUE(isOpen(second));
  EXPECT_TRUE(second->isAutoCloseArmed());
  EXPECT_EQ(second->getAutoCloseDelay(), 1400);
  first->dropReference();
}

TEST_F(PopupTextTest, TheBackgroundIsTheDefaultSchemesWhateverSchemeIsCurrent) {
  constexpr uint32 kOtherBack = 0xA03050;
  auto* current = new UScheme;
  current->setColor(kTextBackBrush, UColor(static_cast<int32>(kOtherBack)));
  current->setColor(kInkColour, UColor(static_cast<int32>(kInk)));
  UScheme::setCurrent(current);
  UPopupWindow* w = UPopupWindow::showText("Default background", 0);
  UScheme::setCurrent(nullptr);
  current->dropReference();
  ASSERT_NE(w, nullptr);
  const int32 middle = w->getFirstSubview()->getFrame().getHeight() / 2;
  EXPECT_TRUE(runLoopUntil([&] { return windowtest::clientPixel(w, 2, middle) == kTextBack; }))
      << std::hex << windowtest::clientPixel(w, 2, middle);
}

TEST_F(PopupTextTest, ANullTextShowsNothing) {
  EXPECT_EQ(UPopupWindow::showText(nullptr, 100), nullptr);
  EXPECT_EQ(UDesktop::get().getPlane0()->countWindows(), 0);
}
} // namespace
