// Drives a modal dialog with real input from inside its modal loop: a timer of the
// controller plays the steps, one step per tick until it answers true. The helpers wait
// for the front modal window to be on the screen and send clicks and keys to it. The fixture
// of the dialog tests starts the controller on the test display and resets it and the
// defaults afterwards.
#pragma once
#include "CmObject.h"
#include "FDefaultPool.h"
#include "FInitializer.h"
#include "FMessage.h"
#include "UController.h"
#include "TimerSteps.h"
#include "UTimer.h"
#include "UValue.h"
#include "UView.h"
#include "UWindow.h"
#include "WindowTestSupport.h"
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace controltest {
// The dialog scheme's metrics the dialogs' layouts are checked against, in pixels.
constexpr int32 kDialogMargin = 8, kDialogButtonHeight = 22, kDialogButtonWidth = 80;

class DialogDriver : public TimerSteps {
public:
  using TimerSteps::TimerSteps;

  // The front modal window once it is shown and painted (then activated), else null.
  static UWindow* shownDialog() {
    UWindow* w = UController::get().getFrontModalWindow();
    if (!w || !w->isVisible() || !(w->getStateFlags() & UWindow::kPainted)) return nullptr;
    return w;
  }
  // Steps: wait for the dialog, then act on it.
  static Step waitForDialog() {
    return [] {
      UWindow* w = shownDialog();
      if (w) windowtest::activate(w);
      return w != nullptr;
    };
  }
  static Step clickView(const std::function<UView*(UWindow*)>& pick) {
    return [pick] {
      UWindow* w = shownDialog();
      UView* v = w ? pick(w) : nullptr;
      if (!v) return false;
      UPoint p(v->getWidth() / 2, v->getHeight() / 2);
      v->localToScreen(p);
      windowtest::click(p.h, p.v);
      return true;
    };
  }
  static Step key(const char* name) {
    const std::string k = name;
    return [k] {
      if (!shownDialog()) return false;
      windowtest::pressKey(k.c_str());
      return true;
    };
  }
};
// A dialog's buttons report to an object that records the tag and closes the dialog.
class DialogAnswer : public CmObject {
public:
  void update(CmObject* changed, int32) override {
    auto* v = static_cast<UValue*>(CmObjectCast("UValue", changed));
    if (!v || !v->getValue()) return;
    tag = v->getTag();
    if (dialog) dialog->close();
  }
  int32 tag = 0;
  UWindow* dialog = nullptr;
};

class DialogTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
  }
  void TearDown() override {
    windowtest::runLoopFor(30);
    UController::get().reset();
    FDefaultPool::get().reset();
  }
  // Plays the steps while `run` runs its modal loop; true when every step was played.
  static bool drive(std::vector<DialogDriver::Step> steps, const std::function<void()>& run) {
    DialogDriver driver(std::move(steps));
    driver.start();
    run();
    driver.stop();
    return driver.finished();
  }
};
// The dialog tests of a program whose start-up hooks must have run (they register control
// classes and install the services of the layers above): the hooks run once, before the
// suite's first test.
class InitializedDialogTest : public DialogTest {
protected:
  static void SetUpTestSuite() {
    DialogTest::SetUpTestSuite();
    if (!FInitializer::isInitialized()) {
      ASSERT_TRUE(FInitializer::runAll());
    }
  }
};
// The first view below the root (depth first) that the pick accepts, or null.
template <typename Pick>
UView* findView(UView* root, Pick pick) {
  if (!root) return nullptr;
  for (int32 i = 0; i < root->countSubviews(); ++i) {
    UView* v = root->getSubview(i);
    if (pick(v)) return v;
    if (UView* deeper = findView(v, pick)) return deeper;
  }
  return nullptr;
}
// The first text button below the root with the title, or null.
inline UView* buttonTitled(UView* root, const char* title) {
  return findView(root, [title](UView* v) {
    return v->isTypeOf("UTextButton") && v->titleString().compare(title, 0) == 0;
  });
}
// The tests of non-modal dialogs (their platform tests lie in files of their own).
class NonModalDialogTest : public DialogTest {};
} // namespace controltest
