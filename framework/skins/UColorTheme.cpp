/*
 * Keeps named colours in themes, stores them in the defaults and spreads changes to whatever is
 * drawn with them. The manager owns the themes, each theme owns its items, and lookups can create
 * what is missing. Selecting a theme saves the old one and loads the stored state of the new one;
 * applyTheme is the separate step that updates the scheme, tells the dependents and redraws the
 * windows. Theme bitmaps are such dependents: they keep an untinted source and recompute their
 * tinted picture from it. Menu, panel and preset storage work goes to a services object that may
 * be absent.
 */
#include "UColorTheme.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "IViewServices.h"
#include "UColor.h"
#include "UDIBitmap.h"
#include "UDesktop.h"
#include "UMenu.h"
#include "UScheme.h"
#include "UWindow.h"
#include <new>

namespace {
CmObject* newItem() { return new (std::nothrow) UColorThemeItem; }
CmObject* newTheme() { return new (std::nothrow) UColorTheme; }
constexpr const char* kDefaultTheme = "UColorTheme";
} // namespace

CM_DEFINE_CLASS(UColorThemeItem, CmObject, newItem, 0)
CM_DEFINE_CLASS(UColorTheme, CmObject, newTheme, 0)
CM_DEFINE_CLASS(UColorThemeManager, CmObject, nullptr, 0)
CM_DEFINE_CLASS(UColorThemeBitmap, UDelegatedBitmap, nullptr, 0)

int32 ColorChannelToByte(float x) {
  // The negated test also catches NaN, which fails every comparison and so becomes 0 instead of
  // reaching the cast.
  if (!(x >= 0.0f)) return 0;
  if (x > 1.0f) return 255;
  // The fraction is cut off, not rounded: 0.5 gives 127.5 and so 127.
  return static_cast<int32>(x * 255.0f);
}

bool UColorThemeItem::storeAttributes(FAttributes& a) const {
  return a.setDouble("red", red) && a.setDouble("green", green) && a.setDouble("blue", blue);
}

bool UColorThemeItem::loadAttributes(FAttributes& a) {
  a.getFloat("red", red);
  a.getFloat("green", green);
  a.getFloat("blue", blue);
  return true;
}

void UColorThemeItem::getColor(UColor& out) const {
  // Packs red, green and blue from the high byte down: 1.0, 0.5 and 0.0 become 0xFF7F00.
  out = UColor(ColorChannelToByte(red) << 16 | ColorChannelToByte(green) << 8 |
               ColorChannelToByte(blue));
}

void UColorThemeItem::setColor(const UColor& color) {
  red = static_cast<float>(color.red8()) / 255.0f;
  green = static_cast<float>(color.green8()) / 255.0f;
  blue = static_cast<float>(color.blue8()) / 255.0f;
}

UColorTheme::UColorTheme(const char* name) : name_(name ? name : "") {
  items_.setOwnership(CmContainer::kOwning);
}

UColorTheme::UColorTheme(const UColorTheme& other) : CmObject(), name_(other.name_) {
  items_.setOwnership(CmContainer::kOwning);
  for (int32 i = 0; i < other.countItems(); ++i) {
    // Items are cloned, so changing a colour in the copy leaves the other theme alone. A clone
    // that the list refuses is dropped here, as nobody else holds it.
    CmObject* copy = other.itemAt(i)->clone();
    if (copy && !items_.add(copy)) copy->dropReference();
  }
}

// Each item becomes one set in the "Items" list, with its name under "id", the key by which
// loadAttributes finds it again. A failure part of the way leaves the earlier sets in the
// attributes.
bool UColorTheme::storeAttributes(FAttributes& a) const {
  for (int32 i = 0; i < countItems(); ++i) {
    UColorThemeItem* item = itemAt(i);
    auto* set = new (std::nothrow) FAttributes;
    if (!set) return false;
    if (!set->setFString("id", item->name) || !item->storeAttributes(*set)) {
      set->dropReference();
      return false;
    }
    if (!a.appendSubAttributes("Items", set)) return false;
  }
  return true;
}

bool UColorTheme::loadAttributes(FAttributes& a) {
  // Starts from the first set, wherever an earlier reading of the list stopped.
  a.rewindList("Items");
  while (FAttributes* set = a.nextSubAttributes("Items")) {
    FString id;
    // Merges by name: a known item takes the stored colour, an unknown one is created, and items
    // the list does not mention stay. Sets without an id are skipped.
    if (set->getString("id", id) && !id.isEmpty())
      if (UColorThemeItem* item = findItem(id.text(), true)) item->loadAttributes(*set);
    set->dropReference();
  }
  return true;
}

