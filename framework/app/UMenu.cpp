/*
 * Implements the application's menus as a tree of reference-counted items, mirrored on demand in
 * native platform menus. A bar lists its top-level menus, a menu lists command items and further
 * menus, and a list holds one reference for each entry. A change is stored in the item first and
 * pushed to the platform only while the item's kInNative flag is set, so native positions count
 * just the flagged entries. A native choice or typed shortcut is looked up in the tree, and the
 * item found sends a command message to its target. Before a menu is used, updateState asks the
 * targets which items should be enabled.
 */
#include "UMenu.h"
#include "CmIterator.h"
#include "FHostClassEntry.h"
#include "FIDSet.h"
#include "FMessage.h"
#include "FSystemLanguage.h"
#include "GCommand.h"
#include "GCommandManager.h"
#include "GKeyCommand.h"
#include "MultiByteText.h"
#include "UApplication.h"
#include "IViewServices.h"
#include "UPlatformMenu.h"
#include "UPluginMenuTarget.h"
#include "UTranslator.h"
#include "UView.h"
#include "UWindowsMenu.h"
#include <algorithm>
#include <bitset>
#include <cctype>
#include <new>

namespace {
// Native command ids: from 100, the lowest free one reused.
FIDSet& idSet() {
  // Built on first use, so items created by static initialisers elsewhere already find a working
  // set.
  static FIDSet ids(100, 256);
  return ids;
}
// Counts living items, raised in both constructors and lowered in the destructor, even for an item
// whose id came out negative.
int32 gLiveIds = 0;

bool sameName(const char* a, const char* b) { return CmSameClassName(a, b); }
} // namespace

// queryInterface and the host class registry both compare this value, so callers built with
// another value would no longer find the interface.
const FUID IID_IMenuItem(0xA0D22837, 0xEA2D40E2, 0x87DBDD79, 0x85F89A2A);
const FUID IID_IMenu(0x12EF0904, 0x61EE43BC, 0x81EFD628, 0x3544BCB1);

namespace {
// Host classes: a new untitled command item or menu, handed out as its interface (the
// creator's reference).
FUnknown* hostMenuItem() {
  auto* item = new (std::nothrow) UCommandMenuItem(nullptr, 0, nullptr);
  return item ? item->getMenuItemInterface() : nullptr;
}
FUnknown* hostMenu() {
  auto* menu = new (std::nothrow) UMenu(nullptr);
  return menu ? menu->getMenuInterface() : nullptr;
}
void registerMenuHostClasses() {
  FHostClasses::registerHostClass(IID_IMenuItem, &hostMenuItem);
  FHostClasses::registerHostClass(IID_IMenu, &hostMenu);
}
// A namespace-scope object, so the registration function is handed over during static
// initialisation and needs no call from start-up code.
FHostClassInit gMenuHostClasses(&registerMenuHostClasses);

// The framework item behind an interface, or null.
UMenuItem* itemOf(FUnknown* unknown) {
  // The cast relies on CmObjectFromUnknown having checked the class name; an object of another
  // class must not reach the static_cast.
  return static_cast<UMenuItem*>(CmObjectFromUnknown(unknown, "UMenuItem"));
}
// Maps null to null, so the lookups below can pass a failed search straight on to the caller.
IMenuItem* interfaceOf(UMenuItem* item) { return item ? item->getMenuItemInterface() : nullptr; }
} // namespace

// UMenuItem --------------------------------------------------------------------------

UMenuItem::UMenuItem(const char* title, uint32 flags) : flags_(flags | kEnabled) {
  setTitle(title);
  id_ = idSet().allocate();
  ++gLiveIds;
}

// The parent links are not copied: the copy belongs to no menu until it is inserted. kInNative is
// cleared because no native entry exists for the copy, and insertNative would refuse an item that
// still had the flag.
UMenuItem::UMenuItem(const UMenuItem& other)
    : CmObject(),
      title_(other.title_),
      name_(other.name_),
      tagText_(other.tagText_),
      mnemonic_(other.mnemonic_),
      flags_(other.flags_ & ~kInNative) {
  // A copy has an id of its own: ids name native entries, which a copy never shares.
  id_ = idSet().allocate();
  ++gLiveIds;
}

UMenuItem::~UMenuItem() {
  // A negative id was never taken from the set, so only the others go back for reuse.
  if (id_ >= 0) idSet().release(id_);
  --gLiveIds;
}

int32 UMenuItem::countLiveIds() { return gLiveIds; }

