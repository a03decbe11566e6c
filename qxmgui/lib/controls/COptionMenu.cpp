/*
 * Shows a menu's current entry and lets the user choose another by mouse or keyboard. Entries are
 * reference-counted items in one vector, and a position in that vector is what the control's value
 * stands for. A click or key leads to popup(), which has the frame's platform menu run the choice
 * and then writes the result into whichever menu it came from, possibly a sub-menu. The outcome
 * stays in lastMenu_ and lastResult_, so a listener called during popup() can ask where the choice
 * was made. popup() needs an attached frame, and its overload attaches the menu for the duration
 * of the call.
 */
#include "COptionMenu.h"
#include "../TextCopy.h"

#include "../CBitmap.h"
#include "../CFrame.h"
#include "../platform/IPlatformOptionMenu.h"

#include "qxmeffectx.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qxmgui {

CMenuItem::CMenuItem(const char* t, int32_t tg) : title_(copyText(t)), tag_(tg) {}

CMenuItem::CMenuItem(const char* t, const char* key, int32_t modifiers, CBitmap* ic, int32_t f)
    : title_(copyText(t)), keycode_(copyText(key)), icon_(ic), flags_(f), keyModifiers_(modifiers) {
  if (icon_) {
    icon_->remember();
  }
}

CMenuItem::CMenuItem(const char* t, COptionMenu* sub, CBitmap* ic)
    : title_(copyText(t)), submenu_(sub), icon_(ic) {
  if (submenu_) {
    submenu_->remember();
  }
  if (icon_) {
    icon_->remember();
  }
}

CMenuItem::~CMenuItem() {
  if (icon_) {
    icon_->forget();
  }
  if (submenu_) {
    submenu_->forget();
  }
  delete[] title_;
  delete[] keycode_;
}

// The new copy is made before the old text is released, so the item's own getTitle() pointer can
// be passed in.
void CMenuItem::setTitle(const char* t) {
  char* copy = copyText(t);
  delete[] title_;
  title_ = copy;
}

void CMenuItem::setKey(const char* key, int32_t modifiers) {
  char* copy = copyText(key);
  delete[] keycode_;
  keycode_ = copy;
  keyModifiers_ = modifiers;
}

void CMenuItem::setSubmenu(COptionMenu* sub) { exchangeReference(submenu_, sub); }

void CMenuItem::setIcon(CBitmap* ic) { exchangeReference(icon_, ic); }

// Changes the given bits and leaves the others alone: clearing kChecked (4) in flags 5 leaves 1,
// so a disabled entry stays disabled.
void CMenuItem::setFlag(int32_t flag, bool state) {
  if (state) {
    flags_ |= flag;
  } else {
    flags_ &= ~flag;
  }
}

void CMenuItem::setEnabled(bool state) { setFlag(kDisabled, !state); }
void CMenuItem::setChecked(bool state) { setFlag(kChecked, state); }
void CMenuItem::setIsTitle(bool state) { setFlag(kTitle, state); }
void CMenuItem::setIsSeparator(bool state) { setFlag(kSeparator, state); }

COptionMenu::COptionMenu() : CParamDisplay(CRect(0, 0, 0, 0), nullptr, 0) { setWantsFocus(true); }

COptionMenu::COptionMenu(const CRect& s, CControlListener* l, int32_t t, CBitmap* background,
                         CBitmap* clicked, const int32_t st)
    : CParamDisplay(s, background, st), lastButton_(kRButton), bgWhenClick_(clicked) {
  if (bgWhenClick_) {
    bgWhenClick_->remember();
  }
  listener = l;
  tag = t;
  setWantsFocus(true);
}

// The entries are shared with the source menu, not cloned, so checking one in the copy also shows
// in the original. One more reference is taken per entry because the destructors of both menus
// release it.
COptionMenu::COptionMenu(const COptionMenu& m)
    : CParamDisplay(m),
      menuItems_(m.menuItems_),
      nbItemsPerColumn_(m.nbItemsPerColumn_),
      bgWhenClick_(m.bgWhenClick_) {
  for (CMenuItem* item : menuItems_) {
    item->remember();
  }
  if (bgWhenClick_) {
    bgWhenClick_->remember();
  }
  setWantsFocus(true);
}

