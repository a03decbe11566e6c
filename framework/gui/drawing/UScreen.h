// A physical device on a native window: the paint context of a Win32 window (the DC that
// BeginPaint gave, or the window's own DC), or a Quartz context on a Carbon window's port
// on the Mac, flipped so that (0, 0) is the top-left corner of the content. Destroying the
// device gives the context back. A screen on the whole display (a display context on
// Windows; no context on the Mac, whose window server draws only into windows) serves the
// desktop. Main thread only.
#pragma once
#include "UPhysicalDrawDevice.h"

class UScreen : public UPhysicalDrawDevice {
public:
  // A device without a context: draws nothing.
  UScreen();
  // nativeWindow: an HWND or a WindowRef; paintContext: on Windows the DC of a paint in
  // progress (kept by the caller), or null for the window's own DC. The Mac opens the
  // port's context and ignores it.
  UScreen(void* nativeWindow, void* paintContext);
  struct WholeDisplay {};
  // A device on the whole display, owning its context.
  explicit UScreen(WholeDisplay);
  UScreen(const UScreen&) = delete;
  UScreen& operator=(const UScreen&) = delete;
  ~UScreen() override;
  CM_DECLARE_CLASS
  // The native window drawn on (null for the whole display or none).
  void* getNativeWindow() const { return window_; }

  // The batch of screens. While its switch is on, a screen that opens its window's own
  // context is also held in the batch: its context stays open, later drawing on that
  // window goes through it (forWindow), and what was drawn reaches the window only when
  // the batch is cleared, all at once. The Mac's drag steps draw so; Windows holds none.
  static void setBatchSwitch(bool on);
  static bool isBatchSwitchOn();
  // Empties the batch: every screen held there ends unless something else still holds it.
  static void clearBatch();
  static int32 countBatch();
  // Ends and lets go the screen the batch holds for the window (before the window goes).
  static void releaseBatchedScreen(void* nativeWindow);
  // A screen on the native window for a caller to draw through and release: the batch's
  // screen of that window (with a new reference) when there is one, else a new screen.
  static UScreen* forWindow(void* nativeWindow);

private:
  // Holds the screen in the batch (a reference of the batch's own).
  static void holdInBatch(UScreen* screen);
  void openContext(void* paintContext);
  void openDisplayContext();
  void closeContext();

  void* window_ = nullptr;
  bool ownsContext_ = false;
  bool wholeDisplay_ = false;
};
