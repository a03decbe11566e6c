// Top-level windows on the test display: created, shown, placed within their limits,
// painted through the real paint path (pixels read back from the window system), given
// real mouse and key input, driven by the message loop and its timers, and closed.
#include "DrawTestSupport.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "IController.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UDrawPort.h"
#include "UAddedWindow.h"
#include "UPopupSelector.h"
#include "UScheme.h"
#include "USeparatorView.h"
#include "TimerSteps.h"
#include "UTimer.h"
#include "ViewTestSupport.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <memory>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {

class WindowSystemTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
  }
  void TearDown() override {
    if (window) window->close();
    window = nullptr;
    // Events of the closed window are taken before the next test.
    runLoopFor(30);
    UController::get().reset();
  }
  // A shown, painted document window with one red probe view.
  void openWindow(uint32 style = UWindow::kResizable) {
    window = new UDocWindow(URect(100, 100, 420, 340), style, "test window");
    ASSERT_NE(window->getNativeHandle(), nullptr);
    probe = new ProbeView(URect(10, 20, 110, 70), "probe", &log, 0xFF0000);
    window->addView(probe);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
  }
  UPoint screenOf(const UView* view, int32 x, int32 y) {
    UPoint p(x, y);
    view->localToScreen(p);
    return p;
  }

  UWindow* window = nullptr;
  ProbeView* probe = nullptr;
  EventLog log;
};

TEST_F(WindowSystemTest, PaintsItsViewsThroughTheRealPaintPath) {
  openWindow();
  EXPECT_EQ(windowtest::clientPixel(window, 15, 25), kRed);
  EXPECT_EQ(windowtest::clientPixel(window, 109, 69), kRed);
  // Outside the probe: the window's background, not the probe's colour.
  EXPECT_NE(windowtest::clientPixel(window, 110, 70), kRed);
  EXPECT_NE(windowtest::clientPixel(window, 200, 150), kRed);
  windowtest::screenshot(window, "window_paint");
}

TEST_F(WindowSystemTest, InvalidatingAViewRepaintsItOnScreen) {
  openWindow();
  auto* green = new ProbeView(URect(150, 20, 200, 70), "green", nullptr, 0x00FF00);
  window->addView(green);
  green->invalidate();
  const int32 before = green->draws;
  ASSERT_TRUE(runLoopUntil([&] { return green->draws > before; }));
  EXPECT_EQ(windowtest::clientPixel(window, 160, 30), kGreen);
}

TEST_F(WindowSystemTest, SizesStayWithinTheLimits) {
  openWindow();
  window->setSize(UPoint(10, 5));
  EXPECT_EQ(window->getWidth(), 80);
  EXPECT_EQ(window->getHeight(), 20);
  URect desk;
  UDesktop::getDesktopRect(desk);
  window->setSize(UPoint(20000, 20000));
  EXPECT_LE(window->getWidth(), 10000);
  EXPECT_LE(window->getHeight(), 10000);
  EXPECT_GE(window->getWidth(), std::min(desk.getWidth(), 10000) - 60);
  window->setSizeLimits(URect(200, 150, 300, 250));
  EXPECT_EQ(window->getWidth(), 300);
  EXPECT_EQ(window->getHeight(), 250);
  window->setSize(UPoint(250, 200));
  EXPECT_EQ(window->getSize().h, 250);
  EXPECT_EQ(window->getSize().v, 200);
}

TEST_F(WindowSystemTest, AWindowMovedOffTheDesktopComesBack) {
  openWindow();
  const int32 frameWidth = window->getFrame().getWidth();
  URect desk;
  UDesktop::getDesktopRect(desk);
  struct Case {
    const char* name;
    UPoint to;
  };
  const Case cases[] = {{"far left and up", UPoint(-5000, -5000)},
                        {"far right", UPoint(desk.right + 4000, 100)},
                        {"far down", UPoint(100, desk.bottom + 4000)}};
  for (const Case& c : cases) {
    window->moveTo(c.to);
    const URect f = window->getFrame();
    EXPECT_TRUE(f.intersects(desk) || f.left == desk.right || f.top == desk.bottom) << c.name;
    EXPECT_GE(f.left, desk.left) << c.name;
    EXPECT_GE(f.top, desk.top) << c.name;
  }
  // A reachable position is kept as asked.
  window->moveTo(UPoint(300, 200));
  EXPECT_EQ(window->getPosition().h, 300);
  EXPECT_EQ(window->getPosition().v, 200);
  EXPECT_EQ(window->getFrame().getWidth(), frameWidth);
}

TEST_F(WindowSystemTest, ARealClickReachesTheViewUnderIt) {
  openWindow();
  const UPoint at = screenOf(probe, 30, 12);
  windowtest::click(at.h, at.v);
  ASSERT_TRUE(runLoopUntil([&] {
    for (const std::string& e : log)
      if (e.rfind("probe:up", 0) == 0) return true;
    return false;
  }));
  bool down = false;
  for (const std::string& e : log)
    if (e == "probe:down@30,12") down = true;
  EXPECT_TRUE(down) << ::testing::PrintToString(log);
}

