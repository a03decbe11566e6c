// Helpers of the commands' display tests: steps played with a watchdog (a step that does
// not succeed in 20 s, or a modal loop that goes on 20 s after the last step, fails the test
// and closes the modal windows), a pause, a click into a view, a table's row or an alert's
// button, and the button of a caption.
#pragma once
#include "AlertInput.h"
#include "DialogDriver.h"
#include "UMatrixClient.h"
#include "UMatrixView.h"
#include "UStringList.h"
#include "UController.h"
#include "UView.h"
#include "UWindow.h"
#include "WindowTestSupport.h"
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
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

// A click in the middle of a table row.
inline bool clickRow(UMatrixView* table, int32 row) {
  URect cell;
  if (!table || row < 0 || !table->getCellRect(0, row, cell)) return false;
  UPoint p((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  table->getMatrixClient()->localToScreen(p);
  windowtest::click(p.h, p.v);
  return true;
}

// The row of a list showing the text, or -1.
inline int32 rowOf(UStringList* list, const char* text) {
  for (int32 i = 0; list && i < list->getCount(); ++i)
    if (list->getString(i) == text) return i;
  return -1;
}

// Clicks the alert's button with the text once the alert is up.
inline Step answerAlert(const char* button) {
  const std::string wanted = button;
  return [wanted] {
    controltest::ShownAlert alert;
    if (!controltest::shownAlert(&alert)) return false;
    for (int32 i = 0; i < 3; ++i)
      if (alert.buttons[i] == wanted) {
        const URect& f = alert.frames[i];
        windowtest::click((f.left + f.right) / 2, (f.top + f.bottom) / 2);
        return true;
      }
    return false;
  };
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