tresult UMenuItem::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IMenuItem.equals(iid)) {
    // The interface object is a member of the item, so the reference is counted on the item and
    // keeps both alive.
    addReference();
    *obj = static_cast<IMenuItem*>(&itemInterface_);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

// Returns 1 for a submenu, 2 for a separator and 0 for a command. The submenu test comes first, so
// a menu is reported as one whatever its title.
int32 UMenuItem::ItemInterface::getKind() {
  if (owner_.getSubMenu()) return 1;
  return owner_.isSeparator() ? 2 : 0;
}

// Null for a top-level menu too, since its parent is a bar and not a menu.
IMenu* UMenuItem::ItemInterface::getParentMenu() {
  UMenu* parent = owner_.getParentMenu();
  return parent ? parent->getMenuInterface() : nullptr;
}

int32 UMenuItem::ItemInterface::getState() {
  return (owner_.isEnabled() ? 0x1 : 0) | (owner_.isChecked() ? 0x2 : 0);
}

// Bit 0 is enabled and bit 1 is checked, as in getState. With state 1, a call with 2 disables the
// item and checks it. Only bits that differ are passed on, and the item may still refuse, for
// instance when kStaysEnabled is set.
void UMenuItem::ItemInterface::setState(int32 state) {
  const bool enabled = (state & 0x1) != 0, checked = (state & 0x2) != 0;
  if (enabled != owner_.isEnabled()) owner_.setEnabled(enabled);
  if (checked != owner_.isChecked()) owner_.setChecked(checked);
}

void UMenuItem::ItemInterface::setPluginTarget(FUnknown* target) {
  if (!target) {
    owner_.setTarget(nullptr, false);
    return;
  }
  // The adapter lets a plug-in object stand where the item expects a CmObject target. It starts
  // with the creator's reference, which is dropped below, so afterwards the item alone keeps it
  // alive.
  auto* adapter = new (std::nothrow) UPluginMenuTarget(target);
  if (!adapter) return;
  // The item takes a reference of its own when it can hold a target.
  owner_.setTarget(adapter, true);
  adapter->dropReference();
}

FUnknown* UMenuItem::ItemInterface::getPluginTarget() {
  // The target may be any CmObject, such as a GCommand; only one that really is an adapter has a
  // plug-in object to return.
  auto* adapter =
      static_cast<UPluginMenuTarget*>(CmObjectCast("UPluginMenuTarget", owner_.getTarget()));
  return adapter ? adapter->getPluginTarget() : nullptr;
}

// isA matches this exact class, while isTypeOf also accepts the base classes by passing the name
// up the chain.
bool UMenuItem::isA(const char* className) const { return sameName(className, "UMenuItem"); }
bool UMenuItem::isTypeOf(const char* className) const {
  return sameName(className, "UMenuItem") || CmObject::isTypeOf(className);
}

// Null counts as the empty title, and an unchanged title returns true without touching the
// platform. A title longer than kMaxTitle is cut to 96 characters plus three dots, 99 in all.
bool UMenuItem::setTitle(const char* title) {
  const char* text = title ? title : "";
  if (title_.compare(text, 0) == 0) return true;
  title_ = text;
  if (title_.length() > kMaxTitle) {
    title_.resize(96);
    title_ += "...";
  }
  return pushChange(kChangeTitle);
}

namespace {
// The English text from which a title was translated, or the title when it was not.
const char* englishOf(const char* title) {
  const char* english = UTranslator::global().findOriginal(title);
  return english ? english : title;
}
} // namespace

// Builds the path from the end by putting each part in front of what out already holds, so out
// should start empty. "Open" in the menu "File" of a bar grows from "Open" to "/Open", "File/Open"
// and "/MainMenu/File/Open". Returns false when the chain ends without a bar, with the partial
// path left in out.
bool UMenuItem::getPath(FString& out) {
  // The name is taken from the English title once and then kept, so paths stay the same when the
  // language or the title changes later.
  if (name_.isEmpty()) name_ = englishOf(title_.text());
  out.insertAt(0, name_);
  if (parentMenu_) {
    out.insertAt(0, "/");
    return parentMenu_->getPath(out);
  }
  if (parentBar_) {
    out.insertAt(0, "/MainMenu/");
    return true;
  }
  return false;
}

// Callers from outside cannot change a fixed mnemonic. The internal setter has no such test, so
// whoever calls it must check the flag, as assignMnemonics does.
void UMenuItem::setMnemonic(uint16 c) {
  if (flags_ & kFixedMnemonic) return;
  setMnemonicInternal(c);
}

void UMenuItem::setMnemonicInternal(uint16 c) {
  if (mnemonic_ == c) return;
  mnemonic_ = c;
  pushChange(kChangeMnemonic);
}

bool UMenuItem::setEnabled(bool on) {
  // An item that stays enabled ignores a request to disable it, and reports success, unless its
  // bar is being disabled. The bar must therefore set kBarDisabled before it calls here.
  if ((flags_ & kStaysEnabled) && !(flags_ & kBarDisabled) && !on) return true;
  if (((flags_ & kEnabled) != 0) == on) return true;
  setFlags(kEnabled, on);
  return pushChange(kChangeEnabled);
}

// Stores the flag, then brings the native menu into line. If the platform can change the
// visibility in place, that is enough; otherwise the native entry is removed or inserted again.
// The item keeps its place in the parent's list either way.
bool UMenuItem::setHidden(bool hide) {
  if (flags_ & kFixedVisibility) return true;
  if (((flags_ & kHidden) != 0) == hide) return true;
  setFlags(kHidden, hide);
  if ((flags_ & kInNative) && pushChange(kChangeVisibility)) return true;
  if (hide && (flags_ & kInNative)) {
    if (parentMenu_) return parentMenu_->removeNative(this);
    if (parentBar_ && getSubMenu()) return parentBar_->removeNative(getSubMenu());
    return true;
  }
  if (!hide && !(flags_ & kInNative)) {
    if (parentMenu_ && parentMenu_->hasPlatformMenu()) {
      // The item joins its neighbours again, so the letters are shared out anew before the native
      // entry is made.
      assignMnemonics(parentMenu_->getItems());
      return parentMenu_->insertNative(this);
    }
    if (parentBar_ && parentBar_->getPlatformMenu() && getSubMenu()) {
      // assignMnemonics takes a list of items, so the bar's menu pointers are copied into one of
      // the base type.
      std::vector<UMenuItem*> menus(parentBar_->getMenus().begin(), parentBar_->getMenus().end());
      assignMnemonics(menus);
      return parentBar_->insertNative(getSubMenu());
    }
  }
  return true;
}

void UMenuItem::checkExclusively() {
  // Every sibling is cleared first, this item included, so it ends as the one checked entry of its
  // menu.
  if (parentMenu_)
    for (UMenuItem* item : parentMenu_->getItems()) item->setChecked(false);
  setChecked(true);
}

int32 UMenuItem::indexInParent() const {
  return parentMenu_ ? parentMenu_->indexOfDirectItem(this) : -1;
}

// Returns true when there is nothing native to change, since the stored state is then enough. A
// false result means that the platform could not apply the change, which setHidden uses to fall
// back on removing the entry.
bool UMenuItem::pushChange(int32 kind) {
  if (!(flags_ & kInNative)) return true;
  if (parentMenu_) {
    UPlatformMenu* native = parentMenu_->getPlatformMenu();
    return native ? native->updateItem(this, kind) : true;
  }
  if (parentBar_) {
    UPlatformMenu* native = parentBar_->getPlatformMenu();
    if (!native) return true;
    if (!native->updateItem(this, kind)) return false;
    // A change to an entry of the bar shows only after the bar is redrawn in its window; entries
    // inside a menu need no such step here.
    native->redraw(parentBar_->getWindow());
  }
  return true;
}

bool UMenuItem::isDoubleByteLanguage() {
  return IsMultiByteLanguage(FSystemLanguage::currentIndex());
}

// Gives each item the first ASCII letter of its title that no earlier item has taken, so the order
// of the list matters. "Cut" gets C, and "Copy" after it gets o because C is used. An item with no
// free letter gets 0.
void UMenuItem::assignMnemonics(const std::vector<UMenuItem*>& items) {
  std::bitset<256> used;
  const bool doubleByte = isDoubleByteLanguage();
  for (UMenuItem* item : items) {
    // Titles in a double-byte language may hold no ASCII letters at all, so the letter comes from
    // the English text, in capitals.
    const char* text = doubleByte ? englishOf(item->getTitle().text()) : item->getTitle().text();
    uint16 found = 0;
    for (const char* p = text; p && *p; ++p) {
      unsigned char c = static_cast<unsigned char>(*p);
      if (doubleByte) c = static_cast<unsigned char>(std::toupper(c));
      // The range test comes first: bytes of 0x80 and above belong to accented or multi-byte
      // characters and must not become mnemonics.
      if (c < 0x80 && std::isalpha(c) && !used.test(c)) {
        found = c;
        used.set(c);
        break;
      }
    }
    if (!(item->getFlags() & kFixedMnemonic)) item->setMnemonicInternal(found);
  }
}

// UCommandMenuItem -------------------------------------------------------------------

UCommandMenuItem::UCommandMenuItem(const char* title, int32 tag, CmObject* target, CmObject* icon,
                                   uint32 flags)
    : UMenuItem(title, flags & ~kOwnsTarget), icon_(icon), target_(target), tag_(tag) {
  if (icon_) icon_->addReference();
}

UCommandMenuItem::UCommandMenuItem(const UCommandMenuItem& other)
    : UMenuItem(other),
      icon_(other.icon_),
      target_(other.target_),
      tag_(other.tag_),
      key_(other.key_) {
  if (icon_) icon_->addReference();
  // The flags were copied with kOwnsTarget, so the copy must hold a reference of its own to match
  // the one its destructor drops.
  if ((flags_ & kOwnsTarget) && target_) target_->addReference();
}

UCommandMenuItem::~UCommandMenuItem() {
  if (icon_) icon_->dropReference();
  if ((flags_ & kOwnsTarget) && target_) target_->dropReference();
}

bool UCommandMenuItem::isA(const char* className) const {
  return sameName(className, "UCommandMenuItem");
}
bool UCommandMenuItem::isTypeOf(const char* className) const {
  return sameName(className, "UCommandMenuItem") || UMenuItem::isTypeOf(className);
}
CmObject* UCommandMenuItem::clone() const { return new (std::nothrow) UCommandMenuItem(*this); }

bool UCommandMenuItem::isSeparator() const { return title_.compare(kSeparator, 0) == 0; }

// Does nothing when the state is unchanged, which spares the platform a call for each unchecked
// sibling in checkExclusively.
void UCommandMenuItem::setChecked(bool on) {
  if (((flags_ & kChecked) != 0) == on) return;
  setFlags(kChecked, on);
  pushChange(kChangeChecked);
}

// Keeps kOwnsTarget in step with the references: an owned target that is replaced loses one, and a
// newly owned one gains one. Setting the same owned target again with owns true adds no second
// reference.
bool UCommandMenuItem::setTarget(CmObject* target, bool owns) {
  if ((flags_ & kOwnsTarget) && target_ && target_ != target) target_->dropReference();
  if (owns && target && !((flags_ & kOwnsTarget) && target_ == target)) target->addReference();
  target_ = target;
  // Without a target the flag is cleared, so it is never set for a null pointer.
  setFlags(kOwnsTarget, owns && target);
  return true;
}

void UCommandMenuItem::setKeyCode(const UKeyCode& given) {
  // Kept as typed keys carry it, so that a typed shortcut matches in every byte.
  const UKeyCode key = given.withTypedKeyCode();
  // Compares the exact bytes. The equality operator ignores case and a missing key code, and would
  // treat such a change as none.
  if (key.getCode() == key_.getCode()) return;
  key_ = key;
  pushChange(kChangeKeyCode);
}

// Returns false and leaves out untouched when no key is set; UMenu::performShortcut uses this to
// tell items with a shortcut from the rest.
bool UCommandMenuItem::getKeyCode(UKeyCode& out) const {
  if (key_.isEmpty()) return false;
  out = key_;
  return true;
}

// Asks the target with a kMenuEnable message, and only the answer 1 means enabled. Nothing is
// stored here: the menu's updateState applies the result. An item with kFixedState reports its
// present state without asking.
bool UCommandMenuItem::updateState() {
  if (flags_ & kFixedState) return isEnabled();
  if (!target_) return false;
  FMessage message(kMenuEnable);
  message.setObject("MenuItem", this, false);
  message.setInt("Tag", tag_);
  return target_->handleMessage(message) == 1;
}

// The result tells whether there was a target to send the command to, not whether the target acted
// on it.
bool UCommandMenuItem::execute() {
  if (!target_) return false;
  // The item stays alive while its target acts (the command may rebuild the menu).
  addReference();
  FMessage message(kMenuCommand);
  message.setObject("MenuItem", this, false);
  message.setInt("Tag", tag_);
  target_->handleMessage(message);
  dropReference();
  return true;
}

// UMenu ------------------------------------------------------------------------------

UMenu::UMenu(const char* title, uint32 flags) : UMenuItem(title, flags) {}

UMenu::UMenu(const char* title, const char* const* titles) : UMenuItem(title, 0) {
  // The list ends with a null pointer, and a null list gives an empty menu. The items get tag 0
  // and no target.
  for (; titles && *titles; ++titles) addCommandItem(*titles, 0, nullptr);
}

UMenu::UMenu(const UMenu& other) : UMenuItem(other) {
  // The copy lists the same items (taking its own references) and has no native menu.
  for (UMenuItem* item : other.items_) {
    item->addReference();
    items_.push_back(item);
  }
}

UMenu::~UMenu() {
  // Must come before the items are let go, because it walks the list to destroy their native menus
  // and clear their flags.
  destroyPlatformMenu();
  for (UMenuItem* item : items_) {
    // Copies of a menu share its items, so an item's parent may be another menu; that link must
    // stay.
    if (item->getParentMenu() == this) item->setParent(nullptr, nullptr);
    item->dropReference();
  }
  items_.clear();
  // Lists that name the menu without holding it drop it now.
  UApplication::menuDestroyed(this);
}

bool UMenu::isA(const char* className) const { return sameName(className, "UMenu"); }
bool UMenu::isTypeOf(const char* className) const {
  return sameName(className, "UMenu") || UMenuItem::isTypeOf(className);
}
CmObject* UMenu::clone() const { return new (std::nothrow) UMenu(*this); }

bool UMenu::updateState() {
  if (flags_ & kBarDisabled) return false;
  if (flags_ & kFixedState) return isEnabled();
  // A target may change this menu while it answers, which would invalidate an iterator over
  // items_; the loop therefore runs over a copy.
  const std::vector<UMenuItem*> items = items_;
  for (UMenuItem* item : items) {
    // A submenu that answers false is not disabled here, since its own updateState has already set
    // its state.
    if (item->updateState())
      item->setEnabled(true);
    else if (!item->getSubMenu())
      item->setEnabled(false);
  }
  // A menu outside a bar is enabled exactly when it has items. Menus directly in a bar keep the
  // state that the bar gives them.
  if (!parentBar_) setEnabled(!items_.empty());
  return isEnabled();
}

// Counts the entries before the item that are present in the native menu. With A shown, B hidden
// and C next, C has index 2 in the list but native position 1.
int32 UMenu::nativePosition(const UMenuItem* item) const {
  int32 position = 0;
  for (UMenuItem* i : items_) {
    if (i == item) break;
    if (i->getFlags() & kInNative) ++position;
  }
  return position;
}

bool UMenu::insertNative(UMenuItem* item) {
  if (!native_ || (item->getFlags() & kInNative)) return false;
  // A submenu's native menu must exist before the entry that opens it is inserted. For a menu this
  // builds the whole tree below it, as createPlatformMenu calls insertNative for its own items.
  item->createPlatformMenu();
  UMenuItem* before = nullptr;
  const int32 index = indexOfDirectItem(item);
  // Looks for the next item that is already native, so the platform can place the entry by
  // neighbour as well as by position. It stays null when the entry goes at the end.
  for (size_t i = static_cast<size_t>(index) + 1; i < items_.size(); ++i)
    if (items_[i]->getFlags() & kInNative) {
      before = items_[i];
      break;
    }
  if (!native_->insertItem(item, nativePosition(item), before)) return false;
  item->setFlags(kInNative, true);
  return true;
}

bool UMenu::removeNative(UMenuItem* item) {
  if (!native_ || !(item->getFlags() & kInNative)) return true;
  // The position comes from the item's place in items_, so the item must still be in the list at
  // this point.
  const bool removed = native_->removeItem(item, nativePosition(item));
  item->setFlags(kInNative, false);
  return removed;
}

void UMenu::createPlatformMenu() {
  if (native_) return;
  // No item is native yet, so the letters are merely stored here and are ready when the entries
  // are inserted below.
  assignMnemonics(items_);
  native_ = UPlatformMenu::create(this);
  if (!native_) return;
  for (UMenuItem* item : items_)
    if (!item->isHidden()) insertNative(item);
}

void UMenu::destroyPlatformMenu() {
  for (UMenuItem* item : items_) {
    item->destroyPlatformMenu();
    // insertNative refuses items with this flag, so a flag left set would keep the item out of the
    // next native menu.
    item->setFlags(kInNative, false);
  }
  delete native_;
  native_ = nullptr;
}

// Takes over the caller's reference to the item; a caller that wants to keep its own must add one
// first. An index that is negative or beyond the end appends.
UMenuItem* UMenu::insertItem(UMenuItem* item, int32 index) {
  if (!item) return nullptr;
  if (index < 0 || index > countItems()) index = countItems();
  items_.insert(items_.begin() + index, item);
  item->setParent(this, nullptr);
  // A submenu follows its parent's setting for fixed mnemonics, whatever it was created with.
  if (item->getSubMenu()) item->setFlags(kFixedMnemonic, (flags_ & kFixedMnemonic) != 0);
  if (native_ && !item->isHidden()) {
    assignMnemonics(items_);
    insertNative(item);
  }
  return item;
}

UMenuItem* UMenu::insertCommandItem(int32 index, const char* title, int32 tag, CmObject* target,
                                    CmObject* icon, uint32 flags) {
  if (!title) return nullptr;
  UMenuItem* item = new (std::nothrow) UCommandMenuItem(title, tag, target, icon, flags);
  return item ? insertItem(item, index) : nullptr;
}

UMenuItem* UMenu::insertCommand(const char* category, const char* name, const char* title,
                                int32 index, int32 tag, CmObject* icon) {
  GCommandManager& manager = GCommandManager::get();
  GCommand* command = manager.findOrAddCommand(category, name, title);
  if (!command) return nullptr;
  // A command that cannot be hidden gets kFixedVisibility, so later setHidden calls have no effect
  // on it. A hideable one starts visible or hidden according to whether it is active.
  uint32 flags = kFixedVisibility;
  if (command->isHideable()) flags = command->isActive() ? 0 : kHidden;
  auto* item = new (std::nothrow)
      UCommandMenuItem(title ? title : command->getTitle().text(), tag, command, icon, flags);
  if (!item) return nullptr;
  if (GKeyCommand* first = manager.findFirstKeyCommand(category, name)) {
    // Only the first key command is shown as the shortcut, with a small letter turned into its
    // capital: 'a' + 2 becomes 'A' + 2, so c becomes C.
    UKeyCode key = first->getKey();
    if (key.character >= 'a' && key.character <= 'z')
      key.character = static_cast<uint8>(key.character - 'a' + 'A');
    item->setKeyCode(key);
  }
  return insertItem(item, index);
}

tresult UMenu::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IMenu.equals(iid)) {
    addReference();
    *obj = static_cast<IMenu*>(&menuInterface_);
    return kResultOk;
  }
  // Passing the request on lets a menu answer for IMenuItem too, so it can be inserted into
  // another menu through its interface.
  return UMenuItem::queryInterface(iid, obj);
}

