// The option popup: an option menu whose click opens a pop-up of its own (openPopup)
// instead of a menu, while its value is enabled. It repaints like a plain text display.
// Abstract. User-interface thread only.
#pragma once
#include "UOptionMenu.h"

class UOptionPopup : public UOptionMenu {
public:
  using UOptionMenu::UOptionMenu;
  UOptionPopup(const UOptionPopup& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override = 0;

  bool onMouseDown(const UPoint& p) override;
  bool redrawRect(const URect& r) override { return UTextDisplay::redrawRect(r); }
  // Runs the pop-up and sets the value from the choice; false when none was shown.
  virtual bool openPopup() = 0;
};
