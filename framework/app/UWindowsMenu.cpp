/*
 * Keeps a menu's list of open windows and runs the commands of that menu. The bar passes windows
 * on to addWindow, removeWindow and retitleWindow together with its frame, which may be null. At
 * most ten windows have entries; the others wait in overflow_, each with a reference held there,
 * and move up when an entry goes. Owned windows stand indented behind their owner unless the list
 * is flat. Commands come back through UMenuBar::handleMessage, which works on the entries and the
 * waiting windows.
 */
#include "UWindowsMenu.h"
#include "FMessage.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UTranslator.h"
#include "UWindow.h"
#include <algorithm>
#include <new>

namespace {
// The number of owners between the window and the desktop or the frame.
int32 ownerDepth(UWindow* window, UWindow* frame) {
  // With A owned by B and B owned by C, A has depth 2; when C is the frame, the walk stops there
  // and the depth is 1.
  int32 depth = 0;
  for (UWindow* o = window->getOwner(); o && o != frame && o != &UDesktop::get(); o = o->getOwner())
    ++depth;
  return depth;
}

// In the top-level window mode a bar without a frame lists its windows flat, in the order
// they come.
bool listsFlat(UWindow* frame) {
  return IViewServices::get().getMode() == IViewServices::kModeTopLevel && !frame;
}

// Follows the whole chain of owners, so an indirect owner counts too; a window does not count as
// its own owner.
bool ownedBy(UWindow* window, UWindow* owner) {
  for (UWindow* o = window->getOwner(); o; o = o->getOwner())
    if (o == owner) return true;
  return false;
}

FString entryTitle(UWindow* window, UWindow* frame, bool indent) {
  FString title;
  // Two spaces per owner level: depth 2 puts four spaces before the title.
  if (indent) title.appendChars(2 * ownerDepth(window, frame), ' ');
  title += window->titleString();
  return title;
}

UMenuBar::SubmenuMaker gWorkspacesMenuMaker = nullptr;
UMenuBar::BrowserOpener gBrowserOpener = nullptr;

bool isEntry(UMenuItem* item) { return item->getTag() == UWindowsMenu::kWindowEntry; }
// Call this only after isEntry has said yes: the fixed commands target the bar, and the cast would
// turn that into a window.
UWindow* entryWindow(UMenuItem* item) { return static_cast<UWindow*>(item->getTarget()); }
} // namespace

UWindowsMenu::UWindowsMenu(UMenuBar* bar)
    : UMenu(UTranslator::global().translate("Window"), kFixedState) {
  const struct {
    int32 tag;
    const char* title;
  } kItems[] = {{kClose, "Close"},
                {kCloseAll, "Close All"},
                {kMinimizeAll, "Minimize All"},
                {kRestoreAll, "Restore All"},
                {0, kSeparator},
                {kTileHorizontally, "Tile Horizontally"},
                {kTileVertically, "Tile Vertically"},
                {kCascade, "Cascade"},
                {0, kSeparator},
                {kBrowser, "Windows..."}};
  for (const auto& item : kItems) {
    // The window manager's layouts come right before the browser.
    if (item.tag == kBrowser)
      if (UMenuBar::SubmenuMaker maker = UMenuBar::getWorkspacesMenuMaker())
        if (UMenu* workspaces = maker())
          if (!addItem(workspaces)) workspaces->dropReference();
    // The separator mark is compared as a pointer and passed on untranslated.
    const char* title =
        item.title == kSeparator ? kSeparator : UTranslator::global().translate(item.title);
    addCommandItem(title, item.tag, bar);
  }
  // Taken after the submenu may have been added, so it covers that too. removeWindow uses it to
  // tell the list's separator from the constructor's own items.
  fixedCount_ = countItems();
}

UWindowsMenu::~UWindowsMenu() {
  // Only waiting windows hold a reference taken by this class, so only those are dropped here.
  for (UWindow* w : overflow_) w->dropReference();
}

int32 UWindowsMenu::countWindowEntries() const {
  int32 n = 0;
  for (UMenuItem* item : getItems())
    if (isEntry(item)) ++n;
  return n;
}

int32 UWindowsMenu::firstEntryIndex() const {
  for (int32 i = 0; i < countItems(); ++i)
    if (isEntry(getItem(i))) return i;
  return -1;
}

std::vector<UWindow*> UWindowsMenu::listedWindows() const {
  std::vector<UWindow*> out;
  for (UMenuItem* item : getItems())
    if (isEntry(item)) out.push_back(entryWindow(item));
  return out;
}

