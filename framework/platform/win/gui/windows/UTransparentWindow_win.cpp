// Windows transparent windows: no native window of their own; they are drawn onto a device
// they are given, over the content of the window below.
#include "UOverlayDrawing.h"

bool UTransparentWindow::createWindow() { return false; }
bool UTransparentWindow::attachToWindowGroup() { return false; }
void UTransparentWindow::drawContent(UDrawPort&, const URect&) {}
void UTransparentWindow::nativeFollow(const URect&, bool) {}
void UTransparentWindow::destroyWindow() {}

bool UTransparentWindow::show() {
  // Shown only onto a device it was given.
  if (!drawDevice_) return false;
  return UWindow::show();
}
