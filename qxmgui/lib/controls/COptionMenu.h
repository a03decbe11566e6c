/*
 * Pairs a menu entry type with the display control that lists such entries. An entry keeps its
 * state as combinable flag bits, which the menu consults when counting separators and stepping by
 * key. Both setValue() and setCurrent() store a position in currentIndex_, and getCurrent() turns
 * that into the entry whose title is drawn. popup() records its outcome in lastResult_ and
 * lastMenu_ for later queries.
 */
#pragma once
// A parameter display showing the title of its current entry that pops up a native menu of
// its entries (possibly with sub-menus) on a click or Return; Up and Down step through the
// selectable entries. The value is the current entry's position (separators and titles
// counted). A menu holds one reference per entry; an entry holds one on its sub-menu and
// icon.

#include "CParamDisplay.h"

#include <vector>

namespace qxmgui {

class COptionMenu;

class CMenuItem : public CBaseObject {
public:
  // Independent bits that can be combined, for example kDisabled | kChecked for a ticked entry
  // that cannot be chosen.
  enum Flags : int32_t {
    kNoFlags = 0,
    kDisabled = 1 << 0,
    kTitle = 1 << 1,
    kChecked = 1 << 2,
    kSeparator = 1 << 3
  };

  CMenuItem(const char* title, int32_t tag);
  CMenuItem(const char* title, const char* keycode = nullptr, int32_t keyModifiers = 0,
            CBitmap* icon = nullptr, int32_t flags = kNoFlags);
  CMenuItem(const char* title, COptionMenu* submenu, CBitmap* icon = nullptr);
  // Copying is ruled out because a memberwise copy would release the same strings and references
  // twice.
  CMenuItem(const CMenuItem&) = delete;
  CMenuItem& operator=(const CMenuItem&) = delete;
  ~CMenuItem() override;

  virtual void setTitle(const char* title);
  virtual void setSubmenu(COptionMenu* submenu);
  virtual void setKey(const char* keyCode, int32_t keyModifiers = 0);
  virtual void setEnabled(bool state = true);
  virtual void setChecked(bool state = true);
  virtual void setIsTitle(bool state = true);
  virtual void setIsSeparator(bool state = true);
  virtual void setIcon(CBitmap* icon);
  virtual void setTag(int32_t newTag) { tag_ = newTag; }

  const char* getTitle() const { return title_; }
  const char* getKeycode() const { return keycode_; }
  int32_t getKeyModifiers() const { return keyModifiers_; }
  COptionMenu* getSubmenu() const { return submenu_; }
  CBitmap* getIcon() const { return icon_; }
  int32_t getTag() const { return tag_; }
  int32_t getFlags() const { return flags_; }
  bool isEnabled() const { return !(flags_ & kDisabled); }
  bool isChecked() const { return (flags_ & kChecked) != 0; }
  bool isTitle() const { return (flags_ & kTitle) != 0; }
  bool isSeparator() const { return (flags_ & kSeparator) != 0; }
  // Tells the key handler where it may stop. A check mark does not matter, but an entry with a
  // sub-menu is skipped.
  bool isSelectable() const {
    return !(flags_ & (kDisabled | kTitle | kSeparator)) && submenu_ == nullptr;
  }

private:
  void setFlag(int32_t flag, bool state);

  // This text and keycode_ are arrays owned by the entry and freed with delete[], so a replacement
  // must come from new[].
  char* title_ = nullptr;
  char* keycode_ = nullptr;
  COptionMenu* submenu_ = nullptr;
  CBitmap* icon_ = nullptr;
  int32_t flags_ = 0;
  int32_t keyModifiers_ = 0;
  int32_t tag_ = -1;
};

class COptionMenu : public CParamDisplay {
public:
  // These share one integer with the display styles of the base class, so a new bit must avoid 2,
  // 7, 8, 11, 12 and 14, which are taken there.
  enum Style : int32_t {
    kMultipleCheckStyle = 1 << 0,
    kPopupStyle = 1 << 9,
    kCheckStyle = 1 << 10
  };

  COptionMenu();
  COptionMenu(const CRect& size, CControlListener* listener, int32_t tag,
              CBitmap* background = nullptr, CBitmap* bgWhenClick = nullptr,
              const int32_t style = 0);
  COptionMenu(const COptionMenu& menu);
  ~COptionMenu() override;

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new COptionMenu(*this); }
  void draw(CDrawContext* context) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  int32_t onKeyDown(QxmKeyCode& keyCode) override;
  void looseFocus() override;
  void takeFocus() override {}
  void setValue(float val) override;
  // The range follows the entries, so this and setMax() do nothing: five entries give 0 to 4.
  void setMin(float) override {}
  float getMin() const override { return 0.f; }
  void setMax(float) override {}
  float getMax() const override;

  virtual CMenuItem* addEntry(CMenuItem* item, int32_t index = -1);
  virtual CMenuItem* addEntry(COptionMenu* submenu, const char* title);
  virtual CMenuItem* addEntry(const char* title, int32_t index = -1,
                              int32_t itemFlags = CMenuItem::kNoFlags);
  virtual CMenuItem* addSeparator(int32_t index = -1);
  virtual CMenuItem* getCurrent() const;
  // The default here skips separators, while setCurrent() counts them by default. With A,
  // separator, B and B current, this returns 1, and setCurrent(1) then hits the separator and
  // fails. Pass the same countSeparator to both for a round trip.
  virtual int32_t getCurrentIndex(bool countSeparator = false) const;
  virtual CMenuItem* getEntry(int32_t index) const;
  virtual int32_t getNbEntries() const { return static_cast<int32_t>(menuItems_.size()); }
  virtual bool setCurrent(int32_t index, bool countSeparator = true);
  virtual bool removeEntry(int32_t index);
  virtual bool removeAllEntry();
  virtual bool checkEntry(int32_t index, bool state);
  virtual bool checkEntryAlone(int32_t index);
  virtual bool isCheckEntry(int32_t index) const;
  virtual void setNbItemsPerColumn(int32_t val) { nbItemsPerColumn_ = val; }
  virtual int32_t getNbItemsPerColumn() const { return nbItemsPerColumn_; }
  virtual void setPrefixNumbers(int32_t preCount);

  bool popup();
  bool popup(CFrame* frame, const CPoint& frameLocation);
  COptionMenu* getLastItemMenu(int32_t& idxInMenu) const;
  COptionMenu* getSubMenu(int32_t idx) const;

  int32_t getPrefixNumbers() const { return prefixNumbers_; }
  int32_t getLastResult() const { return lastResult_; }
  int32_t getLastButton() const { return lastButton_; }
  bool isInPopup() const { return inPopup_; }
  // Gives direct access to the menu's own list; adding or removing entries invalidates iterators
  // into it.
  const std::vector<CMenuItem*>& getItems() const { return menuItems_; }

private:
  std::vector<CMenuItem*> menuItems_;
  bool inPopup_ = false;
  // Stays -1 until a position is set; getCurrent() then answers with the first entry.
  int32_t currentIndex_ = -1;
  int32_t lastButton_ = 0;
  int32_t nbItemsPerColumn_ = -1;
  // Index within lastMenu_ of the last popup choice, or this menu's value after a key step; -1 if
  // the last popup ended without a choice.
  int32_t lastResult_ = -1;
  int32_t prefixNumbers_ = 0;
  CBitmap* bgWhenClick_ = nullptr;
  // Not owned and not reference-counted. It points to this menu or to one of its sub-menus, and is
  // null when nothing was chosen.
  COptionMenu* lastMenu_ = nullptr;
};

} // namespace qxmgui
