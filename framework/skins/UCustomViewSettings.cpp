/*
 * Builds the contents of a customizable view from a settings node in the UI description, keeps the
 * shown and hidden items in order, and turns menu, value and command input into changes of that
 * state. The settings own their items, variants and groups by reference, and borrow the view and
 * layouter passed to attach(). A change usually sets hidden flags or currentVariant and then calls
 * rebuild(), which clears the view and fills it from one variant or from the item list. The
 * extended classes add groups, command bindings, visibility values and floating windows, whose
 * controllers depend on the settings and close when these go.
 */
#include "UCustomViewSettings.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FNPath.h"
#include "GAction.h"
#include "GCommand.h"
#include "GCommandManager.h"
#include "GKeyCommand.h"
#include "UContextMenu.h"
#include "UCustomView.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UIDescription.h"
#include "UIResourceNodes.h"
#include "UIViewNodes.h"
#include "UIWizard.h"
#include "UMenu.h"
#include "URowColumn.h"
#include "UTranslator.h"
#include "UValue.h"
#include "UView.h"
#include "UWindow.h"
#include <cctype>
#include <cstring>

namespace {
// The factories use nothrow new, so a failed allocation comes back as null instead of an
// exception. Code that creates objects here has to test the result before using it.
CmObject* newSettingsItem() { return new (std::nothrow) UCustomSettingsItem(); }
CmObject* newExtItem() { return new (std::nothrow) UExtCustomSettingsItem(); }
CmObject* newGroup() { return new (std::nothrow) UCustomSettingsGroup(); }
CmObject* newSettings() { return new (std::nothrow) UCustomViewSettings(); }
CmObject* newExtSettings() { return new (std::nothrow) UExtCustomViewSettings(); }
CmObject* newFloatingController() { return new (std::nothrow) UFloatingItemController(); }

// The wizard that is currently at work is preferred, with the shared instance as fallback, so
// lookups made while a wizard runs use that wizard's description.
UIWizard* settingsWizard() {
  UIWizard* current = UIWizard::getCurrent();
  return current ? current : UIWizard::instance();
}

const char* settingsTranslated(const char* text) { return UTranslator::global().translate(text); }

// A null name matches nothing, not even an item whose own name is empty.
bool sameSettingName(const FString& a, const char* b) { return b && a.compare(b) == 0; }

// Gives null for a missing description, an empty name or an absent section. The type is tested
// before the name, since sections can hold other nodes and the cast relies on it. The first match
// wins.
FCustomSettingsNode* findSettingsNode(UIDescription* description, const char* name) {
  if (!description || !name || !*name) return nullptr;
  FTagNode* resources = description->getRoot()->peekSection(6);
  if (!resources) return nullptr;
  for (int32 i = 0; i < resources->countChildren(); ++i) {
    FTagNode* node = resources->childAt(i);
    if (node->getType() == FCustomSettingsNode::kType && node->getName() == name)
      return static_cast<FCustomSettingsNode*>(node);
  }
  return nullptr;
}

// The extended item, or null for a plain one.
UExtCustomSettingsItem* asExt(CmObject* item) {
  return item && static_cast<const CmObject*>(item)->isTypeOf("UExtCustomSettingsItem")
             ? static_cast<UExtCustomSettingsItem*>(item)
             : nullptr;
}

// Appends the object, which gives its reference to the list (dropped when it cannot).
template <typename T>
bool adoptSetting(CmTArray<T*>& list, T* object) {
  if (!object) return false;
  if (list.add(object)) return true;
  object->dropReference();
  return false;
}

// With duplicate names the earliest entry is returned, so a later one of the same name cannot be
// reached by name.
template <typename T>
T* findNamed(const CmTArray<T*>& list, const char* name) {
  for (int32 i = 0; i < list.count(); ++i)
    if (sameSettingName(list.at(i)->name, name)) return list.at(i);
  return nullptr;
}

// Copies of the objects; false when one could not be made.
template <typename T>
bool cloneInto(CmTArray<T*>& into, const CmTArray<T*>& from) {
  // A clone() that returns null ends the copy through adoptSetting. Clones made up to then stay in
  // the target list, and the owner of that list has to release them.
  for (int32 i = 0; i < from.count(); ++i)
    if (!adoptSetting(into, static_cast<T*>(from.at(i)->clone()))) return false;
  return true;
}

// Drops the list's own reference to each object; an object that is also referenced elsewhere lives
// on. The list is emptied afterwards so that no stale pointers stay in it.
template <typename T>
void releaseSettings(CmTArray<T*>& list) {
  for (int32 i = 0; i < list.count(); ++i) list.at(i)->dropReference();
  list.removeAll();
}

UWindow* settingsWindowOf(UView* view) { return view ? view->getWindow() : nullptr; }
constexpr const char* kWindowPosKey = "WindowPos";

// Both service pointers are borrowed: the setters take no reference. They may be null, so each use
// in this code tests them first, and the features that need them are then left out.
ICustomViewServices* gCustomViewSettingsServices = nullptr;
IFloatingWindowServices* gWindowServices = nullptr;
} // namespace

CM_DEFINE_CLASS(UCustomSettingsItem, CmObject, newSettingsItem, 0)
CM_DEFINE_CLASS(UExtCustomSettingsItem, UCustomSettingsItem, newExtItem, 0)
CM_DEFINE_CLASS(UCustomSettingsGroup, CmObject, newGroup, 0)
CM_DEFINE_CLASS(UCustomViewSettings, CmObject, newSettings, 0)
CM_DEFINE_CLASS(UExtCustomViewSettings, UCustomViewSettings, newExtSettings, 0)
CM_DEFINE_CLASS(UFloatingItemController, CmObject, newFloatingController, 0)

// Items --------------------------------------------------------------------------------

UCustomSettingsItem::UCustomSettingsItem(const char* itemName, const char* itemTitle,
                                         const char* itemCondition, int32 itemStyle, int16 group)
    : name(itemName),
      title(itemTitle),
      condition(itemCondition),
      groupNumber(group),
      style(itemStyle & 0xFFFF) {}

UCustomSettingsItem::UCustomSettingsItem(const UCustomSettingsItem& other)
    : CmObject(other),
      name(other.name),
      alternative(other.alternative),
      title(other.title),
      condition(other.condition),
      groupNumber(other.groupNumber),
      index(other.index),
      style(other.style) {}

// Looks up the item's name first and its alternative second, the same preference as
// createItemView. The fallback here depends on a missing template, while createItemView falls back
// when no view could be made.
FTemplateNode* UCustomSettingsItem::findTemplate() const {
  UIDescription* d = settingsWizard() ? settingsWizard()->peekDescription() : nullptr;
  if (!d) return nullptr;
  if (FTemplateNode* node = d->findTemplate(name.text())) return node;
  return alternative.isEmpty() ? nullptr : d->findTemplate(alternative.text());
}

// The value may be null when memory runs out. create() checks for this and gives up on the
// settings, and the other methods test visibleValue before using it.
UExtCustomSettingsItem::UExtCustomSettingsItem() : visibleValue(new (std::nothrow) UValue()) {}

UExtCustomSettingsItem::UExtCustomSettingsItem(const char* itemName, const char* itemTitle,
                                               int32 itemStyle, const char* itemCondition,
                                               const char* group, const char* itemCommand,
                                               const UKeyCode& key)
    : UCustomSettingsItem(itemName, itemTitle, itemCondition, itemStyle, 0),
      groupName(group),
      command(itemCommand),
      shortcut(key),
      visibleValue(new (std::nothrow) UValue()) {}

