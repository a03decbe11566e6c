// Mac bodies of the native menus: one Carbon menu per framework menu and a bar object
// without a menu of its own. Carbon items carry the framework items' ids as command ids;
// key shortcuts are only shown, never matched by Carbon (the framework matches keys).
#include "CoreGraphics/CoreGraphics.h"
#include "FIDSet.h"
#include "HIToolbox/HIToolbox.h"
#include "UCarbonEventHandler.h"
#include "UBitmap.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UMenu.h"
#include "UPlatformMenu.h"
#include "UTranslator.h"
#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace {
// The title of the system Help menu: the translation of "Help", looked up once.
const char* helpTitle() {
  static const std::string title = UTranslator::global().translate("Help");
  return title.c_str();
}
// Carbon menu ids: from 10, the lowest free one reused.
FIDSet& menuIds() {
  static FIDSet ids(10, 256);
  return ids;
}

constexpr int32 kHelpMenuId = -16490;
constexpr uint32 kIsBar = 1, kIsHelp = 2, kCreated = 4, kUntitled = 8;
MenuItemIndex gHelpFirstCustomItem = 0;

struct Glyph {
  int32 key;
  int16_t glyph;
};
// Framework key codes and their Carbon menu glyphs, searched in this order.
const Glyph kGlyphs[] = {
    {2, 0x02},  {19, 0x04}, {7, 0x09},  {22, 0x0A}, {4, 0x0B},  {6, 0x1B},  {3, 0x1C},
    {15, 0x62}, {11, 0x64}, {13, 0x65}, {23, 0x67}, {12, 0x68}, {14, 0x6A}, {16, 0x6B},
    {40, 0x6F}, {41, 0x70}, {42, 0x71}, {43, 0x72}, {44, 0x73}, {45, 0x74}, {46, 0x75},
    {47, 0x76}, {48, 0x77}, {49, 0x78}, {50, 0x79}, {51, 0x7A}, {0, 0},
};

// The framework menu's event handler: opening menus refresh their states; Carbon never
// matches a key.
OSStatus menuHandler(EventHandlerCallRef, EventRef event, void* data) {
  if (GetEventClass(event) != kEventClassMenu) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventMenuOpening:
      if (!IViewServices::get().isPopupActive()) static_cast<UMenu*>(data)->updateState();
      return eventNotHandledErr;
    case kEventMenuMatchKey: return errMenuItemNotFound;
    default: return eventNotHandledErr;
  }
}

// A Quartz image of a bitmap icon's pixels (the caller releases it); null for anything that
// is no bitmap with pixels. The image shares the bitmap's pixels: the menu copies them.
CGImageRef createIconImage(CmObject* icon) {
  if (!icon || !icon->isTypeOf("UBitmap")) return nullptr;
  auto* bitmap = static_cast<UBitmap*>(icon);
  if (!bitmap->getPixels() || bitmap->getWidth() <= 0 || bitmap->getHeight() <= 0) return nullptr;
  const CGBitmapInfo alpha =
      bitmap->getDepth() == 32 ? kCGImageAlphaPremultipliedFirst : kCGImageAlphaNoneSkipFirst;
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef context = CGBitmapContextCreate(
      bitmap->getPixels(), static_cast<size_t>(bitmap->getWidth()),
      static_cast<size_t>(bitmap->getHeight()), 8, static_cast<size_t>(bitmap->getRowBytes()),
      space, alpha | kCGBitmapByteOrder32Little);
  CGColorSpaceRelease(space);
  if (!context) return nullptr;
  CGImageRef image = CGBitmapContextCreateImage(context);
  CGContextRelease(context);
  return image;
}

CFStringRef cfText(const FString& text) {
  return text.isEmpty() ? nullptr : text.toCFString(FString::kDefaultEncoding);
}

