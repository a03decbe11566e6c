/*
 * Offers several layouts for one custom view, finds the one to start with and switches between
 * them. UExtCustomView asks for the current settings while it is being built, then registers
 * itself with setView; a menu choice arrives in handleMessage and leads to selectLayout, which
 * replaces the view's settings. Values for item visibility are handed out as proxies, which stay
 * the same objects while rebindValues points them at the settings in use. The view saves the
 * layout name and unregisters itself when it goes.
 */
#include "UCustomViewLayouts.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "UContextMenu.h"
#include "UCustomViewSettings.h"
#include "UIDescription.h"
#include "UIResourceNodes.h"
#include "UIWizard.h"
#include "UMenu.h"
#include "UTranslator.h"
#include "UValueProxy.h"
#include "UWindow.h"
#include <cstring>

namespace {
CmObject* newLayoutItem() { return new (std::nothrow) UCustomLayoutItem(); }
CmObject* newLayouts() { return new (std::nothrow) UCustomViewLayouts(); }
constexpr int32 kCustomViewLayoutsContextMenuRequest = 2005;

// A null start has length 0 and so matches every name.
bool layoutStartsWith(const FString& text, const char* start) {
  const size_t n = start ? std::strlen(start) : 0;
  return std::strncmp(text.text(), start ? start : "", n) == 0;
}

// The description's customsettings nodes whose names start with the prefix.
template <typename Visit>
void forEachSettingsNode(UIDescription* description, const char* prefix, Visit visit) {
  FTagNode* resources = description ? description->getRoot()->peekSection(6) : nullptr;
  for (int32 i = 0; resources && i < resources->countChildren(); ++i) {
    FTagNode* node = resources->childAt(i);
    if (node->getType() == FCustomSettingsNode::kType && layoutStartsWith(node->getName(), prefix))
      visit(static_cast<FCustomSettingsNode*>(node));
  }
}
} // namespace

CM_DEFINE_CLASS(UCustomLayoutItem, CmObject, newLayoutItem, 0)
CM_DEFINE_CLASS(UCustomViewLayouts, CmObject, newLayouts, 0)

UCustomViewLayouts::UCustomViewLayouts(const char* layoutPrefix) : prefix(layoutPrefix) {}

UCustomViewLayouts::~UCustomViewLayouts() {
  rebindValues(nullptr);
  for (int32 i = 0; i < layouts_.count(); ++i) layouts_.at(i)->dropReference();
  if (controller_) controller_->release();
}

// Returns null unless every matching node became a layout and there is at least one. A failure
// during the visit only clears complete, as the visitor cannot stop the walk; dropping the object
// then drops the layouts already added.
UCustomViewLayouts* UCustomViewLayouts::create(UIDescription* description,
                                               const char* layoutPrefix) {
  auto* layouts = new (std::nothrow) UCustomViewLayouts(layoutPrefix);
  if (!layouts) return nullptr;
  bool complete = true;
  forEachSettingsNode(description, layoutPrefix, [&](FCustomSettingsNode* node) {
    const int32 flags =
        (node->getStyle() & UCustomViewSettings::kDefault) ? UCustomLayoutItem::kDefault : 0;
    if (!layouts->addLayout(new (std::nothrow) UCustomLayoutItem(node->getName().text(),
                                                                 node->getTitle().text(), flags)))
      complete = false;
  });
  if (!complete || layouts->countLayouts() == 0) {
    layouts->dropReference();
    return nullptr;
  }
  return layouts;
}

// Takes over the item's reference in every case: on failure the item is dropped here, so the
// caller must not touch it again. A null item is a failure too, which lets create pass its
// allocation unchecked.
bool UCustomViewLayouts::addLayout(UCustomLayoutItem* item) {
  if (!item) return false;
  if (layouts_.add(item)) return true;
  item->dropReference();
  return false;
}

UCustomLayoutItem* UCustomViewLayouts::findLayout(const char* layoutName) const {
  for (int32 i = 0; layoutName && i < layouts_.count(); ++i)
    if (layouts_.at(i)->name.compare(layoutName) == 0) return layouts_.at(i);
  return nullptr;
}

// The view is held as a plain pointer without a reference, so it has to call this with null before
// it goes. That also takes the targets from the proxies, which would otherwise still point at
// values of its settings.
void UCustomViewLayouts::setView(UExtCustomView* view, IController* viewController) {
  view_ = view;
  if (!view_) rebindValues(nullptr);
  if (viewController == controller_) return;
  // The new controller is referenced before the old one is released and the member changed.
  if (viewController) viewController->addRef();
  if (controller_) controller_->release();
  controller_ = viewController;
}

