// Mac non-modal dialogs: a Carbon window of the document class (the simple class for
// "noframe") with the attributes of the style, the framework window in its reference
// constant and the window's event handlers.
#include "UDialog.h"
#include "UDocWindow.h"

void UDialog::createNativeWindow() {
  if (void* window = UDocWindow::newCarbonWindow(style_, frame_, kCaptionClip | kCaptionMenu))
    adoptCarbonWindow(window, true);
}

void UDialog::destroyNativeWindow() { releaseCarbonWindow(); }