COptionMenu::~COptionMenu() {
  removeAllEntry();
  if (bgWhenClick_) {
    bgWhenClick_->forget();
  }
}

bool COptionMenu::isTypeOf(const char* className) const {
  return isName(className, "COptionMenu") || CParamDisplay::isTypeOf(className);
}

float COptionMenu::getMax() const {
  // An empty menu has only the position 0; the unsigned count minus one would be 2^64.
  return menuItems_.empty() ? 0.f : static_cast<float>(menuItems_.size() - 1);
}

// Takes over the caller's reference: nothing is remembered here, yet removing the entry forgets
// it. With three entries, index -1 or 3 appends, while -5 is clamped and inserts at the front.
// currentIndex_ is not shifted, so inserting before the current entry makes its predecessor
// current.
CMenuItem* COptionMenu::addEntry(CMenuItem* item, int32_t index) {
  if (item == nullptr) {
    return nullptr;
  }
  if (index == -1 || index >= getNbEntries()) {
    menuItems_.push_back(item);
  } else {
    menuItems_.insert(menuItems_.begin() + std::max(index, 0), item);
  }
  return item;
}

// The new item takes its own reference to the sub-menu, so the caller still has to release the one
// it holds.
CMenuItem* COptionMenu::addEntry(COptionMenu* submenu, const char* title) {
  return addEntry(new CMenuItem(title, submenu));
}

CMenuItem* COptionMenu::addEntry(const char* title, int32_t index, int32_t itemFlags) {
  // A title of exactly "-" yields a separator, and itemFlags is dropped in that case.
  if (title && std::strcmp(title, "-") == 0) {
    return addSeparator(index);
  }
  return addEntry(new CMenuItem(title, nullptr, 0, nullptr, itemFlags), index);
}

CMenuItem* COptionMenu::addSeparator(int32_t index) {
  return addEntry(new CMenuItem("", nullptr, 0, nullptr, CMenuItem::kSeparator), index);
}

CMenuItem* COptionMenu::getEntry(int32_t index) const {
  if (menuItems_.empty()) {
    return nullptr;
  }
  // A negative index yields the first entry, so a menu whose currentIndex_ is still -1 shows its
  // first title. An index past the end yields null.
  if (index <= 0) {
    return menuItems_.front();
  }
  return index < getNbEntries() ? menuItems_[index] : nullptr;
}

CMenuItem* COptionMenu::getCurrent() const { return getEntry(currentIndex_); }

// Converts the stored position into one that skips separators. With entries A, separator, B, C and
// position 2 (B), one separator is counted and the result is 1.
int32_t COptionMenu::getCurrentIndex(bool countSeparator) const {
  if (countSeparator) {
    return currentIndex_;
  }
  // Separators up to and including the current position; all of them when it names none.
  const bool named = currentIndex_ >= 0 && currentIndex_ < getNbEntries();
  int32_t separators = 0;
  for (int32_t i = 0; i < getNbEntries() && (!named || i <= currentIndex_); i++) {
    if (menuItems_[i]->isSeparator()) {
      separators++;
    }
  }
  return currentIndex_ - separators;
}

bool COptionMenu::setCurrent(int32_t index, bool countSeparator) {
  if (countSeparator) {
    CMenuItem* item = getEntry(index);
    if (item == nullptr || item->isSeparator()) {
      return false;
    }
    currentIndex_ = index;
  } else {
    // The reverse conversion: each separator met on the way pushes the target one further. For A,
    // separator, B, C and index 1, the separator at 1 raises it to 2, which is B. The loop bound
    // grows along with index, so separators reached by the shift count too.
    if (index >= 0) {
      for (int32_t i = 0; i < getNbEntries() && i <= index; i++) {
        if (menuItems_[i]->isSeparator()) {
          index++;
        }
      }
    }
    currentIndex_ = index;
  }
  CMenuItem* item = getEntry(currentIndex_);
  // In this style choosing an entry toggles its check mark, so choosing it twice restores the
  // earlier state.
  if (item && (style & kMultipleCheckStyle)) {
    item->setChecked(!item->isChecked());
  }
  setDirty(true);
  return true;
}