// The copy gets a value of its own, so changing the visibility value of one item does not alter
// the other's. itemView is copied as a plain pointer, without a reference.
UExtCustomSettingsItem::UExtCustomSettingsItem(const UExtCustomSettingsItem& other)
    : UCustomSettingsItem(other),
      groupName(other.groupName),
      itemView(other.itemView),
      command(other.command),
      shortcut(other.shortcut),
      visibleValue(other.visibleValue ? static_cast<UValue*>(other.visibleValue->clone())
                                      : nullptr) {}

// The value can be held elsewhere and outlive the item. Its command target is cleared before the
// reference is dropped, so that a later change is not sent to settings that may be gone.
UExtCustomSettingsItem::~UExtCustomSettingsItem() {
  if (visibleValue) {
    visibleValue->setCommand(nullptr, 0, false);
    visibleValue->dropReference();
  }
}

// A constructor cannot report failure, so the missing value is detected here: if the source has
// one and the copy has none, the half-made copy is dropped and null returned.
CmObject* UExtCustomSettingsItem::clone() const {
  auto* copy = new (std::nothrow) UExtCustomSettingsItem(*this);
  if (copy && visibleValue && !copy->visibleValue) {
    copy->dropReference();
    return nullptr;
  }
  return copy;
}

UCustomSettingsGroup::UCustomSettingsGroup(const char* groupName, const char* parentName,
                                           int32 groupStyle, int32 attachment)
    : name(groupName), parent(parentName), attach(attachment), style(groupStyle) {}

UCustomSettingsGroup::UCustomSettingsGroup(const UCustomSettingsGroup& other)
    : CmObject(other),
      name(other.name),
      parent(other.parent),
      attach(other.attach),
      groupView(other.groupView),
      style(other.style) {}

// Settings -----------------------------------------------------------------------------

UCustomViewSettings::UCustomViewSettings(const char* settingsName, const char* settingsTitle)
    : name(settingsName), title(settingsTitle) {}

// Items and variants are cloned, while owner, view and layouter are shared as plain pointers. The
// outcome of cloning goes into copied_ for clone() to read. The target gets its reference even if
// cloning failed, because the destructor that then runs releases it.
UCustomViewSettings::UCustomViewSettings(const UCustomViewSettings& other)
    : CmObject(other),
      UDelegatingController(other.getTarget()),
      name(other.name),
      title(other.title),
      style(other.style),
      currentVariant(other.currentVariant),
      owner_(other.owner_),
      view_(other.view_),
      layout_(other.layout_) {
  copied_ = cloneInto(items_, other.items_) && cloneInto(variants_, other.variants_);
  if (getTarget()) getTarget()->addRef();
}

// Pairs with attach() and the copy constructor, which both take a reference on the target
// controller. The view and layouter are not released, since no reference was taken on them.
UCustomViewSettings::~UCustomViewSettings() {
  releaseSettings(items_);
  releaseSettings(variants_);
  if (getTarget()) getTarget()->release();
}

// Returns a complete copy or null. A copy with missing items is dropped here, and its destructor
// releases the clones that were made.
CmObject* UCustomViewSettings::clone() const {
  auto* copy = new (std::nothrow) UCustomViewSettings(*this);
  if (copy && !copy->copied_) {
    copy->dropReference();
    return nullptr;
  }
  return copy;
}

void UCustomViewSettings::setServices(ICustomViewServices* services) {
  gCustomViewSettingsServices = services;
}
ICustomViewServices* UCustomViewSettings::getServices() { return gCustomViewSettingsServices; }

// Reads the named node and makes plain or extended settings depending on its kExtended bit.
// Children become items, variants or, for extended settings, groups; other children are skipped.
// Any failure drops the settings, and with them whatever was already added, so the caller gets a
// complete object with one reference or null.
UCustomViewSettings* UCustomViewSettings::create(UIDescription* description,
                                                 const char* settingsName) {
  FCustomSettingsNode* node = findSettingsNode(description, settingsName);
  if (!node) return nullptr;
  const bool extended = (node->getStyle() & kExtended) != 0;
  UCustomViewSettings* settings = nullptr;
  if (extended) {
    auto* ext = new (std::nothrow) UExtCustomViewSettings(settingsName, node->getTitle().text());
    if (ext) ext->category = node->getCategory();
    settings = ext;
  } else {
    settings = new (std::nothrow) UCustomViewSettings(settingsName, node->getTitle().text());
  }
  if (!settings) return nullptr;
  settings->style = static_cast<int16>(node->getStyle());
  for (int32 i = 0; i < node->countChildren(); ++i) {
    FTagNode* child = node->childAt(i);
    if (child->getType() == FCustomItemNode::kType) {
      auto* n = static_cast<FCustomItemNode*>(child);
      UCustomSettingsItem* item = nullptr;
      if (extended) {
        UKeyCode key;
        // An item without shortcut text keeps the default key code, which registerCommands skips
        // when it counts as empty.
        if (!n->getShortcut().isEmpty()) key.fromString(n->getShortcut().text());
        item = new (std::nothrow) UExtCustomSettingsItem(
            n->getName().text(), n->getTitle().text(), n->getStyle(), n->getCondition().text(),
            n->getGroup().text(), n->getCommand().text(), key);
        // An extended item without its value is treated like a failed allocation, so the common
        // check below handles both cases.
        if (item && !static_cast<UExtCustomSettingsItem*>(item)->visibleValue) {
          item->dropReference();
          item = nullptr;
        }
      } else {
        int32 group = 0;
        // Plain items use a numeric group. The text \"3\" gives 3, and text that does not start
        // with a number gives 0, the same as no group. Extended items keep the group's name
        // instead.
        if (!n->getGroup().isEmpty()) group = std::atoi(n->getGroup().text());
        item = new (std::nothrow)
            UCustomSettingsItem(n->getName().text(), n->getTitle().text(), n->getCondition().text(),
                                n->getStyle(), static_cast<int16>(group));
      }
      if (!item) {
        settings->dropReference();
        return nullptr;
      }
      item->alternative = n->getAlternative();
      // The kVariant bit decides the list: variants replace the whole content one at a time, while
      // items are placed together.
      const bool added = (item->style & UCustomSettingsItem::kVariant) ? settings->addVariant(item)
                                                                       : settings->addItem(item);
      // The item itself must not be dropped here. adoptSetting has already done so when the list
      // refused it, and a second drop would release it twice.
      if (!added) {
        settings->dropReference();
        return nullptr;
      }
    } else if (child->getType() == FCustomGroupNode::kType && extended) {
      auto* n = static_cast<FCustomGroupNode*>(child);
      auto* group = new (std::nothrow) UCustomSettingsGroup(
          n->getName().text(), n->getParentName().text(), n->getStyle(), n->getAttach());
      if (!group || !static_cast<UExtCustomViewSettings*>(settings)->addGroup(group)) {
        settings->dropReference();
        return nullptr;
      }
    }
  }
  (void)settings->registerCommands();
  return settings;
}

UIDescription* UCustomViewSettings::description() const {
  UIWizard* w = settingsWizard();
  return w ? w->peekDescription() : nullptr;
}

// Takes over the caller's reference, also on failure. The index is the position at the time of
// adding; moveItems and loadItems reorder the list without updating it.
bool UCustomViewSettings::addItem(UCustomSettingsItem* item) {
  if (item) item->index = static_cast<int16>(items_.count());
  return adoptSetting(items_, item);
}

bool UCustomViewSettings::addVariant(UCustomSettingsItem* item) {
  if (item) item->index = static_cast<int16>(variants_.count());
  return adoptSetting(variants_, item);
}

// Items are searched before variants, so an item hides a variant of the same name.
UCustomSettingsItem* UCustomViewSettings::findItem(const char* itemName) const {
  if (UCustomSettingsItem* item = findNamed(items_, itemName)) return item;
  return findNamed(variants_, itemName);
}

