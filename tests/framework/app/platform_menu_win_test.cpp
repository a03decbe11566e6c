// The Win32 menus as the native side builds them: entry texts with the mnemonic marked and
// the key code after a tab, column breaks of tall pop-ups and the running height.
#include "FSystemLanguage.h"
#include "UBitmap.h"
#include "UColor.h"
#include "UController.h"
#include "UDocWindow.h"
#include "UFont.h"
#include "UMenu.h"
#include "UPlatformMenu.h"
#include "UScheme.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <windows.h>

namespace {
std::string entryText(HMENU menu, UINT position) {
  char text[256] = {0};
  GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
  return text;
}

HMENU handleOf(UMenu& menu) { return static_cast<HMENU>(menu.getPlatformMenu()->getHandle()); }

TEST(WindowsMenus, EntryTextsMarkTheMnemonicAndShowTheKey) {
  struct Case {
    const char* name;
    bool doubleByte;
    const char* title;
    UKeyCode key;
    const char* text;
  };
  const Case cases[] = {
      {"mnemonic and key", false, "Save", UKeyCode('S', 0, 4), "&Save\tCtrl+S"},
      {"double byte: the mnemonic follows", true, "Save", UKeyCode('S', 0, 4), "Save(&S)\tCtrl+S"},
      {"a named key without modifier", false, "Delete", UKeyCode(0, 22, 0), "&Delete\tDel"},
      {"no key", false, "Revert", UKeyCode(), "&Revert"},
  };
  FSystemLanguage language;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.doubleByte) FSystemLanguage::setOverride(FSystemLanguage::indexOfCode("jp"));
    UMenu menu("File");
    UMenuItem* item = menu.addCommandItem(c.title, 1, nullptr);
    item->setKeyCode(c.key);
    menu.createPlatformMenu();
    ASSERT_TRUE(menu.hasPlatformMenu());
    EXPECT_EQ(entryText(handleOf(menu), 0), c.text);
    FSystemLanguage::clearOverride();
  }
}

TEST(WindowsMenus, AMnemonicNotInTheTitleMarksNothing) {
  UMenu menu("M");
  menu.addCommandItem("Open", 1, nullptr);
  menu.addCommandItem("Other", 2, nullptr); // O is taken: its mnemonic is t
  menu.createPlatformMenu();
  EXPECT_EQ(entryText(handleOf(menu), 1), "O&ther");
  // A changed title is pushed to the native entry with its mnemonic.
  menu.getItem(1)->setMnemonic('x');
  EXPECT_EQ(entryText(handleOf(menu), 1), "Other");
}

TEST(WindowsMenus, StatesArePushedToTheEntries) {
  UMenu menu("M");
  UMenuItem* item = menu.addCommandItem("Check", 1, nullptr);
  menu.createPlatformMenu();
  item->setChecked(true);
  item->setEnabled(false);
  const UINT state = GetMenuState(handleOf(menu), 0, MF_BYPOSITION);
  EXPECT_TRUE(state & MF_CHECKED);
  EXPECT_TRUE(state & MF_GRAYED);
  // Hidden items leave the native menu and come back in their place.
  menu.addCommandItem("Last", 2, nullptr);
  item->setHidden(true);
  EXPECT_EQ(GetMenuItemCount(handleOf(menu)), 1);
  item->setHidden(false);
  EXPECT_EQ(GetMenuItemCount(handleOf(menu)), 2);
  EXPECT_EQ(entryText(handleOf(menu), 0), "&Check");
}

