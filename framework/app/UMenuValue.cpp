/*
 * Lets an integer value stand for one item of a menu, found either by flat position or by command
 * id. The value holds a reference on its menu and looks the item up afresh for each text or step,
 * so no item pointer can go stale. The range, however, is a snapshot: after the items or the id
 * switch change, updateRange must run again.
 */
#include "UMenuValue.h"
#include "FClass.h"
#include "FHostClassEntry.h"
#include "UMenu.h"
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

const FUID IID_IOptionMenu(0x26288B25, 0x9C3943DA, 0x9C4CA12D, 0xB682160E);
const FUID CID_UMenuValue(0xEAE9229E, 0x58A740AC, 0xA051C4D7, 0x1B496D5A);

namespace {
CmObject* newMenuValue() { return new (std::nothrow) UMenuValue; }
FUnknown* hostMenuValue() {
  UMenuValue* v = new (std::nothrow) UMenuValue;
  return v ? v->getInterface() : nullptr;
}
void registerHostClass() { FHostClasses::registerHostClass(CID_UMenuValue, &hostMenuValue); }
FHostClassInit gMenuValueHostClass(&registerHostClass);

// The smallest and largest command id of the items without a submenu (separators name
// no command and count for nothing).
void collectIds(const UMenu& menu, int32& low, int32& high, bool& any) {
  for (UMenuItem* item : menu.getItems()) {
    if (UMenu* sub = item->getSubMenu()) {
      collectIds(*sub, low, high, any);
      continue;
    }
    if (item->isSeparator()) continue;
    // The first id replaces the starting 0, so ids 5 and 9 give 5..9 and not 0..9.
    low = any ? std::min(low, item->getTag()) : item->getTag();
    high = any ? std::max(high, item->getTag()) : item->getTag();
    any = true;
  }
}
} // namespace

CM_DEFINE_CLASS(UMenuValue, UIntValue, newMenuValue, 0)

UMenuValue::UMenuValue(UMenu* menu, bool byId) : UIntValue(0, 1), menu_(menu), byId_(byId) {
  // Either branch leaves the value owning one reference, which the destructor drops.
  if (menu_)
    menu_->addReference();
  else
    menu_ = new (std::nothrow) UMenu; // without memory: no menu, no items (each use checks)
  // The flag is set on the caller's own menu, so it also affects other users of that menu.
  if (menu_) menu_->setFlags(UMenuItem::kFixedMnemonic, true);
  updateRange();
}

UMenuValue::UMenuValue(const UMenuValue& other)
    : UIntValue(other), menu_(other.menu_), byId_(other.byId_) {
  // The copy shares the menu rather than duplicating its items; option_ is bound to the copy by
  // its default initializer.
  if (menu_) menu_->addReference();
}

UMenuValue::~UMenuValue() {
  if (menu_) menu_->dropReference();
}

tresult UMenuValue::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IOptionMenu.equals(iid)) {
    addReference();
    *obj = static_cast<IOptionMenu*>(&option_);
    return kResultOk;
  }
  return UIntValue::queryInterface(iid, obj);
}

IMenu* UMenuValue::Option::getMenu() {
  return owner_.menu_ ? owner_.menu_->getMenuInterface() : nullptr;
}

void UMenuValue::updateRange() {
  if (!menu_) return;
  if (!byId_) {
    setMin(0);
    setMax(menu_->countAllItems() - 1);
    return;
  }
  int32 low = 0, high = 0;
  bool any = false;
  collectIds(*menu_, low, high, any);
  // Ids may have gaps: 10 and 20 give the range 10..20, yet 15 selects no item.
  setMin(low);
  setMax(high);
}

UMenuItem* UMenuValue::selectedItem() const {
  if (!menu_) return nullptr;
  return byId_ ? menu_->findItemById(getValue()) : menu_->getItemAtFlatIndex(getValue());
}

void UMenuValue::toString(FString& text) const {
  UMenuItem* item = selectedItem();
  if (!item) return;
  const char* title = item->getTitle().text();
  text = std::strcmp(title, "~") == 0 ? " - " : title;
}

// Steps follow menu order, not the size of the ids: with items 30, 10, 20 a step of 1 from 30
// selects 10.
void UMenuValue::stepById(int32 delta) {
  if (!menu_) return;
  UMenuItem* item = menu_->findItemById(getValue());
  if (!item) return;
  const int32 index = menu_->indexOfItem(item);
  // Keeps index + delta from going below 0 or overflowing.
  if (index < 0 || (delta < 0 && index == 0) || (delta > 0 && index == INT_MAX)) return;
  UMenuItem* next = menu_->getItemAtFlatIndex(index + delta);
  if (next) setValueNotifying(next->getTag());
}

void UMenuValue::decrement() {
  if (byId_)
    stepById(-1);
  else
    UIntValue::decrement();
}

void UMenuValue::increment() {
  if (byId_)
    stepById(1);
  else
    UIntValue::increment();
}