// The new controller is referenced before the old one is released, so an object kept alive only
// through the old one cannot vanish in between. Attaching the same controller again leaves its
// reference count alone but still updates view and layouter.
void UCustomViewSettings::attach(UView* view, IController* controller, UViewLayouter* layout) {
  view_ = view;
  layout_ = layout;
  IController* old = getTarget();
  if (controller == old) return;
  if (controller) controller->addRef();
  setTarget(controller);
  if (old) old->release();
}

// An item without a condition is available. One with a condition needs a wizard to evaluate it,
// with these settings as the controller asked, and counts as unavailable when there is no wizard.
bool UCustomViewSettings::isItemAvailable(UCustomSettingsItem* item) {
  if (!item || item->condition.isEmpty()) return true;
  UIWizard* w = settingsWizard();
  return w && w->evaluateCondition(item->condition.text(), this);
}

// Tries the item's own template and then its alternative. The result may be null, and a view that
// the caller does not manage to add to a parent has to be dropped by that caller.
UView* UCustomViewSettings::createItemView(UCustomSettingsItem* item, IController* controller) {
  UIWizard* w = settingsWizard();
  if (!item || !w) return nullptr;
  UView* view = w->createViewFromTemplate(item->name.text(), controller);
  if (!view && !item->alternative.isEmpty())
    view = w->createViewFromTemplate(item->alternative.text(), controller);
  return view;
}

void UCustomViewSettings::resetView() {
  if (!view_) return;
  // The target hears of the reset before the views are removed, while it can still reach them to
  // let go of what it holds.
  if (getTarget()) {
    FMessage message("ResetView");
    message.setObject("View", view_, false);
    (void)getTarget()->notify(message);
  }
  (void)view_->removeAllViews();
}

// Clears the view and fills it again from the state in items_ and currentVariant. With a current
// variant its view alone is shown, otherwise buildDefaultLayout places the items. Does nothing
// until attach() has given a view.
void UCustomViewSettings::rebuild() {
  if (!view_) return;
  // Removing views and notifying the target can release the last outside reference, so the
  // settings hold themselves until the end of the method.
  addReference();
  resetView();
  UWindow* window = settingsWindowOf(view_);
  // Drawing is suspended only when the window keeps its size. The earlier state is kept so that a
  // caller that had already suspended drawing does not find it resumed too early.
  bool wasSuspended = false;
  const bool sizeWindow = (style & kSizeWindow) != 0;
  if (window && !sizeWindow) wasSuspended = window->setDrawingSuspended(true);
  // Settings that consist of variants alone would show nothing with currentVariant at -1, so the
  // first variant is chosen and stays chosen.
  if (items_.count() == 0 && currentVariant < 0) currentVariant = 0;
  URect content;
  if (currentVariant >= 0) {
    if (UCustomSettingsItem* variant = getVariant(currentVariant)) {
      if (UView* v = createItemView(variant, getTarget())) {
        content = URect(0, 0, v->getFrame().getWidth(), v->getFrame().getHeight());
        if (view_->addView(v))
          itemViewBuilt(variant, v);
        else
          v->dropReference();
      }
    }
    // The variant's view takes the room, as the items' views do.
    if (!sizeWindow) (void)view_->sizeToFit(0, 0);
    // The other branch needs no such call, as buildDefaultLayout updates the values itself.
    updateValues();
  } else {
    buildDefaultLayout(content);
  }
  if (window) {
    if (sizeWindow) {
      (void)window->setSize(UPoint(content.right, content.bottom));
    } else if (!wasSuspended) {
      (void)window->setDrawingSuspended(false);
      (void)view_->invalidate();
    }
  }
  dropReference();
}

// Places the visible items end to end and reports their joined bounds. With frames of 100x20 and
// 50x30, a horizontal layout puts the second at x 100 and yields 150x30; a vertical one puts it at
// y 20 and yields 100x50. An item whose view cannot be made takes no room.
void UCustomViewSettings::buildDefaultLayout(URect& content) {
  content = URect();
  const bool vertical = (style & kVertical) != 0;
  for (int32 i = 0; i < items_.count(); ++i) {
    UCustomSettingsItem* item = items_.at(i);
    if (item->isHidden() || !isPlacedInView(item) || !isItemAvailable(item)) continue;
    UView* v = createItemView(item, getTarget());
    if (!v) continue;
    URect r(v->getFrame().getWidth(), v->getFrame().getHeight());
    if (vertical)
      r.moveTo(UPoint(content.left, content.bottom));
    else
      r.moveTo(UPoint(content.right, content.top));
    // The first frame is taken as it is, because there are no bounds yet to join it with.
    if (content.isEmpty())
      content = r;
    else
      (void)content.join(r);
    (void)v->setFrame(r, false);
    if (!view_->addView(v)) {
      v->dropReference();
      continue;
    }
    itemViewBuilt(item, v);
  }
  // With kSizeWindow the window is fitted to the content afterwards by rebuild(). Otherwise the
  // content has to adapt to the view, first through the layouter, if there is one, and then by
  // fitting.
  if (!(style & kSizeWindow)) {
    if (layout_) layout_->layout(*view_);
    (void)view_->sizeToFit(0, 0);
  }
  updateValues();
}

void UCustomViewSettings::setItemVisible(UCustomSettingsItem* item, bool show) {
  if (!item) return;
  item->setHidden(!show);
  rebuild();
}

// Moves the listed items next to the reference, which must be in the list itself; unknown items
// are skipped. Its index is looked up again after each removal because that can shift it. For A B
// C D with reference B, moving D with offset 1 gives A B D C. Moving several with offset 0 keeps
// their order in front of the reference, while offset 1 reverses it.
void UCustomViewSettings::moveItems(UCustomSettingsItem* reference,
                                    const CmTArray<UCustomSettingsItem*>& list, int32 offset) {
  if (items_.indexOf(reference) < 0) return;
  for (int32 i = 0; i < list.count(); ++i) {
    UCustomSettingsItem* item = list.at(i);
    if (item == reference || items_.indexOf(item) < 0) continue;
    (void)items_.removeAt(items_.indexOf(item));
    (void)items_.insertAt(items_.indexOf(reference) + offset, item);
  }
}

// Ties the value to these settings before handing it out, so that its changes arrive in update(),
// which accepts values tagged kValueTag. Plain items have no value and give null. The caller gets
// no reference of its own.
UValue* UCustomViewSettings::getItemValue(const char* itemName) {
  UExtCustomSettingsItem* item = asExt(findItem(itemName));
  if (!item) return nullptr;
  UValue* value = item->visibleValue;
  if (value) value->setCommand(this, kValueTag, false);
  return value;
}

// Writes one entry per item under the item's name, holding its list position and, for hidden
// items, a Hidden flag. On failure the attributes may already contain some of the entries, so
// callers discard them.
bool UCustomViewSettings::storeItems(FAttributes& attributes) const {
  for (int32 i = 0; i < items_.count(); ++i) {
    UCustomSettingsItem* item = items_.at(i);
    auto* entry = new (std::nothrow) FAttributes();
    if (!entry) return false;
    if (!entry->setInt("Order", i) || (item->isHidden() && !entry->setInt("Hidden", 1))) {
      entry->dropReference();
      return false;
    }
    if (!attributes.setObject(item->name.text(), entry, true)) return false;
  }
  return true;
}