TEST_F(WindowSystemTest, ARealKeyReachesTheFocusView) {
  openWindow();
  auto* keys = new KeyProbe(URect(120, 20, 160, 60));
  window->addView(keys);
  ASSERT_TRUE(UController::get().setFocusView(keys));
  windowtest::activate(window);
  runLoopFor(50);
  windowtest::typeKey('a');
  windowtest::typeKey('7');
  ASSERT_TRUE(runLoopUntil([&] { return keys->keys.size() >= 2; }));
  // Letters and digits: the character, and the upper-case form + 0x50 as the key code.
  EXPECT_EQ(keys->keys[0] & 0xFF, 'a');
  EXPECT_EQ(UView::keyCode(keys->keys[0]), 'A' + 0x50);
  EXPECT_EQ(UView::keyCode(keys->keys[1]), '7' + 0x50);
}

// The wheel reaches the view under the mouse as "Wheel" with "Distance" in notches.
TEST_F(WindowSystemTest, TheWheelReachesTheViewUnderTheMouse) {
  openWindow();
  struct WheelView : ProbeView {
    WheelView() : ProbeView(URect(150, 100, 250, 200), "wheel") {}
    int32 handleMessage(FMessage& m) override {
      if (!m.isMessage("Wheel")) return 0;
      distances.push_back(static_cast<int32>(m.getInt("Distance")));
      return 1;
    }
    std::vector<int32> distances;
  };
  auto* view = new WheelView;
  window->addView(view);
  windowtest::activate(window);
  const UPoint at = screenOf(view, 50, 50);
  windowtest::wheel(at.h, at.v, 1);
  ASSERT_TRUE(runLoopUntil([&] { return !view->distances.empty(); }));
  windowtest::wheel(at.h, at.v, -1);
  ASSERT_TRUE(runLoopUntil([&] { return view->distances.size() >= 2; }));
  EXPECT_EQ(view->distances[0], 1);
  EXPECT_EQ(view->distances[1], -1);
}

// A document window that runs a hook just before its press handling.
class PressWindow : public UDocWindow {
public:
  PressWindow(const URect& frame, const char* title) : UDocWindow(frame, 0, title) {}
  bool onMouseDown(const UPoint& p) override {
    if (beforePress) beforePress();
    return UDocWindow::onMouseDown(p);
  }
  std::function<void()> beforePress;
};

// A probe that runs a hook when a press reaches it.
struct PressSpy : ProbeView {
  PressSpy(const URect& frame, const char* name, int32 colour)
      : ProbeView(frame, name, nullptr, colour) {}
  bool onMouseDown(const UPoint& p) override {
    if (onPress) onPress();
    ProbeView::onMouseDown(p);
    return true;
  }
  std::function<void()> onPress;
};

// While a capture view is set, a press beside it in its window takes the keyboard focus
// away and draws what waits to be painted before the press is handled; a press on the
// capture view, inside it, or in another window does neither.
TEST_F(WindowSystemTest, APressBesideTheCaptureViewEndsTheFocusAndPaintsFirst) {
  struct Case {
    const char* name;
    const char* target;
    bool applies;
  };
  const Case cases[] = {{"another view of the window", "other", true},
                        {"the capture view", "capture", false},
                        {"a view inside the capture view", "inner", false},
                        {"a view of another window", "elsewhere", false}};
  UController& c = UController::get();
  for (const Case& k : cases) {
    auto* a = new PressWindow(URect(100, 100, 420, 340), "capture window");
    auto* b = new PressWindow(URect(480, 100, 700, 300), "other window");
    EventLog events;
    auto* focus = new ProbeView(URect(120, 20, 160, 60), "focus", &events, 0xFF0000);
    auto* capture = new PressSpy(URect(10, 100, 110, 200), "capture", 0x808080);
    auto* inner = new PressSpy(URect(10, 10, 50, 50), "inner", 0x404040);
    auto* other = new PressSpy(URect(10, 20, 110, 70), "other", 0xFF0000);
    auto* late = new ProbeView(URect(200, 100, 280, 180), "late", nullptr, kBlue);
    auto* elsewhere = new PressSpy(URect(10, 20, 110, 70), "elsewhere", 0xFF0000);
    a->addView(focus);
    a->addView(capture);
    capture->addView(inner);
    a->addView(other);
    a->addView(late);
    b->addView(elsewhere);
    b->show();
    a->show();
    ASSERT_TRUE(runLoopUntil([&] {
      return (a->getStateFlags() & UWindow::kPainted) && (b->getStateFlags() & UWindow::kPainted);
    })) << k.name;
    windowtest::activate(a);
    runLoopFor(50);
    // The window's focus view is set as the focus navigation sets it.
    a->setFocusView(focus);
    ASSERT_TRUE(c.setFocusView(focus)) << k.name;
    c.setCaptureView(capture);
    events.clear();

    // The late view turns green and waits to be painted when the press arrives.
    int32 drawsBefore = 0;
    const auto invalidateLate = [&] {
      late->setColour(0x00FF00);
      late->invalidate();
      drawsBefore = late->draws;
    };
    a->beforePress = invalidateLate;
    b->beforePress = invalidateLate;
    bool pressed = false;
    bool paintedFirst = false;
    uint32 pixelAtPress = 0;
    PressSpy* target = nullptr;
    for (PressSpy* spy : {capture, inner, other, elsewhere}) {
      spy->onPress = [&] {
        pressed = true;
        paintedFirst = late->draws > drawsBefore;
        pixelAtPress = windowtest::clientPixel(a, 210, 110);
      };
      if (std::string(spy->titleString().text()) == k.target) target = spy;
    }
    ASSERT_NE(target, nullptr) << k.name;
    const UPoint at = screenOf(target, 5, 5);
    windowtest::click(at.h, at.v);
    ASSERT_TRUE(runLoopUntil([&] { return pressed; })) << k.name;

    const bool focusLost = std::find(events.begin(), events.end(), "focus:focus-") != events.end();
    EXPECT_EQ(focusLost, k.applies) << k.name << ": " << ::testing::PrintToString(events);
    EXPECT_EQ(c.getFocusView() == nullptr, k.applies) << k.name;
    // The window forgets its focus view with the focus.
    EXPECT_EQ(a->getFocusView(), k.applies ? nullptr : focus) << k.name;
    EXPECT_EQ(paintedFirst, k.applies) << k.name;
    if (k.applies) {
      EXPECT_EQ(pixelAtPress, 0x00FF00u) << k.name;
    } else {
      EXPECT_EQ(pixelAtPress, kBlue) << k.name;
    }
    c.setCaptureView(nullptr);
    a->close();
    b->close();
    runLoopFor(30);
  }
}

