// Windows non-modal dialogs: a window of class "MarnovaskDocWindowClass" with the styles of
// the dialog's style flags, a drop target and a tooltip control of its own, brought to the
// top and drawn active when made. Its procedure is the document windows' one.
#include "UController.h"
#include "UDialog.h"
#include "UDocWindow.h"
#include <windows.h>

void UDialog::createNativeWindow() {
  // The controller runs no multiple-document frame: the dialog is a window of its own.
  HWND h = static_cast<HWND>(UDocWindow::newWin32Window(style_, frame_, titleString().text(),
                                                        WS_EX_APPWINDOW | WS_EX_OVERLAPPEDWINDOW));
  if (!h) return;
  adoptWin32Window(h, true, true);
  BringWindowToTop(h);
  SendMessageA(h, WM_NCACTIVATE, TRUE, 0);
}

void UDialog::destroyNativeWindow() {
  destroyWin32Window();
  HWND frame = static_cast<HWND>(UController::get().getFrameWindow());
  if (!GetFocus() && frame) SetFocus(frame);
}
