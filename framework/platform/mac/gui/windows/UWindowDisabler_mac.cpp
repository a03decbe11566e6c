// Mac bodies of the window disabler: the Carbon window takes no clicks while disabled
// (the stand-in's window-level switch; document windows have no parents).
#include "HIToolbox/HIToolbox.h"
#include "UWindowDisabler.h"

void* UWindowDisabler::nativeDisable(void* handle) {
  QxmEnableWindow(static_cast<WindowRef>(handle), false);
  return handle;
}

void UWindowDisabler::nativeEnable(void* handle) {
  QxmEnableWindow(static_cast<WindowRef>(handle), true);
}