class TimerTarget : public CmObject {
public:
  int32 handleMessage(FMessage& m) override {
    if (!m.isMessage(static_cast<uint32>(UTimer::kTimerMessage))) return 0;
    times.push_back(UController::getMilliseconds());
    lastTimer = m.getObject("Timer");
    return 1;
  }
  std::vector<uint32> times;
  CmObject* lastTimer = nullptr;
};

TEST_F(WindowSystemTest, TimersFireEveryIntervalWhileTheLoopRuns) {
  TimerTarget target;
  const uint32 start = UController::getMilliseconds();
  UTimer* timer = UController::get().addTimer(&target, 0, 20);
  ASSERT_TRUE(timer->isRunning());
  ASSERT_TRUE(runLoopUntil([&] { return target.times.size() >= 5; }, 2000));
  // The first message comes one interval after the start, not at once.
  EXPECT_GE(target.times[0] - start, 19u);
  EXPECT_EQ(target.lastTimer, timer);
  UController::get().removeTimer(timer);
  const size_t count = target.times.size();
  runLoopFor(80);
  EXPECT_EQ(target.times.size(), count);
  EXPECT_EQ(UController::get().countTimers(), 0);
}

TEST_F(WindowSystemTest, ATimerOfADestroyedViewIsUnregistered) {
  UView* view = new UView(URect(0, 0, 10, 10), "timed");
  UController::get().addTimer(view, 0, 10);
  EXPECT_EQ(UController::get().countTimers(), 1);
  view->dropReference();
  EXPECT_EQ(UController::get().countTimers(), 0);
  runLoopFor(40);
}

// The idle pass runs while the loop runs, and no more often than its 10 ms pace allows
// (a slow machine only makes it rarer).
TEST_F(WindowSystemTest, TheIdlePassRunsAtItsPace) {
  const int32 before = UController::get().getIdlePasses();
  const uint32 start = UController::getMilliseconds();
  runLoopFor(200);
  const uint32 elapsed = UController::getMilliseconds() - start;
  const int32 passes = UController::get().getIdlePasses() - before;
  EXPECT_GE(passes, 1);
  EXPECT_LE(passes, static_cast<int32>(elapsed / 10) + 3);
}

TEST_F(WindowSystemTest, ClosingTakesTheWindowOffTheDesktopAndClosesOwnedWindows) {
  openWindow();
  UWindow* owned = new UDocWindow(URect(150, 150, 300, 260), 0, "owned");
  window->addChildWindow(owned);
  owned->show();
  EXPECT_TRUE(UDesktop::get().containsWindow(owned));
  EXPECT_EQ(owned->getOwner(), window);
  ASSERT_TRUE(window->requestClose());
  EXPECT_FALSE(UDesktop::get().containsWindow(owned));
  EXPECT_TRUE(UDesktop::get().getWindows().empty());
  window = nullptr;
}

TEST_F(WindowSystemTest, PlacementIsStoredAtCloseAndRestoredAtTheFirstShow) {
  FDefaultPool::get().reset();
  const uint32 style =
      UWindow::kResizable | UWindow::kStoreSize | UWindow::kStoreLocation | UWindow::kOpacityMenu;
  UWindow* first = new UDocWindow(URect(100, 100, 400, 300), style, "placed");
  first->setStateName("Placed Window");
  first->show();
  first->setSize(UPoint(250, 180));
  first->moveTo(UPoint(300, 200));
  first->setOpacity(0.5f);
  const UPoint position = first->getPosition();
  first->close();
  auto* size =
      static_cast<UPoint*>(FDefaultPool::get().getObject("Placed Window", "Size", "UPoint", 0));
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->h, 250);
  EXPECT_EQ(size->v, 180);

  window = new UDocWindow(URect(50, 50, 500, 450), style, "placed again");
  window->setStateName("Placed Window");
  window->show();
  EXPECT_EQ(window->getSize().h, 250);
  EXPECT_EQ(window->getSize().v, 180);
  EXPECT_EQ(window->getPosition().h, position.h);
  EXPECT_EQ(window->getPosition().v, position.v);
  EXPECT_FLOAT_EQ(window->getOpacity(), 0.5f);
  // A second show does not restore again.
  window->setSize(UPoint(300, 200));
  window->hide();
  window->show();
  EXPECT_EQ(window->getSize().h, 300);
  window->close();
  window = nullptr;
  FDefaultPool::get().reset();
}

