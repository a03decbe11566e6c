// Windows non-modal dialogs: a window of class "MarnovaskDocWindowClass" with the styles of
// the dialog's style flags (a child of the frame's multiple-document client in mode 0), a
// drop target and a tooltip control of its own, brought to the top and drawn active when
// made. Its procedure is the document windows' one.
#include "IViewServices.h"
#include "UDialog.h"
#include "UDocWindow.h"
#include <windows.h>

void UDialog::createNativeWindow() {
  // Inside the frame's multiple-document client in mode 0, else a window of its own.
  const DWORD ex =
      UDocWindow::inMDIClient() ? WS_EX_MDICHILD : (WS_EX_APPWINDOW | WS_EX_OVERLAPPEDWINDOW);
  HWND h = static_cast<HWND>(UDocWindow::newWin32Window(style_, frame_, titleString().text(), ex));
  if (!h) return;
  adoptWin32Window(h, true, true);
  BringWindowToTop(h);
  SendMessageA(h, WM_NCACTIVATE, TRUE, 0);
}

void UDialog::destroyNativeWindow() {
  destroyWin32Window();
  HWND frame = static_cast<HWND>(IViewServices::get().getFrameWindow());
  if (!GetFocus() && frame) SetFocus(frame);
}
