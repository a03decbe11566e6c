// The popup slider on the test display with real input (xdotool natively, SendInput under
// Wine): a knob, a value-bar slider and a value box open it with the press, the pointer
// jumps onto its handle, the drag goes on in the popup's slider, and at the release the
// popup closes and the pointer returns. Each case checks the popup's place and size, the
// pointer, the pixels of a bitmap slider made by the factory hook, the value and what the
// command heard.
#include "DialogDriver.h"
#include "Gesture.h"
#include "UBitmap.h"
#include "UColor.h"
#include "UControlTracking.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UKnob.h"
#include "UPopupSlider.h"
#include "USlider.h"
#include "UValueBox.h"
#include "ValueTestSupport.h"
#include "WindowTestSupport.h"
#include "DrawTestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

using controltest::DialogDriver;
using controltest::Gesture;
using controltest::play;
using controltest::screenOf;
using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {

UBitmap* solidBitmap(int32 width, int32 height, uint32 rgb) {
  UBitmap* b = new UBitmap(width, height);
  b->fill(UColor(static_cast<int32>(rgb)));
  return b;
}

// The factory hook's slider: a red handle of 16 pixels on a blue track.
UView* bitmapSlider(const URect& r, UValue* value, int32 flags) {
  const bool vertical = (flags & UPopupSlider::kVertical) != 0;
  UBitmap* handle =
      vertical ? solidBitmap(r.getWidth(), 16, kRed) : solidBitmap(16, r.getHeight(), kRed);
  UBitmap* track = solidBitmap(r.getWidth(), r.getHeight(), kBlue);
  auto* s = new UBitmapSlider(r, flags, value, handle, track, UPoint(0, 0));
  handle->dropReference();
  track->dropReference();
  return s;
}

UWindow* openPopup() {
  return UDesktop::get().findWindowIf([](UWindow* w) { return w->isTypeOf("UPopupSlider"); });
}

// A popup that says when it goes.
class WatchedPopup : public UPopupSlider {
public:
  WatchedPopup(UValue* v, bool* gone) : UPopupSlider(v, kVertical), gone_(gone) {}
  ~WatchedPopup() override { *gone_ = true; }

private:
  bool* gone_;
};

class PopupSliderInputTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(100, 100, 500, 420), UWindow::kResizable, "popup slider");
    value = new UIntValue(0, 100);
    value->setValue(50);
    value->setCommand(&command, 1, false);
    value->setSendsEdits(true);
  }
  void TearDown() override {
    UPopupSlider::setSliderFactory(nullptr);
    if (window) window->close();
    window = nullptr;
    runLoopFor(30);
    value->setCommand(nullptr, 0, false);
    value->dropReference();
    UValueBox::setMouseMode(UValueBox::kTextInputMode);
    UController::get().reset();
  }

  UWindow* window = nullptr;
  UIntValue* value = nullptr;
  RecordingCommand command;
};

