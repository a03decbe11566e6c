// A context menu, assembled on demand: the view under the mouse (or the focused view) and
// then each of its ancestors are asked with message 2005 ("ContextMenu", "BaseView",
// "Window", "Where") to add items; the menu is then shown as a pop-up. An action item
// carries an action object that is sent back to the window as message 2000 ("Action")
// when it is chosen. A view answers 2005 with 1 (complete, ask no further), -1 (cancel,
// show nothing) or anything else (go on with the parent).
// The context menu owns its menu and holds a reference on each action; the window is not
// counted. User-interface thread only.
#pragma once
#include "CmObject.h"
#include "URect.h"
#include <vector>

class UMenu;
class UMenuItem;
class UView;
class UWindow;

class UContextMenu : public CmObject {
public:
  static constexpr int32 kCollectMessage = 2005;
  static constexpr int32 kActionMessage = 2000;

  UContextMenu(const char* name = nullptr, UWindow* window = nullptr);
  UContextMenu(const UContextMenu& other);
  UContextMenu& operator=(const UContextMenu&) = delete;
  ~UContextMenu() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  // An item whose choice sends the action (counted) to the window; null without a title.
  [[nodiscard]] UMenuItem* addActionItem(CmObject* action, const char* title);
  // An item that sends its command to a view.
  UMenuItem* addCommandItem(const char* title, int32 command, UView* target);
  // An item for the command manager's command (made when missing), titled with the
  // description or, without one, the command's name.
  UMenuItem* addItem(const char* category, const char* name, const char* description = nullptr);
  // Appends an item (the caller's reference goes to the menu), or another context
  // menu's menu as a submenu (counted).
  UMenuItem* addItem(UMenuItem* item);
  UMenuItem* addSubMenu(UContextMenu* other, const char* title = nullptr);
  int32 countItems() const;
  UMenu* getMenu() const { return menu_; }
  UWindow* getWindow() const { return window_; }
  int32 countActions() const { return static_cast<int32>(actions_.size()); }

  // Collects the items from the view and its ancestors and shows the menu; true when a
  // menu was shown or a view completed the request.
  bool popup(UView* view, bool atMouse);
  int32 handleMessage(FMessage& message) override;

private:
  UMenu* menu_ = nullptr;
  UWindow* window_ = nullptr;
  std::vector<CmObject*> actions_;
};