bool COptionMenu::removeEntry(int32_t index) {
  CMenuItem* item = getEntry(index);
  if (item == nullptr) {
    return false;
  }
  // The pointer leaves the list before the reference is dropped, so the list never holds an entry
  // that may already be destroyed.
  menuItems_.erase(std::remove(menuItems_.begin(), menuItems_.end(), item), menuItems_.end());
  item->forget();
  return true;
}

bool COptionMenu::removeAllEntry() {
  std::vector<CMenuItem*> items;
  // The list is emptied first, so code run by an entry's destruction sees a menu without entries,
  // not dangling pointers.
  items.swap(menuItems_);
  for (CMenuItem* item : items) {
    item->forget();
  }
  return true;
}

bool COptionMenu::checkEntry(int32_t index, bool state) {
  CMenuItem* item = getEntry(index);
  if (item == nullptr) {
    return false;
  }
  item->setChecked(state);
  return true;
}

// An index that matches no entry, such as -1, clears all the check marks.
bool COptionMenu::checkEntryAlone(int32_t index) {
  for (int32_t i = 0; i < getNbEntries(); i++) {
    menuItems_[i]->setChecked(i == index);
  }
  return true;
}

bool COptionMenu::isCheckEntry(int32_t index) const {
  CMenuItem* item = getEntry(index);
  return item && item->isChecked();
}

void COptionMenu::setPrefixNumbers(int32_t preCount) {
  if (preCount >= 0 && preCount <= 4) {
    prefixNumbers_ = preCount;
  }
}

COptionMenu* COptionMenu::getSubMenu(int32_t idx) const {
  CMenuItem* item = getEntry(idx);
  return item ? item->getSubmenu() : nullptr;
}

// The index is read from that menu's value at the time of this call. The returned pointer carries
// no reference for the caller.
COptionMenu* COptionMenu::getLastItemMenu(int32_t& idxInMenu) const {
  idxInMenu = lastMenu_ ? static_cast<int32_t>(lastMenu_->getValue()) : -1;
  return lastMenu_;
}

void COptionMenu::setValue(float val) {
  const float whole = std::trunc(val);
  // The negated comparison also rejects NaN, and checking before the cast matters because
  // converting an out-of-range float to an integer is undefined. 2.9 selects entry 2; in an empty
  // menu nothing passes.
  if (!(whole >= 0.f) || whole >= static_cast<float>(getNbEntries())) {
    return;
  }
  currentIndex_ = static_cast<int32_t>(whole);
  if (style & kMultipleCheckStyle) {
    if (CMenuItem* item = getCurrent()) {
      item->setChecked(!item->isChecked());
    }
  }
  CParamDisplay::setValue(val);
  setDirty(true);
}

void COptionMenu::draw(CDrawContext* context) {
  // While the popup is open the click bitmap replaces the background; if there is none, drawBack()
  // falls back to the normal one.
  drawBack(context, inPopup_ ? bgWhenClick_ : nullptr);
  CMenuItem* item = getCurrent();
  if (item && item->getTitle()) {
    drawText(context, item->getTitle());
  }
  setDirty(false);
}

bool COptionMenu::popup() {
  CFrame* frame = getFrame();
  if (frame == nullptr) {
    return false;
  }
  // Listeners called below may drop their references to this menu, so it holds one on itself until
  // the last member access.
  remember();
  inPopup_ = true;
  beginEdit();
  lastResult_ = -1;
  lastMenu_ = nullptr;
  bool chosen = false;
  if (IPlatformOptionMenu* platformMenu =
          frame->getPlatformFrame() ? frame->getPlatformFrame()->createPlatformOptionMenu()
                                    : nullptr) {
    const PlatformOptionMenuResult result = platformMenu->popup(this);
    if (result.menu) {
      deferChanges(true);
      lastMenu_ = result.menu;
      lastResult_ = result.index;
      // The chosen index goes to the menu that owns the entry. Picking entry 2 of a sub-menu sets
      // the sub-menu's value to 2 and leaves this menu's value alone, yet listeners are notified
      // through this menu and find the source with getLastItemMenu().
      result.menu->setValue(static_cast<float>(result.index));
      valueChanged();
      invalid();
      deferChanges(false);
      chosen = true;
    }
    platformMenu->forget();
  }
  endEdit();
  inPopup_ = false;
  forget();
  return chosen;
}