// Applies stored hidden flags and, where possible, the stored order. The two are independent:
// flags are taken over item by item, but the order is changed as a whole or not at all. Items that
// are missing from the stored data keep their flag. The return value is true even when the order
// was rejected.
bool UCustomViewSettings::loadItems(FAttributes& attributes) {
  const int32 n = items_.count();
  // One slot per position, filled with null so that a position can be tested for being taken. The
  // count check catches slots that could not be added.
  CmTArray<UCustomSettingsItem*> slots(n, 0);
  for (int32 i = 0; i < n; ++i) (void)slots.add(nullptr);
  bool complete = slots.count() == n;
  bool moves = false;
  for (int32 i = 0; i < n; ++i) {
    UCustomSettingsItem* item = items_.at(i);
    FAttributes* entry = attributes.getAttributes(item->name.text());
    if (!entry) {
      complete = false;
      continue;
    }
    // A missing flag reads as 0, which matches storeItems leaving it out for shown items. Fixed
    // items ignore the stored flag.
    int32 hidden = 0;
    (void)entry->getInt("Hidden", hidden);
    if (!item->isFixed()) item->setHidden(hidden > 0);
    int32 order = -1;
    // The order of these tests matters: the range and complete are checked before slots is
    // indexed, since slots may be short when complete is false. A repeated position also rejects
    // the order.
    if (!entry->getInt("Order", order) || order < 0 || order >= n || !complete ||
        slots.at(order) != nullptr) {
      complete = false;
      continue;
    }
    if (order != i) {
      // A fixed item may not change place, so a stored order that would move it is dropped
      // entirely.
      if (item->isFixed()) complete = false;
      moves = true;
    }
    slots.at(order) = item;
  }
  // Here the slots hold each item exactly once, so overwriting the pointers changes no ownership.
  // With items A B C and stored positions 2, 0, 1 the result is B C A.
  if (complete && moves) {
    for (int32 i = 0; i < n; ++i) items_.at(i) = slots.at(i);
  }
  // Stored item states describe the item list, so a variant that was showing is deselected.
  // restoreState sets the stored variant after this call for that reason.
  currentVariant = -1;
  return true;
}

// Settings without a name have no key in the pool and are not saved. Nothing is written unless
// both the item entries and the variant could be stored.
void UCustomViewSettings::saveState() {
  if (name.isEmpty()) return;
  auto* setup = new (std::nothrow) FAttributes();
  if (!setup) return;
  if (!storeItems(*setup) || !setup->setInt("Variant", currentVariant)) {
    setup->dropReference();
    return;
  }
  (void)FDefaultPool::get().setObject(name.text(), "Setup", setup, 0);
}

// Changes the state without building any views, so a rebuild() has to follow for it to show. The
// variant must be read after loadItems, which resets it to -1.
void UCustomViewSettings::restoreState() {
  if (name.isEmpty()) return;
  CmObject* object = FDefaultPool::get().getObject(name.text(), "Setup", "FAttributes", 0);
  if (!object) return;
  auto* setup = static_cast<FAttributes*>(object);
  (void)loadItems(*setup);
  int32 variant = -1;
  if (setup->getInt("Variant", variant)) setCurrentVariant(variant);
}

// Returns attributes on which the caller holds the reference, or null. The current variant is not
// part of a preset.
CmObject* UCustomViewSettings::storePreset() {
  auto* preset = new (std::nothrow) FAttributes();
  if (preset && !storeItems(*preset)) {
    preset->dropReference();
    return nullptr;
  }
  return preset;
}

// Accepts FAttributes as made by storePreset and rejects null or other types without touching the
// state. Dependents are told with message 1 after the rebuild, when the new views exist.
bool UCustomViewSettings::restorePreset(CmObject* preset) {
  if (!preset || !static_cast<const CmObject*>(preset)->isTypeOf("FAttributes")) return false;
  (void)loadItems(*static_cast<FAttributes*>(preset));
  rebuild();
  changed(1);
  return true;
}

// Tags encode the choice for handleMenuCommand: items use their index plus 1, while variants and
// presets count up from kFirstVariant and kFirstPreset. The third item thus has tag 3 and is read
// back as getItem(2). The lists are cut at the maximum counts so that tags stay within the ranges
// decoded there.
UMenu* UCustomViewSettings::createContextMenu() {
  auto* menu = new (std::nothrow) UMenu(settingsTranslated("Customize View"));
  if (!menu) return nullptr;
  bool allShown = true;
  bool anyItem = false;
  const int32 listed = items_.count() < kMaxMenuItems ? items_.count() : kMaxMenuItems;
  for (int32 i = 0; i < listed; ++i) {
    UCustomSettingsItem* item = items_.at(i);
    // Fixed items cannot be toggled and are left out, but the tag still comes from the position in
    // the full list.
    if (item->isFixed()) continue;
    // While a variant is current no item counts as shown, so nothing is checked and Show All stays
    // enabled as a way back to the items.
    const bool marked = currentVariant < 0 && !item->isHidden();
    if (!marked) allShown = false;
    UMenuItem* entry = menu->addCommandItem(item->title.text(), i + 1, this, nullptr,
                                            marked ? UMenuItem::kChecked : 0);
    if (!entry) continue;
    if (!isItemAvailable(item)) (void)entry->setEnabled(false);
    anyItem = true;
    UKeyCode key;
    if (getItemShortcut(item, key)) entry->setKeyCode(key);
  }
  if (anyItem) {
    (void)menu->addSeparator();
    if (UMenuItem* showAll = menu->addCommandItem(settingsTranslated("Show All"), kShowAll, this))
      if (allShown) (void)showAll->setEnabled(false);
    (void)menu->addCommandItem(settingsTranslated("Default"), kRestoreDefault, this);
  }
  const int32 variants =
      variants_.count() < kMaxMenuVariants ? variants_.count() : kMaxMenuVariants;
  for (int32 i = 0; i < variants; ++i) {
    if (i == 0 && menu->countItems() > 0) (void)menu->addSeparator();
    (void)menu->addCommandItem(variants_.at(i)->title.text(), kFirstVariant + i, this, nullptr,
                               i == currentVariant ? UMenuItem::kChecked : 0);
  }
  if (gCustomViewSettingsServices && !name.isEmpty()) {
    int32 presets = gCustomViewSettingsServices->countPresets(name.text());
    if (presets > kMaxMenuPresets) presets = kMaxMenuPresets;
    for (int32 i = 0; i < presets; ++i) {
      const char* presetName = gCustomViewSettingsServices->getPresetName(name.text(), i);
      if (!presetName) break;
      if (i == 0) (void)menu->addSeparator();
      (void)menu->addCommandItem(presetName, kFirstPreset + i, this);
    }
  }
  UIDescription* d = description();
  // Setup needs both a service to run the dialog and the dialog's template in the description.
  if (gCustomViewSettingsServices && d && d->findTemplate(kSetupTemplate)) {
    (void)menu->addSeparator();
    (void)menu->addCommandItem(settingsTranslated("Setup..."), kSetup, this);
  }
  return menu;
}

// Returns true once a view and a target exist, even if no menu could be made. The view is
// referenced through a local pointer because a chosen command may rebuild or detach it while the
// menu is up.
bool UCustomViewSettings::showContextMenu(const UPoint& where) {
  if (!view_ || !getTarget()) return false;
  UView* view = view_;
  view->addReference();
  if (UMenu* menu = createContextMenu()) {
    UPoint screen = where;
    view->localToScreen(screen);
    (void)menu->popup(screen);
    menu->dropReference();
  }
  view->dropReference();
  return true;
}