// A window with a settings name keeps its placement and opacity in that group, of its
// version, apart from its state name (its help topic); a window of another version of the
// same settings finds nothing stored and drops the old group.
TEST_F(WindowSystemTest, ASettingsNameAndVersionNameTheGroupThePlacementIsStoredIn) {
  FDefaultPool::get().reset();
  const uint32 style =
      UWindow::kResizable | UWindow::kStoreSize | UWindow::kStoreLocation | UWindow::kOpacityMenu;
  UWindow* first = new UDocWindow(URect(100, 100, 400, 300), style, "settings");
  first->setStateName("Help Topic");
  first->setSettingsName("Editor Settings", 3);
  EXPECT_STREQ(first->getSettingsName().text(), "Editor Settings");
  EXPECT_EQ(first->getSettingsVersion(), 3);
  first->show();
  first->setSize(UPoint(260, 170));
  first->setOpacity(0.5f);
  first->close();
  FDefaultPool& pool = FDefaultPool::get();
  EXPECT_EQ(pool.findDefaults("Help Topic", 0, false), nullptr);
  FDefaults* group = pool.findDefaults("Editor Settings", 3, false);
  ASSERT_NE(group, nullptr);
  auto* size = static_cast<UPoint*>(group->getObject("Size", "UPoint"));
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->h, 260);
  EXPECT_EQ(size->v, 170);

  struct Case {
    int32 version;
    bool restored;
    float opacity;
  };
  // The same version restores; another one keeps the window's own placement.
  for (const Case& c : {Case{3, true, 0.5f}, Case{4, false, 1.0f}}) {
    SCOPED_TRACE(c.version);
    window = new UDocWindow(URect(50, 50, 450, 350), style, "settings again");
    window->setStateName("Help Topic");
    window->setSettingsName("Editor Settings", c.version);
    const int32 ownWidth = window->getSize().h;
    window->show();
    EXPECT_EQ(window->getSize().h, c.restored ? 260 : ownWidth);
    EXPECT_FLOAT_EQ(window->getOpacity(), c.opacity);
    EXPECT_STREQ(window->getStateName().text(), "Help Topic");
    window->close();
    window = nullptr;
  }
  EXPECT_EQ(pool.findDefaults("Editor Settings", 3, false), nullptr);
  FDefaultPool::get().reset();
}

TEST_F(WindowSystemTest, HidingAndShowingAgainRepaints) {
  openWindow();
  window->hide();
  EXPECT_TRUE(window->isDrawingSuspended());
  const int32 before = probe->draws;
  window->show();
  ASSERT_TRUE(runLoopUntil([&] { return probe->draws > before; }));
  EXPECT_EQ(windowtest::clientPixel(window, 15, 25), kRed);
}

// The scheme's scroll-bar width is set for the while of a test and given back after it.
class ScrollBarWidth {
public:
  explicit ScrollBarWidth(int32 width) : saved_(scheme()->getMetric(UScheme::kScrollBarWidth)) {
    set(width);
  }
  ~ScrollBarWidth() { set(saved_); }
  ScrollBarWidth(const ScrollBarWidth&) = delete;
  ScrollBarWidth& operator=(const ScrollBarWidth&) = delete;
  void set(int32 width) { scheme()->setMetric(UScheme::kScrollBarWidth, width); }

private:
  static UScheme* scheme() { return UScheme::getCurrent(); }
  int32 saved_;
};

