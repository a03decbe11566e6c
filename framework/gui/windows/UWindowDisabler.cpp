#include "UWindowDisabler.h"
#include "UDesktop.h"
#include "UView.h"
#include "UWindow.h"

namespace {
int32 gActive = 0;
} // namespace

int32 UWindowDisabler::getActiveCount() { return gActive; }

void UWindowDisabler::reset() {
  window_ = nullptr;
  disabledNative_ = nullptr;
  counted_ = false;
}

void UWindowDisabler::disable(UView* view) {
  if (disabledNative_ || counted_) return;
  UWindow* window = view ? view->getWindow() : nullptr;
  // The main window: the front document window.
  if (!window) window = UDesktop::get().getFrontDocumentWindow();
  if (!window) return;
  window->addReference();
  window_ = window;
  ++gActive;
  counted_ = true;
  UDesktop::get().showPanels(false);
  if (window->getNativeHandle()) disabledNative_ = nativeDisable(window->getNativeHandle());
}

void UWindowDisabler::enable() {
  // Undone also when no native window could be disabled, so the count cannot drift.
  if (counted_) {
    UDesktop::get().showPanels(true);
    --gActive;
    counted_ = false;
  }
  if (disabledNative_) nativeEnable(disabledNative_);
  disabledNative_ = nullptr;
  if (window_) window_->dropReference();
  window_ = nullptr;
}

void UWindowDisabler::enableIfDisabled() {
  if (disabledNative_ || counted_) enable();
}