// A null name counts as the empty name. The result belongs to the theme, so callers do not drop
// it; with create set, null means that memory ran out or the list refused the item.
UColorThemeItem* UColorTheme::findItem(const char* name, bool create) {
  for (int32 i = 0; i < countItems(); ++i)
    if (itemAt(i)->name.compare(name ? name : "") == 0) return itemAt(i);
  if (!create) return nullptr;
  auto* item = new (std::nothrow) UColorThemeItem(name);
  if (!item) return nullptr;
  if (!items_.add(item)) {
    item->dropReference();
    return nullptr;
  }
  return item;
}

// Unlike findItem with create, a query never adds an item; for an unknown name the output keeps
// its value.
bool UColorTheme::getItemColor(UColor& out, const char* name) const {
  for (int32 i = 0; i < countItems(); ++i)
    if (itemAt(i)->name.compare(name ? name : "") == 0) {
      itemAt(i)->getColor(out);
      return true;
    }
  return false;
}

UColor UColorTheme::itemColor(const char* name) const {
  // This starting value is what an unknown name yields.
  UColor color(0);
  getItemColor(color, name);
  return color;
}

namespace {
FString stateGroup(const FString& name) {
  FString group("UColorTheme\\");
  group += name;
  return group;
}
} // namespace

void UColorTheme::saveState() const {
  // The set is filled completely before it is handed to the defaults, so a failure leaves the
  // state stored earlier untouched.
  auto* set = new (std::nothrow) FAttributes;
  if (!set) return;
  if (!storeAttributes(*set)) {
    set->dropReference();
    return;
  }
  FDefaultPool::get().setObject(stateGroup(name_).text(), "State", set, 0);
}

void UColorTheme::loadState() {
  CmObject* stored =
      FDefaultPool::get().getObject(stateGroup(name_).text(), "State", "FAttributes", 0);
  // The type is checked before the cast; with nothing stored the theme keeps the colours it has.
  if (stored && stored->isTypeOf("FAttributes")) loadAttributes(*static_cast<FAttributes*>(stored));
}

namespace {
// The one manager, made during static initialisation; the defaults save its current theme.
UColorThemeManager gManager;
struct SaveHookRegistration {
  SaveHookRegistration() { FDefaultPool::addSaveHook(&UColorThemeManager::saveCurrentTheme); }
} gSaveHook;
} // namespace

UColorThemeManager::UColorThemeManager() { themes_.setOwnership(CmContainer::kOwning); }

UColorThemeManager::~UColorThemeManager() {
  // The current theme is a plain pointer to one of the owned themes, so it is cleared before they
  // go.
  current_ = nullptr;
  themes_.removeAll();
}

UColorThemeManager& UColorThemeManager::get() { return gManager; }

UColorTheme* UColorThemeManager::findTheme(const char* name, bool create) {
  for (int32 i = 0; i < themes_.count(); ++i) {
    auto* theme = static_cast<UColorTheme*>(themes_.at(i));
    if (theme->getName().compare(name ? name : "") == 0) return theme;
  }
  if (!create) return nullptr;
  auto* theme = new (std::nothrow) UColorTheme(name);
  if (!theme) return nullptr;
  if (!themes_.add(theme)) {
    theme->dropReference();
    return nullptr;
  }
  return theme;
}

void UColorThemeManager::removeTheme(const char* name) {
  UColorTheme* theme = findTheme(name, false);
  if (!theme) return;
  // Without this the pointer would outlive the theme's place in the list. The next getCurrentTheme
  // then falls back to the default theme.
  if (theme == current_) current_ = nullptr;
  themes_.remove(theme);
}

UColorTheme* UColorThemeManager::getCurrentTheme() {
  // Made on first demand; the result is null only if the default theme cannot be created.
  if (!current_) current_ = findTheme(kDefaultTheme, true);
  return current_;
}

void UColorThemeManager::selectTheme(const char* name) {
  // Must come before the switch, while current_ is still the theme whose colours are to be kept.
  if (current_) current_->saveState();
  // The open theme panel shows the theme that goes.
  if (UWindow* panel = UDesktop::get().findWindowForModel("UColorThemePanel", nullptr))
    (void)panel->close();
  const char* chosen = name && *name ? name : kDefaultTheme;
  // If the chosen theme cannot be created, the old one stays current. Dependents hear nothing
  // here; the caller follows with applyTheme when the new colours are to show.
  if (UColorTheme* theme = findTheme(chosen, true)) {
    current_ = theme;
    theme->loadState();
  }
}