std::string text(const URect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

bool painted(UWindow* w) { return (w->getStateFlags() & UWindow::kPainted) != 0; }

constexpr uint32 kGrip = UWindow::kResizable | UWindow::kSizeGrip;

// Beside a size grip, scroll bars of the scheme wider than the system's leave the rest of
// their corner square to the window, which fills it with the system's button face; the
// system's own size box covers the last system-width square, whose pixels are its own. The
// Mac has no system scroll-bar width and fills nothing.
TEST_F(WindowSystemTest, TheCornerBesideASizeGripIsFilledWhereTheSchemesBarsAreWider) {
  constexpr uint32 kBack = 0x3050A0;
  int32 systemWidth = 16;
  uint32 face = 0;
  const bool hasSystemWidth = windowtest::systemSizeGrip(systemWidth, face);
  if (hasSystemWidth) {
    ASSERT_NE(face, kBack);
  }
  struct Case {
    const char* name;
    const char* picture;
    uint32 style;
    int32 widerBy; // the scheme's width minus the system's
    bool filled;
  };
  const Case cases[] = {
      {"grip, the scheme's bars 6 wider", "grip_corner_wider", kGrip, 6, true},
      {"grip, the scheme's bars as wide", "grip_corner_as_wide", kGrip, 0, false},
      {"grip, the scheme's bars 4 narrower", "grip_corner_narrower", kGrip, -4, false},
      {"resizable without a grip", "grip_corner_no_grip", UWindow::kResizable, 6, false},
      {"the grip flag on a fixed size", "grip_corner_fixed", UWindow::kSizeGrip, 6, false},
  };
  ScrollBarWidth width(systemWidth);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const int32 side = systemWidth + k.widerBy;
    width.set(side);
    window = new UDocWindow(URect(100, 100, 420, 340), k.style, "grip corner");
    window->setBackgroundBrush(UBrush(UColor(static_cast<int32>(kBack))));
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return painted(window); }));
    const bool fill = k.filled && hasSystemWidth;
    const uint32 corner = fill ? face : kBack;
    const int32 w = window->getWidth(), h = window->getHeight();
    struct Pixel {
      const char* where;
      int32 x, y;
      uint32 colour;
    };
    const Pixel pixels[] = {{"the square's top-left pixel", w - side, h - side, corner},
                            {"the square's top-right pixel", w - 1, h - side, corner},
                            {"the square's bottom-left pixel", w - side, h - 1, corner},
                            {"the window's last pixel", w - 1, h - 1, corner},
                            {"left of the square", w - side - 1, h - 1, kBack},
                            {"above the square", w - 1, h - side - 1, kBack},
                            {"the middle of the window", w / 2, h / 2, kBack}};
    // Pixels under the system's size box are the box's.
    const bool box = window->getSizeGripHandle() != nullptr;
    const auto underBox = [&](const Pixel& p) {
      return box && p.x >= w - systemWidth && p.y >= h - systemWidth;
    };
    for (const Pixel& p : pixels)
      if (!underBox(p)) {
        EXPECT_EQ(windowtest::clientPixel(window, p.x, p.y), p.colour) << p.where;
      }
    windowtest::screenshot(window, k.picture);
    window->close();
    window = nullptr;
    runLoopFor(30);
  }
}

// A window with a size grip whose width changed redraws the corner square at its new right
// edge (one pixel more than the scheme's scroll-bar width), widened to the left by the
// change, over the place the corner had; a change of height alone, or a window without a
// grip, leaves the corner alone. Drawing is suspended, so the invalid region is kept.
TEST_F(WindowSystemTest, AResizedWindowWithASizeGripRedrawsItsCorner) {
  ScrollBarWidth width(18);
  constexpr int32 kSide = 19;
  struct Case {
    const char* name;
    uint32 style;
    int32 grewBy, grewTallerBy; // the new size minus the old one
    bool redrawn;
  };
  const Case cases[] = {
      {"grip, 30 wider", kGrip, 30, 0, true},
      {"grip, 30 narrower", kGrip, -30, 0, true},
      {"grip, 5 wider and 20 taller", kGrip, 5, 20, true},
      {"grip, only 20 taller", kGrip, 0, 20, false},
      {"no grip, 30 wider", UWindow::kResizable, 30, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    window = new UDocWindow(URect(100, 100, 420, 340), k.style, "grip resize");
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return painted(window); }));
    window->setDrawingSuspended(true);
    window->validateRect(window->getSizeRect());
    ASSERT_TRUE(windowtest::invalidBounds(window).isEmpty());
    const int32 w = window->getWidth(), h = window->getHeight();
    window->onResized(URect(w - k.grewBy, h - k.grewTallerBy));
    const int32 change = k.grewBy < 0 ? -k.grewBy : k.grewBy;
    const URect expected = k.redrawn ? URect(w - kSide - change, h - kSide, w, h) : URect();
    const URect invalid = windowtest::invalidBounds(window);
    EXPECT_TRUE(invalid == expected) << text(invalid) << " instead of " << text(expected);
    window->setDrawingSuspended(false);
    window->close();
    window = nullptr;
    runLoopFor(30);
  }
}

// A view that records the wheel distances it is given, and takes them.
struct WheelProbe : ProbeView {
  WheelProbe(const URect& frame, const char* name) : ProbeView(frame, name, nullptr, 0xC0C0C0) {}
  int32 handleMessage(FMessage& m) override {
    if (!m.isMessage("Wheel")) return 0;
    distances.push_back(static_cast<int32>(m.getInt("Distance")));
    return 1;
  }
  std::vector<int32> distances;
};

// A wheel probe in the test's window, which is then active and drawn.
WheelProbe* addWheelProbe(UWindow* window) {
  auto* probe = new WheelProbe(URect(150, 100, 250, 200), "behind");
  window->addView(probe);
  windowtest::activate(window);
  runLoopFor(50);
  return probe;
}

// A pop-up selector without items: the content only shows.
class PlainSelector : public UPopupSelector {
public:
  using UPopupSelector::UPopupSelector;
  bool findItemAt(const UPoint&, int32& row, int32& column) override {
    row = column = -1;
    return false;
  }
  void setHighlight(int32, int32, bool) override {}
  bool getSelected(int32& row, int32& column) override {
    row = column = -1;
    return false;
  }
};

