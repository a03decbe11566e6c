// Menu Manager of the HIToolbox stand-in: Carbon menus, the menu bar and the tracking of
// pulled-down and pop-up menus, drawn plainly into X windows and driven by real clicks.
// The menu bar is an X window along the top of the screen, shown while it holds menus
// (GetMBarHeight answers its height then, 0 otherwise). MenuSelect and PopUpMenuSelect
// track until an item is chosen or the menu is cancelled; event-loop timers keep firing
// meanwhile and other windows' events wait. A choice in the bar also sends the command
// event ('cmds' 1 with the menu context) to the application. The bar begins with the
// application menu the system gives every program (About, Quit); its Quit (also Cmd-Q)
// asks the application to quit. Other key equivalents are shown, never matched by the
// stand-in. Main thread only.
#pragma once
#include "Carbon/DateTimeUtils.h"
#include <cstddef>

typedef struct OpaqueMenuRef* MenuRef;
typedef MenuRef MenuHandle;
typedef int16_t MenuID;
typedef uint16_t MenuItemIndex;
typedef uint32_t MenuCommand;
typedef uint32_t MenuAttributes;
typedef uint32_t MenuItemAttributes;
typedef int16_t WindowPartCode;

constexpr OSStatus menuItemNotFoundErr = -5620;
constexpr OSStatus menuNotFoundErr = -5623;
constexpr OSStatus errMenuItemNotFound = -5622;

constexpr MenuAttributes kMenuAttrAutoDisable = 0x04;
constexpr MenuAttributes kMenuAttrHidden = 0x10;
constexpr MenuAttributes kMenuAttrCondenseSeparators = 0x20;
constexpr MenuAttributes kMenuAttrDoNotUseUserCommandKeys = 0x80;
constexpr MenuItemAttributes kMenuItemAttrHidden = 0x20;
constexpr MenuItemAttributes kMenuItemAttrSeparator = 0x40;
constexpr MenuItemAttributes kMenuItemAttrIgnoreMeta = 0x100;

// Modifier bits of SetMenuItemModifiers.
constexpr uint8_t kMenuShiftModifier = 1;
constexpr uint8_t kMenuOptionModifier = 2;
constexpr uint8_t kMenuControlModifier = 4;
constexpr uint8_t kMenuNoCommandModifier = 8;

constexpr uint8_t kMenuIconRefType = 5;
constexpr uint8_t kMenuCGImageRefType = 7;

// Window parts of FindWindow.
constexpr WindowPartCode inDesk = 0;
constexpr WindowPartCode inMenuBar = 1;
constexpr WindowPartCode inContent = 3;

// Menu events ('menu') and commands.
constexpr UInt32 kEventClassMenu = qxmFourCC("menu");
constexpr UInt32 kEventMenuBeginTracking = 1;
constexpr UInt32 kEventMenuEndTracking = 2;
constexpr UInt32 kEventMenuOpening = 4;
constexpr UInt32 kEventMenuMatchKey = 7;
constexpr EventParamName kEventParamMenuContext = qxmFourCC("mctx");
constexpr EventParamType typeHICommand = qxmFourCC("hcmd");
constexpr EventParamType typeMenuRef = qxmFourCC("menu");
constexpr UInt32 kHICommandFromMenu = 0x1;
constexpr UInt32 kMenuContextMenuBar = 0x1;
constexpr UInt32 kMenuContextPopUp = 0x10;

struct HICommand {
  UInt32 attributes;
  UInt32 commandID;
  struct {
    MenuRef menuRef;
    MenuItemIndex menuItemIndex;
  } menu;
};

OSStatus CreateNewMenu(MenuID id, MenuAttributes attributes, MenuRef* out);
MenuRef NewMenu(MenuID id, const unsigned char* pascalTitle);
void DisposeMenu(MenuRef menu);
// Takes the menu with the id out of the menu bar (nothing when it is not there).
void DeleteMenu(MenuID id);
MenuID GetMenuID(MenuRef menu);
// Into the menu bar before the menu with the id (0: at the end).
void InsertMenu(MenuRef menu, MenuID beforeId);
// Takes every menu of the program out of the bar.
void ClearMenuBar();
void DrawMenuBar();
void HiliteMenu(MenuID id);
OSStatus ChangeMenuAttributes(MenuRef menu, MenuAttributes setThese, MenuAttributes clearThese);
OSStatus GetMenuAttributes(MenuRef menu, MenuAttributes* out);
// Item 0 means the whole menu.
OSStatus ChangeMenuItemAttributes(MenuRef menu, MenuItemIndex item, MenuItemAttributes setThese,
                                  MenuItemAttributes clearThese);
