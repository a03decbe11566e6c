/*
 * Assembles a pop-up menu by asking a chain of views for items, and routes the chosen action back
 * to the window. popup works out a screen position, sends the collect message to the view and then
 * up through its parents, and shows whatever is visible afterwards. During that walk the views add
 * items through the methods here, which pass them on to one shared UMenu. Action items carry their
 * index in actions_ as the command, and handleMessage uses that index to find the object to send.
 */
#include "UContextMenu.h"
#include "FClass.h"
#include "FMessage.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UMenu.h"
#include "UView.h"
#include "UWindow.h"
#include <new>

namespace {
CmObject* newContextMenu() { return new (std::nothrow) UContextMenu; }
} // namespace

CM_DEFINE_CLASS(UContextMenu, CmObject, newContextMenu, 0)

UContextMenu::UContextMenu(const char* name, UWindow* window)
    : menu_(new (std::nothrow)
                UMenu(name, UMenuItem::isDoubleByteLanguage() ? UMenuItem::kFixedMnemonic : 0)),
      window_(window) {}

// The copy shares the same UMenu instead of duplicating it, so an item added through one object
// shows up in the other. The action list is a separate vector, and each entry is counted again
// because both destructors drop their references.
UContextMenu::UContextMenu(const UContextMenu& other)
    : CmObject(), menu_(other.menu_), window_(other.window_), actions_(other.actions_) {
  if (menu_) menu_->addReference();
  for (CmObject* a : actions_) a->addReference();
}

UContextMenu::~UContextMenu() {
  if (menu_) menu_->dropReference();
  for (CmObject* a : actions_) a->dropReference();
}

CmObject* UContextMenu::clone() const { return new (std::nothrow) UContextMenu(*this); }

UMenuItem* UContextMenu::addActionItem(CmObject* action, const char* title) {
  if (!menu_ || !action) return nullptr;
  // The index the action is about to get doubles as the item's command. With two actions stored
  // the new item carries 2, and the push_back below puts its action at actions_[2]. Entries must
  // therefore not be removed or reordered while the menu is in use.
  const int32 index = countActions();
  UMenuItem* item = menu_->addCommandItem(title, index, this);
  // Without an item the action is neither counted nor stored, so the list gains no entry that no
  // item refers to.
  if (!item) return nullptr;
  action->addReference();
  actions_.push_back(action);
  return item;
}

UMenuItem* UContextMenu::addCommandItem(const char* title, int32 command, UView* target) {
  return menu_ ? menu_->addCommandItem(title, command, target) : nullptr;
}

UMenuItem* UContextMenu::addItem(const char* category, const char* name, const char* description) {
  if (!menu_ || !category || !name) return nullptr;
  return menu_->insertCommand(category, name, description ? description : name, menu_->countItems(),
                              0, nullptr);
}

UMenuItem* UContextMenu::addItem(UMenuItem* item) {
  if (!menu_ || !item) {
    // The caller's reference is consumed on failure too, so the caller must not drop the item
    // after a null result.
    if (item) item->dropReference();
    return nullptr;
  }
  return menu_->addItem(item);
}

UMenuItem* UContextMenu::addSubMenu(UContextMenu* other, const char* title) {
  if (!menu_ || !other || !other->menu_ || other == this) return nullptr;
  UMenu* sub = other->menu_;
  if (title) sub->setTitle(title);
  // addItem takes over a reference, and the other context menu still drops its own in its
  // destructor, so the submenu needs one more.
  sub->addReference();
  return menu_->addItem(sub);
}

int32 UContextMenu::countItems() const { return menu_ ? menu_->countItems() : 0; }

// The caller's own reference must outlast this call, because menu_ is still used after the
// temporary reference is dropped.
bool UContextMenu::popup(UView* view, bool atMouse) {
  if (!menu_) return false;
  IViewServices& controller = IViewServices::get();
  UPoint where;
  if (atMouse) {
    controller.getMousePosition(where);
    // Its window comes to the front of its own kind, unless every window is blocked.
    if (window_ && !window_->isFrontOrBlocked()) window_->bringToFront();
  } else if (view) {
    view->localToScreen(where);
  }
  bool completed = false;
  if (view) {
    FMessage collect(kCollectMessage);
    collect.setObject("ContextMenu", this, false);
    collect.setObject("BaseView", view, false);
    collect.setObject("Window", window_, false);
    int32 countAtSeparator = 0;
    // The context menu stays alive while the views are asked, whatever they do with it.
    addReference();
    for (UView* v = view; v; v = v->getParent()) {
      // A separator goes in just when the previous views added something. After three items it is
      // added and the count taken again, so a parent that adds nothing causes no second one.
      if (countItems() > countAtSeparator) {
        menu_->addSeparator();
        countAtSeparator = countItems();
      }
      // Each view gets the position in its own coordinates, converted afresh from the screen
      // point. The message holds a pointer to this loop variable, so a receiver must not keep it
      // beyond the call.
      UPoint local = where;
      v->screenToView(local);
      collect.setPointer("Where", &local);
      const int32 answer = v->handleMessage(collect);
      if (answer == -1) {
        dropReference();
        return false;
      }
      if (answer == 1) {
        completed = true;
        break;
      }
    }
    dropReference();
  }
  menu_->hideSuperfluous();
  if (menu_->countVisibleItems() > 0) {
    menu_->popup(where);
    return true;
  }
  // With nothing visible, the result still tells the caller that a view answered 1 and dealt with
  // the request itself.
  return completed;
}

int32 UContextMenu::handleMessage(FMessage& message) {
  if (!message.isMessage(static_cast<uint32>(UMenuItem::kMenuCommand))) return 0;
  // The tag is narrowed to 16 signed bits before the range check: 65535 becomes -1 and is refused,
  // as is an index at or past the number of actions.
  const int32 tag = static_cast<int16>(message.getInt("Tag"));
  if (tag < 0 || tag >= countActions()) return 0;
  if (!window_) return 0;
  FMessage action(kActionMessage);
  action.setObject("Action", actions_[static_cast<size_t>(tag)], false);
  return window_->handleMessage(action);
}
