// Windows bodies of the native menus: Win32 menus whose command ids are the items' ids,
// so that WM_COMMAND names the item directly. Tall pop-ups continue in a new column when
// the entries inserted since the last break exceed the work area's height.
#include "IViewServices.h"
#include "UMenu.h"
#include "UPlatformMenu.h"
#include "UWindow.h"
#include <new>
#include <windows.h>

namespace {
// Process-wide metrics, computed with the first native menu.
int32 gItemHeight = 0;
// Stays zero if the system metrics can't be read, and separators then add nothing to a column's
// height.
int32 gSeparatorHeight = 0;
// Zero means unknown, which turns column breaks off in insertItem.
int32 gWorkAreaHeight = 0;

// The two system queries fail independently, and a value that can't be read keeps what it had.
void computeMetrics() {
  NONCLIENTMETRICSA metrics{};
  // The structure without the padded border width, as every system version knows it.
  metrics.cbSize = 340;
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &metrics, 0)) {
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (dc) {
      HFONT font = CreateFontIndirectA(&metrics.lfMenuFont);
      HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
      TEXTMETRICA tm{};
      // A text height of 16 with internal leading 3 and no external leading gives 21; without any
      // leading it gives 19.
      if (GetTextMetricsA(dc, &tm))
        gItemHeight = (tm.tmExternalLeading || tm.tmInternalLeading)
                          ? tm.tmHeight + tm.tmExternalLeading + tm.tmInternalLeading + 2
                          : tm.tmHeight + 3;
      // The font has to leave the device context before it can be deleted.
      if (old) SelectObject(dc, old);
      if (font) DeleteObject(font);
      DeleteDC(dc);
    }
    gSeparatorHeight = metrics.iMenuHeight / 2;
  }
  RECT work;
  if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) gWorkAreaHeight = work.bottom - work.top;
}

// Falls back to the frame window for a null window or one without a native handle; track relies on
// this by passing null.
HWND windowHandle(UWindow* window) {
  if (window && window->getNativeHandle()) return static_cast<HWND>(window->getNativeHandle());
  return static_cast<HWND>(IViewServices::get().getFrameWindow());
}

// The entry's text: the title with the mnemonic marked and the key code after a tab.
void nativeText(UMenuItem* item, FString& out) {
  out = item->getTitle();
  // Mnemonics are taken from the title's own characters, so one byte holds them.
  const char mnemonic = static_cast<char>(item->getMnemonic());
  UMenu* parent = item->getParentMenu();
  // The parent menu's flag switches the marking off for all its entries; an item without a parent
  // is still marked.
  if (mnemonic && !(parent && (parent->getFlags() & UMenuItem::kFixedMnemonic))) {
    // Here the mnemonic is appended, so F adds "(&F)" to the title. Otherwise the ampersand goes
    // before the character in the title: "Save" with v becomes "Sa&ve", and a character not found
    // leaves the title unmarked.
    if (UMenuItem::isDoubleByteLanguage()) {
      out += "(&";
      out += mnemonic;
      out += ")";
    } else {
      const int32 at = out.findChar(mnemonic, 0);
      if (at >= 0) out.insertAt(at, "&");
    }
  }
  UKeyCode key;
  if (item->getKeyCode(key)) {
    FString keyText;
    key.toString(keyText, true);
    out += "\t";
    out += keyText;
  }
}

// Builds enabled and checked together, because updateItem writes the state as a whole and would
// otherwise clear one while changing the other.
UINT stateOf(UMenuItem* item) {
  UINT state = item->isEnabled() ? 0 : (MFS_DISABLED | MFS_GRAYED);
  if (item->isChecked()) state |= MFS_CHECKED;
  return state;
}

// Owns one Win32 menu handle. Entries are inserted and made default by position, but updated and
// removed by command id, so ids must be unique within the menu.
class UWindowsPlatformMenu : public UPlatformMenu {
public:
  explicit UWindowsPlatformMenu(bool bar) {
    if (bar) {
      menu_ = CreateMenu();
    } else {
      menu_ = CreatePopupMenu();
      MENUINFO info{};
      info.cbSize = sizeof info;
      info.fMask = MIM_STYLE;
      // Check marks and bitmaps share one column instead of taking one each.
      info.dwStyle = MNS_CHECKORBMP;
      if (menu_) SetMenuInfo(menu_, &info);
    }
    // Zero also covers an earlier failure, so the next menu tries again.
    if (gItemHeight == 0) computeMetrics();
  }
  ~UWindowsPlatformMenu() override {
    if (!menu_) return;
    // The entries let go of their submenus first: each submenu belongs to its own menu
    // object, which destroys it itself.
    while (GetMenuItemCount(menu_) > 0)
      if (!RemoveMenu(menu_, 0, MF_BYPOSITION)) break;
    DestroyMenu(menu_);
  }
  bool valid() const { return menu_ != nullptr; }

  bool attachToWindow(UWindow* window) override {
    SetMenu(windowHandle(window), menu_);
    return true;
  }
  bool detachFromWindow(UWindow* window) override {
    HWND h = windowHandle(window);
    // Clears the window's menu only while it is still this one, so a menu attached since then
    // stays.
    if (GetMenu(h) == menu_) SetMenu(h, nullptr);
    return true;
  }
  void redraw(UWindow* window) override { DrawMenuBar(windowHandle(window)); }
  void markUpdate(bool) override {}
  bool ownsHandle(void* handle) const override { return handle && handle == menu_; }

