// The calls of embedded framework windows: window class queries, activation by the
// program, and regions.
#include "HIToolbox/Controls.h"
#include "HIToolbox/HIInternal.h"

using namespace hitoolbox;

// Answers window class queries from the shared window list, fills a region from a rectangle, and
// switches a window's highlight, telling the window's event target with an activated or
// deactivated event.
OSStatus GetWindowClass(WindowRef window, WindowClass* outClass) {
  if (!window || !outClass) return paramErr;
  *outClass = window->windowClass;
  return noErr;
}

WindowRef GetFrontWindowOfClass(WindowClass windowClass, Boolean mustBeVisible) {
  for (WindowRef w : windows())
    if (w->windowClass == windowClass && (w->visible || !mustBeVisible)) return w;
  return nullptr;
}

OSStatus ActivateWindow(WindowRef window, Boolean activate) {
  if (!window) return paramErr;
  const bool on = activate != 0;
  // Asking for the state the window already has sends nothing, so handlers hear of real changes
  // only.
  if (window->hilited == on) return noErr;
  window->hilited = on;
  EventRef e = nullptr;
  // The highlight is already switched here, so a failure to make the event still returns noErr.
  if (CreateEvent(nullptr, kEventClassWindow, on ? kEventWindowActivated : kEventWindowDeactivated,
                  GetCurrentEventTime(), 0, &e) != noErr)
    return noErr;
  SetEventParameter(e, kEventParamDirectObject, typeWindowRef, sizeof window, &window);
  SendEventToEventTarget(e, GetWindowEventTarget(window));
  ReleaseEvent(e);
  return noErr;
}

void RectRgn(RgnHandle region, const Rect* rect) {
  if (region && rect) region->box = *rect;
}
