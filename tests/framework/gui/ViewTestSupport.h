// Helpers of the view tests: a probe view that records what reaches it and paints itself
// in one colour, a parent that records the rectangles invalidated in it, a window on a
// test canvas, and a fixture that gives every test a fresh controller.
#pragma once
#include "DrawTestSupport.h"
#include "FDependencies.h"
#include "UController.h"
#include "UDrawPort.h"
#include "UView.h"
#include "UWindow.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Every probe writes "name:event" lines into one shared log.
using EventLog = std::vector<std::string>;

class ProbeView : public UView {
public:
  ProbeView(const URect& frame, const char* name, EventLog* log = nullptr, int32 colour = -1)
      : UView(frame, name), log_(log), colour_(colour) {}

  bool drawSubviews(const URect& update) override {
    ++draws;
    lastUpdate = update;
    if (colour_ >= 0) {
      UDrawPort port(this);
      port.setBrush(UBrush(UColor(colour_)));
      port.fillRect(getSizeRect());
    }
    UView::drawSubviews(update);
    return true;
  }
  bool onMouseDown(const UPoint& p) override {
    note("down", p);
    if (UView::onMouseDown(p)) return true;
    return takesClicks;
  }
  bool onFrameMouseDown(const UPoint& p) override {
    note("framedown", p);
    return true;
  }
  bool onMouseUp(const UPoint& p) override {
    note("up", p);
    return UView::onMouseUp(p) || takesClicks;
  }
  bool onMouseEnter(const UPoint& p) override {
    note("enter", p);
    return acceptsEnter;
  }
  bool onMouseLeave(const UPoint& p) override {
    note("leave", p);
    return true;
  }
  bool onMouseMove(const UPoint& p) override {
    note("move", p);
    return true;
  }
  void onFocusGained() override { note("focus+"); }
  void onFocusLost() override { note("focus-"); }
  bool onAttached(UView* parent) override {
    ++attaches;
    return UView::onAttached(parent);
  }
  void onResized(const URect& oldBounds) override {
    ++resizes;
    UView::onResized(oldBounds);
  }

  void note(const char* what, const UPoint& p) {
    if (log_)
      log_->push_back(std::string(titleString().text()) + ":" + what + "@" + std::to_string(p.h) +
                      "," + std::to_string(p.v));
  }
  void note(const char* what) {
    if (log_) log_->push_back(std::string(titleString().text()) + ":" + what);
  }

  void setColour(int32 colour) { colour_ = colour; }

  bool takesClicks = true;
  bool acceptsEnter = true;
  int32 draws = 0;
  int32 attaches = 0;
  int32 resizes = 0;
  URect lastUpdate;

private:
  EventLog* log_;
  int32 colour_;
};

// A view that keeps the key presses it is given, and takes them.
class KeyProbe : public UView {
public:
  explicit KeyProbe(const URect& frame, const char* name = "keys") : UView(frame, name) {}
  bool onKeyDown(int32 event) override {
    keys.push_back(event);
    return true;
  }
  std::vector<int32> keys;
};

// A parent that records every rectangle invalidated in it.
class RecordingView : public UView {
public:
  explicit RecordingView(const URect& frame) : UView(frame, nullptr) {}
  bool invalidateRect(const URect& r) override {
    invalidated.push_back(r);
    return true;
  }
  std::vector<URect> invalidated;
};

// Counts the change messages a view sends.
class ChangeCounter : public CmObject {
public:
  void update(CmObject*, int32 message) override { messages.push_back(message); }
  std::vector<int32> messages;
};

class ViewTest : public ::testing::Test {
protected:
  void SetUp() override { UController::get().reset(); }
  void TearDown() override { UController::get().reset(); }
};

// A shown window whose device is the canvas's offscreen.
// Values announce their changes to the views after the current message, as the event loop
// does after every message: tests that change values directly deliver them here.
inline void deliverChanges() {
  if (gDependencies) gDependencies->flushDeferred(nullptr);
}

inline UWindow* newShownWindow(TestCanvas& canvas, int32 width, int32 height) {
  UWindow* window = new UWindow(URect(0, 0, width, height), "window");
  window->setDrawDevice(&canvas.device());
  window->show();
  window->clearUpdate();
  return window;
}

// A fixture with a shown 300 x 300 window on a canvas; clicks come from the left button.
class WindowTest : public ViewTest {
protected:
  static constexpr int32 kWindowSize = 300;
  void SetUp() override {
    ViewTest::SetUp();
    canvas = new TestCanvas(kWindowSize, kWindowSize, "window");
    window = newShownWindow(*canvas, kWindowSize, kWindowSize);
    UController::get().setLastMouseButtons(UController::kLeftButton);
  }
  void TearDown() override {
    closeWindow();
    delete canvas;
    ViewTest::TearDown();
  }
  // Lets the window go (before the canvas is read back).
  void closeWindow() {
    if (!window) return;
    window->setDrawDevice(nullptr);
    window->dropReference();
    window = nullptr;
  }
  TestCanvas* canvas = nullptr;
  UWindow* window = nullptr;
};

inline std::string rectText(const URect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}