tresult UMenu::MenuInterface::insertItem(FUnknown* unknown, int32 index) {
  UMenuItem* item = itemOf(unknown);
  if (!item) return kInvalidArgument;
  // The caller keeps its reference; the menu takes one of its own.
  item->addReference();
  owner_.insertItem(item, index);
  return kResultOk;
}

IMenuItem* UMenu::MenuInterface::insertCommand(const char* category, const char* name,
                                               int32 index) {
  return interfaceOf(owner_.insertCommand(category, name, nullptr, index, 0, nullptr));
}

tresult UMenu::MenuInterface::removeItem(FUnknown* unknown) {
  UMenuItem* item = itemOf(unknown);
  if (!item) return kInvalidArgument;
  owner_.removeItem(item);
  return kResultOk;
}

tresult UMenu::MenuInterface::removeAll() {
  owner_.removeAllItems();
  return kResultOk;
}

IMenuItem* UMenu::MenuInterface::findItem(int32 tag) {
  return interfaceOf(owner_.findItemById(tag));
}

IMenuItem* UMenu::MenuInterface::getItem(int32 index) { return interfaceOf(owner_.getItem(index)); }

IMenuItem* UMenu::MenuInterface::getItemAtFlatIndex(int32 index) {
  return interfaceOf(owner_.getItemAtFlatIndex(index));
}

