// The application-modal loop: events are taken and dispatched as usual, except that mouse
// and key events go only to the modal window (mouse events of other windows are dropped,
// keys are sent to the modal window). The loop ends when QuitAppModalLoopForWindow names
// its window; loops nest.
#include "HIInternal.h"
#include <algorithm>
#include <vector>

namespace {
struct ModalRun {
  WindowRef window;
  bool quit;
};
std::vector<ModalRun> gRuns;

bool isInput(EventRef e) {
  const UInt32 c = GetEventClass(e);
  return c == kEventClassMouse || c == kEventClassKeyboard;
}
} // namespace

OSStatus RunAppModalLoopForWindow(WindowRef window) {
  if (!window) return paramErr;
  RetainWindow(window);
  gRuns.push_back({window, false});
  const size_t depth = gRuns.size();
  while (!gRuns[depth - 1].quit) {
    EventRef event = nullptr;
    if (ReceiveNextEvent(0, nullptr, 0.05, true, &event) != noErr || !event) continue;
    const bool alive = std::find(hitoolbox::windows().begin(), hitoolbox::windows().end(),
                                 window) != hitoolbox::windows().end();
    if (!isInput(event)) {
      SendEventToEventTarget(event, GetEventDispatcherTarget());
    } else if (GetEventClass(event) == kEventClassKeyboard) {
      if (alive) SendEventToEventTarget(event, GetWindowEventTarget(window));
    } else {
      WindowRef target = nullptr;
      GetEventParameter(event, kEventParamWindowRef, typeWindowRef, nullptr, sizeof target, nullptr,
                        &target);
      if (target == window) SendEventToEventTarget(event, GetEventDispatcherTarget());
    }
    ReleaseEvent(event);
  }
  gRuns.pop_back();
  ReleaseWindow(window);
  return noErr;
}

OSStatus QuitAppModalLoopForWindow(WindowRef window) {
  for (size_t i = gRuns.size(); i-- > 0;)
    if (gRuns[i].window == window && !gRuns[i].quit) {
      gRuns[i].quit = true;
      return noErr;
    }
  return paramErr;
}

bool QxmIsInAppModalLoop() { return !gRuns.empty(); }