// Undoes the tag encoding of createContextMenu. Show All and the item toggles leave the current
// variant first, so that the rebuild shows the item list.
void UCustomViewSettings::handleMenuCommand(int32 id) {
  if (id == kShowAll) {
    currentVariant = -1;
    for (int32 i = 0; i < items_.count(); ++i) items_.at(i)->setHidden(false);
    rebuild();
  } else if (id >= 1 && id <= kMaxMenuItems) {
    currentVariant = -1;
    if (UCustomSettingsItem* item = getItem(id - 1)) setItemVisible(item, item->isHidden());
  } else if (id == kRestoreDefault) {
    // The defaults come from building the settings anew from the description and applying their
    // state as a preset. This restores order and flags while keeping the existing item objects,
    // and nothing changes when the description no longer has the node.
    UCustomViewSettings* fresh = create(description(), name.text());
    if (!fresh) return;
    if (auto* state = new (std::nothrow) FAttributes()) {
      if (fresh->storeItems(*state)) (void)restorePreset(state);
      state->dropReference();
    }
    fresh->dropReference();
  } else if (id >= kFirstVariant && id < kFirstVariant + kMaxMenuVariants) {
    // The variant list is checked before selecting, so a tag without a matching variant leaves the
    // present choice in place.
    if (!getVariant(id - kFirstVariant)) return;
    setCurrentVariant(id - kFirstVariant);
    rebuild();
  } else if (id >= kFirstPreset && id < kFirstPreset + kMaxMenuPresets) {
    if (gCustomViewSettingsServices)
      (void)gCustomViewSettingsServices->restorePreset(this, id - kFirstPreset);
  } else if (id == kSetup) {
    if (!gCustomViewSettingsServices) return;
    // The dialog may outlive the view that opened it; the settings stay meanwhile.
    addReference();
    (void)gCustomViewSettingsServices->runSetupDialog(this, kSetupTemplate);
    dropReference();
  }
}

// Menu commands count only when they carry a MenuItem object; other messages go on to the base
// class.
int32 UCustomViewSettings::handleMessage(FMessage& message) {
  if (message.isMessage(static_cast<uint32>(kMenuCommand)) && message.getObject("MenuItem")) {
    handleMenuCommand(static_cast<int32>(message.getInt("Tag")));
    return 1;
  }
  return CmObject::handleMessage(message);
}

// Extended settings --------------------------------------------------------------------

UExtCustomViewSettings::UExtCustomViewSettings(const UExtCustomViewSettings& other)
    : UCustomViewSettings(other), category(other.category) {
  if (!cloneInto(groups_, other.groups_)) copied_ = false;
}

// Works from the outside in while the items still exist: stop receiving commands, let floating
// controllers close their windows through message 2, cancel posted messages, then untie the
// values. The base destructor releases the items afterwards.
UExtCustomViewSettings::~UExtCustomViewSettings() {
  if (handler_)
    if (GCommandManager* manager = GCommandManager::peek()) manager->removeHandler(this);
  changed(2);
  if (gMessenger) gMessenger->cancelMessages(this);
  // getItemValue made these settings the command target of the values. Items or values still
  // referenced elsewhere would otherwise keep pointing at the destroyed object.
  for (int32 i = 0; i < items_.count(); ++i)
    if (UExtCustomSettingsItem* item = asExt(items_.at(i)))
      if (item->visibleValue) item->visibleValue->setCommand(nullptr, 0, false);
  for (int32 i = 0; i < variants_.count(); ++i)
    if (UExtCustomSettingsItem* item = asExt(variants_.at(i)))
      if (item->visibleValue) item->visibleValue->setCommand(nullptr, 0, false);
  releaseSettings(groups_);
}

CmObject* UExtCustomViewSettings::clone() const {
  auto* copy = new (std::nothrow) UExtCustomViewSettings(*this);
  if (copy && !copy->copied_) {
    copy->dropReference();
    return nullptr;
  }
  return copy;
}

bool UExtCustomViewSettings::addGroup(UCustomSettingsGroup* group) {
  return adoptSetting(groups_, group);
}

UCustomSettingsGroup* UExtCustomViewSettings::findGroup(const char* groupName) const {
  return findNamed(groups_, groupName);
}

// Gives the position among the group's shown items at which a view is to be inserted. If the group
// holds A shown, B hidden and then D, the result for D is 1. Items of other groups are not
// counted, and an item without a group gives 0.
int32 UExtCustomViewSettings::countShownBefore(UCustomSettingsItem* item) const {
  UExtCustomSettingsItem* ext = asExt(item);
  if (!ext || ext->groupName.isEmpty()) return 0;
  int32 shown = 0;
  for (int32 i = 0; i < items_.count() && items_.at(i) != item; ++i) {
    UExtCustomSettingsItem* other = asExt(items_.at(i));
    if (other && other->groupName == ext->groupName && !other->isHidden()) ++shown;
  }
  return shown;
}

void UExtCustomViewSettings::itemViewBuilt(UCustomSettingsItem* item, UView* view) {
  if (UExtCustomSettingsItem* ext = asExt(item)) ext->itemView = view;
}

// Floating windows are closed with their items still marked as shown, so that the following layout
// opens them again. The view pointers are cleared before the base class removes the views, as they
// hold no references and would be left dangling.
void UExtCustomViewSettings::resetView() {
  closeFloating(true);
  for (int32 i = 0; i < items_.count(); ++i)
    if (UExtCustomSettingsItem* item = asExt(items_.at(i))) item->itemView = nullptr;
  for (int32 i = 0; i < variants_.count(); ++i)
    if (UExtCustomSettingsItem* item = asExt(variants_.at(i))) item->itemView = nullptr;
  UCustomViewSettings::resetView();
}

void UExtCustomViewSettings::saveState() {
  UCustomViewSettings::saveState();
  UWindow* window = settingsWindowOf(view_);
  if (name.isEmpty() || !window) return;
  if (auto* where = new (std::nothrow) UPoint(window->getPosition()))
    (void)FDefaultPool::get().setObject(name.text(), kWindowPosKey, where, 0);
}

// The window position can be restored only after attach() with a view that is already in a window;
// the item state is restored in either case.
void UExtCustomViewSettings::restoreState() {
  UCustomViewSettings::restoreState();
  UWindow* window = settingsWindowOf(view_);
  if (name.isEmpty() || !window) return;
  if (CmObject* stored = FDefaultPool::get().getObject(name.text(), kWindowPosKey, "UPoint", 0))
    (void)window->moveTo(*static_cast<UPoint*>(stored));
}

// Does nothing if the item is already in the wanted state. Floating items open or close their
// window, grouped ones change just their group view, and a full rebuild is the fallback when
// neither applies.
void UExtCustomViewSettings::setItemVisible(UCustomSettingsItem* item, bool show) {
  if (!item || item->isHidden() != show) return;
  UExtCustomSettingsItem* ext = asExt(item);
  if (ext && (ext->style & UCustomSettingsItem::kFloating)) {
    setItemFloating(ext, show);
    return;
  }
  if (ext && groups_.count() > 0 && view_ && setGroupedItemVisible(ext, show)) return;
  item->setHidden(!show);
  rebuild();
  updateValues();
}

// Items whose group is unknown or has no view are placed here, in the first parentless group that
// has one.
UView* UExtCustomViewSettings::rootGroupView() const {
  for (int32 i = 0; i < groups_.count(); ++i)
    if (groups_.at(i)->parent.isEmpty() && groups_.at(i)->groupView)
      return groups_.at(i)->groupView;
  return nullptr;
}