int32 UMenu::MenuInterface::indexOfItem(FUnknown* unknown) {
  UMenuItem* item = itemOf(unknown);
  return item ? owner_.indexOfItem(item) : -1;
}

// The order matters: the native entry goes while the item still has its place in the list, and the
// reference is dropped last because that may delete the item. Returns false for an item that is
// not directly in this menu.
bool UMenu::removeItem(UMenuItem* item) {
  const int32 index = indexOfDirectItem(item);
  if (index < 0) return false;
  removeNative(item);
  item->destroyPlatformMenu();
  items_.erase(items_.begin() + index);
  item->setParent(nullptr, nullptr);
  item->dropReference();
  return true;
}

bool UMenu::removeAllItems() {
  while (!items_.empty()) removeItem(items_.front());
  return true;
}

UMenuItem* UMenu::getItem(int32 index) const {
  return index >= 0 && index < countItems() ? items_[static_cast<size_t>(index)] : nullptr;
}

int32 UMenu::indexOfDirectItem(const UMenuItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == item) return static_cast<int32>(i);
  return -1;
}

// Searches the menu's own commands before any submenu, so a direct item wins over a deeper one
// with the same tag. Submenus and separators are never returned.
UMenuItem* UMenu::findItemById(int32 tag) const {
  for (UMenuItem* item : items_)
    if (!item->getSubMenu() && !item->isSeparator() && item->getTag() == tag) return item;
  for (UMenuItem* item : items_)
    if (UMenu* sub = item->getSubMenu())
      if (UMenuItem* found = sub->findItemById(tag)) return found;
  return nullptr;
}