// While a pop-up selector is open, its window is the only one the wheel reaches: a turn over
// another window of the program reaches no view there; once it is closed, the wheel reaches
// that window again.
TEST_F(WindowSystemTest, WhileAPopupSelectorIsOpenOnlyItsWindowGetsTheWheel) {
  openWindow();
  WheelProbe* behind = addWheelProbe(window);
  auto* list = new WheelProbe(URect(0, 0, 80, 60), "list");
  PlainSelector selector(list);
  const auto screenOfView = [](UView* v, int32 x, int32 y) {
    UPoint p(x, y);
    v->localToScreen(p);
    return p;
  };
  const UPoint overBehind = screenOf(behind, 50, 50);
  const uint32 start = UController::getMilliseconds();
  const auto late = [&] { return UController::getMilliseconds() - start > 4000; };
  TimerSteps steps({[&] {
                      UWindow* popup = UPopupSelector::getOpenWindow();
                      return popup && list->getWindow() == popup && painted(popup);
                    },
                    [&] {
                      windowtest::wheel(overBehind.h, overBehind.v, -1);
                      return true;
                    },
                    [&] {
                      const UPoint overList = screenOfView(list, 40, 30);
                      windowtest::wheel(overList.h, overList.v, 1);
                      return true;
                    },
                    [&] {
                      // The turn over the list came after the one over the window behind.
                      if (list->distances.empty() && !late()) return false;
                      windowtest::pressKey("Escape");
                      return true;
                    }});
  steps.start();
  // Beside the test's window, away from the view behind.
  int32 row = -1, column = -1;
  selector.popup(UPoint(window->getFrame().right + 60, window->getFrame().top + 40), row, column,
                 0);
  runLoopFor(50);
  EXPECT_TRUE(steps.finished()) << "steps done: " << steps.done();
  EXPECT_EQ(list->distances, std::vector<int32>{1});
  EXPECT_TRUE(behind->distances.empty()) << ::testing::PrintToString(behind->distances);
  EXPECT_EQ(UPopupSelector::getOpenWindow(), nullptr);
  windowtest::wheel(overBehind.h, overBehind.v, -1);
  ASSERT_TRUE(runLoopUntil([&] { return !behind->distances.empty(); }));
  EXPECT_EQ(behind->distances, std::vector<int32>{-1});
  list->dropReference();
}

// While a file dialog's added window exists, a turn over another window of the program goes
// to the added window's views instead; once it is gone, the other window gets it again. (The
// added window here has no dialog around it: its client origin is the screen's.)
TEST_F(WindowSystemTest, WhileAFileDialogsAddedWindowIsOpenOnlyItGetsTheWheel) {
  openWindow();
  WheelProbe* behind = addWheelProbe(window);
  const UPoint overBehind = screenOf(behind, 50, 50);
  auto* panel = new WheelProbe(URect(0, 0, 8000, 8000), "panel");
  auto* added = new UAddedWindow(panel);
  ASSERT_EQ(UWindow::getWheelWindow(), added);
  windowtest::wheel(overBehind.h, overBehind.v, -1);
  EXPECT_TRUE(runLoopUntil([&] { return !panel->distances.empty(); }));
  EXPECT_EQ(panel->distances, std::vector<int32>{-1});
  EXPECT_TRUE(behind->distances.empty()) << ::testing::PrintToString(behind->distances);
  added->dropReference();
  panel->dropReference();
  EXPECT_EQ(UWindow::getWheelWindow(), nullptr);
  windowtest::wheel(overBehind.h, overBehind.v, 1);
  ASSERT_TRUE(runLoopUntil([&] { return !behind->distances.empty(); }));
  EXPECT_EQ(behind->distances, std::vector<int32>{1});
}

// While the controller runs a modal progress window nothing closes a document window: not
// its close box, not a posted close request, not closing all windows. Before, each of them
// closed documents under a running progress window. Once the progress ends, the close box
// closes it.
TEST_F(WindowSystemTest, NothingClosesAWindowWhileAModalProgressWindowRuns) {
  openWindow(UWindow::kResizable | UWindow::kCaptionClip);
  window->addReference();
  auto* progress = new UDocWindow(URect(500, 100, 700, 200), UWindow::kCaptionClip, "progress");
  progress->show();
  ASSERT_TRUE(runLoopUntil([&] { return (progress->getStateFlags() & UWindow::kPainted) != 0; }));
  UController& c = UController::get();
  c.beginModalWindow(progress);
  windowtest::closeBox(window);
  window->postCloseMessage();
  runLoopFor(300);
  EXPECT_TRUE(UDesktop::get().containsWindow(window)) << "closed under the progress window";
  EXPECT_FALSE(UDesktop::get().closeAllWindows());
  EXPECT_TRUE(UDesktop::get().containsWindow(window));
  EXPECT_TRUE(UDesktop::get().containsWindow(progress));
  c.endModalWindow(progress);
  windowtest::closeBox(window);
  EXPECT_TRUE(runLoopUntil([&] { return !UDesktop::get().containsWindow(window); }));
  window->dropReference();
  window = nullptr;
  progress->close();
}