// Shows or hides one item without rebuilding the whole view. Returns false, with nothing changed,
// when the receiving view is not a group view; setItemVisible then rebuilds instead.
bool UExtCustomViewSettings::setGroupedItemVisible(UExtCustomSettingsItem* item, bool show) {
  UView* target = nullptr;
  if (show) {
    UCustomSettingsGroup* group = findGroup(item->groupName.text());
    target = group && group->groupView ? group->groupView : rootGroupView();
  } else {
    target = item->itemView ? item->itemView->getParent() : nullptr;
    if (!item->itemView) {
      // Listed without a view: only the flag changes.
      item->setHidden(true);
      updateValues();
      return true;
    }
  }
  if (!target || !static_cast<const CmObject*>(target)->isTypeOf("UCustomGroupView")) return false;
  auto* groupView = static_cast<UCustomGroupView*>(target);
  // Held until the end, since adding or removing views may release other references to the
  // settings.
  addReference();
  UWindow* window = settingsWindowOf(view_);
  const bool wasSuspended = window && window->setDrawingSuspended(true);
  if (show) {
    // The flag is cleared first so that conditions evaluated below see the item as shown. An item
    // that is unavailable is still handed to the group, with a null view.
    item->setHidden(false);
    UView* v = isItemAvailable(item) ? createItemView(item, this) : nullptr;
    item->itemView = v;
    groupView->insertItem(item, v, countShownBefore(item));
  } else {
    UView* v = item->itemView;
    item->itemView = nullptr;
    // The flag has to change before the other items are checked, because testCondition answers for
    // an item's name from this flag.
    item->setHidden(true);
    groupView->removeItem(item, v);
    // Items whose condition names this one and no longer holds go with it.
    for (int32 i = 0; i < items_.count(); ++i) {
      // The text search is a quick filter that also hits longer names containing this one;
      // isItemAvailable makes the decision. The recursion ends because each call hides its item
      // first and hidden items are skipped. Nested calls find drawing already suspended, so the
      // outermost one resumes it.
      UExtCustomSettingsItem* other = asExt(items_.at(i));
      if (!other || other == item || other->isHidden() || !other->itemView ||
          !std::strstr(other->condition.text(), item->name.text()) || isItemAvailable(other))
        continue;
      (void)setGroupedItemVisible(other, false);
    }
  }
  updateValues();
  if (window && !wasSuspended) {
    (void)window->setDrawingSuspended(false);
    (void)view_->invalidate();
  }
  dropReference();
  return true;
}

// Without groups this is the base layout plus the floating windows. With groups it makes one view
// per group, fills in the items, nests the group views by parent name under a single root and adds
// that root to the view.
void UExtCustomViewSettings::buildDefaultLayout(URect& content) {
  if (groups_.count() == 0) {
    UCustomViewSettings::buildDefaultLayout(content);
    openFloatingItems();
    return;
  }
  content = URect();
  const int32 groupCount = groups_.count();
  // Room for one view more than there are groups, for the root that may have to be made below. The
  // array holds the views that still need a parent.
  CmTArray<UCustomGroupView*> views(groupCount + 1, 0);
  UCustomGroupView* root = nullptr;
  for (int32 i = 0; i < groupCount; ++i) {
    UCustomSettingsGroup* group = groups_.at(i);
    auto* view = new (std::nothrow) UCustomGroupView(group);
    if (!view) continue;
    view->setAttachment(static_cast<uint16>(group->attach));
    if (!views.add(view)) {
      view->dropReference();
      continue;
    }
    // With several parentless groups the last one becomes the root; the views of the others are
    // released further down.
    if (group->parent.isEmpty()) root = view;
    for (int32 k = 0; k < items_.count(); ++k) {
      UExtCustomSettingsItem* item = asExt(items_.at(k));
      if (!item || !(item->groupName == group->name) || !isPlacedInView(item)) continue;
      UView* itemView = nullptr;
      // The group also learns of items that are hidden or unavailable, with a null view.
      if (!item->isHidden() && isItemAvailable(item)) itemView = createItemView(item, this);
      item->itemView = itemView;
      view->addItem(item, itemView);
    }
  }
  if (!root) {
    // The group made here joins groups_ and stays there, so the next rebuild finds it as a
    // parentless group and does not create another.
    auto* group = new (std::nothrow) UCustomSettingsGroup("root", "", 0, 0);
    if (!addGroup(group)) return;
    root = new (std::nothrow) UCustomGroupView(group);
    if (!root) return;
    root->setAttachment(static_cast<uint16>(UView::kAttachAll));
    if (!views.add(root)) {
      root->dropReference();
      return;
    }
  }
  for (int32 i = 0; i < views.count(); ++i) {
    UCustomGroupView* view = views.at(i);
    UCustomSettingsGroup* group = view->getGroup();
    if (view == root || group->parent.isEmpty()) continue;
    UCustomSettingsGroup* parent = findGroup(group->parent.text());
    // An unknown parent, or a group naming itself, leads to the root instead.
    UView* into = parent && parent != group && parent->groupView ? parent->groupView : root;
    // Guards against parent cycles. If A names B and B names A, A goes into B first; B is then
    // refused, because A already lies inside it, and is released with its contents below.
    if (into->isDescendantOf(view) || !into->addView(view)) continue;
    // The parent now has the view, so the slot is cleared to keep the clean-up loop from dropping
    // it as well.
    views.at(i) = nullptr;
  }
  // Group views that found no place (earlier top-level candidates) are not shown.
  for (int32 i = 0; i < views.count(); ++i) {
    UCustomGroupView* unused = views.at(i);
    if (!unused || unused == root) continue;
    // Item views inside the discarded group go with it, so pointers to them are cleared before the
    // drop.
    for (int32 k = 0; k < items_.count(); ++k)
      if (UExtCustomSettingsItem* item = asExt(items_.at(k)))
        if (item->itemView && item->itemView->isDescendantOf(unused)) item->itemView = nullptr;
    unused->dropReference();
  }
  root->fitDownwards();
  // The grouped layout sizes the window: a maximised one is restored first.
  if (UWindow* window = settingsWindowOf(view_))
    if (window->isMaximized()) (void)window->setMaximized(false);
  if (!view_->addView(root)) {
    root->dropReference();
    return;
  }
  root->fitUpwards();
  content = URect(root->getFrame().getWidth(), root->getFrame().getHeight());
  openFloatingItems();
  updateValues();
}

// Floating items -------------------------------------------------------------------------

namespace {
// The window style of floating windows whose template gives none (a panel's).
constexpr uint32 kFloatingWindowStyle = 0xD2;

// Plain items carry no itemView and so cannot float, even with the kFloating bit set.
UExtCustomSettingsItem* asFloating(CmObject* item) {
  UExtCustomSettingsItem* ext = asExt(item);
  return ext && (ext->style & UCustomSettingsItem::kFloating) ? ext : nullptr;
}
} // namespace

// Keeps floating items out of both layouts; openFloatingItems deals with them once the rest is
// placed.
bool UExtCustomViewSettings::isPlacedInView(const UCustomSettingsItem* item) const {
  return !item || !(item->style & UCustomSettingsItem::kFloating);
}

void UExtCustomViewSettings::openFloatingItems() {
  for (int32 i = 0; i < items_.count(); ++i) {
    UExtCustomSettingsItem* item = asFloating(items_.at(i));
    if (!item || item->isHidden() || item->itemView) continue;
    // setItemVisible ignores an item that is already in the wanted state, so a shown item is
    // marked hidden before being shown again. If its window cannot be opened, it stays marked
    // hidden.
    item->setHidden(true);
    setItemVisible(item, true);
  }
}