UMenuItem* UMenu::findItemByNativeId(int32 id, bool skipHidden) const {
  for (UMenuItem* item : items_) {
    // Hiding a submenu takes everything below it out of the search, even items that are not hidden
    // themselves.
    if (skipHidden && item->isHidden()) continue;
    if (item->getId() == id) return item;
    if (UMenu* sub = item->getSubMenu())
      if (UMenuItem* found = sub->findItemByNativeId(id, skipHidden)) return found;
  }
  return nullptr;
}

UMenuItem* UMenu::findItemByName(const char* name) const {
  if (!name) return nullptr;
  for (UMenuItem* item : items_) {
    FString path;
    item->getPath(path); // fills the name
    if (item->getName().compare(name, 1) == 0) return item;
  }
  return nullptr;
}

UMenuItem* UMenu::findItemByTitle(const char* title) const {
  if (!title) return nullptr;
  for (UMenuItem* item : items_)
    if (item->getTitle().compare(title, 0) == 0) return item;
  return nullptr;
}

// Counts the entries other than submenus through the whole tree, separators and hidden items
// included; a submenu adds only what it contains. With A, a submenu of B and C, then D, the result
// is 4, while countItemsDeep gives 5.
int32 UMenu::countAllItems() const {
  int32 n = 0;
  for (UMenuItem* item : items_) n += item->getSubMenu() ? item->getSubMenu()->countAllItems() : 1;
  return n;
}