TEST(WindowsMenus, TallPopupsContinueInANewColumn) {
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  UMenu menu("Tall");
  // Enough one-pixel-or-more entries to pass any work area.
  const int32 count = (work.bottom - work.top) / 2 + 10;
  for (int32 i = 0; i < count; ++i)
    menu.addCommandItem(("Item " + std::to_string(i)).c_str(), i, nullptr);
  menu.createPlatformMenu();
  HMENU h = handleOf(menu);
  int32 breaks = 0, first = -1;
  for (int32 i = 0; i < count; ++i) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    GetMenuItemInfoA(h, static_cast<UINT>(i), TRUE, &info);
    if (info.fType & MFT_MENUBARBREAK) {
      ++breaks;
      if (first < 0) first = i;
    }
  }
  EXPECT_GE(breaks, 1);
  EXPECT_GT(first, 1);
  // Removing every entry never lets the running height go below zero: the next insert
  // after removal starts a column of its own only when the height is passed again.
  menu.removeAllItems();
  menu.addCommandItem("Again", 1, nullptr);
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  GetMenuItemInfoA(h, 0, TRUE, &info);
  EXPECT_FALSE(info.fType & MFT_MENUBARBREAK);
}
// A 40 by 30 white drawing surface whose pixels can be read back.
class Surface {
public:
  Surface() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    bitmap_ =
        CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc, bitmap_);
    for (int i = 0; i < kWidth * kHeight; ++i) bits_[i] = 0xFFFFFF;
  }
  ~Surface() {
    SelectObject(dc, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc);
  }
  uint32 pixel(int x, int y) const {
    GdiFlush();
    return bits_[y * kWidth + x] & 0xFFFFFF;
  }
  static constexpr int kWidth = 40, kHeight = 30;
  HDC dc = nullptr;

private:
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32* bits_ = nullptr;
};

uint32 rgbOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

bool closeTo(uint32 a, uint32 b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 1)
      return false;
  return true;
}