// Closing a window leads back into notify(), which reads keepFloatingShown_ to decide whether the
// item becomes hidden. The former value is put back at the end so that nested calls do not disturb
// each other.
void UExtCustomViewSettings::closeFloating(bool keepShown) {
  const bool keeping = keepFloatingShown_;
  keepFloatingShown_ = keepShown;
  addReference();
  for (int32 i = 0; i < items_.count(); ++i) {
    UExtCustomSettingsItem* item = asFloating(items_.at(i));
    if (!item || !item->itemView) continue;
    if (UWindow* window = item->itemView->getWindow()) window->close();
    // A view outside a window (or one whose window did not say it closes) is let go.
    item->itemView = nullptr;
  }
  keepFloatingShown_ = keeping;
  updateValues();
  dropReference();
}

// Opens or closes the item's own window. The flag and view pointer are set only once the window is
// complete, so a failure on the way leaves the item as it was.
void UExtCustomViewSettings::setItemFloating(UCustomSettingsItem* item, bool open) {
  UExtCustomSettingsItem* ext = asFloating(item);
  if (!ext || items_.indexOf(ext) < 0) return;
  if (!open) {
    UWindow* window = ext->itemView ? ext->itemView->getWindow() : nullptr;
    if (window) window->close();
    // Repeats what notify() may have done while the window closed, which also covers a view that
    // has no window.
    ext->itemView = nullptr;
    ext->setHidden(true);
    updateValues();
    return;
  }
  if (ext->itemView || !isItemAvailable(ext)) return;
  auto* controller = new (std::nothrow) UFloatingItemController(this);
  if (!controller) return;
  UView* view = createItemView(ext, controller);
  FTemplateNode* node = view ? ext->findTemplate() : nullptr;
  uint32 windowStyle =
      node && node->getStyle() ? static_cast<uint32>(node->getStyle()) : kFloatingWindowStyle;
  // Its place is always remembered, its size when it can be sized.
  windowStyle |= UWindow::kStoreLocation;
  if (windowStyle & UWindow::kResizable) windowStyle |= UWindow::kStoreSize;
  FString windowTitle = view ? view->titleString() : FString();
  // A view without a title gets the application's name, extended by the item's title: an item
  // called Tools gives the name followed by \" - Tools\".
  if (windowTitle.isEmpty()) {
    windowTitle = FNPath::getApplicationName();
    if (!ext->title.isEmpty()) {
      windowTitle += " - ";
      windowTitle += ext->title;
    }
  }
  UWindow* window = view ? new (std::nothrow)
                               UDocWindow(URect(0, 0, 100, 100), windowStyle, windowTitle.text())
                         : nullptr;
  if (!window) {
    if (view) view->dropReference();
    controller->dropReference();
    return;
  }
  // The frame is copied before embedding, which may change it. A template origin other than 0, 0
  // is used as the window position; otherwise the window is centred.
  const URect frame = view->getFrame();
  const bool centred = frame.left == 0 && frame.top == 0;
  UIWizard::embedInWindow(view, window, 0);
  // Success is judged by where the view ended up. If it is not in the window, view, window and
  // controller are still separate and are dropped one by one.
  if (view->getWindow() != window) {
    view->dropReference();
    window->dropReference();
    controller->dropReference();
    return;
  }
  view->setAttachment(static_cast<uint16>(UView::kAttachAll));
  window->setController(controller);
  // The window now has the controller, so the creating reference is no longer needed.
  controller->dropReference();
  // The key joins settings and item name, so settings Main with item Tools store their window
  // under Main\\Tools\\Floating. Renaming either one loses the stored state.
  FString stateName = name;
  stateName += "\\";
  stateName += ext->name;
  stateName += "\\Floating";
  window->setStateName(stateName.text());
  if (centred)
    window->centerOnScreen();
  else
    (void)window->moveTo(UPoint(frame.left, frame.top));
  ext->itemView = view;
  ext->setHidden(false);
  // The shown window keeps its own reference until it is closed.
  (void)window->show();
  updateValues();
}

// Notices floating windows as they close, whether by the user or by this class. A user's close
// marks the item hidden, while a close during a rebuild keeps it shown so that it opens again. The
// pointer is cleared in both cases, before the view goes.
int32 UExtCustomViewSettings::notify(FMessage& message) {
  if (message.isMessage("Before Close")) {
    CmObject* closing = message.getObject("Window");
    for (int32 i = 0; closing && i < items_.count(); ++i) {
      UExtCustomSettingsItem* item = asFloating(items_.at(i));
      if (!item || !item->itemView ||
          static_cast<CmObject*>(item->itemView->getWindow()) != closing)
        continue;
      if (!keepFloatingShown_) item->setHidden(true);
      item->itemView = nullptr;
      updateValues();
      break;
    }
  }
  return UCustomViewSettings::notify(message);
}

// Becomes a dependent of the settings to hear of their end through update(). It holds no reference
// to them, since settings_ is a plain pointer.
UFloatingItemController::UFloatingItemController(UCustomViewSettings* settings)
    : UDelegatingController(settings), settings_(settings) {
  if (settings_) settings_->addDependent(this);
  makeWindowController();
}

// A copy finds its own window: it gets a window controller of its own.
UFloatingItemController::UFloatingItemController(const UFloatingItemController& other)
    : CmObject(other), UDelegatingController(other.getTarget()), settings_(other.settings_) {
  if (settings_) settings_->addDependent(this);
  makeWindowController();
}

UFloatingItemController::~UFloatingItemController() {
  if (settings_) settings_->removeDependent(this);
  if (windowController_) windowController_->release();
}

void UFloatingItemController::setWindowServices(IFloatingWindowServices* services) {
  gWindowServices = services;
}
IFloatingWindowServices* UFloatingItemController::getWindowServices() { return gWindowServices; }

void UFloatingItemController::makeWindowController() {
  if (gWindowServices) windowController_ = gWindowServices->createWindowController(this);
}

// The name \"floating\" gives the window's own controller, if the services made one; other names
// are passed on through the delegation. No reference is added for the caller.
IController* UFloatingItemController::getController(const char* name) {
  if (windowController_ && name && std::strcmp(name, "floating") == 0) return windowController_;
  return UDelegatingController::getController(name);
}

// Lets a template tell that it is shown in a floating window. Other keys are answered by the
// target, and are false after the settings are gone.
bool UFloatingItemController::testCondition(const char* key) {
  if (key && std::strcmp(key, "isFloatingItem") == 0) return true;
  return getTarget() && getTarget()->testCondition(key);
}

// When a context menu is being collected, the settings' own menus are added before the message is
// passed on. The layouts menu needs the services and an owner.
int32 UFloatingItemController::notify(FMessage& message) {
  if (settings_ && message.isMessage(static_cast<uint32>(UContextMenu::kCollectMessage)))
    if (CmObject* collector = message.getObject("ContextMenu"))
      if (static_cast<const CmObject*>(collector)->isTypeOf("UContextMenu")) {
        auto* contextMenu = static_cast<UContextMenu*>(collector);
        if (gCustomViewSettingsServices && settings_->getOwner())
          if (UMenu* layouts =
                  gCustomViewSettingsServices->createLayoutsMenu(settings_->getOwner()))
            (void)contextMenu->addItem(layouts);
        if (UMenu* menu = settings_->createContextMenu()) (void)contextMenu->addItem(menu);
      }
  return UDelegatingController::notify(message);
}

// Message 2 comes from the destructor of the settings. The pointer and the target are cleared
// before the window closes, so that its closing messages do not reach an object that is being
// destroyed, and so that the destructor here does not touch it either.
void UFloatingItemController::update(CmObject* changedObject, int32 message) {
  if (!settings_ || changedObject != settings_ || message != 2) return;
  settings_->removeDependent(this);
  settings_ = nullptr;
  setTarget(nullptr);
  // The window may hold the last reference to this controller.
  addReference();
  if (UWindow* window = findWindow()) window->close();
  dropReference();
}

UWindow* UFloatingItemController::findWindow() const {
  return UDesktop::get().findWindowByController(this);
}