// Opens the menu at a point without it being part of the view tree. It is added to the frame with
// an empty rectangle because popup() refuses to run without a frame. The former focus view is kept
// alive meanwhile, since a listener might release it.
bool COptionMenu::popup(CFrame* frame, const CPoint& where) {
  if (frame == nullptr || isAttached()) {
    return false;
  }
  CView* oldFocus = frame->getFocusView();
  if (oldFocus) {
    oldFocus->remember();
  }
  setViewSize(CRect(where.x, where.y, where.x, where.y), true);
  frame->addView(this);
  popup();
  frame->removeView(this, false);
  frame->setFocusView(oldFocus);
  if (oldFocus) {
    oldFocus->forget();
  }
  return lastMenu_ != nullptr;
}

CMouseResult COptionMenu::onMouseDown(CPoint&, const CButtonState& buttons) {
  // Recorded before the button test, so getLastButton() also reports clicks that are not handled.
  lastButton_ = buttons;
  if (!(buttons & (kLButton | kRButton | kApple))) {
    return kMouseNotHandled;
  }
  if (bgWhenClick_) {
    invalid();
  }
  if (getFrame()) {
    getFrame()->setFocusView(this);
  }
  popup();
  if (bgWhenClick_) {
    invalid();
  }
  return kMouseHandledNoMoreEvents;
}

// Returns 1 for a key it uses, even if there is no entry to move to, and -1 otherwise. Code 4
// opens the menu; 12 and 14 search backwards and forwards for a selectable entry. With A,
// separator, B and value 2, code 12 tries 1, skips the separator and settles on 0.
int32_t COptionMenu::onKeyDown(QxmKeyCode& keyCode) {
  if (keyCode.modifiers != 0 || keyCode.character != 0) {
    return -1;
  }
  if (keyCode.virtualKey == 4) {
    if (bgWhenClick_) {
      invalid();
    }
    popup();
    if (bgWhenClick_) {
      invalid();
    }
    return 1;
  }
  // Stepping is refused here because setValue() would toggle the check mark of each entry passed.
  if (style & kMultipleCheckStyle) {
    return -1;
  }
  int32_t n = 0;
  if (keyCode.virtualKey == 12) {
    n = static_cast<int32_t>(value) - 1;
    while (n >= 0) {
      CMenuItem* item = n < getNbEntries() ? menuItems_[n] : nullptr;
      if (item == nullptr) {
        return 1;
      }
      if (item->isSelectable()) {
        break;
      }
      n--;
    }
    if (n < 0) {
      return 1;
    }
  } else if (keyCode.virtualKey == 14) {
    n = static_cast<int32_t>(value) + 1;
    while (n < getNbEntries() && !menuItems_[n]->isSelectable()) {
      n++;
    }
    if (n >= getNbEntries()) {
      return 1;
    }
  } else {
    return -1;
  }
  beginEdit();
  setValue(static_cast<float>(n));
  lastResult_ = static_cast<int32_t>(value);
  valueChanged();
  endEdit();
  invalid();
  return 1;
}

// Offers the message to the parent first, then to its ancestors in turn until one handles it.
void COptionMenu::looseFocus() {
  CView* receiver = getParentView() ? getParentView() : getFrame();
  while (receiver) {
    if (receiver->notify(this, kMsgLooseFocus) == kNotifyHandled) {
      break;
    }
    receiver = receiver->getParentView();
  }
}

} // namespace qxmgui
