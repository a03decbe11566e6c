// The native side of one menu or menu bar: made when the menu is shown (a bar while it is
// attached to a window, a pop-up while it is tracked) and deleted when it is hidden again;
// owned by its UMenu or UMenuBar. The Windows body builds Win32 menus, the Mac body Carbon
// menus. User-interface thread only.
#pragma once
#include "CmTypes.h"
#include "URect.h"

class UMenu;
class UMenuItem;
class UWindow;

class UPlatformMenu {
public:
  // A native menu for the menu, or a native menu bar for null; null when none can be made.
  [[nodiscard]] static UPlatformMenu* create(UMenu* menu);

  virtual ~UPlatformMenu() = default;
  virtual bool attachToWindow(UWindow* window) = 0;
  virtual bool detachFromWindow(UWindow* window) = 0;
  // Whether a menu bar is shown by the window it is attached to (a Windows window's own
  // menu) rather than by the application (the Mac's one menu bar).
  virtual bool isBoundToWindow() const { return true; }
  virtual void redraw(UWindow* window) = 0;
  virtual void markUpdate(bool finished) = 0;
  virtual bool ownsHandle(void* handle) const = 0;
  // Inserts the item's entry at the native position (the number of earlier entries);
  // `before` is the next item present natively, or null.
  [[nodiscard]] virtual bool insertItem(UMenuItem* item, int32 position, UMenuItem* before) = 0;
  virtual bool removeItem(UMenuItem* item, int32 position) = 0;
  // Shows the pop-up at the screen point until the user chooses or cancels; the chosen
  // item of the menu tree, or null.
  virtual UMenuItem* track(UMenu* menu, const UPoint& where) = 0;
  virtual void setDefaultItem(UMenuItem* item, int32 position) = 0;
  virtual bool setDisabled(bool) { return true; }
  // Kinds: 0 title, 1 enabled, 2 checked, 3 mnemonic, 4 key code, 5 visibility. False for
  // a kind the native menu cannot show (the model then removes or inserts the entry).
  [[nodiscard]] virtual bool updateItem(UMenuItem* item, int32 kind) = 0;
  // The native handle (an HMENU, a Carbon MenuRef; null for the Mac bar).
  virtual void* getHandle() const = 0;
  // The native menu id (Mac); 0 elsewhere.
  virtual int32 getMenuId() const { return 0; }
};