// Brings the values in line with the state. An item's value is 1 when it is not hidden and has a
// view, so a shown item whose condition fails reads 0 and is disabled. Fixed items are disabled
// too. Among variants just the current one reads 1.
void UExtCustomViewSettings::updateValues() {
  for (int32 i = 0; i < items_.count(); ++i) {
    UExtCustomSettingsItem* item = asExt(items_.at(i));
    if (!item || !item->visibleValue) continue;
    item->visibleValue->setValue(!item->isHidden() && item->itemView ? 1 : 0);
    item->visibleValue->setEnabled(!item->isFixed() && isItemAvailable(item));
  }
  for (int32 i = 0; i < variants_.count(); ++i) {
    UExtCustomSettingsItem* variant = asExt(variants_.at(i));
    if (variant && variant->visibleValue)
      variant->visibleValue->setValue(i == currentVariant ? 1 : 0);
  }
}

// A key with the visibility prefix is looked up by the rest of its text. If no such item has a
// value, the full key goes to the base class.
UValue* UExtCustomViewSettings::getValue(const char* key) {
  const char* valueName = key;
  const size_t prefix = std::strlen(kVisiblePrefix);
  if (valueName && std::strncmp(valueName, kVisiblePrefix, prefix) == 0)
    if (UValue* value = getItemValue(valueName + prefix)) return value;
  return UCustomViewSettings::getValue(valueName);
}

// An item's name used as a condition is true while the item is not hidden, even if it has no view
// at the moment. Item names take precedence over the target's conditions.
bool UExtCustomViewSettings::testCondition(const char* key) {
  const char* conditionName = key;
  for (int32 i = 0; i < items_.count(); ++i)
    if (sameSettingName(items_.at(i)->name, conditionName)) return !items_.at(i)->isHidden();
  return UCustomViewSettings::testCondition(conditionName);
}

// Takes over the message: it goes to the messenger or, if there is none, is dropped, in which case
// the change it stands for does not happen.
void UExtCustomViewSettings::postMessage(FMessage* message) {
  if (!message) return;
  if (gMessenger)
    gMessenger->post(this, message);
  else
    message->dropReference();
}

// Turns a changed value into a posted message instead of acting at once, since a rebuild would
// remove views while the value is still telling its dependents.
void UExtCustomViewSettings::update(CmObject* changedObject, int32 message) {
  if (!changedObject || message != UValue::kChanged ||
      !static_cast<const CmObject*>(changedObject)->isTypeOf("UValue"))
    return;
  auto* value = static_cast<UValue*>(changedObject);
  if (value->getTag() != kValueTag) return;
  for (int32 i = 0; i < items_.count(); ++i) {
    UExtCustomSettingsItem* item = asExt(items_.at(i));
    if (!item || item->visibleValue != value) continue;
    // An item whose condition is false cannot be shown: the value shows it hidden again.
    if (value->getValue() && !isItemAvailable(item)) {
      updateValues();
      return;
    }
    if (auto* show = new (std::nothrow) FMessage("ShowItem")) {
      (void)show->setObject("Item", item, false);
      postMessage(show);
    }
    return;
  }
  for (int32 i = 0; i < variants_.count(); ++i) {
    UExtCustomSettingsItem* variant = asExt(variants_.at(i));
    if (!variant || variant->visibleValue != value) continue;
    // A variant can be left only by choosing something else, so switching its value off sets it
    // back to 1.
    if (!value->getValue()) {
      value->setValue(1);
    } else if (i == currentVariant) {
      updateValues();
    } else if (auto* select = new (std::nothrow) FMessage("SetVariant")) {
      (void)select->setInt("Variant", i);
      postMessage(select);
    }
    return;
  }
}

// Adds the items' commands and adds their shortcuts where the command does not already have a key
// with the same code, so repeated registration makes no duplicates. handler_ ensures that the
// settings are registered once and that the destructor removes them.
bool UExtCustomViewSettings::registerCommands() {
  if (!bindsCommands()) return true;
  GCommandManager& manager = GCommandManager::get();
  bool any = false;
  for (int32 i = 0; i < items_.count(); ++i) {
    UExtCustomSettingsItem* item = asExt(items_.at(i));
    if (!item || item->command.isEmpty()) continue;
    any = true;
    GCommand* command = manager.findOrAddCommand(category.text(), item->command.text(),
                                                 settingsTranslated(item->command.text()));
    if (!command || item->shortcut.isEmpty()) continue;
    bool known = false;
    for (int32 k = 0; k < command->countKeys() && !known; ++k)
      known = command->getKey(k).getCode() == item->shortcut.getCode();
    if (!known) (void)manager.addCommandKey(category.text(), item->command.text(), item->shortcut);
  }
  if (any && !handler_) {
    manager.addHandler(this);
    handler_ = true;
  }
  return true;
}

// The key shown is the first one the command manager holds, not the item's own shortcut, so it
// follows keys changed there. The character is raised to upper case for display.
bool UExtCustomViewSettings::getItemShortcut(UCustomSettingsItem* item, UKeyCode& key) {
  UExtCustomSettingsItem* ext = asExt(item);
  GCommandManager* manager = GCommandManager::peek();
  if (!ext || ext->command.isEmpty() || !bindsCommands() || !manager) return false;
  GKeyCommand* first = manager->findFirstKeyCommand(category.text(), ext->command.text());
  if (!first) return false;
  key = first->getKey();
  key.character = static_cast<uint8>(std::toupper(key.character));
  return true;
}

// Toggles the item bound to a command. Returns 1 if it is handled, 0 if the category or name is
// not ours, and -1 if it is refused or there is no action. A query gets the same answers without
// changing anything.
int32 UExtCustomViewSettings::handleCommand(FMessage& message, bool perform) {
  auto* action = static_cast<GAction*>(CmObjectCast("GAction", message.getObject("Action")));
  if (!action) return -1;
  if (!(action->getCategory() == category)) return 0;
  for (int32 i = 0; i < items_.count(); ++i) {
    UCustomSettingsItem* item = items_.at(i);
    UExtCustomSettingsItem* ext = asExt(item);
    if (!ext || !(ext->command == action->getName())) continue;
    // Refused (-1), not unhandled, so that the chain does not ask further handlers.
    const bool allowed = !item->isHidden() || isItemAvailable(item);
    if (!allowed) return -1;
    if (!perform) return 1;
    currentVariant = -1;
    setItemVisible(item, item->isHidden());
    return 1;
  }
  return 0;
}

// Handles commands and the messages posted by update(); what is left goes to the base class.
int32 UExtCustomViewSettings::handleMessage(FMessage& message) {
  const bool perform = message.isMessage(static_cast<uint32>(GAction::kPerform));
  if (perform || message.isMessage(static_cast<uint32>(GAction::kQuery)))
    return handleCommand(message, perform);
  if (message.isMessage("ShowItem")) {
    UExtCustomSettingsItem* item = asExt(message.getObject("Item"));
    if (!item || items_.indexOf(item) < 0) return -1;
    // The wish is read from the value now, not from the message. If the value went on and off
    // again before delivery, both messages read 0 and the hidden item stays as it is.
    if (item->visibleValue) setItemVisible(item, item->visibleValue->getValue() != 0);
    return 1;
  }
  if (message.isMessage("SetVariant")) {
    const int32 variant = static_cast<int32>(message.getInt("Variant"));
    // The variant is checked on arrival because the message was posted earlier and its index may
    // no longer exist.
    if (getVariant(variant)) {
      setCurrentVariant(variant);
      rebuild();
    }
    return 0;
  }
  return UCustomViewSettings::handleMessage(message);
}