void UWindowsMenu::appendEntry(UWindow* window, const FString& title) {
  addCommandItem(title.text(), kWindowEntry, window);
}

// Places a window by its owner: windows without a listed owner go to the end, owned ones directly
// behind the owner's group. When ten entries exist, either the new window waits or the last entry
// makes room for it.
void UWindowsMenu::addWindow(UWindow* window, UWindow* frame) {
  if (!window) return;
  if (!isEnabled()) setEnabled(true);
  const bool full = isFull();
  // The separator comes with the first entry; removeWindow takes it away again with the last one.
  if (countWindowEntries() == 0) addSeparator();
  UWindow* owner = window->getOwner();
  const bool flat = listsFlat(frame);
  if (flat || !owner || owner == &UDesktop::get() || owner == frame) {
    // Listed flat, without an owner (or owned by the desktop or the frame): appended, or
    // waiting when the menu is full.
    if (full) {
      // The reference keeps the window alive while it waits; it is dropped when the window leaves
      // overflow_ or the menu is destroyed.
      window->addReference();
      overflow_.push_back(window);
    } else {
      appendEntry(window, entryTitle(window, frame, !flat));
    }
    return;
  }
  // Right after the owner's last entry or the entry of a window it owns.
  int32 at = -1;
  int32 entriesBefore = 0, entriesSeen = 0;
  for (int32 i = 0; i < countItems(); ++i) {
    UMenuItem* item = getItem(i);
    if (!isEntry(item)) continue;
    ++entriesSeen;
    UWindow* listed = entryWindow(item);
    // The last match wins, so a new window lands behind its earlier siblings and their own
    // windows. With the owner at index 11, its child at 12 and a stranger at 13, at becomes 13 and
    // the stranger moves down.
    if (listed == owner || ownedBy(listed, owner)) {
      at = i + 1;
      entriesBefore = entriesSeen;
    }
  }
  const FString title = entryTitle(window, frame, true);
  // Either the owner has no entry or its group closes the menu; both mean the end of the list.
  if (at < 0 || at >= countItems()) {
    if (full) {
      window->addReference();
      overflow_.push_back(window);
    } else {
      appendEntry(window, title);
    }
    return;
  }
  if (full) {
    if (entriesBefore >= kMaxEntries) {
      // Its place lies behind the tenth entry: it waits, in listing order, at the front.
      window->addReference();
      overflow_.insert(overflow_.begin(), window);
      return;
    }
    // The last entry gives up its place.
    for (int32 i = countItems() - 1; i >= 0; --i) {
      // The search runs from the back and skips items that are not window entries. The entry
      // removed stands at or behind index at, because fewer than ten entries lie before that
      // index, so at stays valid for the insertion below.
      UMenuItem* item = getItem(i);
      if (!isEntry(item)) continue;
      UWindow* last = entryWindow(item);
      last->addReference();
      // The displaced window goes to the front, because it stood before all those already waiting.
      overflow_.insert(overflow_.begin(), last);
      removeItem(item);
      break;
    }
  }
  insertCommandItem(at, title.text(), kWindowEntry, window);
}

// A window is either waiting or listed, so finding it in overflow_ ends the work. Taking away an
// entry frees a place, which goes to the first waiting window. An unknown window changes nothing.
void UWindowsMenu::removeWindow(UWindow* window, UWindow* frame) {
  auto waiting = std::find(overflow_.begin(), overflow_.end(), window);
  if (waiting != overflow_.end()) {
    overflow_.erase(waiting);
    window->dropReference();
    return;
  }
  bool removed = false;
  for (UMenuItem* item : getItems())
    if (isEntry(item) && entryWindow(item) == window) {
      // The loop must end right after the removal, since it walks the very list that has just
      // changed.
      removeItem(item);
      removed = true;
      break;
    }
  if (!removed) return;
  if (!overflow_.empty()) {
    UWindow* next = overflow_.front();
    // The window leaves overflow_ before addWindow places it, so it is not held twice. The waiting
    // reference is dropped only afterwards and keeps the window alive during the call.
    overflow_.erase(overflow_.begin());
    addWindow(next, frame);
    next->dropReference();
  }
  if (countWindowEntries() == 0 && countItems() > fixedCount_)
    if (UMenuItem* last = getItem(countItems() - 1); last->isSeparator()) removeItem(last);
}

// A waiting window has no entry and needs no work: its title is built when its entry is made.
void UWindowsMenu::retitleWindow(UWindow* window, UWindow* frame) {
  for (UMenuItem* item : getItems())
    if (isEntry(item) && entryWindow(item) == window) {
      item->setTitle(entryTitle(window, frame, !listsFlat(frame)).text());
      return;
    }
}

