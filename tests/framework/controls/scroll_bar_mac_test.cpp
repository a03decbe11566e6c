// The Mac scroll bar's tracking run keeps the program's idle pass going: while the thumb is
// held still (no value changes, so no track action), idle views are still served. Real
// input on the test display.
#include "FMessage.h"
#include "Gesture.h"
#include "UController.h"
#include "UDocWindow.h"
#include "UScrollBar.h"
#include "UScrollValue.h"
#include "WindowTestSupport.h"
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using controltest::Gesture;
using controltest::play;
using controltest::screenOf;

namespace {
// Counts the idle passes it is given.
class IdleCounter : public UView {
public:
  IdleCounter() : UView(URect(100, 20, 120, 40), "idle") {}
  bool onIdle() override {
    ++passes;
    return true;
  }
  std::atomic<int> passes{0};
};

// Notes the idle passes at the start and at the end of the bar's tracking run.
class TrackingWindow : public UDocWindow {
public:
  TrackingWindow() : UDocWindow(URect(120, 120, 420, 420), UWindow::kResizable, "tracking") {}
  int32 handleMessage(FMessage& m) override {
    if (m.isMessage("VerticalScroll") && counter) {
      atStart = counter->passes.load();
      tracking = true;
    }
    if (m.isMessage("ScrollDone") && counter) {
      atEnd = counter->passes.load();
      done = true;
    }
    return UDocWindow::handleMessage(m);
  }
  IdleCounter* counter = nullptr;
  std::atomic<bool> tracking{false}, done{false};
  std::atomic<int> atStart{-1}, atEnd{-1};
};
} // namespace

TEST(ScrollBarMacTest, IdleViewsAreServedWhileTheThumbIsHeld) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  auto* window = new TrackingWindow;
  auto* value = new UScrollValue;
  value->setMax(100);
  value->setVisibleSize(10);
  auto* bar = new UScrollBar(URect(40, 20, 56, 260), UScrollBar::kVertical, value);
  auto* counter = new IdleCounter;
  window->addView(counter);
  window->counter = counter;
  controltest::showInWindow(window, bar);
  ASSERT_NE(bar->getNativeBar(), nullptr);
  counter->setIdleEnabled(true);

  // The thumb is pressed and held still until three idle passes came after the run began
  // (5 s at most, only a guard against hangs), then released.
  const UPoint thumb = screenOf(bar, 8, 24);
  Gesture g;
  g.move(thumb.h, thumb.v).pause(150).press().waitFor(window->tracking).run([&] {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (counter->passes.load() < window->atStart.load() + 3 &&
           std::chrono::steady_clock::now() < guard)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
  g.release().pause(200);
  EXPECT_TRUE(play(g, [&] { return window->done.load(); }));
  EXPECT_EQ(value->getValue(), 0);
  EXPECT_GE(window->atEnd.load() - window->atStart.load(), 3);

  counter->setIdleEnabled(false);
  window->close();
  windowtest::runLoopFor(30);
  value->dropReference();
  UController::get().reset();
}
