// Pictures of the window manager's windows as the screen shows them: the native child
// controls (the text buttons) paint on their own paint messages after their window's, so
// the picture waits until no message is left for the loop (bounded, never part of pass or
// fail).
#pragma once
#include "UController.h"
#include "WindowTestSupport.h"
#include <string>

namespace wmshots {
inline void settledScreenshot(UWindow* window, const std::string& name) {
  windowtest::runLoopUntil([] { return !UController::get().hasPendingMessage(); }, 1000);
  windowtest::screenshot(window, name);
}
} // namespace wmshots