// Numbers the entries depth first and gives submenus no index of their own; indexOfItem is the
// inverse. With A, a submenu of B and C, then D, index 2 becomes 1 after A, which is less than the
// submenu's 2 and selects C. Index 3 becomes 2 after A, then 0 after the submenu, and selects D.
UMenuItem* UMenu::getItemAtFlatIndex(int32 index) const {
  if (index < 0) return nullptr;
  for (UMenuItem* item : items_) {
    if (UMenu* sub = item->getSubMenu()) {
      const int32 n = sub->countAllItems();
      if (index < n) return sub->getItemAtFlatIndex(index);
      index -= n;
    } else {
      if (index == 0) return item;
      --index;
    }
  }
  return nullptr;
}

int32 UMenu::indexOfItem(const UMenuItem* item) const {
  int32 base = 0;
  for (UMenuItem* i : items_) {
    if (UMenu* sub = i->getSubMenu()) {
      const int32 inner = sub->indexOfItem(item);
      if (inner >= 0) return base + inner;
      base += sub->countAllItems();
    } else {
      if (i == item) return base;
      ++base;
    }
  }
  return -1;
}

int32 UMenu::countItemsDeep() const {
  int32 n = countItems();
  for (UMenuItem* item : items_)
    if (UMenu* sub = item->getSubMenu()) n += sub->countItemsDeep();
  return n;
}

int32 UMenu::countVisibleItems() const {
  int32 n = 0;
  for (UMenuItem* item : items_) {
    if (item->isHidden()) continue;
    n += item->getSubMenu() ? item->getSubMenu()->countVisibleItems() : 1;
  }
  return n;
}

// Hides submenus with nothing visible in them, then tidies the separators. The submenus go first,
// because hiding one can bring two separators together. Submenus with kNoAutoHide are left as they
// are, contents included.
void UMenu::hideSuperfluous() {
  for (UMenuItem* item : items_) {
    UMenu* sub = item->getSubMenu();
    if (!sub || (sub->getFlags() & kNoAutoHide)) continue;
    sub->hideSuperfluous();
    if (sub->countVisibleItems() == 0) sub->setHidden(true);
  }
  UMenuItem* previous = nullptr;
  for (UMenuItem* item : items_) {
    if (item->isSeparator()) {
      // previous is the last visible entry. In A, separator, separator, B, separator, the first
      // separator stays, the second is hidden because it follows a separator, and the last is
      // hidden after the loop. A separator hidden earlier returns once it follows a visible item
      // again.
      if (item->isHidden() && previous && !previous->isSeparator())
        item->setHidden(false);
      else if (!item->isHidden() && (!previous || previous->isSeparator()))
        item->setHidden(true);
    }
    if (!item->isHidden()) previous = item;
  }
  if (previous && previous->isSeparator()) previous->setHidden(true);
}

bool UMenu::performShortcut(const UKeyCode& key) {
  for (UMenuItem* item : items_) {
    UKeyCode own;
    if (item->getKeyCode(own)) {
      if (own.matchesTyped(key)) {
        // The command may change this menu, so the loop must end here; its iterator may no longer
        // be valid.
        item->execute();
        return true;
      }
    } else if (UMenu* sub = item->getSubMenu()) {
      if (sub->performShortcut(key)) return true;
    }
  }
  return false;
}

// Shows the menu, waits for a choice and runs it. Returns the flat index of the chosen item, as
// indexOfItem counts it, or -1 when the menu is empty or nothing was chosen; outTag is written
// only on a choice.
int32 UMenu::popup(const UPoint& where, int32 checkIndex, int32* outTag, int32 defaultTag) {
  if (items_.empty()) return -1;
  if (checkIndex != -1)
    if (UMenuItem* item = getItem(checkIndex)) item->setChecked(true);
  // The command may drop the last other reference to this menu, so the menu holds itself until the
  // end.
  addReference();
  // A native menu that already existed belongs to another use, such as a bar, and must survive;
  // only one made here is destroyed afterwards.
  const bool made = !native_;
  if (made) createPlatformMenu();
  IViewServices& controller = IViewServices::get();
  // The earlier value is restored at the end, so a popup opened from within another does not clear
  // the outer one's state.
  const bool wasPopup = controller.isPopupActive();
  controller.setPopupActive(true);
  int32 result = -1;
  if (native_) {
    if (defaultTag != 0)
      if (UMenuItem* item = findItemById(defaultTag))
        for (UMenuItem* entry = item; entry && entry->getParentMenu() != nullptr;) {
          UMenu* parent = entry->getParentMenu();
          if (UPlatformMenu* native = parent->getPlatformMenu())
            native->setDefaultItem(entry, parent->nativePosition(entry));
          if (parent == this) break;
          entry = parent;
        }
    UMenuItem* chosen = native_->track(this, where);
    if (chosen) {
      chosen->addReference();
      // The keys held while the menu was tracked are not the ones the loop last saw.
      controller.refreshModifierFlags();
      if (outTag) *outTag = chosen->getTag();
      // The tag and index are read before the command runs, as it may remove the item from the
      // menu.
      result = indexOfItem(chosen);
      chosen->execute();
      chosen->dropReference();
    }
  }
  if (made) destroyPlatformMenu();
  controller.setPopupActive(wasPopup);
  dropReference();
  return result;
}