UIDescription* UCustomViewLayouts::description() const {
  UIWizard* wizard = UIWizard::getCurrent() ? UIWizard::getCurrent() : UIWizard::instance();
  return wizard ? wizard->peekDescription() : nullptr;
}

UCustomViewSettings* UCustomViewLayouts::currentSettings() const {
  return view_ ? view_->getSettings() : nullptr;
}

UCustomViewSettings* UCustomViewLayouts::makeSettings(UCustomLayoutItem* item) {
  UCustomViewSettings* settings =
      item ? UCustomViewSettings::create(description(), item->name.text()) : nullptr;
  // These layouts become the owner of the settings they make, both for the first settings and at a
  // later switch.
  if (settings) settings->setOwner(this);
  return settings;
}

// Chooses in three steps: the layout whose name was saved under the prefix, then the first one
// flagged as default, then the first of the list. A saved name that no longer matches a layout
// falls through to the next step.
UCustomViewSettings* UCustomViewLayouts::getCurrentSettings() {
  UCustomLayoutItem* chosen = nullptr;
  if (FDefaults* group = FDefaultPool::get().findDefaults(prefix.text(), 0, false))
    chosen = findLayout(group->getString(kLayoutKey));
  for (int32 i = 0; !chosen && i < layouts_.count(); ++i)
    if (layouts_.at(i)->flags & UCustomLayoutItem::kDefault) chosen = layouts_.at(i);
  if (!chosen) chosen = getLayout(0);
  UCustomViewSettings* settings = makeSettings(chosen);
  // The settings are passed on directly because currentSettings would ask the view, which is not
  // yet registered while it is being constructed.
  if (settings) rebindValues(settings);
  return settings;
}

void UCustomViewLayouts::saveCurrentLayout() {
  UCustomViewSettings* settings = currentSettings();
  if (FDefaults* group = FDefaultPool::get().findDefaults(prefix.text(), 0, true))
    (void)group->setString(kLayoutKey, settings ? settings->name.text() : "");
}

UMenu* UCustomViewLayouts::createLayoutsMenu() {
  auto* menu = new (std::nothrow) UMenu(UTranslator::global().translate("Layout"));
  if (!menu) return nullptr;
  UCustomViewSettings* settings = currentSettings();
  for (int32 i = 0; i < layouts_.count(); ++i) {
    UCustomLayoutItem* item = layouts_.at(i);
    // Layouts are matched by name, as the settings do not point back at their layout item.
    const bool current = settings && item->name.compare(settings->name.text()) == 0;
    (void)menu->addCommandItem(item->title.text(), i, this, nullptr,
                               current ? UMenuItem::kChecked : 0);
  }
  return menu;
}

int32 UCustomViewLayouts::handleMessage(FMessage& message) {
  if (message.isMessage(static_cast<uint32>(kMenuCommand)) && message.getObject("MenuItem")) {
    // The tag is the layout's index, given to the entry by createLayoutsMenu, so the list must not
    // change order while a menu is open.
    selectLayout(getLayout(static_cast<int32>(message.getInt("Tag"))));
    return 1;
  }
  return CmObject::handleMessage(message);
}

void UCustomViewLayouts::selectLayout(UCustomLayoutItem* item) {
  if (!item || !view_) return;
  UCustomViewSettings* old = currentSettings();
  // Choosing the layout already in use changes nothing, so its view is neither reset nor built
  // again.
  if (old && old->name.compare(item->name.text()) == 0) return;
  // Keeps this object alive until the switch is done, even if replacing the settings drops other
  // references to it.
  addReference();
  if (old) {
    // The old settings save their state before the view is reset, while there is still something
    // to save.
    old->saveState();
    old->resetView();
  }
  // The proxies let go of the old settings' values before those settings are replaced, and get new
  // targets only once the view has the new ones.
  rebindValues(nullptr);
  UCustomViewSettings* settings = makeSettings(item);
  if (settings) {
    // The view takes the new settings and builds them when it is in a window.
    view_->replaceSettings(settings, controller_);
    rebindValues(settings);
  }
  dropReference();
}

// Searches the description and not the settings in use, so an item is found even when only another
// layout has it. getValue can therefore hand out a proxy that gets its target after a later
// switch.
bool UCustomViewLayouts::containsItem(const char* itemName) const {
  bool found = false;
  for (int32 i = 0; itemName && !found && i < layouts_.count(); ++i)
    forEachSettingsNode(description(), layouts_.at(i)->name.text(), [&](FCustomSettingsNode* node) {
      // The walk matches by prefix, so a layout "Main" would also bring "MainSmall"; only the node
      // with exactly the layout's name counts.
      if (node->getName().compare(layouts_.at(i)->name.text()) != 0) return;
      for (int32 k = 0; k < node->countChildren() && !found; ++k) {
        FTagNode* child = node->childAt(k);
        found = child->getType() == FCustomItemNode::kType && child->getName() == itemName;
      }
    });
  return found;
}

