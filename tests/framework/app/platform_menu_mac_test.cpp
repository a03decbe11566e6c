// The Carbon menus as the Mac side builds them in the stand-in: key shortcuts shown with
// their glyphs and modifiers, untitled menus, commands dispatched by menu id, and the one
// bar the system shows.
#include "FMessage.h"
#include "HIToolbox/HIToolbox.h"
#include "UBitmap.h"
#include "UColor.h"
#include "UController.h"
#include "UMenu.h"
#include "UPlatformMenu.h"
#include "UWindow.h"
#include <functional>
#include <vector>
#include <gtest/gtest.h>

namespace {
MenuRef refOf(UMenu& menu) { return static_cast<MenuRef>(menu.getPlatformMenu()->getHandle()); }

// The item's key, glyph and modifiers as the menu is given them, and what it shows beside the
// title: the modifiers' symbols and the key's (an item whose key has nothing to show shows no
// lone modifier either). Keypad keys, like Home, have no glyph.
TEST(MacMenus, ShortcutsAreShownWithGlyphsAndModifiers) {
  struct Case {
    const char* name;
    UKeyCode key;
    int16_t character;
    int16_t glyph;
    uint8_t modifiers;
    const char* shown;
  };
  const Case cases[] = {
      {"Command+Shift+S", UKeyCode('S', 0, 0x4 | 0x1), 'S', 0, 1, "\u21E7\u2318S"},
      {"F5 without Command", UKeyCode(0, 44, 0), 0x73, 0x73, 8, "F5"},
      {"Home has no glyph", UKeyCode(0, 10, 0x4), 0, 0, 0, ""},
      {"Option and Control", UKeyCode('K', 0, 0x2 | 0x8), 'K', 0, 8 | 2 | 4, "\u2303\u2325K"},
      {"Left arrow without Command", UKeyCode(0, 11, 0), 0x64, 0x64, 8, "\u2190"},
      {"Shift+Command+Return", UKeyCode(0, 4, 0x4 | 0x1), 0x0B, 0x0B, 1, "\u21E7\u2318\u21A9"},
      {"Option+Esc", UKeyCode(0, 6, 0x2), 0x1B, 0x1B, 8 | 2, "\u2325esc"},
      {"Page down", UKeyCode(0, 16, 0), 0x6B, 0x6B, 8, "\u21DF"},
      {"Option+Pad1 has no glyph", UKeyCode(0, 25, 0x2), 0, 0, 8 | 2, ""},
      {"Command+Pad + has no glyph", UKeyCode(0, 35, 0x4), 0, 0, 0, ""},
      {"Control+Pad - has no glyph", UKeyCode(0, 37, 0x8), 0, 0, 8 | 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UMenu menu("Keys");
    menu.addCommandItem("Item", 1, nullptr)->setKeyCode(c.key);
    menu.createPlatformMenu();
    ASSERT_TRUE(menu.hasPlatformMenu());
    int16_t character = -1, glyph = -1;
    uint8_t modifiers = 0xFF;
    GetItemCmd(refOf(menu), 1, &character);
    GetMenuItemKeyGlyph(refOf(menu), 1, &glyph);
    GetMenuItemModifiers(refOf(menu), 1, &modifiers);
    EXPECT_EQ(character, c.character);
    EXPECT_EQ(glyph, c.glyph);
    EXPECT_EQ(modifiers, c.modifiers);
    char shown[64] = "unset";
    ASSERT_TRUE(QxmMenuItemShortcut(refOf(menu), 1, shown, sizeof shown));
    EXPECT_STREQ(shown, c.shown);
  }
}

TEST(MacMenus, ItemsCarryTheirIdsAndStates) {
  UMenu menu("States");
  UMenuItem* a = menu.addCommandItem("A", 1, nullptr);
  menu.addSeparator();
  UMenuItem* b = menu.addCommandItem("B", 2, nullptr);
  menu.createPlatformMenu();
  MenuRef ref = refOf(menu);
  ASSERT_EQ(CountMenuItems(ref), 3);
  MenuCommand command = 0;
  ASSERT_EQ(GetMenuItemCommandID(ref, 3, &command), noErr);
  EXPECT_EQ(static_cast<int32>(command), b->getId());
  MenuItemAttributes attributes = 0;
  GetMenuItemAttributes(ref, 2, &attributes);
  EXPECT_TRUE(attributes & kMenuItemAttrSeparator);
  b->setEnabled(false);
  a->setChecked(true);
  EXPECT_FALSE(IsMenuItemEnabled(ref, 3));
  int16_t mark = 0;
  GetItemMark(ref, 1, &mark);
  EXPECT_NE(mark, 0);
  // Hidden items stay in the Carbon menu with the hidden attribute.
  b->setHidden(true);
  GetMenuItemAttributes(ref, 3, &attributes);
  EXPECT_TRUE(attributes & kMenuItemAttrHidden);
  EXPECT_EQ(CountMenuItems(ref), 3);
}

TEST(MacMenus, AnUntitledMenuIsMadeAndGetsAnId) {
  UMenu menu("");
  menu.addCommandItem("X", 1, nullptr);
  menu.createPlatformMenu();
  ASSERT_TRUE(menu.hasPlatformMenu());
  EXPECT_GE(menu.getPlatformMenu()->getMenuId(), 10);
  EXPECT_NE(refOf(menu), nullptr);
}

class MacMenuTarget : public CmObject {
public:
  std::vector<int64> executed;
  int32 handleMessage(FMessage& m) override {
    if (m.isMessage(static_cast<uint32>(UMenuItem::kMenuCommand)))
      executed.push_back(m.getInt("Tag"));
    return 1;
  }
};

TEST(MacMenus, CommandsAreDispatchedByMenuIdAndCommandId) {
  MacMenuTarget target;
  UMenuBar bar;
  UMenu* edit = new UMenu("Edit");
  UMenuItem* other = edit->addCommandItem("Other", 30, &target);
  bar.addMenu(edit);
  // Not attached: nothing is dispatched.
  edit->createPlatformMenu();
  const int32 id = edit->getPlatformMenu()->getMenuId();
  EXPECT_FALSE(bar.dispatchMenuCommand(id, other->getId()));
  bar.setFlags(UMenuBar::kAttached, true);
  EXPECT_FALSE(bar.dispatchMenuCommand(id + 1, other->getId())); // another menu's id
  EXPECT_TRUE(bar.dispatchMenuCommand(id, other->getId()));
  EXPECT_EQ(target.executed, (std::vector<int64>{30}));
  other->setHidden(true);
  EXPECT_FALSE(bar.dispatchMenuCommand(id, other->getId())); // hidden items are not found
  bar.setFlags(UMenuBar::kAttached, false);
}
TEST(MacMenus, BitmapIconsBecomeItemPictures) {
  UBitmap* bitmap = new UBitmap(8, 8, 32);
  bitmap->fill(UColor(0x00FF00));
  UBitmap* empty = new UBitmap;
  UColor notABitmap(0x123456);
  UMenu menu("Icons");
  menu.addCommandItem("Bitmap", 1, nullptr, bitmap);
  menu.addCommandItem("Plain", 2, nullptr);
  menu.addCommandItem("No pixels", 3, nullptr, empty);
  menu.addCommandItem("Not a bitmap", 4, nullptr, &notABitmap);
  bitmap->dropReference();
  empty->dropReference();
  menu.createPlatformMenu();
  ASSERT_TRUE(menu.hasPlatformMenu());
  EXPECT_TRUE(QxmMenuItemHasIcon(refOf(menu), 1));
  EXPECT_FALSE(QxmMenuItemHasIcon(refOf(menu), 2));
  EXPECT_FALSE(QxmMenuItemHasIcon(refOf(menu), 3));
  EXPECT_FALSE(QxmMenuItemHasIcon(refOf(menu), 4));
  menu.destroyPlatformMenu();
}

// The menus the system's bar shows, left to right.
std::vector<MenuRef> shownMenus() {
  std::vector<MenuRef> shown;
  for (uint16_t n = 0; n < QxmCountMenuBarMenus(); ++n) shown.push_back(QxmMenuBarMenu(n));
  return shown;
}

// The system's bar as it shows the framework bar: the application menu, then its menus.
std::vector<MenuRef> barAsShown(UMenuBar& bar) {
  std::vector<MenuRef> shown{QxmApplicationMenu()};
  for (UMenu* menu : bar.getMenus()) shown.push_back(refOf(*menu));
  return shown;
}

// The system shows one bar: a window's own bar before the application's, whatever the order
// they are attached in (the application attaches its bar after the main window took its
// own), and the application's again once the window's bar leaves, even when the
// application's was attached first. An empty bar has no application menu either.
TEST(MacMenus, TheSystemBarShowsOneBarAWindowsOwnBeforeTheApplications) {
  UMenuBar application, own;
  application.addMenu(new UMenu("File"));
  application.addMenu(new UMenu("Edit"));
  own.addMenu(new UMenu("File"));
  UWindow window(URect(0, 0, 200, 100), "Own bar", 0);
  struct Step {
    const char* name;
    std::function<void()> act;
    UMenuBar* shown; // null: nothing
  };
  const Step steps[] = {
      {"the application's bar attached", [&] { application.attach(nullptr); }, &application},
      {"the window's bar attached", [&] { own.attach(&window); }, &own},
      {"the application's bar attached again",
       [&] {
         application.detach();
         application.attach(nullptr);
       },
       &own},
      {"the window's bar leaves its window", [&] { own.leaveWindow(&window); }, &application},
      {"the window's bar back", [&] { own.attach(&window); }, &own},
      {"the application's bar attached first, the window's leaves",
       [&] {
         own.detach();
         application.detach();
         application.attach(nullptr);
         own.attach(&window);
         own.leaveWindow(&window);
       },
       &application},
      {"the window's bar back again", [&] { own.attach(&window); }, &own},
      {"the window's bar detached", [&] { own.detach(); }, &application},
      {"the application's bar detached", [&] { application.detach(); }, nullptr},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(shownMenus(), step.shown ? barAsShown(*step.shown) : std::vector<MenuRef>{});
  }
}
} // namespace