// UMenuBar ---------------------------------------------------------------------------

UMenuBar::UMenuBar() = default;

UMenuBar::~UMenuBar() {
  detach();
  for (UMenu* menu : menus_) {
    if (menu->getParentBar() == this) menu->setParent(nullptr, nullptr);
    menu->dropReference();
  }
  menus_.clear();
}

bool UMenuBar::isA(const char* className) const { return sameName(className, "UMenuBar"); }
bool UMenuBar::isTypeOf(const char* className) const {
  return sameName(className, "UMenuBar") || CmObject::isTypeOf(className);
}

namespace {
class MenuBarIterator : public CmIterator {
public:
  // Keeps a reference to the bar without holding it, so the bar must outlive the iterator.
  explicit MenuBarIterator(const UMenuBar& bar) : bar_(bar) {}
  bool isDone() const override { return index_ < 0 || index_ >= bar_.countMenus(); }
  // Returns the menu at the present place and then moves on. Past either end it returns null and
  // stays put, until first or last sets the place again.
  CmObject* advance() override {
    CmObject* m = current();
    if (!isDone()) ++index_;
    return m;
  }
  CmObject* previous() override {
    CmObject* m = current();
    if (!isDone()) --index_;
    return m;
  }
  CmObject* current() const override { return bar_.getMenu(index_); }
  void first() override { index_ = 0; }
  void last() override { index_ = bar_.countMenus() - 1; }

private:
  const UMenuBar& bar_;
};
} // namespace

CmIterator* UMenuBar::newMenuIterator() const { return new (std::nothrow) MenuBarIterator(*this); }

UMenu* UMenuBar::getMenu(int32 index) const {
  return index >= 0 && index < countMenus() ? menus_[static_cast<size_t>(index)] : nullptr;
}

bool UMenuBar::insertNative(UMenu* menu) {
  if (!native_ || (menu->getFlags() & UMenuItem::kInNative)) return false;
  menu->createPlatformMenu();
  int32 position = 0;
  UMenu* before = nullptr;
  bool past = false;
  // One pass finds both values: native menus before this one raise the position, and the first
  // native one after it becomes the neighbour.
  for (UMenu* m : menus_) {
    if (m == menu) {
      past = true;
      continue;
    }
    if (!(m->getFlags() & UMenuItem::kInNative)) continue;
    if (!past)
      ++position;
    else if (!before)
      before = m;
  }
  if (!native_->insertItem(menu, position, before)) return false;
  menu->setFlags(UMenuItem::kInNative, true);
  native_->redraw(window_);
  return true;
}

bool UMenuBar::removeNative(UMenu* menu) {
  if (!native_ || !(menu->getFlags() & UMenuItem::kInNative)) return true;
  int32 position = 0;
  for (UMenu* m : menus_) {
    if (m == menu) break;
    if (m->getFlags() & UMenuItem::kInNative) ++position;
  }
  const bool removed = native_->removeItem(menu, position);
  menu->setFlags(UMenuItem::kInNative, false);
  native_->redraw(window_);
  return removed;
}

bool UMenuBar::addMenu(UMenu* menu) { return insertMenu(menu, nullptr); }

bool UMenuBar::insertMenu(UMenu* menu, UMenu* before) {
  if (!menu) return false;
  size_t at = menus_.size();
  for (size_t i = 1; before && i < menus_.size(); ++i)
    if (menus_[i] == before) at = i;
  menus_.insert(menus_.begin() + static_cast<std::ptrdiff_t>(at), menu);
  // From here the bar owns the caller's reference to the menu, and drops it in removeMenu or the
  // destructor.
  menu->setParent(nullptr, this);
  if (isAttached() && native_ && !menu->isHidden()) {
    std::vector<UMenuItem*> all(menus_.begin(), menus_.end());
    UMenuItem::assignMnemonics(all);
    insertNative(menu);
  }
  return true;
}

bool UMenuBar::setHelpMenu(UMenu* menu) {
  if (!menu) return false;
  helpMenu_ = menu;
  // With a fixed state, updateState returns at once and does not ask the menu's items for theirs.
  menu->setFlags(UMenuItem::kFixedState, true);
  return addMenu(menu);
}

bool UMenuBar::removeMenu(UMenu* menu) {
  auto it = std::find(menus_.begin(), menus_.end(), menu);
  if (it == menus_.end()) return false;
  // Done before the menu leaves the list, since the native position is counted from its place
  // there.
  if (isAttached()) removeNative(menu);
  menu->destroyPlatformMenu();
  menus_.erase(it);
  if (helpMenu_ == menu) helpMenu_ = nullptr;
  if (reinterpret_cast<UMenu*>(windowMenu_) == menu) windowMenu_ = nullptr;
  menu->setParent(nullptr, nullptr);
  menu->dropReference();
  return true;
}

UMenu* UMenuBar::findMenu(const char* title) const {
  if (!title) return nullptr;
  for (UMenu* menu : menus_)
    if (menu->getTitle().compare(title, 1) == 0) return menu;
  return nullptr;
}