// The proxy loses its target when there are no settings, when they are of another class or when
// the layout lacks the item. The value must really be a UValueProxy, as the cast does not check:
// rebindValues tests the type first and getValue has just made it.
void UCustomViewLayouts::bindVisibleValue(UValue* proxy, const char* itemName,
                                          UCustomViewSettings* settings) {
  UValue* target = nullptr;
  if (settings && static_cast<const CmObject*>(settings)->isTypeOf("UExtCustomViewSettings") &&
      settings->findItem(itemName))
    target = settings->getItemValue(itemName);
  static_cast<UValueProxy*>(proxy)->setTarget(target);
}

void UCustomViewLayouts::rebindValues(UCustomViewSettings* settings) {
  const size_t prefixLength = std::strlen(UExtCustomViewSettings::kVisiblePrefix);
  for (int32 i = 0; i < values_.countValues(); ++i) {
    UValue* value = values_.valueAt(i);
    const char* valueName = values_.getValueName(i);
    if (!value || !valueName || !static_cast<const CmObject*>(value)->isTypeOf("UValueProxy"))
      continue;
    // The item name is the value's name without the prefix. The step past the prefix relies on
    // getValue, which adds proxies only under names that start with it.
    bindVisibleValue(value, valueName + prefixLength, settings);
  }
}

// Returns the value kept under the name, or makes a proxy for a prefixed item name that some
// layout has. The proxy is kept under its full name, so repeated requests give the same object and
// rebindValues can find its item again.
UValue* UCustomViewLayouts::getValue(const char* name) {
  if (!name) return nullptr;
  if (UValue* own = values_.getValue(name)) return own;
  const char* visiblePrefix = UExtCustomViewSettings::kVisiblePrefix;
  const size_t prefixLength = std::strlen(visiblePrefix);
  if (std::strncmp(name, visiblePrefix, prefixLength) != 0 || !containsItem(name + prefixLength))
    return nullptr;
  auto* proxy = new (std::nothrow) UValueProxy();
  if (!proxy || !values_.addNamedValue(proxy, name)) return nullptr;
  bindVisibleValue(proxy, name + prefixLength, currentSettings());
  return proxy;
}

// The custom view of layouts ------------------------------------------------------------

namespace {
// Lets the constructor below fetch the settings for its base class, which is initialised before
// the layouts member, and accepts null layouts.
UCustomViewSettings* settingsOf(UCustomViewLayouts* layouts) {
  return layouts ? layouts->getCurrentSettings() : nullptr;
}
} // namespace

CM_DEFINE_CLASS(UExtCustomView, UCustomView, nullptr, 0)

UExtCustomView::UExtCustomView(UCustomViewLayouts* layouts, IController* controller,
                               const URect& frame)
    : UCustomView(settingsOf(layouts), controller, frame), layouts_(layouts) {
  // No reference is added, though the destructor drops one: the view takes over the caller's
  // reference to the layouts.
  if (layouts_) layouts_->setView(this, controller);
}

UExtCustomView::UExtCustomView(const UExtCustomView& other)
    : UCustomView(other), layouts_(other.layouts_) {
  // A copy shares the layouts and needs a reference of its own. It does not register with setView,
  // so the layouts still belong to the first view.
  if (layouts_) layouts_->addReference();
}

UExtCustomView::~UExtCustomView() {
  if (!layouts_) return;
  // Only the registered view saves and unregisters; a copy that goes must not cut the layouts off
  // from the view in use. Saving comes first, because it reads the settings through the registered
  // view.
  if (layouts_->getView() == this) {
    layouts_->saveCurrentLayout();
    layouts_->setView(nullptr, nullptr);
  }
  layouts_->dropReference();
}

int32 UExtCustomView::handleMessage(FMessage& message) {
  if (message.isMessage(static_cast<uint32>(kCustomViewLayoutsContextMenuRequest)) && layouts_) {
    CmObject* collector = message.getObject("ContextMenu");
    if (collector && static_cast<const CmObject*>(collector)->isTypeOf("UContextMenu")) {
      // The layouts menu goes in before the base class sees the same message, so its entry
      // precedes whatever the base class adds. The base class's answer is ignored and the request
      // counts as handled even if no menu could be made.
      if (UMenu* menu = layouts_->createLayoutsMenu())
        (void)static_cast<UContextMenu*>(collector)->addItem(menu);
      (void)UCustomView::handleMessage(message);
      return 2;
    }
  }
  return UCustomView::handleMessage(message);
}