// The bar's side -------------------------------------------------------------------

namespace {
// The frame of a bar: its window when that lists the windows of its owned windows too.
UWindow* frameOf(UMenuBar* bar) {
  UWindow* w = bar->getWindow();
  return w && (w->getStateFlags() & 0x8) ? w : nullptr;
}
} // namespace

void UMenuBar::setWorkspacesMenuMaker(SubmenuMaker maker) { gWorkspacesMenuMaker = maker; }
UMenuBar::SubmenuMaker UMenuBar::getWorkspacesMenuMaker() { return gWorkspacesMenuMaker; }
void UMenuBar::setBrowserOpener(BrowserOpener opener) { gBrowserOpener = opener; }

bool UMenuBar::createWindowMenu() {
  if (windowMenu_) return false;
  UWindowsMenu* menu = new (std::nothrow) UWindowsMenu(this);
  if (!menu) return false;
  windowMenu_ = menu;
  return addMenu(menu);
}

void UMenuBar::addWindowItem(UWindow* window) {
  if (windowMenu_) windowMenu_->addWindow(window, frameOf(this));
}

void UMenuBar::removeWindowItem(UWindow* window) {
  if (windowMenu_) windowMenu_->removeWindow(window, frameOf(this));
}

void UMenuBar::retitleWindowItem(UWindow* window) {
  if (windowMenu_) windowMenu_->retitleWindow(window, frameOf(this));
}

// Returns 0 for a message that is not a menu command, -1 when the bar has no window menu, and 1
// otherwise, even for a tag that matches no case.
int32 UMenuBar::handleMessage(FMessage& message) {
  if (!message.isMessage(static_cast<uint32>(UMenuItem::kMenuCommand))) return 0;
  if (!windowMenu_) return -1;
  const int32 tag = static_cast<int32>(message.getInt("Tag"));
  UWindowsMenu* menu = windowMenu_;
  switch (tag) {
    case UWindowsMenu::kCloseAll: {
      int32 i = 0;
      // The count is read anew in each round because closing a window changes the menu. A waiting
      // window that moves up into the freed place is reached by the same loop. A window that stays
      // open keeps its item, and the index moves past it.
      while (i < menu->countItems()) {
        UMenuItem* item = menu->getItem(i);
        if (item->getTag() != UWindowsMenu::kWindowEntry) {
          ++i;
          continue;
        }
        UWindow* window = static_cast<UWindow*>(item->getTarget());
        window->requestClose();
        // A closed window took its entry away: the same index is looked at again.
        if (menu->getItem(i) == item) ++i;
      }
      break;
    }
    case UWindowsMenu::kClose: {
      UWindow* active = IViewServices::get().getActiveWindow();
      if (!active) active = UDesktop::get().getFrontDocWindow();
      if (active) active->requestClose();
      break;
    }
    case UWindowsMenu::kMinimizeAll:
    case UWindowsMenu::kRestoreAll: {
      // The loop runs over a copy, so changes to the entries or to overflow_ during the calls do
      // not disturb it. Waiting windows are included although they have no entry.
      std::vector<UWindow*> all = menu->listedWindows();
      all.insert(all.end(), menu->getOverflow().begin(), menu->getOverflow().end());
      for (UWindow* w : all) {
        if (tag == UWindowsMenu::kMinimizeAll) {
          // The maximised state is cleared before minimising; restoring only clears the minimised
          // state.
          w->setMaximized(false);
          w->setMinimized(true);
        } else {
          w->setMinimized(false);
        }
      }
      break;
    }
    case UWindowsMenu::kBrowser:
      if (gBrowserOpener) gBrowserOpener();
      break;
    case UWindowsMenu::kTileHorizontally:
    case UWindowsMenu::kTileVertically:
    case UWindowsMenu::kCascade: {
      // The open window browser keeps its place.
      std::vector<UWindow*> excluded;
      if (UWindow* browser = UDesktop::get().findWindowIf(
              [](UWindow* w) { return w->isTypeOf("GWindowsBrowserWindow"); }))
        excluded.push_back(browser);
      if (tag == UWindowsMenu::kCascade)
        UDesktop::get().cascadeChildWindows(nullptr, &excluded);
      else
        UDesktop::get().tileChildWindows(tag == UWindowsMenu::kTileHorizontally, nullptr,
                                         &excluded);
      break;
    }
    default: break;
  }
  return 1;
}
