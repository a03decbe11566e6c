// Blocks the rest of the program while a modal dialog or a progress dialog runs: the
// top-level native window behind it is disabled and the floating panels are hidden; enable
// undoes both. A process-wide count says that such a block is active. A plain record, held
// inside the dialog. User-interface thread only.
#pragma once
#include "CmTypes.h"

class UView;
class UWindow;

class UWindowDisabler {
public:
  UWindowDisabler() { reset(); }
  UWindowDisabler(const UWindowDisabler&) = delete;
  UWindowDisabler& operator=(const UWindowDisabler&) = delete;
  ~UWindowDisabler() { enableIfDisabled(); }

  void reset();
  // Disables the window of the view (the main window without one); nothing while a window
  // is disabled already.
  void disable(UView* view);
  void enable();
  void enableIfDisabled();

  UWindow* getWindow() const { return window_; }
  void* getDisabledNative() const { return disabledNative_; }
  // The number of active disablers.
  static int32 getActiveCount();

private:
  // The first native ancestor that is not a child window, disabled; null when none.
  static void* nativeDisable(void* handle);
  static void nativeEnable(void* handle);

  UWindow* window_;
  void* disabledNative_;
  // Counted and panels hidden (also when no native window could be disabled).
  bool counted_;
};
