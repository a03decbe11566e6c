// Menu-test helpers under Wine: the rectangles that the Win32 menus report.
#include "MenuTestSupport.h"
#include "UController.h"
#include "UPlatformMenu.h"
#include "UWindow.h"
#include "WindowTestSupport.h"
#include <windows.h>

namespace menutest {
bool titleRect(UMenuBar* bar, int32 position, URect& out) {
  UWindow* w = bar->getWindow();
  // A bar without a window of its own is looked up on the application's frame window.
  HWND h = static_cast<HWND>(w ? w->getNativeHandle() : UController::get().getFrameWindow());
  RECT r;
  if (!h || !GetMenu(h) || !GetMenuItemRect(h, GetMenu(h), static_cast<UINT>(position), &r))
    return false;
  out = URect(r.left, r.top, r.right, r.bottom);
  // An empty rectangle counts as not shown, even though the call succeeded.
  return r.right > r.left;
}

bool itemRect(UMenu* menu, int32 position, URect& out) {
  UPlatformMenu* native = menu->getPlatformMenu();
  if (!native) return false;
  // A menu that is shown has a menu window of the system's menu class.
  HWND shown = FindWindowA(reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(32768)), nullptr);
  // Without a visible menu window there is nothing to click, so the rectangle is not even asked
  // for.
  if (!shown || !IsWindowVisible(shown)) return false;
  RECT r;
  // With a null window, the system finds the window of the pop-up menu itself. The position counts
  // from 0 and is passed on unchanged.
  if (!GetMenuItemRect(nullptr, static_cast<HMENU>(native->getHandle()),
                       static_cast<UINT>(position), &r))
    return false;
  out = URect(r.left, r.top, r.right, r.bottom);
  return r.right > r.left;
}

bool openItemRect(int32 position, URect& out) {
  // The class is given by its atom, a number in the place of the name pointer, not by a string.
  HWND shown = FindWindowA(reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(32768)), nullptr);
  if (!shown || !IsWindowVisible(shown)) return false;
  // Asks the menu window for the handle of the menu it shows, which GetMenuItemRect needs.
  HMENU menu = reinterpret_cast<HMENU>(SendMessageA(shown, MN_GETHMENU, 0, 0));
  RECT r;
  if (!menu || !GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &r)) return false;
  out = URect(r.left, r.top, r.right, r.bottom);
  return r.right > r.left;
}

void clickIn(const URect& r, int32 button) {
  windowtest::click((r.left + r.right) / 2, (r.top + r.bottom) / 2, button);
}
bool barBelongsToWindow() { return true; }
} // namespace menutest
