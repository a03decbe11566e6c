// The option menu: a text display that shows its value's text with a drop-down arrow box
// at the right and, when clicked, pops up a menu of the value's states (or of the items of
// the menu it holds) and sets the value from the chosen entry. Keys and the wheel step
// through the states. Two static helpers build a menu from any value's states and pop one
// up to set the value (the menu switches use them). Holds one reference on its menu.
// User-interface thread only.
#pragma once
#include "UTextDisplay.h"

class UMenu;

class UOptionMenu : public UTextDisplay {
public:
  // Style bits of the option menu (beside the text display's own).
  static constexpr int32 kNoDropDown = 0x800;   // "nodropdown"
  static constexpr int32 kPopDown = 0x1000;     // "popdown"
  static constexpr int32 kCommandMenu = 0x2000; // "commandmenu"
  static constexpr int32 kUpdateMenuState = 0x4000;
  static constexpr int32 kMenuBreak = 0x8000;    // "menubreak"
  static constexpr int32 kPopupSelect = 0x10000; // "popupselect"
  static constexpr int32 kRollover = 0x20000;    // "rollover"
  // Own-look bits read and set here.
  static constexpr int32 kFocusOnClick = 0x4;
  static constexpr int32 kMenuOpen = 0x10;
  // The arrow box's width: normal and small ("led") look.
  static constexpr int32 kArrowWidth = 12;
  static constexpr int32 kSmallArrowWidth = 7;
  // The list pop-up's height without a popup size.
  static constexpr int32 kPopupListHeight = 100;
  // The separator title the wheel skips.
  static constexpr const char* kSeparatorTitle = "~-~";

  UOptionMenu();
  // A menu value over the menu (the creator's reference on the menu is kept by the menu
  // value and by the control, each holding one of its own).
  UOptionMenu(const URect& frame, int32 style, UMenu* menu, const char* title, int32 valueWidth,
              bool byIds);
  // Shares the value; a menu value gives its menu and its by-ids switch.
  UOptionMenu(const URect& frame, int32 style, UValue* value, const char* title, int32 valueWidth);
  UOptionMenu(const UOptionMenu& other);
  UOptionMenu& operator=(const UOptionMenu&) = delete;
  ~UOptionMenu() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UOptionMenu(*this); }

  int32 handleMessage(FMessage& message) override;
  bool drawSubviews(const URect& update) override;
  bool draw(const URect& update) override;
  bool redrawRect(const URect& r) override;
  bool onMouseDown(const UPoint& p) override;
  bool onMouseMove(const UPoint&) override { return true; }
  bool onMouseEnter(const UPoint& p) override;
  bool onMouseLeave(const UPoint& p) override;
  bool onKeyDown(int32 event) override;
  void setFocusLook(bool show) override;
  void onResized(const URect& oldBounds) override;
  bool sizeToFit(int32 rightMargin, int32 bottomMargin) override;
  void fitBoundsToFrame() override;
  bool onFrameMouseDown(const UPoint& p) override;
  void getText(FTypes::String& text) const override;
  const UFont& getTextFont() override;

  virtual UMenu* getMenu() const { return menu_; }
  virtual void setMenu(UMenu* menu);

  void setPopupSize(const URect& r) { popupSize_ = r; }
  const URect& getPopupSize() const { return popupSize_; }
  bool usesIds() const { return byIds_; }
  int32 arrowWidth() const { return (style_ & kLed) ? kSmallArrowWidth : kArrowWidth; }
  // The arrow box in frame coordinates (view coordinates with "rollover").
  URect arrowBox() const;
  // Clicks outside the hit area take the focus, and Space opens the menu.
  void setFocusOnClick(bool on) {
    ownLook_ = on ? (ownLook_ | kFocusOnClick) : (ownLook_ & ~kFocusOnClick);
  }
  bool isMenuOpen() const { return (ownLook_ & kMenuOpen) != 0; }

  // A new menu (owned by the caller) with one item per state of the value, its command id
  // the state; the current state is checked unless noCheckMark. The value is muted while it
  // steps and set back afterwards.
  static UMenu* buildValueMenu(UValue* value, CmObject* target, bool menuBreak, bool noCheckMark);
  // Pops the value's menu (its own for a menu value, else one built from its states) up at
  // the screen point and sets the value from the choice (the command is told); the chosen
  // index or -1.
  static int32 popupValueMenu(const UPoint& where, UValue* value, bool menuBreak, bool noCheckMark);
  // The down arrow of the arrow glyphs, centred in the box.
  static void drawArrow(UDrawDevice& port, const URect& box, int32 arrow);

private:
  void setUp(bool fit);
  void popupList(UValue* value, const UPoint& where);
  void popupBuiltMenu(UValue* value, const UPoint& where);
  void popupHeldMenu(UValue* value, const UPoint& where);
  void drawArrowBox(UDrawDevice& port, const URect& box);

  URect popupSize_;
  UMenu* menu_ = nullptr;
  bool byIds_ = false;
  UFont rolloverFont_;
};