class UMacPlatformMenu : public UPlatformMenu {
public:
  explicit UMacPlatformMenu(UMenu* menu) {
    if (!menu) {
      flags_ = kIsBar;
      return;
    }
    const FString& title = menu->getTitle();
    if (title.isEmpty()) {
      menuId_ = menuIds().allocate();
      unsigned char pascal[256] = {0};
      menu_ = NewMenu(static_cast<MenuID>(menuId_), pascal);
      flags_ |= kCreated | kUntitled;
    } else if (title.compare(helpTitle(), 0) == 0) {
      MenuItemIndex first = 0;
      if (HMGetHelpMenu(&menu_, &first) == noErr && menu_) {
        menuId_ = kHelpMenuId;
        flags_ |= kIsHelp;
        gHelpFirstCustomItem = static_cast<MenuItemIndex>(first - 1);
      }
    } else {
      menuId_ = menuIds().allocate();
      if (CreateNewMenu(static_cast<MenuID>(menuId_), 0, &menu_) == noErr && menu_) {
        flags_ |= kCreated;
        ChangeMenuAttributes(
            menu_,
            kMenuAttrAutoDisable | kMenuAttrCondenseSeparators | kMenuAttrDoNotUseUserCommandKeys,
            0);
        ChangeMenuItemAttributes(menu_, 0, kMenuItemAttrIgnoreMeta, 0);
        CFStringRef cf = cfText(title);
        SetMenuTitleWithCFString(menu_, cf);
        if (cf) CFRelease(cf);
      }
    }
  }
  ~UMacPlatformMenu() override {
    if (flags_ & kIsBar) {
      // The bar that ranks next is shown in its place.
      const bool shown = isShownBar();
      std::vector<UMacPlatformMenu*>& list = attachedBars();
      list.erase(std::remove(list.begin(), list.end(), this), list.end());
      if (shown) showBar();
    }
    if (menuId_ == kHelpMenuId) return;
    if (flags_ & kCreated) {
      DeleteMenu(static_cast<MenuID>(menuId_));
      // The menu record goes too (taking it out of the bar alone would keep it).
      DisposeMenu(menu_);
    }
    if (!(flags_ & kIsBar)) menuIds().release(menuId_);
  }

  // The system shows one bar: a window's own bar before the application's, the one attached
  // last among them; its menus replace those of the bar shown before.
  bool attachToWindow(UWindow* window) override {
    if (!(flags_ & kIsBar)) return true;
    UMacPlatformMenu* before = shownBar();
    std::vector<UMacPlatformMenu*>& list = attachedBars();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
    window_ = window;
    if (shownBar() != before) showBar();
    return true;
  }
  // A bar that leaves its window stays the application's, ranked below every other bar: a
  // bar that ranks above it now is shown in its place.
  bool detachFromWindow(UWindow*) override {
    if (!(flags_ & kIsBar)) return true;
    std::vector<UMacPlatformMenu*>& list = attachedBars();
    auto at = std::find(list.begin(), list.end(), this);
    if (at == list.end()) return true;
    UMacPlatformMenu* before = shownBar();
    list.erase(at);
    list.insert(list.begin(), this);
    window_ = nullptr;
    if (shownBar() != before) showBar();
    return true;
  }
  // The Mac's menu bar belongs to the application.
  bool isBoundToWindow() const override { return false; }
  void redraw(UWindow*) override {}
  void markUpdate(bool finished) override {
    if (finished)
      EnableScreenUpdates();
    else
      DisableScreenUpdates();
  }
  bool ownsHandle(void* handle) const override { return handle && handle == menu_; }

  bool insertItem(UMenuItem* item, int32 position, UMenuItem* before) override {
    if (flags_ & kIsBar) {
      UMenu* menu = item->getSubMenu();
      auto* native = menu ? static_cast<UMacPlatformMenu*>(menu->getPlatformMenu()) : nullptr;
      if (!native) return false;
      MenuRef ref = native->menu_;
      if (!(native->flags_ & (kUntitled | kIsHelp)))
        InstallEventHandler(GetMenuEventTarget(ref), menuHandler, 2, kMenuEvents, menu, nullptr);
      if (!(native->flags_ & kIsHelp)) {
        UMenu* next = before ? before->getSubMenu() : nullptr;
        const UPlatformMenu* after = next ? next->getPlatformMenu() : nullptr;
        const MenuRef afterRef = after ? static_cast<MenuRef>(after->getHandle()) : nullptr;
        auto at = std::find(barMenus_.begin(), barMenus_.end(), afterRef);
        barMenus_.insert(at, ref);
        // A bar that is not shown only keeps its menus for when it is.
        if (isShownBar()) InsertMenu(ref, static_cast<MenuID>(after ? after->getMenuId() : 0));
      }
      return true;
    }
    if (!menu_) return false;
    MenuItemIndex index = static_cast<MenuItemIndex>(position);
    if (flags_ & kIsHelp) index = static_cast<MenuItemIndex>(index + gHelpFirstCustomItem);
    OSStatus status;
    if (item->isSeparator()) {
      CFStringRef empty = CFStringCreateWithCString(nullptr, "", kCFStringEncodingUTF8);
      status = InsertMenuItemTextWithCFString(menu_, empty, index, kMenuItemAttrSeparator, 0);
      CFRelease(empty);
      return status == noErr;
    }
    CFStringRef cf = cfText(item->getTitle());
    status = InsertMenuItemTextWithCFString(menu_, cf, index, kMenuItemAttrIgnoreMeta,
                                            static_cast<MenuCommand>(item->getId()));
    if (cf) CFRelease(cf);
    if (status != noErr) return false;
    if (CGImageRef image = createIconImage(item->getIcon())) {
      SetMenuItemIconHandle(menu_, static_cast<MenuItemIndex>(index + 1), kMenuCGImageRefType,
                            image);
      CGImageRelease(image);
    }
    if (UMenu* sub = item->getSubMenu())
      if (UPlatformMenu* native = sub->getPlatformMenu())
        SetMenuItemHierarchicalMenu(menu_, static_cast<MenuItemIndex>(index + 1),
                                    static_cast<MenuRef>(native->getHandle()));
    for (int32 kind : {UMenuItem::kChangeKeyCode, UMenuItem::kChangeEnabled,
                       UMenuItem::kChangeChecked, UMenuItem::kChangeVisibility})
      updateAt(item, kind, static_cast<MenuItemIndex>(index + 1));
    return true;
  }