bool UMenuBar::attach(UWindow* window) {
  if (native_ && window != window_) {
    // Attached elsewhere: the native bar moves to the new window.
    native_->detachFromWindow(window_);
    window_ = window;
    native_->attachToWindow(window_);
    native_->redraw(window_);
    flags_ |= kAttached;
    return true;
  }
  // Set before the menus are inserted, because insertNative redraws this window.
  window_ = window;
  if (!native_) {
    std::vector<UMenuItem*> all(menus_.begin(), menus_.end());
    UMenuItem::assignMnemonics(all);
    native_ = UPlatformMenu::create(nullptr);
    if (native_) {
      for (UMenu* menu : menus_)
        if (!menu->isHidden()) insertNative(menu);
      native_->attachToWindow(window_);
      native_->redraw(window_);
    }
  }
  flags_ |= kAttached;
  return true;
}

bool UMenuBar::detach() {
  if (native_) {
    // The window lets the native bar go before it is destroyed.
    native_->detachFromWindow(window_);
    // Must come before window_ is cleared below, as the redraw still needs the window.
    native_->redraw(window_);
  }
  for (UMenu* menu : menus_) {
    menu->destroyPlatformMenu();
    menu->setFlags(UMenuItem::kInNative, false);
  }
  delete native_;
  native_ = nullptr;
  // The window is forgotten too: it may go away while the bar lives on.
  window_ = nullptr;
  flags_ &= ~kAttached;
  return true;
}

void UMenuBar::leaveWindow(UWindow* window) {
  if (!isAttached() || window_ != window) return;
  // A native bar not bound to its window survives the window's going: only the link is cut, and
  // the bar still counts as attached. A later attach then moves the same native bar to the new
  // window. In the other case the native menus are destroyed.
  if (native_ && !native_->isBoundToWindow()) {
    native_->detachFromWindow(window);
    window_ = nullptr;
    return;
  }
  detach();
}

void UMenuBar::update() {
  // The changes to separators and submenus are bracketed by the two markUpdate calls, and the bar
  // is redrawn once at the end. The top-level menus themselves are not hidden here, only entries
  // within them.
  if (native_) native_->markUpdate(false);
  for (UMenu* menu : menus_)
    if (!(menu->getFlags() & UMenuItem::kNoAutoHide)) menu->hideSuperfluous();
  if (native_) {
    native_->markUpdate(true);
    native_->redraw(window_);
  }
  flags_ &= ~kUpdateScheduled;
}

void UMenuBar::setDisabled(bool disable) {
  if (((flags_ & kDisabled) != 0) == disable) return;
  setFlags(kDisabled, disable);
  if (native_) native_->setDisabled(disable);
  for (UMenu* menu : menus_) {
    // The flag comes before setEnabled, which would otherwise refuse to disable a menu with
    // kStaysEnabled. While it is set, the menu's updateState returns false without asking its
    // items.
    menu->setFlags(UMenuItem::kBarDisabled, disable);
    menu->setEnabled(!disable);
  }
  if (native_) native_->redraw(window_);
}

namespace {
// The edit commands (undo to select none) go to the view that holds the mouse or the keys
// first.
bool offerEditCommand(UView* view, UMenuItem* item) {
  const int32 tag = item->getTag();
  // Only tags 8 to 15 are offered to a view. A result of zero means that the view did not take the
  // command, and the caller then runs the item itself.
  if (!view || tag < 8 || tag > 15) return false;
  FMessage message(UMenuItem::kMenuCommand);
  message.setInt("Tag", tag);
  return view->handleMessage(message) != 0;
}
} // namespace

bool UMenuBar::executeById(int32 nativeId, intptr_t lParam) {
  // In a Windows command message lParam is zero for a menu choice and holds a window handle when a
  // control sent it, so other values are not for the menus.
  if (!isAttached() || lParam != 0) return false;
  for (UMenu* menu : menus_) {
    UMenuItem* item = menu->findItemByNativeId(nativeId, true);
    if (!item) continue;
    if (offerEditCommand(IViewServices::get().getCaptureView(), item)) return true;
    item->execute();
    return true;
  }
  return false;
}

namespace {
UMenuItem* findCommand(UMenu* menu, int32 menuId, int32 commandId) {
  for (UMenuItem* item : menu->getItems()) {
    if (item->isHidden()) continue;
    if (UMenu* sub = item->getSubMenu()) {
      if (UMenuItem* found = findCommand(sub, menuId, commandId)) return found;
      continue;
    }
    UPlatformMenu* native = menu->getPlatformMenu();
    // The command id counts only together with the native menu that directly holds the item, so
    // both must match.
    if (item->getId() == commandId && native && native->getMenuId() == menuId) return item;
  }
  return nullptr;
}
} // namespace

bool UMenuBar::dispatchMenuCommand(int32 menuId, int32 commandId) {
  if (!isAttached()) return false;
  for (UMenu* menu : menus_) {
    UMenuItem* item = findCommand(menu, menuId, commandId);
    if (!item) continue;
    // Here an edit command is offered to the view with the key focus, whereas executeById offers
    // it to the view that has captured the mouse.
    if (offerEditCommand(IViewServices::get().getFocusView(), item)) return true;
    item->execute();
    return true;
  }
  return false;
}

// Refreshes the enabled state of one top-level menu, found by its native handle, together with the
// submenus below it. Handles from another bar are ignored.
void UMenuBar::updateForNativeMenu(void* barHandle, void* menuHandle) {
  if (!native_ || !native_->ownsHandle(barHandle)) return;
  for (UMenu* menu : menus_) {
    UPlatformMenu* native = menu->getPlatformMenu();
    if (native && native->ownsHandle(menuHandle)) {
      menu->updateState();
      return;
    }
  }
}

// The menus are asked from left to right, and the first match ends the search, so a shortcut used
// twice runs only the earlier item.
bool UMenuBar::performShortcut(const UKeyCode& key) {
  for (UMenu* menu : menus_)
    if (menu->performShortcut(key)) return true;
  return false;
}
