// Mac screen devices: a Quartz context on the window's port, flipped so that (0, 0) is the
// top-left corner of the content, with its own realised-state record.
#include "HIToolbox/HIToolbox.h"
#include "UNativeDevice_mac.h"
#include "UScreen.h"

void UScreen::openContext(void* given) {
  native->ownState = UDrawState();
  native->state = &native->ownState;
  if (given) {
    // A draw event's context, already in the content's coordinates: the screen keeps the
    // state it came in and gives it back at its end; the event ends the context.
    CGContextRef c = static_cast<CGContextRef>(given);
    CGContextSaveGState(c);
    CGContextSetShouldAntialias(c, false);
    CGContextSaveGState(c);
    ownsContext_ = false;
    setContext(c);
    return;
  }
  WindowRef window = static_cast<WindowRef>(window_);
  CGContextRef c = nullptr;
  if (QDBeginCGContext(GetWindowPort(window), &c) != noErr || !c) return;
  ownsContext_ = true;
  Rect port;
  GetWindowPortBounds(window, &port);
  CGContextTranslateCTM(c, 0, port.bottom - port.top);
  CGContextScaleCTM(c, 1, -1);
  // The saved state to which the clip returns must match the fresh record (antialias off).
  CGContextSetShouldAntialias(c, false);
  CGContextSaveGState(c);
  setContext(c);
  if (isBatchSwitchOn()) holdInBatch(this);
}

// The whole display has no Quartz context of its own: the screen draws nothing, with a
// state record like any screen's.
void UScreen::openDisplayContext() {
  native->ownState = UDrawState();
  native->state = &native->ownState;
  ownsContext_ = true;
}

void UScreen::closeContext() {
  CGContextRef c = static_cast<CGContextRef>(context);
  setContext(nullptr);
  if (c && ownsContext_ && !wholeDisplay_) {
    WindowRef window = static_cast<WindowRef>(window_);
    // Outside an update nothing else shows what was drawn: the port is flushed here (an
    // update flushes its own area when it ends).
    Rect update;
    const bool inUpdate = GetWindowUpdateBounds(window, &update);
    QDEndCGContext(GetWindowPort(window), &c);
    if (!inUpdate) QDFlushPortBuffer(GetWindowPort(window), nullptr);
  }
  if (c && !ownsContext_ && !wholeDisplay_) {
    // Both saves of a given context.
    CGContextRestoreGState(c);
    CGContextRestoreGState(c);
  }
  ownsContext_ = false;
  native->state = nullptr;
}
