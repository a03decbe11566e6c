// Native menu-test helpers: the rectangles of the HIToolbox stand-in's menu windows.
#include "HIToolbox/HIToolbox.h"
#include "MenuTestSupport.h"
#include "UPlatformMenu.h"
#include "WindowTestSupport.h"

namespace menutest {
bool titleRect(UMenuBar* bar, int32 position, URect& out) {
  int32 n = 0;
  for (UMenu* menu : bar->getMenus()) {
    // Only menus with the native flag count towards the position: if the second of three lacks it,
    // position 1 is the third.
    if (!(menu->getFlags() & UMenuItem::kInNative)) continue;
    if (n++ != position) continue;
    UPlatformMenu* native = menu->getPlatformMenu();
    Rect r;
    // Once the position matches, a missing native menu or missing bounds ends the search with
    // false.
    if (!native || !QxmMenuTitleBounds(static_cast<MenuRef>(native->getHandle()), &r)) return false;
    out = URect(r.left, r.top, r.right, r.bottom);
    return true;
  }
  return false;
}

bool itemRect(UMenu* menu, int32 position, URect& out) {
  UPlatformMenu* native = menu->getPlatformMenu();
  Rect r;
  // Positions count from 0 and menu item indexes from 1, so position 0 asks for item 1.
  if (!native || !QxmMenuItemBounds(static_cast<MenuRef>(native->getHandle()),
                                    static_cast<MenuItemIndex>(position + 1), &r))
    return false;
  out = URect(r.left, r.top, r.right, r.bottom);
  return true;
}

bool openItemRect(int32 position, URect& out) {
  // Starts from the menu that is open now, so no UMenu is needed; without one the answer is false.
  MenuRef open = QxmOpenMenu();
  Rect r;
  if (!open || !QxmMenuItemBounds(open, static_cast<MenuItemIndex>(position + 1), &r)) return false;
  out = URect(r.left, r.top, r.right, r.bottom);
  return true;
}

void clickIn(const URect& r, int32 button) {
  windowtest::click((r.left + r.right) / 2, (r.top + r.bottom) / 2, button);
}
bool barBelongsToWindow() { return false; }
} // namespace menutest