// A null theme means the current one. A null item means that the whole theme may have changed,
// while a given item lets dependents ignore changes to other colours.
void UColorThemeManager::applyTheme(UColorTheme* theme, UColorThemeItem* item) {
  if (!theme) theme = getCurrentTheme();
  if (!theme) return;
  IViewServices& services = IViewServices::get();
  services.setWaitCursor(true);
  // The scheme takes the theme's "scheme." items as colour entries.
  CmLinkedList entries;
  entries.setOwnership(CmContainer::kOwning);
  for (int32 i = 0; i < theme->countItems(); ++i) {
    UColorThemeItem* it = theme->itemAt(i);
    UColor color;
    it->getColor(color);
    auto* entry = new (std::nothrow) USkinColorEntry(it->name.text(), color);
    if (entry && !entries.add(entry)) entry->dropReference();
  }
  UScheme::getDefault()->applyColorTheme(entries);
  // A dependent that goes away while another is told is not told.
  const std::vector<Dependent> snapshot = dependents_;
  // themeChanged may add or remove dependents, which would invalidate iterators into the live
  // vector. So the walk uses the copy and looks each entry up in the live list before calling it.
  for (const Dependent& d : snapshot) {
    bool present = false;
    for (const Dependent& now : dependents_) present = present || now.dependent == d.dependent;
    if (present) d.dependent->themeChanged(theme, item);
  }
  // Every open window shows the new colours.
  const std::vector<UWindow*> windows = UDesktop::get().getWindows();
  for (UWindow* window : windows) window->invalidate();
  services.setWaitCursor(false);
}

void UColorThemeManager::addDependent(IColorThemeDependent* dependent, int16 order) {
  if (!dependent) return;
  auto at = dependents_.begin();
  while (at != dependents_.end() && at->order <= order) ++at;
  // Keeps the list sorted by rising order, with equals in order of arrival: adding order 0 to 0,
  // 0, 5 puts it third.
  dependents_.insert(at, Dependent{dependent, order});
}

void UColorThemeManager::removeDependent(IColorThemeDependent* dependent) {
  for (auto at = dependents_.begin(); at != dependents_.end(); ++at)
    if (at->dependent == dependent) {
      dependents_.erase(at);
      // Stops at once, since the erase has invalidated the iterator; one call undoes one
      // registration.
      return;
    }
}

FAttributes* UColorThemeManager::storePreset(CmObject* object) {
  if (!object || !object->isTypeOf("UColorTheme")) return nullptr;
  auto* set = new (std::nothrow) FAttributes;
  if (set && !object->storeAttributes(*set)) {
    set->dropReference();
    return nullptr;
  }
  return set;
}

bool UColorThemeManager::restorePreset(CmObject* object, CmObject* data) {
  // Unsuitable arguments also answer true, with nothing changed.
  if (!object || !data || !object->isTypeOf("UColorTheme") || !data->isTypeOf("FAttributes"))
    return true;
  auto* theme = static_cast<UColorTheme*>(object);
  theme->loadAttributes(*static_cast<FAttributes*>(data));
  // Only the current theme is on show, so restoring another one needs no redraw.
  if (theme == current_) applyTheme(theme, nullptr);
  return true;
}

void UColorThemeManager::saveCurrentTheme() { get().getCurrentTheme()->saveState(); }

namespace {
// Held without ownership; while it is null, the forwarding calls below do nothing or answer null.
IColorThemeServices* gServices = nullptr;
} // namespace

void UColorThemeManager::setServices(IColorThemeServices* services) { gServices = services; }
IColorThemeServices* UColorThemeManager::getServices() { return gServices; }

UMenu* UColorThemeManager::buildThemeMenu() {
  return gServices ? gServices->buildThemeMenu() : nullptr;
}

void UColorThemeManager::openThemePanel() {
  if (gServices) gServices->openThemePanel();
}

IPresetStorage* UColorThemeManager::getPresetStorage() {
  return gServices ? gServices->getPresetStorage() : nullptr;
}

