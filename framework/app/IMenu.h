// The flat interfaces through which hosted components build and read the framework's
// menus: IMenuItem (every item) and IMenu (every menu). Components call them by position,
// so the order of the operations is fixed. Items and menus handed out by these operations
// come without an added reference; the menu holds them. IMenuItemTarget is what a
// component implements to receive the commands of the items it targets.
#pragma once
#include "FUID.h"
#include "FUnknown.h"

class IMenu;

class IMenuItem : public FUnknown {
public:
  // 1 a submenu, 2 a separator, 0 any other item.
  virtual int32 getKind() = 0;
  // Never null: the empty text when there is no title.
  virtual const char* getTitle() = 0;
  virtual void setTitle(const char* title) = 0;
  // The parent's IMenu, or null when the parent is no menu.
  virtual IMenu* getParentMenu() = 0;
  // 0x1 enabled, 0x2 checked.
  virtual int32 getState() = 0;
  virtual void setState(int32 state) = 0;
  // 0 for items that are no command items; setTag does nothing for them.
  virtual int32 getTag() = 0;
  virtual void setTag(int32 tag) = 0;
  // The component object that receives the item's commands (an IMenuItemTarget); null
  // clears it.
  virtual void setPluginTarget(FUnknown* target) = 0;
  virtual FUnknown* getPluginTarget() = 0;
};

class IMenu : public FUnknown {
public:
  // kInvalidArgument unless the item is a framework menu item; a negative index appends.
  virtual tresult insertItem(FUnknown* item, int32 index) = 0;
  // An item for the command manager's command; null when it cannot be made.
  virtual IMenuItem* insertCommand(const char* category, const char* name, int32 index) = 0;
  virtual tresult removeItem(FUnknown* item) = 0;
  virtual tresult removeAll() = 0;
  virtual IMenuItem* findItem(int32 tag) = 0;
  virtual int32 countItems() = 0;
  virtual IMenuItem* getItem(int32 index) = 0;
  // Flat counts and indexes: leaf items across submenus in display order.
  virtual int32 countAllItems() = 0;
  virtual IMenuItem* getItemAtFlatIndex(int32 index) = 0;
  virtual int32 indexOfItem(FUnknown* item) = 0;
};

class IMenuItemTarget : public FUnknown {
public:
  virtual void executeMenuItem(IMenuItem* item) = 0;
  // 0 (or kNotImplemented) enables the item.
  virtual tresult updateMenuItem(IMenuItem* item) = 0;
};

extern const FUID IID_IMenuItem;
extern const FUID IID_IMenu;