  bool insertItem(UMenuItem* item, int32 position, UMenuItem*) override {
    // Lives until the insert call, since the entry structure only points into its buffer.
    FString text;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.wID = static_cast<UINT>(item->getId());
    info.fState = stateOf(item);
    const bool separator = item->isSeparator();
    if (separator) {
      info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE;
      info.fType = MFT_SEPARATOR;
    } else {
      nativeText(item, text);
      info.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE;
      info.dwTypeData = const_cast<char*>(text.text());
      info.cch = static_cast<UINT>(text.length());
    }
    // A submenu takes precedence over an icon: an item with both is inserted without its icon.
    if (UMenu* sub = item->getSubMenu()) {
      if (UPlatformMenu* native = sub->getPlatformMenu()) {
        info.fMask |= MIIM_SUBMENU;
        info.hSubMenu = static_cast<HMENU>(native->getHandle());
      }
      if (sub->getFlags() & UMenuItem::kOwnerDraw) {
        info.fMask |= MIIM_FTYPE | MIIM_DATA;
        info.fType |= MFT_OWNERDRAW;
        // The item itself is the data, so drawMenuEntry hands it to the scheme.
        info.dwItemData = reinterpret_cast<ULONG_PTR>(item);
      }
    } else if (CmObject* icon = item->getIcon()) {
      info.fMask |= MIIM_BITMAP | MIIM_DATA;
      // The system asks the owner window to measure and draw just the bitmap, with the icon as
      // item data, and draws the text itself.
      info.hbmpItem = HBMMENU_CALLBACK;
      info.dwItemData = reinterpret_cast<ULONG_PTR>(icon);
    }
    // With a work area of 1040 and entries of 21, fifty entries make 1050, so the fifty-first
    // starts a new column and the count restarts with it.
    if (height_ > gWorkAreaHeight && gWorkAreaHeight > 0) {
      info.fMask |= MIIM_FTYPE;
      info.fType |= MFT_MENUBARBREAK;
      height_ = 0;
    }
    if (!InsertMenuItemA(menu_, static_cast<UINT>(position), TRUE, &info)) return false;
    height_ += separator ? gSeparatorHeight : gItemHeight;
    return true;
  }

  // RemoveMenu detaches a submenu without destroying it, so the submenu's own object keeps its
  // handle.
  bool removeItem(UMenuItem* item, int32) override {
    if (!RemoveMenu(menu_, static_cast<UINT>(item->getId()), MF_BYCOMMAND)) return false;
    height_ -= item->isSeparator() ? gSeparatorHeight : gItemHeight;
    // The count covers only the latest column, while the removed entry may stand in an earlier
    // one. With 21 counted, removing two entries of 21 would otherwise end at -21.
    if (height_ < 0) height_ = 0;
    return true;
  }

  // The chosen id comes back as the call's result instead of a WM_COMMAND message. Zero means
  // nothing was chosen, so no item may use it as its id.
  UMenuItem* track(UMenu* menu, const UPoint& where) override {
    UINT flags = TPM_RETURNCMD;
    // Lets the right button choose entries too when it opened the menu.
    if (IViewServices::get().getLastMouseButtons() == IViewServices::kRightButton)
      flags |= TPM_RIGHTBUTTON;
    HWND owner = windowHandle(nullptr);
    const int id =
        static_cast<int>(TrackPopupMenu(menu_, flags, where.h, where.v, 0, owner, nullptr));
    UMenuItem* chosen = id ? menu->findItemByNativeId(id) : nullptr;
    // The click that closed the menu reaches no view.
    MSG msg;
    // The range takes button messages for any window of this thread and leaves mouse moves queued.
    while (PeekMessageA(&msg, nullptr, WM_LBUTTONDOWN, WM_MBUTTONUP, PM_REMOVE)) {}
    return chosen;
  }

  void setDefaultItem(UMenuItem*, int32 position) override {
    SetMenuDefaultItem(menu_, static_cast<UINT>(position), TRUE);
  }

  // Answers false only for a change of visibility, which is not applied to the native entry here.
  bool updateItem(UMenuItem* item, int32 kind) override {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    switch (kind) {
      case UMenuItem::kChangeEnabled:
      case UMenuItem::kChangeChecked:
        info.fMask = MIIM_STATE;
        info.fState = stateOf(item);
        SetMenuItemInfoA(menu_, static_cast<UINT>(item->getId()), FALSE, &info);
        return true;
      // Title, mnemonic and key code share one native string, so a change to any of them rebuilds
      // it whole.
      case UMenuItem::kChangeTitle:
      case UMenuItem::kChangeMnemonic:
      case UMenuItem::kChangeKeyCode: {
        if (item->isSeparator()) return true;
        FString text;
        nativeText(item, text);
        info.fMask = MIIM_STRING;
        info.dwTypeData = const_cast<char*>(text.text());
        info.cch = static_cast<UINT>(text.length());
        SetMenuItemInfoA(menu_, static_cast<UINT>(item->getId()), FALSE, &info);
        return true;
      }
      case UMenuItem::kChangeVisibility: return false;
      default: return true;
    }
  }

  void* getHandle() const override { return menu_; }

private:
  HMENU menu_ = nullptr;
  // Pixels taken by the entries since the last column break, not the height of the whole menu.
  int32 height_ = 0;
};
} // namespace

// A null menu asks for a menu bar, anything else for a pop-up. Returns null when either the object
// or its Win32 handle can't be created.
UPlatformMenu* UPlatformMenu::create(UMenu* menu) {
  auto* native = new (std::nothrow) UWindowsPlatformMenu(menu == nullptr);
  if (native && !native->valid()) {
    delete native;
    return nullptr;
  }
  return native;
}
