#pragma once
// The native pop-up menu behind an option menu: shows the menu's entries and answers which
// entry of which menu (the menu itself or a sub-menu) was chosen.

#include "../CBaseObject.h"

#include <cstdint>

namespace qxmgui {

class COptionMenu;

struct PlatformOptionMenuResult {
  COptionMenu* menu = nullptr; // none when nothing was chosen
  int32_t index = -1;          // separators counted
};

class IPlatformOptionMenu : public CBaseObject {
public:
  virtual PlatformOptionMenuResult popup(COptionMenu* optionMenu) = 0;
};

} // namespace qxmgui