  bool removeItem(UMenuItem* item, int32 position) override {
    if (flags_ & kIsBar) {
      UMenu* menu = item ? item->getSubMenu() : nullptr;
      if (UPlatformMenu* native = menu ? menu->getPlatformMenu() : nullptr) {
        const MenuRef ref = static_cast<MenuRef>(native->getHandle());
        barMenus_.erase(std::remove(barMenus_.begin(), barMenus_.end(), ref), barMenus_.end());
        if (isShownBar()) DeleteMenu(static_cast<MenuID>(native->getMenuId()));
        return true;
      }
    }
    if (menu_) {
      DeleteMenuItem(menu_, static_cast<MenuItemIndex>(position + 1));
    } else if (!(flags_ & kCreated)) {
      DeleteMenu(static_cast<MenuID>(menuId_));
    }
    return true;
  }

  UMenuItem* track(UMenu* menu, const UPoint& where) override {
    if (!menu_) return nullptr;
    SetMenuFlashCount(0);
    // The whole rectangle of the display under the point (menu bar and Dock included).
    URect screen;
    UDesktop& desktop = UDesktop::get();
    if (!desktop.getMonitorRect(desktop.getMonitorIndexAt(where), screen, false))
      UDesktop::getDesktopRect(screen);
    CalcMenuSize(menu_);
    const int32 h = GetMenuHeight(menu_);
    if (h + 6 < screen.getHeight())
      screen.bottom -= h + 6;
    else
      screen.bottom -= 72;
    const int32 x =
        where.h < screen.left ? screen.left : (where.h > screen.right ? screen.right : where.h);
    const int32 y =
        where.v < screen.top ? screen.top : (where.v > screen.bottom ? screen.bottom : where.v);
    const int32_t chosen = PopUpMenuSelect(menu_, static_cast<short>(y), static_cast<short>(x), 1);
    IViewServices::get().setCursor(nullptr, nullptr);
    if (chosen == 0) return nullptr;
    const int32 id = static_cast<int16_t>(chosen >> 16);
    const MenuItemIndex number = static_cast<MenuItemIndex>(chosen & 0xFFFF);
    UMenu* owner = id == menuId_ ? menu : findMenuWithId(menu, id);
    if (!owner) return nullptr;
    UPlatformMenu* native = owner->getPlatformMenu();
    MenuCommand command = 0;
    if (GetMenuItemCommandID(native ? static_cast<MenuRef>(native->getHandle()) : nullptr, number,
                             &command) != noErr)
      return nullptr;
    return owner->findItemByNativeId(static_cast<int32>(command));
  }

  void setDefaultItem(UMenuItem*, int32) override {}

  bool setDisabled(bool disabled) override {
    if (!(flags_ & kIsBar)) return true;
    for (MenuCommand c : {qxmFourCC("pref"), qxmFourCC("quit"), qxmFourCC("abou")}) {
      if (disabled)
        DisableMenuCommand(nullptr, c);
      else
        EnableMenuCommand(nullptr, c);
    }
    return true;
  }

  bool updateItem(UMenuItem* item, int32 kind) override {
    // The Carbon number: the native position in the parent plus one.
    MenuItemIndex number = 0;
    if (UMenu* parent = item->getParentMenu())
      if (parent->indexOfDirectItem(item) >= 0)
        number = static_cast<MenuItemIndex>(parent->nativePosition(item) + 1);
    return updateAt(item, kind, number);
  }

  void* getHandle() const override { return menu_; }
  int32 getMenuId() const override { return menuId_; }

private:
  // The bars attached, in the order of their last attachment.
  static std::vector<UMacPlatformMenu*>& attachedBars() {
    static std::vector<UMacPlatformMenu*> list;
    return list;
  }
  // The bar the system shows: the last attached to a window, else the last attached.
  static UMacPlatformMenu* shownBar() {
    const std::vector<UMacPlatformMenu*>& list = attachedBars();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if ((*it)->window_) return *it;
    return list.empty() ? nullptr : list.back();
  }
  bool isShownBar() const { return shownBar() == this; }
  // The system's bar gets the shown bar's menus in place of any other's.
  static void showBar() {
    ClearMenuBar();
    if (UMacPlatformMenu* bar = shownBar())
      for (MenuRef ref : bar->barMenus_) InsertMenu(ref, 0);
  }

