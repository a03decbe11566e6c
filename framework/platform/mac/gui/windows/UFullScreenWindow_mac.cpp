// Mac full-screen windows: a simple window without frame as large as the screen, in front of
// the document windows.
#include "HIToolbox/HIToolbox.h"
#include "UFullScreenWindow.h"

bool UFullScreenWindow::registerClass() { return true; }

void UFullScreenWindow::createNativeWindow() {
  const Rect content{static_cast<short>(frame_.top), static_cast<short>(frame_.left),
                     static_cast<short>(frame_.bottom), static_cast<short>(frame_.right)};
  WindowRef window = nullptr;
  if (CreateNewWindow(kSimpleWindowClass, kWindowCompositingAttribute, &content, &window) !=
          noErr ||
      !window)
    return;
  adoptCarbonWindow(window, false);
}

void UFullScreenWindow::destroyNativeWindow() { releaseCarbonWindow(); }