// Minimising an owner with Shift held takes every owned window along, and restoring it
// brings them all back; without Shift only the owned windows without a minimise box (which
// are merely hidden) come back with it. Before, Shift made no difference.
TEST_F(WindowSystemTest, OwnedWindowsFollowAMinimisedOwnerWhileShiftIsHeld) {
  struct Case {
    const char* name;
    bool shift;
    bool boxedFollows;
  };
  const Case cases[] = {{"with Shift", true, true}, {"without Shift", false, false}};
  UController& c = UController::get();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const uint32 boxed = UWindow::kCaptionClip | UWindow::kMayMinimize;
    auto* owner = new UDocWindow(URect(100, 100, 400, 300), boxed, "owner");
    auto* minimisable = new UDocWindow(URect(450, 100, 650, 250), boxed, "minimisable");
    auto* plain = new UDocWindow(URect(450, 300, 650, 450), UWindow::kCaptionClip, "plain");
    owner->addChildWindow(minimisable);
    owner->addChildWindow(plain);
    for (UWindow* w : {owner, minimisable, plain}) w->show();
    runLoopFor(100);
    c.setModifierFlags(k.shift ? UController::kShift : 0);
    owner->setMinimized(true);
    runLoopFor(100);
    EXPECT_TRUE(owner->isMinimized());
    EXPECT_EQ(minimisable->isMinimized(), k.boxedFollows);
    EXPECT_EQ(plain->isVisible(), !k.shift) << "the plain window is hidden along";
    owner->setMinimized(false);
    runLoopFor(100);
    c.setModifierFlags(0);
    EXPECT_FALSE(owner->isMinimized());
    EXPECT_FALSE(minimisable->isMinimized());
    EXPECT_TRUE(plain->isVisible());
    owner->close();
    runLoopFor(30);
  }
}

// An open window repaints with the application scheme's background as it is now (a system
// colour change reaches it), also while a dialog's scheme is current. Before, the window
// kept the brush of the scheme that was current when it was made.
TEST_F(WindowSystemTest, AnOpenWindowRepaintsWithTheApplicationSchemesBackground) {
  openWindow();
  UScheme* application = UScheme::getDefault();
  const UColor before = application->getColor(UScheme::kWindowBack);
  application->setColor(UScheme::kWindowBack, UColor(0x3366CC));
  window->invalidate();
  EXPECT_TRUE(runLoopUntil([&] { return windowtest::clientPixel(window, 200, 150) == 0x3366CCu; }));
  UScheme* dialog = new UScheme;
  dialog->setColor(UScheme::kWindowBack, UColor(0xFF00FF));
  UScheme* saved = UScheme::switchCurrent(dialog);
  application->setColor(UScheme::kWindowBack, UColor(0x336633));
  window->invalidate();
  EXPECT_TRUE(runLoopUntil([&] { return windowtest::clientPixel(window, 200, 150) == 0x336633u; }));
  UScheme::restoreCurrent(saved);
  dialog->dropReference();
  application->setColor(UScheme::kWindowBack, before);
}

// A display port on the desktop draws on the whole display, over every window, clipped to
// the desktop's bounds (the Mac's window server has no display context: nothing is drawn
// there, and nothing fails).
TEST_F(WindowSystemTest, ADisplayPortDrawsOnTheWholeDisplayWithinTheDesktopsBounds) {
  openWindow();
  UDesktop& desktop = UDesktop::get();
  UDrawPort port(UDrawPort::WholeDisplay{}, &desktop);
  EXPECT_EQ(port.getView(), &desktop);
  URect clip;
  port.getClipRect(clip);
  EXPECT_EQ(clip, desktop.getBounds());
  port.setBrush(UBrush(UColor(kGreen)));
  const UPoint corner = screenOf(window, 200, 150);
  port.fillRect(URect(corner.h, corner.v, corner.h + 20, corner.v + 20));
  if (kWindowsDevice) {
    EXPECT_EQ(windowtest::screenPixel(corner.h + 10, corner.v + 10), kGreen);
  }
}

// A bar dragged without live updates shows its outline (colour 9) where the mouse takes it,
// over the window's own drawing; the panes stay until the release, which takes the outline
// away and moves them once. Before, nothing showed where the bar would go.
TEST_F(WindowSystemTest, ADraggedBarShowsItsOutlineUntilTheRelease) {
  openWindow();
  auto* a = new ProbeView(URect(0, 0, 100, 200), "a", nullptr, kRed);
  auto* b = new ProbeView(URect(105, 0, 205, 200), "b", nullptr, kRed);
  window->addView(a);
  window->addView(b);
  auto* bar = new USeparatorView(a, b, 0, nullptr);
  window->addView(bar);
  window->invalidate();
  ASSERT_TRUE(runLoopUntil([&] { return windowtest::clientPixel(window, 50, 100) == kRed; }));
  const uint32 outlineColour = UColor::standard(9).getRGB() & 0xFFFFFF;
  UController& c = UController::get();
  int32 step = 0;
  uint32 duringOutline = 0, duringPane = 0;
  c.setMouseButtons(UController::kLeftButton);
  c.setPump([&] {
    switch (step++) {
      case 0: c.setMousePosition(screenOf(window, 60, 50)); return true;
      case 1:
        duringOutline = windowtest::clientPixel(window, 61, 100);
        duringPane = windowtest::clientPixel(window, 50, 100);
        c.setMouseButtons(0);
        return false;
      default: return false;
    }
  });
  c.setMousePosition(screenOf(window, 100, 50));
  bar->onMouseDown(UPoint(0, 50));
  c.setPump(nullptr);
  EXPECT_EQ(duringOutline, outlineColour) << "no outline where the bar goes";
  EXPECT_EQ(duringPane, kRed);
  EXPECT_EQ(a->getFrame().right, 60);
  window->invalidate();
  runLoopFor(100);
  EXPECT_NE(windowtest::clientPixel(window, 103, 100), outlineColour) << "the outline stayed";
}