  static constexpr EventTypeSpec kMenuEvents[] = {{kEventClassMenu, kEventMenuMatchKey},
                                                  {kEventClassMenu, kEventMenuOpening}};

  static UMenu* findMenuWithId(UMenu* menu, int32 id) {
    if (UPlatformMenu* native = menu->getPlatformMenu())
      if (native->getMenuId() == id) return menu;
    for (UMenuItem* item : menu->getItems())
      if (UMenu* sub = item->getSubMenu())
        if (UMenu* found = findMenuWithId(sub, id)) return found;
    return nullptr;
  }

  bool updateAt(UMenuItem* item, int32 kind, MenuItemIndex n) {
    bool result = kind <= UMenuItem::kChangeVisibility;
    if (UMenu* sub = item->getSubMenu()) {
      UPlatformMenu* native = sub->getPlatformMenu();
      MenuRef own = native ? static_cast<MenuRef>(native->getHandle()) : nullptr;
      if (own) {
        switch (kind) {
          case UMenuItem::kChangeTitle:
            if (!item->getTitle().isEmpty()) {
              CFStringRef cf = cfText(item->getTitle());
              SetMenuTitleWithCFString(own, cf);
              if (cf) CFRelease(cf);
            }
            break;
          case UMenuItem::kChangeEnabled:
            if (item->isEnabled())
              EnableMenuItem(own, 0);
            else
              DisableMenuItem(own, 0);
            break;
          case UMenuItem::kChangeVisibility:
            ChangeMenuAttributes(own, item->isHidden() ? kMenuAttrHidden : 0,
                                 item->isHidden() ? 0 : kMenuAttrHidden);
            break;
          default: break;
        }
      }
    }
    if ((flags_ & kIsBar) || !menu_ || n == 0) return result;
    switch (kind) {
      case UMenuItem::kChangeTitle: {
        if (item->isSeparator()) {
          ChangeMenuItemAttributes(menu_, n, kMenuItemAttrSeparator, 0);
          return true;
        }
        ChangeMenuItemAttributes(menu_, n, 0, kMenuItemAttrSeparator);
        CFStringRef cf = cfText(item->getTitle());
        SetMenuItemTextWithCFString(menu_, n, cf);
        if (cf) CFRelease(cf);
        return true;
      }
      case UMenuItem::kChangeEnabled:
        if (item->isEnabled())
          EnableMenuItem(menu_, n);
        else
          DisableMenuItem(menu_, n);
        return true;
      case UMenuItem::kChangeChecked: CheckMenuItem(menu_, n, item->isChecked()); return true;
      case UMenuItem::kChangeMnemonic: return true;
      case UMenuItem::kChangeKeyCode: {
        UKeyCode key;
        item->getKeyCode(key);
        if (!key.virtualKey || key.character) {
          SetMenuItemKeyGlyph(menu_, n, 0);
          SetItemCmd(menu_, n, static_cast<int16_t>(key.character));
        } else {
          for (const Glyph* g = kGlyphs; g->glyph; ++g)
            if (g->key == key.virtualKey) {
              SetMenuItemKeyGlyph(menu_, n, g->glyph);
              SetItemCmd(menu_, n, g->glyph);
              break;
            }
        }
        uint8_t m = (key.modifiers & 0x4) ? 0 : kMenuNoCommandModifier;
        if (key.modifiers & 0x1) m |= kMenuShiftModifier;
        if (key.modifiers & 0x2) m |= kMenuOptionModifier;
        if (key.modifiers & 0x8) m |= kMenuControlModifier;
        SetMenuItemModifiers(menu_, n, m);
        return true;
      }
      case UMenuItem::kChangeVisibility:
        ChangeMenuItemAttributes(menu_, n, item->isHidden() ? kMenuItemAttrHidden : 0,
                                 item->isHidden() ? 0 : kMenuItemAttrHidden);
        return true;
      default: return result;
    }
  }

  MenuRef menu_ = nullptr;
  // A bar's menus in their order (the Help menu is the system's and not among them).
  std::vector<MenuRef> barMenus_;
  // A bar's window (null: the application's frame); it ranks the bar, nothing else.
  UWindow* window_ = nullptr;
  int32 menuId_ = 0;
  uint32 flags_ = 0;
};
} // namespace

UPlatformMenu* UPlatformMenu::create(UMenu* menu) {
  return new (std::nothrow) UMacPlatformMenu(menu);
}