// Any tag other than the edit command is passed on as a preset to restore into the current theme.
// A menu command counts as handled (1) even without services; other messages answer 0.
int32 UColorThemeManager::handleMessage(FMessage& message) {
  if (!message.isMessage(static_cast<uint32>(UMenuItem::kMenuCommand))) return 0;
  const auto tag = static_cast<int32>(message.getInt("Tag"));
  if (tag == kEditThemeCommand)
    openThemePanel();
  else if (gServices)
    gServices->restoreMenuPreset(getCurrentTheme(), tag);
  return 1;
}

namespace {
// The 32-bit picture a theme bitmap tints: the source itself, else its 32-bit copy.
UDIBitmap* thirtyTwoBit(UDIBitmap* source) {
  if (!source) return nullptr;
  if (source->getDepth() == 32) {
    // Both ways out hand the caller one reference to drop: an added one for the source, the
    // initial one for a copy.
    source->addReference();
    return source;
  }
  auto* copy =
      new (std::nothrow) UDIBitmap(UPoint(source->getWidth(), source->getHeight()), 32, nullptr);
  if (!copy) return nullptr;
  const URect all(0, 0, source->getWidth(), source->getHeight());
  if (!copy->getBits() || !copy->copyFrom(*source, all, all)) {
    copy->dropReference();
    return nullptr;
  }
  return copy;
}
} // namespace

UColorThemeBitmap::UColorThemeBitmap(UDIBitmap* source, const char* itemName)
    : source_(thirtyTwoBit(source)), itemName_(itemName ? itemName : "") {
  if (source_) {
    auto* tinted = new (std::nothrow)
        UDIBitmap(UPoint(source_->getWidth(), source_->getHeight()), 32, nullptr);
    // The tinted picture has the size and depth of the source, which recolor relies on when it
    // walks both row by row with one set of bounds.
    if (tinted && tinted->getBits()) setDelegate(tinted);
    if (tinted) tinted->dropReference();
  }
  UColorThemeManager& manager = UColorThemeManager::get();
  manager.addDependent(this, 0);
  registered_ = true;
  // Creates the item if the theme lacks it, so the bitmap's colour can be found in the theme from
  // now on, and tints at once instead of waiting for a change.
  if (UColorThemeItem* item = manager.getCurrentTheme()->findItem(itemName_.text(), true))
    recolor(*item);
}

UColorThemeBitmap::UColorThemeBitmap(const UColorThemeBitmap& other)
    : UDelegatedBitmap(other),
      IColorThemeDependent(),
      source_(other.source_),
      itemName_(other.itemName_) {
  // The copy shares the source picture under a reference of its own, which its destructor drops.
  // It is not added to the dependents, so theme changes do not reach it.
  if (source_) source_->addReference();
}

UColorThemeBitmap::~UColorThemeBitmap() {
  if (registered_) UColorThemeManager::get().removeDependent(this);
  if (source_) source_->dropReference();
}

void UColorThemeBitmap::recolor(const UColorThemeItem& item) {
  auto* tinted = static_cast<UDIBitmap*>(getDelegate());
  if (!tinted || !source_ || !tinted->getBits() || !source_->getBits()) return;
  const int32 width = tinted->getWidth();
  const int32 height = tinted->getHeight();
  for (int32 y = 0; y < height; ++y) {
    const uint8* from = source_->rowFromTop(y);
    uint8* to = tinted->rowFromTop(y);
    for (int32 x = 0; x < width; ++x, from += 4, to += 4) {
      // The brightness from 0 to 1, since 765 is three times 255. Bytes 51, 102 and 153 sum to 306
      // and give 0.4, so an item with red 1.0 writes 102 as red. White takes the item's full
      // colour and black stays black.
      const float grey = static_cast<float>(from[0] + from[1] + from[2]) / 765.0f;
      to[0] = static_cast<uint8>(ColorChannelToByte(item.blue * grey));
      to[1] = static_cast<uint8>(ColorChannelToByte(item.green * grey));
      to[2] = static_cast<uint8>(ColorChannelToByte(item.red * grey));
      // Transparency comes from the source unchanged. Reading the source each time, not the last
      // tint, keeps repeated changes from darkening the picture.
      to[3] = from[3];
    }
  }
  tinted->contentChanged();
}

void UColorThemeBitmap::themeChanged(UColorTheme* theme, UColorThemeItem* item) {
  if (!theme) return;
  // Without an item the bitmap looks up its own colour by name; with one it recolours only if the
  // names match.
  if (!item) {
    if (UColorThemeItem* own = theme->findItem(itemName_.text(), true)) recolor(*own);
  } else if (item->name.compare(itemName_) == 0) {
    recolor(*item);
  }
}
