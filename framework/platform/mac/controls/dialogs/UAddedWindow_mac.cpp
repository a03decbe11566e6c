// The added window of the Mac file dialogs: the dialog's own window is its native window,
// the panel lies in the dialog's custom area. The window stays the dialog's: letting it go
// neither hides nor releases it.
#include "UAddedWindow.h"
#include "UScreen.h"

bool UAddedWindow::createNative(void*, int32) { return false; }

void UAddedWindow::attachNative(void* dialogWindow) {
  if (!native_) setNativeHandle(dialogWindow);
}

void UAddedWindow::forgetNative() {
  setNativeHandle(nullptr);
  setFlag(kVisible, false);
}

void UAddedWindow::destroyNative() { forgetNative(); }

bool UAddedWindow::drawArea(const URect& area) {
  if (!native_ || paintDevice_ || area.isEmpty()) return false;
  // The dialog grows its window for the custom area after the panel was embedded: the
  // panel's window takes the window's present size, so that its views are not clipped to
  // the size it had then.
  syncFrameFromNative();
  fitBoundsToFrame();
  // The dialog's update is no update of the framework's: the panel draws on a device of
  // the dialog's window of its own.
  paintDevice_ = new (std::nothrow) UScreen(native_, nullptr);
  if (!paintDevice_ || !paintDevice_->getContext()) {
    if (paintDevice_) paintDevice_->dropReference();
    paintDevice_ = nullptr;
    return false;
  }
  paintDevice_->setClipRect(area);
  const bool was = setDrawingSuspended(false);
  drawSubviews(area);
  setDrawingSuspended(was);
  paintDevice_->dropReference();
  paintDevice_ = nullptr;
  return true;
}