// A window that takes the mouse entering it (as a tool action does) and every move over it.
class HoverWindow : public UDocWindow {
public:
  HoverWindow() : UDocWindow(URect(100, 100, 300, 260), UWindow::kCaptionClip, "hover") {}
  bool onMouseEnter(const UPoint&) override { return true; }
  bool onMouseMove(const UPoint&) override {
    ++moves;
    return true;
  }
  int32 moves = 0;
};

// The mouse leaving a window for another one, moved for real, is taken by the window: the
// mouse-over tracking lets it go, although it takes every move, and the window under the
// mouse is tracked next.
TEST_F(WindowSystemTest, TheWindowTakesTheMouseLeavingIt) {
  auto* hover = new HoverWindow;
  hover->show();
  window = new UDocWindow(URect(400, 100, 600, 260), UWindow::kCaptionClip, "beside");
  auto* beside = new ProbeView(URect(0, 0, 200, 160), "beside probe", &log, kGreen);
  window->addView(beside);
  window->show();
  ASSERT_TRUE(runLoopUntil([&] {
    return (hover->getStateFlags() & UWindow::kPainted) &&
           (window->getStateFlags() & UWindow::kPainted);
  }));
  UController& c = UController::get();
  const UPoint over = screenOf(hover, 100, 80);
  windowtest::moveMouse(over.h, over.v);
  windowtest::moveMouse(over.h + 3, over.v + 2);
  ASSERT_TRUE(runLoopUntil([&] { return c.getMouseOverView() == hover; }));
  const UPoint away = screenOf(beside, 100, 80);
  windowtest::moveMouse(away.h, away.v);
  windowtest::moveMouse(away.h + 3, away.v + 2);
  EXPECT_TRUE(runLoopUntil([&] { return c.getMouseOverView() != hover; }));
  EXPECT_NE(c.getMouseOverView(), hover);
  hover->close();
}

// A view that records its window's focus view when it loses the focus.
struct FocusSpy : ProbeView {
  FocusSpy(const URect& frame, EventLog* log) : ProbeView(frame, "field", log) {}
  void onFocusLost() override {
    windowFocusAtLoss = getWindow() ? getWindow()->getFocusView() : this;
    ProbeView::onFocusLost();
  }
  UView* windowFocusAtLoss = nullptr;
};

// Taking the keyboard focus away clears the window's focus view first, so that the
// window's next activation hands no focus out; restoring gives both back.
TEST_F(WindowSystemTest, KillingTheFocusLeavesTheWindowWithoutAFocusView) {
  openWindow();
  auto* field = new FocusSpy(URect(120, 20, 160, 60), &log);
  window->addView(field);
  UController& c = UController::get();
  // As the focus navigation does: the window's focus view, then the controller's focus.
  window->setFocusView(field);
  ASSERT_TRUE(c.setFocusView(field));
  ASSERT_EQ(window->getFocusView(), field);
  log.clear();
  field->windowFocusAtLoss = field;
  c.killFocus();
  EXPECT_EQ(c.getFocusView(), nullptr);
  EXPECT_EQ(window->getFocusView(), nullptr);
  EXPECT_EQ(field->windowFocusAtLoss, nullptr) << "cleared before the view heard of it";
  EXPECT_EQ(log, EventLog{"field:focus-"});
  c.activateWindowFocus(window);
  EXPECT_EQ(c.getFocusView(), nullptr);
  c.restoreFocus();
  EXPECT_EQ(c.getFocusView(), field);
  EXPECT_EQ(window->getFocusView(), field);
}
// Counts the new sizes a window tells its controller.
class ResizeCounter : public IController {
public:
  int32 notify(FMessage& message) override {
    if (message.isMessage(static_cast<uint32>(UWindow::kResizedMessage))) ++resized;
    return kNotHandled;
  }
  UValue* getValue(const char*) override { return nullptr; }
  int32 resized = 0;
};

// A window given a new size tells its controller once, also where the window system reports
// the size itself while it resizes the native window (WM_SIZE inside the resize on Windows).
TEST_F(WindowSystemTest, ANewSizeIsToldToTheControllerOnce) {
  openWindow();
  ResizeCounter counter;
  window->setController(&counter);
  ASSERT_TRUE(window->setSize(UPoint(window->getWidth() + 40, window->getHeight() + 30)));
  runLoopFor(50);
  EXPECT_EQ(counter.resized, 1);
  window->setController(nullptr);
}

} // namespace
