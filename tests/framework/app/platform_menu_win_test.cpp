// The Win32 menus as the native side builds them: entry texts with the mnemonic marked and
// the key code after a tab, column breaks of tall pop-ups and the running height.
#include "FSystemLanguage.h"
#include "UMenu.h"
#include "UPlatformMenu.h"
#include <gtest/gtest.h>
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
} // namespace