TEST_F(PopupSliderInputTest, ThePlainLayoutPutsThePointerOnTheHandle) {
  // Popups of 20 x 150 / 150 x 20 with the slider at (3, 3, 17, 147) / (3, 3, 147, 17):
  // a track of 144 pixels and a handle of 16, so 128 pixels of travel.
  struct Case {
    const char* name;
    int32 flags, value, valueStyle;
    URect frame, slider;
    UPoint handle;
  };
  const URect vertical(0, 0, 20, 150), horizontal(0, 0, 150, 20);
  const URect vs(3, 3, 17, 147), hs(3, 3, 147, 17);
  const Case cases[] = {
      {"vertical at the minimum: the bottom", UPopupSlider::kVertical, 0, 0, vertical, vs,
       UPoint(13, 138)},
      {"vertical half way", UPopupSlider::kVertical, 50, 0, vertical, vs, UPoint(13, 74)},
      {"vertical at the maximum: the top", UPopupSlider::kVertical, 100, 0, vertical, vs,
       UPoint(13, 10)},
      {"a reversed value counts from the other end", UPopupSlider::kVertical, 25, 4, vertical, vs,
       UPoint(13, 42)},
      {"horizontal at the minimum: the left", UPopupSlider::kHorizontal, 0, 0, horizontal, hs,
       UPoint(10, 13)},
      {"horizontal at the maximum: the right", UPopupSlider::kHorizontal, 100, 0, horizontal, hs,
       UPoint(138, 13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIntValue* v = new UIntValue(0, 100);
    v->setValue(c.value);
    if (c.valueStyle) v->setStyle(c.valueStyle);
    auto* popup = new UPopupSlider(v, c.flags);
    ASSERT_NE(popup->getSlider(), nullptr);
    EXPECT_EQ(popup->getFrame().getWidth(), c.frame.getWidth());
    EXPECT_EQ(popup->getFrame().getHeight(), c.frame.getHeight());
    EXPECT_EQ(popup->getSlider()->getFrame(), c.slider);
    EXPECT_TRUE(popup->getSlider()->isTypeOf("USlider"));
    EXPECT_EQ(popup->handlePoint(), c.handle);
    EXPECT_EQ(popup->getValue("popupSlider"), v);
    EXPECT_EQ(popup->getValue("other"), nullptr);
    EXPECT_TRUE(popup->isTypeOf("UPopupWindow"));
    popup->close();
    v->dropReference();
  }
}

TEST_F(PopupSliderInputTest, APopupIsCentredOnThePointAndKeptOnTheScreen) {
  const URect screen(0, 0, 1024, 768);
  const URect tall(0, 0, 20, 150), wide(0, 0, 150, 20);
  struct Case {
    const char* name;
    UPoint point;
    bool vertical;
    UPoint expected;
  };
  const Case cases[] = {
      {"vertical, centred", UPoint(500, 300), true, UPoint(500, 225)},
      {"vertical near the top starts at 0", UPoint(500, 30), true, UPoint(500, 0)},
      {"vertical near the bottom is moved up", UPoint(500, 760), true, UPoint(500, 618)},
      {"horizontal, centred", UPoint(300, 400), false, UPoint(225, 400)},
      {"horizontal near the left starts at 0", UPoint(10, 400), false, UPoint(0, 400)},
      {"horizontal near the right is moved left", UPoint(1020, 400), false, UPoint(874, 400)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UPopupSlider::placeFor(c.point, c.vertical ? tall : wide, screen, c.vertical),
              c.expected);
  }
}

TEST_F(PopupSliderInputTest, APressOpensThePopupAndTheDragGoesOnInIt) {
  struct Case {
    const char* name;
    std::function<UView*(UValue*)> make;
    // The popup's point beside the control (its local coordinates), its orientation.
    std::function<UPoint(UView*)> at;
    bool vertical;
    // The pointer's move in the popup and the value it gives (32 of 128 pixels: 25).
    int32 dx, dy, expected;
  };
  const Case cases[] = {
      {"a knob with the popup-slider style",
       [](UValue* v) { return new UKnob(URect(60, 60, 100, 100), UKnob::kPopupSlider, v); },
       [](UView* k) { return UPoint(k->getWidth() + 1, k->getHeight() / 2); }, true, 0, -32, 75},
      {"a value-bar slider",
       [](UValue* v) {
         return new USlider(URect(60, 140, 180, 152), USlider::kPopup | USlider::kHorizontal, v);
       },
       [](UView* s) { return UPoint(s->getWidth() / 2, s->getHeight() + 5); }, false, 32, 0, 75},
      {"a value box with the vertical popup style",
       [](UValue* v) {
         return new UValueBox(URect(60, 200, 120, 220), UValueBox::kPopupVertiSlider, v, "", 0);
       },
       [](UView* b) { return UPoint(b->getWidth() + 10, b->getHeight() / 2); }, true, 0, 32, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UPopupSlider::setSliderFactory(bitmapSlider);
    value->setValue(50);
    command.log.clear();
    UView* control = c.make(value);
    controltest::showInWindow(window, control);
    const UPoint a = c.at(control);
    const UPoint at = screenOf(control, a.h, a.v);
    // The popup's corner and the handle's place in it for the value 50 (from the figures).
    const UPoint corner = c.vertical ? UPoint(at.h, at.v - 75) : UPoint(at.h - 75, at.v);
    const UPoint handle =
        c.vertical ? UPoint(corner.h + 13, corner.v + 74) : UPoint(corner.h + 74, corner.v + 13);
    const UPoint to(handle.h + c.dx, handle.v + c.dy);
    const UPoint press = screenOf(control, control->getWidth() / 2, control->getHeight() / 2);

    // While the popup is open: its frame, the pointer and the pixels of handle and track.
    // The drag waits until they have been read, and lets go only once the slider has
    // taken the moved pointer (a release that overtook the move would end the drag first).
    URect frame;
    UPoint pointer;
    uint32 onHandle = 0, onTrack = 0;
    std::atomic<bool> seen{false}, dragged{false};
    DialogDriver driver({[&] {
                           UWindow* p = openPopup();
                           if (!p || !p->isVisible() || !(p->getStateFlags() & UWindow::kPainted))
                             return false;
                           frame = p->getFrame();
                           pointer = UControlTracking::mousePosition();
                           onHandle = windowtest::screenPixel(handle.h, handle.v);
                           onTrack = c.vertical ? windowtest::screenPixel(handle.h, handle.v + 40)
                                                : windowtest::screenPixel(handle.h - 40, handle.v);
                           seen = true;
                           return true;
                         },
                         [&] {
                           if (value->getValue() != c.expected) return false;
                           dragged = true;
                           return true;
                         }});
    driver.start();
    Gesture g;
    g.move(press.h, press.v).pause(150).press().pause(900).waitFor(seen);
    g.move(to.h, to.v).waitFor(dragged).release().pause(200);
    ASSERT_TRUE(play(g, [&] { return driver.finished() && !openPopup(); }))
        << "steps done " << driver.done() << ", value " << value->getValue();
    driver.stop();

    EXPECT_EQ(frame.left, corner.h);
    EXPECT_EQ(frame.top, corner.v);
    EXPECT_EQ(frame.getWidth(), c.vertical ? 20 : 150);
    EXPECT_EQ(frame.getHeight(), c.vertical ? 150 : 20);
    EXPECT_EQ(pointer, handle) << "the pointer is put on the handle";
    EXPECT_EQ(onHandle, kRed);
    EXPECT_EQ(onTrack, kBlue);
    EXPECT_EQ(value->getValue(), c.expected);
    ASSERT_FALSE(command.log.empty());
    EXPECT_EQ(command.log.front(), "BeginEdit");
    EXPECT_NE(std::find(command.log.begin(), command.log.end(),
                        "update " + std::to_string(c.expected) + " msg 1"),
              command.log.end());
    EXPECT_NE(std::find(command.log.begin(), command.log.end(), "EndEdit"), command.log.end());
    EXPECT_EQ(UControlTracking::mousePosition(), press) << "the pointer is back";
    window->removeView(control);
    control->dropReference();
  }
}

TEST_F(PopupSliderInputTest, AnAltClickOnAKnobOpensThePlainPopup) {
  // Under Wine the Alt key sent here does not reach the controller's modifier flags (see
  // the gesture): there the knob's popup-slider style opens the same popup.
  const bool alt = !controltest::modifiersMayDropDuringDrags();
  auto* knob = new UKnob(URect(60, 60, 100, 100), alt ? 0 : UKnob::kPopupSlider, value);
  controltest::showInWindow(window, knob);
  const UPoint a = screenOf(knob, 41, 20);
  const UPoint handle(a.h + 13, a.v - 75 + 74);
  const UPoint press = screenOf(knob, 20, 20);
  bool opened = false;
  UPoint pointer;
  // The drag waits until the pointer has been read in the open popup, and lets go once the
  // slider has taken the moved pointer.
  std::atomic<bool> seen{false}, dragged{false};
  DialogDriver driver({[&] {
                         if (!openPopup()) return false;
                         opened = true;
                         pointer = UControlTracking::mousePosition();
                         seen = true;
                         return true;
                       },
                       [&] {
                         if (value->getValue() != 100) return false;
                         dragged = true;
                         return true;
                       }});
  driver.start();
  Gesture g;
  g.move(press.h, press.v).pause(150);
  if (alt) g.keyDown(controltest::Key::Alt);
  g.press().pause(900).waitFor(seen).move(handle.h, handle.v - 64).waitFor(dragged).release();
  if (alt) g.keyUp(controltest::Key::Alt);
  g.pause(200);
  ASSERT_TRUE(play(g, [&] { return driver.finished() && !openPopup(); }))
      << "opened " << opened << ", value " << value->getValue();
  driver.stop();
  EXPECT_EQ(pointer, handle);
  // 64 of 128 pixels up from the middle: the maximum.
  EXPECT_EQ(value->getValue(), 100);
  EXPECT_EQ(UControlTracking::mousePosition(), press);
}

// Opening a popup closes the one that is open. Without a press going on the new popup
// drags nothing: the value stays and the pointer comes back.
TEST_F(PopupSliderInputTest, ASecondPopupClosesTheFirst) {
  bool gone = false;
  auto* first = new WatchedPopup(value, &gone);
  first->moveTo(UPoint(10, 10));
  first->UPopupWindow::show();
  runLoopFor(100);
  ASSERT_EQ(openPopup(), first);
  windowtest::moveMouse(400, 300);
  runLoopFor(100);
  const UPoint before = UControlTracking::mousePosition();
  command.log.clear();
  UPopupSlider::show(nullptr, UPoint(300, 300), value, UPopupSlider::kHorizontal);
  EXPECT_TRUE(gone) << "the first popup was closed";
  EXPECT_EQ(openPopup(), nullptr);
  EXPECT_EQ(value->getValue(), 50);
  EXPECT_TRUE(command.log.empty());
  EXPECT_EQ(UControlTracking::mousePosition(), before) << "the pointer is back";
}
} // namespace
