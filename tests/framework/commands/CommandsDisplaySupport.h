// Helpers of the commands' display tests: steps played with a watchdog (a step that does
// not succeed in 20 s, or a modal loop that goes on 20 s after the last step, fails the test
// and closes the modal windows), a pause, a click into a view and the button of a caption.
#pragma once
#include "DialogDriver.h"
#include "UController.h"
#include "UView.h"
#include "UWindow.h"
#include "WindowTestSupport.h"
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace commandstest {
using Step = controltest::DialogDriver::Step;

inline bool clickCenter(UView* view) {
  if (!view) return false;
  UPoint p(view->getWidth() / 2, view->getHeight() / 2);
  view->localToScreen(p);
  windowtest::click(p.h, p.v);
  return true;
}

// A step that succeeds once the milliseconds have passed since it was first tried.
inline Step waitMs(uint32 ms) {
  auto first = std::make_shared<uint32>(0);
  return [first, ms] {
    const uint32 now = UController::getMilliseconds();
    if (*first == 0) *first = now;
    return now - *first >= ms;
  };
}

// Plays the steps while `run` runs its modal loops. A step that does not succeed within 20 s
// fails the test, and so does a modal loop still running 20 s after the last step: every
// modal window is closed, so that the run ends instead of hanging.
inline bool driveSteps(std::vector<Step> steps, const std::function<void()>& run) {
  auto failedAt = std::make_shared<int32>(-1);
  std::vector<Step> guarded;
  const size_t count = steps.size();
  // The last one never succeeds: it only watches the end of the loop.
  steps.push_back([] { return false; });
  for (size_t i = 0; i < steps.size(); ++i) {
    auto first = std::make_shared<uint32>(0);
    Step step = steps[i];
    guarded.push_back([step, first, failedAt, i, count] {
      if (*failedAt >= 0) {
        if (UWindow* w = UController::get().getFrontModalWindow()) w->close();
        return false;
      }
      const uint32 now = UController::getMilliseconds();
      if (*first == 0) *first = now;
      if (step()) return true;
      if (now - *first > 20000) {
        *failedAt = static_cast<int32>(i);
        if (i < count)
          ADD_FAILURE() << "step " << i << " did not succeed";
        else
          ADD_FAILURE() << "the modal loop did not end after the last step";
      }
      return false;
    });
  }
  controltest::DialogDriver driver(std::move(guarded));
  driver.start();
  run();
  driver.stop();
  return driver.done() == count && *failedAt < 0;
}

// The button of a window with the caption, or null.
inline UView* findButton(UView* root, const char* caption) {
  for (int32 i = 0; root && i < root->countSubviews(); ++i) {
    UView* v = root->getSubview(i);
    if (v->isTypeOf("UTextButton") && v->titleString() == caption) return v;
    if (UView* found = findButton(v, caption)) return found;
  }
  return nullptr;
}
} // namespace commandstest