// A bitmap icon's entry, drawn by the window that tracks the menu (the frame window, or a
// window for its own menu bar): measured by the bitmap's size, drawn over the menu colour
// grown by one pixel and moved one to the left, a quarter of the way to the highlight
// colour when selected, greyed when disabled.
TEST(WindowsMenus, OwnerDrawnEntriesAreMeasuredAndDrawnByTheTrackingWindow) {
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  UDocWindow* own = new UDocWindow(URect(100, 100, 300, 250), 0, "Own bar");
  struct Owner {
    const char* name;
    HWND window;
  };
  const Owner owners[] = {{"the frame", static_cast<HWND>(c.getFrameWindow())},
                          {"a window with its own bar", static_cast<HWND>(own->getNativeHandle())}};
  UBitmap* icon = new UBitmap(20, 12, 24);
  icon->fill(UColor(0xFF0000));
  for (const Owner& owner : owners) {
    SCOPED_TRACE(owner.name);
    HWND frame = owner.window;
    ASSERT_NE(frame, nullptr);

    MEASUREITEMSTRUCT m{};
    m.CtlType = ODT_MENU;
    m.itemData = reinterpret_cast<ULONG_PTR>(icon);
    EXPECT_TRUE(SendMessageA(frame, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&m)));
    EXPECT_EQ(m.itemWidth, 20u);
    EXPECT_EQ(m.itemHeight, 12u);

    const uint32 menu = rgbOf(GetSysColor(COLOR_MENU));
    const uint32 highlight = rgbOf(GetSysColor(COLOR_HIGHLIGHT));
    uint32 blend = 0;
    for (int shift : {16, 8, 0}) {
      const int a = static_cast<int>((menu >> shift) & 0xFF);
      const int b = static_cast<int>((highlight >> shift) & 0xFF);
      blend |= static_cast<uint32>(a + (b - a) / 4) << shift;
    }
    struct Case {
      const char* name;
      UINT state;
      uint32 background;
      bool red;
    };
    const Case cases[] = {{"plain", 0, menu, true},
                          {"selected", ODS_SELECTED, blend, true},
                          {"disabled", ODS_DISABLED | ODS_GRAYED, menu, false}};
    for (const Case& k : cases) {
      SCOPED_TRACE(k.name);
      Surface surface;
      DRAWITEMSTRUCT d{};
      d.CtlType = ODT_MENU;
      d.itemState = k.state;
      d.hDC = surface.dc;
      d.rcItem = RECT{10, 5, 30, 17};
      d.itemData = reinterpret_cast<ULONG_PTR>(icon);
      EXPECT_TRUE(SendMessageA(frame, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d)));
      // The background: columns 8 to 29, rows 4 to 17.
      EXPECT_TRUE(closeTo(surface.pixel(8, 4), k.background)) << std::hex << surface.pixel(8, 4);
      EXPECT_TRUE(closeTo(surface.pixel(9, 17), k.background)) << std::hex << surface.pixel(9, 17);
      EXPECT_EQ(surface.pixel(7, 10), 0xFFFFFFu);
      EXPECT_EQ(surface.pixel(30, 10), 0xFFFFFFu);
      EXPECT_EQ(surface.pixel(20, 18), 0xFFFFFFu);
      EXPECT_EQ(surface.pixel(20, 3), 0xFFFFFFu);
      // The picture at the entry's top-left corner.
      EXPECT_EQ(surface.pixel(10, 5) == 0xFF0000u, k.red) << std::hex << surface.pixel(10, 5);
      EXPECT_EQ(surface.pixel(29, 16) == 0xFF0000u, k.red) << std::hex << surface.pixel(29, 16);
    }
    // The entry of an owner-drawn submenu is the scheme's: measured by its title in the
    // label font with 4 and the mark's 14 (a submenu shows no shortcut), drawn on the
    // scheme's "select" colour when selected.
    UScheme* scheme = UScheme::getCurrent();
    UMenu narrow("W"), wide("A much wider title");
    MEASUREITEMSTRUCT a{}, b{};
    a.CtlType = b.CtlType = ODT_MENU;
    a.itemData = reinterpret_cast<ULONG_PTR>(&narrow);
    b.itemData = reinterpret_cast<ULONG_PTR>(&wide);
    EXPECT_TRUE(SendMessageA(frame, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&a)));
    EXPECT_TRUE(SendMessageA(frame, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&b)));
    URect title;
    UFont::measureText(scheme->getFont(UScheme::kLabelFont), "W", title);
    ASSERT_GT(title.getWidth(), 0);
    EXPECT_EQ(a.itemWidth, static_cast<UINT>(title.getWidth() + 4 + 14));
    EXPECT_EQ(a.itemHeight, static_cast<UINT>(title.getHeight() + 4));
    EXPECT_GT(b.itemWidth, a.itemWidth);
    EXPECT_EQ(a.itemHeight, b.itemHeight);
    scheme->setColor(25, UColor(0x204060));
    {
      Surface surface;
      DRAWITEMSTRUCT d{};
      d.CtlType = ODT_MENU;
      d.itemState = ODS_SELECTED;
      d.hDC = surface.dc;
      d.rcItem = RECT{0, 0, 40, 20};
      d.itemData = reinterpret_cast<ULONG_PTR>(&narrow);
      EXPECT_TRUE(SendMessageA(frame, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d)));
      EXPECT_EQ(surface.pixel(1, 1), 0x204060u);
      EXPECT_EQ(surface.pixel(39, 19), 0x204060u);
      EXPECT_EQ(surface.pixel(20, 25), 0xFFFFFFu);
      int32 text = 0;
      for (int y = 0; y < 20; ++y)
        for (int x = 16; x < 40; ++x)
          if (surface.pixel(x, y) != 0x204060u) ++text;
      EXPECT_GT(text, 0) << "the title after the mark's 2 + 14";
    }
    {
      // Disabled and selected: on the menu colour, checked: the mark in its 14 columns.
      Surface surface;
      DRAWITEMSTRUCT d{};
      d.CtlType = ODT_MENU;
      d.itemState = ODS_SELECTED | ODS_DISABLED | ODS_CHECKED;
      d.hDC = surface.dc;
      d.rcItem = RECT{0, 0, 40, 20};
      d.itemData = reinterpret_cast<ULONG_PTR>(&narrow);
      EXPECT_TRUE(SendMessageA(frame, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d)));
      const uint32 menuBack = scheme->getColor(34).getRGB() & 0xFFFFFF;
      EXPECT_EQ(surface.pixel(39, 1), menuBack);
      int32 mark = 0;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 14; ++x)
          if (surface.pixel(x, y) != menuBack) ++mark;
      EXPECT_GT(mark, 0);
    }
    scheme->resetToDefaults();
    // Entries of other controls and entries without data are not the menu's.
    m.CtlType = ODT_BUTTON;
    m.itemWidth = m.itemHeight = 0;
    EXPECT_FALSE(SendMessageA(frame, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&m)));
  }
  icon->dropReference();
  own->close();
  c.exitPlatform();
  c.reset();
}
} // namespace