OSStatus GetMenuItemAttributes(MenuRef menu, MenuItemIndex item, MenuItemAttributes* out);
OSStatus SetMenuTitleWithCFString(MenuRef menu, CFStringRef title);
// Inserts after the item number `afterItem` (0: first).
OSStatus InsertMenuItemTextWithCFString(MenuRef menu, CFStringRef text, MenuItemIndex afterItem,
                                        MenuItemAttributes attributes, MenuCommand command);
void DeleteMenuItem(MenuRef menu, MenuItemIndex item);
OSStatus SetMenuItemTextWithCFString(MenuRef menu, MenuItemIndex item, CFStringRef text);
OSStatus CopyMenuItemTextAsCFString(MenuRef menu, MenuItemIndex item, CFStringRef* out);
uint16_t CountMenuItems(MenuRef menu);
// Item 0 means the whole menu.
void EnableMenuItem(MenuRef menu, MenuItemIndex item);
void DisableMenuItem(MenuRef menu, MenuItemIndex item);
bool IsMenuItemEnabled(MenuRef menu, MenuItemIndex item);
void CheckMenuItem(MenuRef menu, MenuItemIndex item, bool checked);
OSStatus SetMenuItemKeyGlyph(MenuRef menu, MenuItemIndex item, int16_t glyph);
void SetItemCmd(MenuRef menu, MenuItemIndex item, int16_t character);
OSStatus SetMenuItemModifiers(MenuRef menu, MenuItemIndex item, uint8_t modifiers);
OSStatus GetMenuItemModifiers(MenuRef menu, MenuItemIndex item, uint8_t* out);
void GetItemCmd(MenuRef menu, MenuItemIndex item, int16_t* out);
OSStatus GetMenuItemKeyGlyph(MenuRef menu, MenuItemIndex item, int16_t* out);
void GetItemMark(MenuRef menu, MenuItemIndex item, int16_t* out);
OSStatus SetMenuItemHierarchicalMenu(MenuRef menu, MenuItemIndex item, MenuRef subMenu);
OSStatus SetMenuItemIconHandle(MenuRef menu, MenuItemIndex item, uint8_t type, void* handle);
OSStatus GetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand* out);
EventTargetRef GetMenuEventTarget(MenuRef menu);
void CalcMenuSize(MenuRef menu);
int16_t GetMenuHeight(MenuRef menu);
void SetMenuFlashCount(int16_t count);
// Tracks the menu with its top-left corner at the global point; the chosen menu id in the
// high 16 bits and the item number in the low ones, 0 when nothing was chosen.
int32_t PopUpMenuSelect(MenuRef menu, short top, short left, short popUpItem);
// Tracks the menu bar from a press at the global point (same answer).
int32_t MenuSelect(Point start);
WindowPartCode FindWindow(Point global, WindowRef* outWindow);
// The system Help menu: the stand-in has none (an error).
OSStatus HMGetHelpMenu(MenuRef* outMenu, MenuItemIndex* outFirstCustomItem);
OSStatus DisableMenuCommand(MenuRef menu, MenuCommand command);
OSStatus EnableMenuCommand(MenuRef menu, MenuCommand command);
void EnableScreenUpdates();
void DisableScreenUpdates();

// The stand-in's own, for tests: where a title of the bar or an item of an open menu lies
// on the screen; false while it is not shown.
bool QxmMenuTitleBounds(MenuRef menu, Rect* out);
bool QxmMenuItemBounds(MenuRef menu, MenuItemIndex item, Rect* out);
// Whether the item holds a picture set as its icon.
bool QxmMenuItemHasIcon(MenuRef menu, MenuItemIndex item);
// The shortcut text the item shows (UTF-8, empty when it shows none); false for no item or
// a buffer too small.
bool QxmMenuItemShortcut(MenuRef menu, MenuItemIndex item, char* out, size_t size);
// The menu that is open now (the innermost), null when none.
MenuRef QxmOpenMenu();
// The application menu (About, a separator, Quit).
MenuRef QxmApplicationMenu();
// The menus of the menu bar, left to right (the application menu first).
uint16_t QxmCountMenuBarMenus();
MenuRef QxmMenuBarMenu(uint16_t index);
