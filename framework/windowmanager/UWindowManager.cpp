/*
 * Keeps the application's window layouts and workspaces and carries out the commands on them.
 * Commands reach handleMessage as named actions or menu tags and end in methods that capture,
 * restore or edit a UWindowLayout. Layouts live in a global or a project list, chosen by a flag,
 * and workspaces in a third. The current layout and active workspace point into these lists, so
 * code that empties or changes a list has to reset them. Edits usually end in updateMenus, which
 * does nothing before enable. The contents are stored with the project, in a settings file or in a
 * stream.
 */
#include "UWindowManager.h"
#include "UController.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FInitializer.h"
#include "FMessage.h"
#include "FSimpleArchive.h"
#include "FStream.h"
#include "FXmlFile.h"
#include "GAction.h"
#include "GApplication.h"
#include "GCommandManager.h"
#include "GKeyCommand.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UKeyCode.h"
#include "UMenu.h"
#include "UTranslatedFormat.h"
#include "UWindow.h"
#include "UWindowFactory.h"
#include "UWindowLayout.h"
#include "UWindowManagerPanel.h"
#include "UWindowsMenu.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {
CmObject* newManager() { return new (std::nothrow) UWindowManager; }

// Holds the reference that instance creates and releaseInstance drops. Null before the first call
// of instance and again after the release.
UWindowManager* gManager = nullptr;
// Gates updateMenus, handleMessage, the file hooks and the submenu maker. A manager can exist and
// keep layouts while this is false.
bool gEnabled = false;
// May be null, which turns the dialogs off: showNameDialog then answers true without asking.
UWindowManager::NameDialog gNameDialog = &UNewLayoutDialog::ask;

// A negative position gives null, so the -1 of a failed search can be passed straight in. The cast
// is unchecked, so the list must hold UWindowLayout objects.
UWindowLayout* layoutAt(const CmLinkedList& list, int32 position) {
  if (position < 0) return nullptr;
  return static_cast<UWindowLayout*>(list.at(position));
}

// Compares addresses, not contents, so a clone of an element is not found. The answer is then -1.
int32 indexIn(const CmLinkedList& list, const CmObject* element) {
  int32 i = 0;
  for (const CmLinkedList::Node* n = list.getHead(); n; n = n->next, ++i)
    if (n->element == element) return i;
  return -1;
}

// Appends an object, taking over the caller's reference whatever the list's mode.
bool appendTo(CmLinkedList& list, CmObject* object) {
  const bool added = list.append(object);
  // An owning list keeps the reference it was given; in the other modes, and after a failed
  // append, the caller's reference is dropped here.
  if (!added || list.getOwnership() != CmContainer::kOwning) object->dropReference();
  return added;
}

// Fills a list with copies of another's layouts; with workspace the copies are workspaces.
void appendCopies(CmLinkedList& target, const CmLinkedList& source, bool workspace,
                  bool skipFirst) {
  // Clones the layouts, so later edits of a copy leave the source untouched. A layout that cannot
  // be cloned is skipped.
  for (const CmLinkedList::Node* n = source.getHead(); n; n = n->next) {
    if (skipFirst && n == source.getHead()) continue;
    auto* copy = static_cast<UWindowLayout*>(n->element->clone());
    if (!copy) continue;
    if (workspace) copy->setFlag(UWindowLayout::kWorkspace, true);
    appendTo(target, copy);
  }
}

// The decimal number at an offset of a command name; 0 when there is none.
int32 numberFrom(const FString& name, int32 offset) {
  // Keeps the pointer sum inside the text. "Workspace 7" has 11 characters, so offset 10 reads
  // "7"; "Workspace" has 9 and gives 0.
  if (name.length() <= offset) return 0;
  return std::atoi(name.text() + offset);
}

// The format goes to snprintf unchecked, so it must hold exactly one int conversion, also after
// translation. Results beyond 63 characters are cut.
FString formatNumber(const char* format, int32 n) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, n);
  return FString(buffer);
}

// The default keys of the commands.
constexpr uint8 kPad0 = 24;
constexpr uint8 kAlt = 2;
constexpr uint8 kCtrl = 4;
// The names must match the strings that performAction compares and bindItem looks up, so they have
// to change together. The digit keys count up from kPad0: "Workspace 5" has 24 + 5 = 29 with kAlt.
const GKeyCommandRecord kKeyRecords[] = {
    {"Workspaces", "New", 0, kPad0, kCtrl},
    {"Workspaces", "Lock/Unlock Active Workspace", 0, kPad0, kAlt},
    {"Workspaces", "Organize", 'W', 0, 0},
    {"Workspaces", "Workspace 1", 0, kPad0 + 1, kAlt},
    {"Workspaces", "Workspace 2", 0, kPad0 + 2, kAlt},
    {"Workspaces", "Workspace 3", 0, kPad0 + 3, kAlt},
    {"Workspaces", "Workspace 4", 0, kPad0 + 4, kAlt},
    {"Workspaces", "Workspace 5", 0, kPad0 + 5, kAlt},
    {"Workspaces", "Workspace 6", 0, kPad0 + 6, kAlt},
    {"Workspaces", "Workspace 7", 0, kPad0 + 7, kAlt},
    {"Workspaces", "Workspace 8", 0, kPad0 + 8, kAlt},
    {"Workspaces", "Workspace 9", 0, kPad0 + 9, kAlt},
};

// The defaults pool's hooks: the global layouts are read after the defaults and stored
// before them while the manager is enabled.
void loadWindowLayouts() {
  // Uses peek and not instance, so that loading the defaults does not create a manager as a side
  // effect.
  UWindowManager* manager = UWindowManager::peek();
  if (UWindowManager::isEnabled() && manager) static_cast<void>(manager->loadLayoutsFile());
}

void saveWindowLayouts() {
  UWindowManager* manager = UWindowManager::peek();
  if (UWindowManager::isEnabled() && manager) static_cast<void>(manager->saveLayoutsFile());
}

// Registers from the constructor of a global object, so no start-up code has to install the hooks.
struct WindowManagerHooks {
  WindowManagerHooks() {
    FDefaultPool::addLoadHook(&loadWindowLayouts);
    FDefaultPool::addSaveHook(&saveWindowLayouts);
  }
} gWindowManagerHooks;
FInitializer gWindowManagerInitializer(&initWindowManagerDefaults, "UWindowManager", nullptr);

// The window menu of every menu bar made while the manager is enabled ends with the
// "Workspaces" submenu.
UMenu* makeWorkspacesMenu() {
  // Null while disabled or without a manager. Otherwise the manager also notes the menu, so that
  // updateMenus can refill it.
  UWindowManager* manager = UWindowManager::isEnabled() ? UWindowManager::peek() : nullptr;
  return manager ? manager->createWorkspacesMenu() : nullptr;
}
// The comma expression is there for its call: the setter runs while this constant is initialised,
// and the value itself tells nothing.
const bool gWorkspacesMenuHook = (UMenuBar::setWorkspacesMenuMaker(&makeWorkspacesMenu), true);

// Every manager alive (the process-wide one and its copies): a destroyed menu leaves the
// list of each, which names its menus without holding them.
std::vector<UWindowManager*>& liveManagers() {
  // A local static is built at first use, so a manager made while other globals are being
  // initialised finds the vector ready.
  static std::vector<UWindowManager*> managers;
  return managers;
}
// forgetMenu reports nothing, so the count before and after shows whether a manager knew the menu.
// The loop goes on after a hit, because a copied manager names the same menus as its original.
bool forgetDestroyedMenu(UMenu* menu) {
  bool known = false;
  for (UWindowManager* manager : liveManagers()) {
    const int32 before = manager->countMenus();
    manager->forgetMenu(menu);
    known = known || manager->countMenus() != before;
  }
  return known;
}
// Both constructors come here. Setting the forgetter again for a further manager changes nothing,
// as it is the same function.
void joinLiveManagers(UWindowManager* manager) {
  UApplication::setMenuForgetter(&forgetDestroyedMenu);
  try {
    liveManagers().push_back(manager);
  } catch (const std::bad_alloc&) {}
}
} // namespace

CM_DEFINE_CLASS(UWindowManager, CmObject, newManager, 0)

bool initWindowManagerDefaults() {
  // A stored "Keep Open" is never overwritten.
  FDefaults* group = FDefaultPool::get().findDefaults("Window Manager", 0, true);
  if (group) group->setIntIfAbsent("Keep Open", 1);
  return true;
}

UWindowManager::UWindowManager() {
  (void)gWorkspacesMenuHook;
  // The menus are named, not held: the menu bars own them, and a destroyed one leaves.
  menus_.setOwnership(CmContainer::kListOnly);
  joinLiveManagers(this);
  // These three lists add a reference of their own on append, so the maker of a layout drops its
  // reference afterwards. The factory list below owns instead and keeps the reference it is given.
  // Code that appends has to follow the mode of its list.
  layouts_.setOwnership(CmContainer::kSharing);
  workspaces_.setOwnership(CmContainer::kSharing);
  projectLayouts_.setOwnership(CmContainer::kSharing);
  factories_.setOwnership(CmContainer::kOwning);
}

// Layouts and factories are cloned, so the copy can capture, rename and lock without touching the
// original. The ownership modes are set before the first append, because they decide what happens
// to the references.
UWindowManager::UWindowManager(const UWindowManager& other)
    : CmObject(other),
      flags_(other.flags_),
      storedIndex_(other.storedIndex_),
      captureContext_(other.captureContext_) {
  layouts_.setOwnership(CmContainer::kSharing);
  workspaces_.setOwnership(CmContainer::kSharing);
  projectLayouts_.setOwnership(CmContainer::kSharing);
  factories_.setOwnership(CmContainer::kOwning);
  menus_.setOwnership(CmContainer::kListOnly);
  joinLiveManagers(this);
  auto copyList = [](CmLinkedList& to, const CmLinkedList& from) {
    for (const CmLinkedList::Node* n = from.getHead(); n; n = n->next) {
      CmObject* copy = n->element->clone();
      if (!copy) continue;
      if (!to.append(copy)) copy->dropReference();
      // The sharing list added its own reference.
      copy->dropReference();
    }
  };
  copyList(layouts_, other.layouts_);
  copyList(workspaces_, other.workspaces_);
  copyList(projectLayouts_, other.projectLayouts_);
  // The factories are the copy's own; the menus are the same menus, named as the
  // original names them.
  for (const CmLinkedList::Node* n = other.factories_.getHead(); n; n = n->next) {
    CmObject* copy = n->element->clone();
    if (copy && !factories_.append(copy)) copy->dropReference();
  }
  for (const CmLinkedList::Node* n = other.menus_.getHead(); n; n = n->next)
    (void)menus_.append(n->element);
  // The copy's active workspace and current layout are its own elements at the same places.
  activeWorkspace_ = layoutAt(workspaces_, other.getActiveWorkspaceIndex());
  // getCurrentLayoutsList chooses by flags_, already copied in the initialiser list, so the index
  // from the original is used in the matching list.
  currentLayout_ = layoutAt(getCurrentLayoutsList(), other.getCurrentLayoutIndex());
}

// Leaves the live list first, so that a menu destroyed from here on is not reported to this
// object. gManager is compared because copies are destroyed here too.
UWindowManager::~UWindowManager() {
  auto& managers = liveManagers();
  managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
  activeWorkspace_ = nullptr;
  currentLayout_ = nullptr;
  if (gManager == this) gManager = nullptr;
}

CmObject* UWindowManager::clone() const { return new (std::nothrow) UWindowManager(*this); }

// Keeps the flag and the controller in step. UWindowLayout switches them on while it rebuilds
// windows and off before it maximizes or activates one.
void UWindowManager::setRestoring(bool on) {
  setFlag(kRestoring, on);
  UController::get().setLayoutRestoring(on);
}

// Made at first use and kept until releaseInstance. The answer is null when the allocation fails,
// so callers test it.
UWindowManager* UWindowManager::instance() {
  if (!gManager) gManager = new (std::nothrow) UWindowManager;
  return gManager;
}

UWindowManager* UWindowManager::peek() { return gManager; }

void UWindowManager::releaseInstance() {
  // gManager is cleared before the reference is dropped, so peek answers null to code that runs
  // while the manager goes.
  UWindowManager* manager = gManager;
  gManager = nullptr;
  // The user interface goes with the manager; enable turns it on again for a new one.
  gEnabled = false;
  if (!manager) return;
  // enable made the manager a command handler, so it is taken out before the drop. Using peek
  // avoids making a command manager just for this.
  if (GCommandManager* commands = GCommandManager::peek()) commands->removeHandler(manager);
  manager->dropReference();
}

void UWindowManager::enable() {
  // A repeated call returns here, so the handler and the key records are not added twice.
  // releaseInstance resets the flag.
  if (gEnabled) return;
  gEnabled = true;
  UWindowManager* manager = instance();
  if (!manager) return;
  GCommandManager& commands = GCommandManager::get();
  commands.addHandler(manager);
  commands.addKeyCommands(kKeyRecords,
                          static_cast<int32>(sizeof kKeyRecords / sizeof *kKeyRecords));
}

bool UWindowManager::isEnabled() { return gEnabled; }

// Factories -----------------------------------------------------------------------------

void UWindowManager::addFactory(UWindowFactory* factory) {
  // The factory list owns its elements, so it takes over the reference the caller passes.
  if (factory) factories_.append(factory);
}

bool UWindowManager::removeFactory(UWindowFactory* factory) {
  return factory && factories_.remove(factory);
}

// Searches in the order of registration and stops at the first equal id, so a later factory with
// the same id stays hidden until the earlier one is removed. Factories without an id are passed
// over.
UWindowFactory* UWindowManager::findFactoryById(const char* id) const {
  if (!id) return nullptr;
  for (const CmLinkedList::Node* n = factories_.getHead(); n; n = n->next) {
    auto* factory = static_cast<UWindowFactory*>(n->element);
    const char* own = factory->getFactoryId();
    if (own && std::strcmp(own, id) == 0) return factory;
  }
  return nullptr;
}

// The first factory that claims the window wins, so the order of registration decides when two
// would accept the same one.
UWindowFactory* UWindowManager::findFactoryForWindow(UWindow* window) const {
  if (!window) return nullptr;
  for (const CmLinkedList::Node* n = factories_.getHead(); n; n = n->next) {
    auto* factory = static_cast<UWindowFactory*>(n->element);
    if (factory->ownsWindow(window)) return factory;
  }
  return nullptr;
}

// Layouts ---------------------------------------------------------------------------------

CmLinkedList& UWindowManager::getCurrentLayoutsList() {
  // The layout positions that callers pass count in the list chosen here. The same number can mean
  // another layout once kUseProjectLayouts changes.
  return (flags_ & kUseProjectLayouts) ? projectLayouts_ : layouts_;
}

const CmLinkedList& UWindowManager::getCurrentLayoutsList() const {
  return (flags_ & kUseProjectLayouts) ? projectLayouts_ : layouts_;
}

void UWindowManager::setNameDialog(NameDialog dialog) { gNameDialog = dialog; }

bool UWindowManager::showNameDialog(UWindowLayout* layout, const char* title) {
  // True lets the caller go on, because the dialog accepted or none is set.
  return !gNameDialog || gNameDialog(layout, translateText(title));
}

int32 UWindowManager::newLayout(bool ask) {
  // The number is the count plus one: with two layouts the new one is "Layout 3". Names need not
  // be unique, as layouts are found by position or ID.
  const FString name = formatNumber("Layout %d", countLayouts() + 1);
  auto* layout = new (std::nothrow) UWindowLayout(name.text());
  if (!layout) return -1;
  // Captured before the dialog opens, so the saved arrangement is the one in which the command was
  // given.
  if (!layout->capture(captureContext_)) {
    layout->dropReference();
    return -1;
  }
  const bool dialog = ask && gNameDialog;
  if (dialog && !showNameDialog(layout, "New Window Layout")) {
    layout->dropReference();
    return -1;
  }
  CmLinkedList& list = getCurrentLayoutsList();
  const bool added = list.append(layout);
  // The list now holds its own reference. After a failed append this drop ends the layout, so the
  // pointer is not used before the test below.
  layout->dropReference();
  if (!added) return -1;
  currentLayout_ = layout;
  updateMenus();
  setModified();
  return dialog ? 1 : list.count() - 1;
}

bool UWindowManager::recaptureLayout() {
  if (!currentLayout_) return false;
  // Asked before the capture, because capture empties the old states and a cancelled dialog has to
  // leave the layout as it was.
  if (gNameDialog && !showNameDialog(currentLayout_, "Recapture Layout")) return false;
  if (!currentLayout_->capture(captureContext_)) return false;
  updateMenus();
  setModified();
  return true;
}

bool UWindowManager::restoreLayout(int32 position) {
  UWindowLayout* layout = getLayout(position);
  if (!layout) return false;
  // Restoring the current layout once more changes no choice, so it is not reported through
  // setModified.
  if (layout != currentLayout_) {
    currentLayout_ = layout;
    updateMenus();
    setModified();
  }
  // Holds the layout through the restore, which closes and creates windows and so runs code that
  // could take it out of its list.
  layout->addReference();
  static_cast<void>(layout->restore(0));
  // An unlocked active workspace follows the screen, so it becomes a copy of the restored layout
  // under its own name, while a locked one keeps its stored arrangement. The copy is a separate
  // object, so later changes to the workspace do not reach the layout.
  if (activeWorkspace_ && !activeWorkspace_->isLocked()) {
    auto* copy = static_cast<UWindowLayout*>(layout->clone());
    if (copy) {
      copy->setFlag(UWindowLayout::kWorkspace, true);
      copy->setName(activeWorkspace_->getName().text());
      replaceWorkspace(activeWorkspace_, copy);
      copy->dropReference();
    }
  }
  layout->dropReference();
  changed(1);
  return true;
}

void UWindowManager::replaceWorkspace(UWindowLayout* old, UWindowLayout* replacement) {
  // Nothing happens when the old layout is not in the list. After a successful replacement the old
  // one may be destroyed, so callers read its name and ID beforehand.
  const int32 at = indexIn(workspaces_, old);
  if (at < 0 || !replacement) return;
  const bool wasActive = old == activeWorkspace_;
  // The list takes a reference of its own; the caller keeps its one.
  replacement->addReference();
  if (!workspaces_.replaceAt(at, replacement)) {
    replacement->dropReference();
    return;
  }
  // Moves the active pointer to the element now at that place; it would otherwise still name the
  // replaced layout.
  if (wasActive) activeWorkspace_ = replacement;
}

bool UWindowManager::removeLayout(int32 position) {
  UWindowLayout* layout = getLayout(position);
  if (!layout) return false;
  // The current layout is let go before the list drops its reference, so the menu update and its
  // listeners do not meet a pointer to a destroyed layout.
  if (layout == currentLayout_) dropCurrentLayout();
  if (!getCurrentLayoutsList().removeAt(position)) return false;
  updateMenus();
  setModified();
  return true;
}

void UWindowManager::dropCurrentLayout() {
  if (!currentLayout_) return;
  currentLayout_ = nullptr;
  updateMenus();
  setModified();
}

bool UWindowManager::renameLayout(int32 position, const char* name) {
  if (UWindowLayout* layout = getLayout(position)) {
    layout->setName(name);
    updateMenus();
    setModified();
  }
  return true;
}

bool UWindowManager::setLayoutID(int32 position, int32 id) {
  UWindowLayout* layout = getLayout(position);
  if (!layout) return false;
  layout->setID(id);
  updateMenus();
  setModified();
  return true;
}

bool UWindowManager::toggleLayoutLock(int32 position) {
  UWindowLayout* layout = getLayout(position);
  if (!layout) return false;
  // The lock of a layout does not appear in the menus, so they are not rebuilt, and the change
  // notice that updateMenus would send is sent here directly.
  layout->setFlag(UWindowLayout::kLocked, !layout->isLocked());
  setModified();
  changed(1);
  return true;
}

// Takes no reference, so the layout has to stay in its list as long as it is current. Null clears
// the choice. No window is restored and setModified is not called.
void UWindowManager::setCurrentLayout(UWindowLayout* layout) {
  if (layout == currentLayout_) return;
  currentLayout_ = layout;
  updateMenus();
}

UWindowLayout* UWindowManager::getLayout(int32 position) const {
  return layoutAt(getCurrentLayoutsList(), position);
}

int32 UWindowManager::indexOfLayout(const UWindowLayout* layout) const {
  return layout ? indexIn(getCurrentLayoutsList(), layout) : -1;
}

// The text belongs to the layout, so the pointer should not be kept past a rename or removal.
const char* UWindowManager::getLayoutName(int32 position) const {
  const UWindowLayout* layout = getLayout(position);
  return layout ? layout->getName().text() : translateText("Not found");
}

int32 UWindowManager::getLayoutID(int32 position) const {
  const UWindowLayout* layout = getLayout(position);
  return layout ? layout->getID() : -1;
}

bool UWindowManager::isCurrentLayout(int32 position) const {
  // Without the first test a missing layout would count as current whenever none is set, since
  // both pointers would be null.
  return currentLayout_ && getLayout(position) == currentLayout_;
}

int32 UWindowManager::getCurrentLayoutIndex() const { return indexOfLayout(currentLayout_); }

// Workspaces ------------------------------------------------------------------------------

int32 UWindowManager::newWorkspace(bool ask) {
  // With two workspaces n is 3: the name reads "Workspace 3", the new entry stands at position 2,
  // and 2 is the answer.
  const int32 n = countWorkspaces() + 1;
  const FString name = formatNumber(translateFormat("Workspace %d"), n);
  auto* layout = new (std::nothrow) UWindowLayout(name.text());
  if (!layout) return -1;
  layout->setFlag(UWindowLayout::kWorkspace, true);
  if (ask && gNameDialog && !showNameDialog(layout, "New Workspace")) {
    layout->dropReference();
    return -1;
  }
  const bool added = workspaces_.append(layout);
  layout->dropReference();
  if (!added) return -1;
  setModified();
  // The new workspace holds no capture yet. Activating it saves the workspace being left, and its
  // own restore stops at the captured test, so the windows stay where they are.
  activateWorkspace(countWorkspaces() - 1);
  return n - 1;
}

bool UWindowManager::activateWorkspace(int32 position) {
  UWindowLayout* target = getWorkspace(position);
  if (!target) return false;
  // An unlocked active workspace is already what the screen shows. A locked one goes on, which
  // puts its windows back into the stored arrangement.
  if (target == activeWorkspace_ && !target->isLocked()) return false;
  // Makes capture note the desktop size, which a later restore needs for scaling. It has to be on
  // before the capture below and is switched off on the way out.
  setRecordScreenSize();
  target->addReference();
  // Saves the workspace being left, with its name and ID, into a fresh layout that takes its
  // place. If that capture fails, the old arrangement stays in the list. A locked workspace is
  // skipped and so keeps what was locked.
  if (activeWorkspace_ && activeWorkspace_ != target && !activeWorkspace_->isLocked()) {
    auto* left = new (std::nothrow) UWindowLayout(activeWorkspace_->getName().text());
    if (left) {
      left->setFlag(UWindowLayout::kWorkspace, true);
      left->setID(activeWorkspace_->getID());
      if (left->capture(captureContext_)) replaceWorkspace(activeWorkspace_, left);
      left->dropReference();
    }
  }
  // Set only now, because the step above needs the workspace being left. The answer of restore is
  // ignored, so a workspace without a capture becomes active too.
  activeWorkspace_ = target;
  static_cast<void>(target->restore(captureContext_));
  target->dropReference();
  updateMenus();
  setFlag(kRecordScreenSize, false);
  return true;
}

bool UWindowManager::toggleWorkspaceLock(int32 position) {
  UWindowLayout* workspace = getWorkspace(position);
  if (!workspace) return false;
  // Unlocking clears the flag, and leaving the workspace overwrites its stored windows from then
  // on. The active one is captured when it gets locked, because its stored states do not follow
  // the screen; an inactive one keeps the states it has, so the flag is enough.
  if (workspace->isLocked()) {
    workspace->setFlag(UWindowLayout::kLocked, false);
    updateMenus();
  } else if (workspace == activeWorkspace_) {
    setRecordScreenSize();
    auto* locked = new (std::nothrow) UWindowLayout(workspace->getName().text());
    // A failed capture leaves the workspace unlocked with its old states, and the recording flag
    // is reset on this path as well.
    if (!locked || !locked->capture(captureContext_)) {
      if (locked) locked->dropReference();
      setFlag(kRecordScreenSize, false);
      return false;
    }
    // setFlag takes a mask, so both bits go in at once: 0x04 | 0x08 = 0x0C, which with the 0x02
    // set by capture makes 0x0E.
    locked->setFlag(UWindowLayout::kWorkspace | UWindowLayout::kLocked, true);
    locked->setID(workspace->getID());
    replaceWorkspace(workspace, locked);
    locked->dropReference();
    updateMenus();
    setFlag(kRecordScreenSize, false);
  } else {
    workspace->setFlag(UWindowLayout::kLocked, true);
    updateMenus();
  }
  return true;
}

bool UWindowManager::removeWorkspace(int32 position) {
  UWindowLayout* workspace = getWorkspace(position);
  // The active workspace is refused, so activeWorkspace_ needs no reset here. Another one has to
  // be activated first.
  if (!workspace || workspace == activeWorkspace_) return false;
  if (!workspaces_.removeAt(position)) return false;
  updateMenus();
  setModified();
  return true;
}

bool UWindowManager::renameWorkspace(int32 position, const char* name) {
  if (UWindowLayout* workspace = getWorkspace(position)) {
    workspace->setName(name);
    updateMenus();
    setModified();
  }
  return true;
}

bool UWindowManager::setWorkspaceID(int32 position, int32 id) {
  UWindowLayout* workspace = getWorkspace(position);
  if (!workspace) return false;
  workspace->setID(id);
  updateMenus();
  setModified();
  return true;
}

bool UWindowManager::layoutToWorkspace(int32 position) {
  UWindowLayout* layout = getLayout(position);
  if (!layout) return false;
  // A clone, so the workspace can later be overwritten on leaving it without changing the layout
  // it came from.
  auto* copy = static_cast<UWindowLayout*>(layout->clone());
  if (!copy) return false;
  copy->setFlag(UWindowLayout::kWorkspace, true);
  const bool added = workspaces_.append(copy);
  copy->dropReference();
  updateMenus();
  if (added) setModified();
  return added;
}

bool UWindowManager::workspaceToLayout(int32 position) {
  UWindowLayout* workspace = getWorkspace(position);
  if (!workspace) return false;
  UWindowLayout* layout = nullptr;
  // An inactive or locked workspace is fully described by its stored states, so a clone will do.
  // The active unlocked one is captured anew, since windows may have moved after it was activated.
  if (workspace != activeWorkspace_ || workspace->isLocked()) {
    layout = static_cast<UWindowLayout*>(workspace->clone());
    if (!layout) return false;
    layout->setFlag(UWindowLayout::kWorkspace, false);
  } else {
    layout = new (std::nothrow) UWindowLayout(workspace->getName().text());
    if (!layout) return false;
    layout->setID(workspace->getID());
    if (!layout->capture(captureContext_)) {
      layout->dropReference();
      return false;
    }
  }
  const bool added = getCurrentLayoutsList().append(layout);
  layout->dropReference();
  updateMenus();
  setModified();
  return added;
}

UWindowLayout* UWindowManager::getWorkspace(int32 position) const {
  return layoutAt(workspaces_, position);
}

int32 UWindowManager::getActiveWorkspaceIndex() const {
  return activeWorkspace_ ? indexIn(workspaces_, activeWorkspace_) : -1;
}

const char* UWindowManager::getWorkspaceName(int32 position) const {
  const UWindowLayout* workspace = getWorkspace(position);
  return workspace ? workspace->getName().text() : translateText("Not found");
}

int32 UWindowManager::getWorkspaceID(int32 position) const {
  const UWindowLayout* workspace = getWorkspace(position);
  return workspace ? workspace->getID() : -1;
}

int32 UWindowManager::indexOfID(int32 id, bool inWorkspaces) const {
  const CmLinkedList& list = inWorkspaces ? workspaces_ : getCurrentLayoutsList();
  // The first match wins, so of several equal IDs the earliest entry is found. New layouts have
  // the ID -1; performAction searches for numbers above 0 and so does not hit them.
  int32 i = 0;
  for (const CmLinkedList::Node* n = list.getHead(); n; n = n->next, ++i)
    if (static_cast<UWindowLayout*>(n->element)->getID() == id) return i;
  return -1;
}

// Options ---------------------------------------------------------------------------------

void UWindowManager::setUseLayoutIDs(bool on) {
  setFlag(kUseLayoutIDs, on);
  updateMenus();
  setModified();
}

void UWindowManager::setUseProjectLayouts(bool on) {
  // Cleared before the switch, because the current layout is an element of the list used so far
  // and its position would then be looked up in the other one.
  currentLayout_ = nullptr;
  setFlag(kUseProjectLayouts, on);
  updateMenus();
  setModified();
}

void UWindowManager::showWorkspaces() {
  // The flag also opens the command path: handleMessage carries out neither actions nor menu
  // commands while it is off.
  setFlag(kWorkspacesShown, true);
  updateMenus();
}

void UWindowManager::hideWorkspaces() {
  setFlag(kWorkspacesShown, false);
  updateMenus();
}

// The project's part ----------------------------------------------------------------------

bool UWindowManager::storeWorkspaces(FAttributes& attributes) const {
  auto* workspaces = new (std::nothrow) FAttributes;
  auto* project = new (std::nothrow) FAttributes;
  bool ok = workspaces && project;
  if (ok) {
    // The position is stored beside the layouts so that restoreWorkspaces can find the active one
    // again. It is -1 when none is active.
    ok = workspaces->setInt("Active Workspace Index", getActiveWorkspaceIndex());
    for (const CmLinkedList::Node* n = workspaces_.getHead(); ok && n; n = n->next)
      ok = workspaces->appendObject("Layouts", *n->element);
    const CmLinkedList& current = getCurrentLayoutsList();
    for (const CmLinkedList::Node* n = current.getHead(); ok && n; n = n->next)
      ok = project->appendObject("Layouts", *n->element);
  }
  // Neither set has been handed over at this point, so both are dropped here. One may be null
  // after a failed allocation.
  if (!ok) {
    if (workspaces) workspaces->dropReference();
    if (project) project->dropReference();
    return false;
  }
  const bool first = attributes.setObject("Workspaces", workspaces, true);
  // The second set is handed over only once the first is stored. Until then it is still this
  // method's to drop.
  if (!first) project->dropReference();
  return first && attributes.setObject("Project Layouts", project, true);
}

namespace {
// The "Layouts" entries of a set, each into a new layout appended to the list.
void takeLayouts(FAttributes& set, CmLinkedList& list) {
  // The list must be a sharing one, since the layout's first reference is dropped after the append
  // and the list's own has to remain. An unreadable entry ends the loop, and the layouts taken so
  // far stay.
  set.rewindList("Layouts");
  while (set.getListCount("Layouts") > 0) {
    auto* layout = new (std::nothrow) UWindowLayout;
    if (!layout) return;
    if (!set.takeObject("Layouts", *layout)) {
      layout->dropReference();
      return;
    }
    list.append(layout);
    layout->dropReference();
  }
}
} // namespace

bool UWindowManager::restoreWorkspaces(FAttributes& attributes) {
  FAttributes* workspaces = attributes.getAttributes("Workspaces");
  if (!workspaces) return false;
  // Cleared before the list lets its layouts go, and set again from the stored index. Without an
  // index, or with -1, no workspace is active afterwards.
  activeWorkspace_ = nullptr;
  workspaces_.removeAll();
  takeLayouts(*workspaces, workspaces_);
  int32 active = -1;
  if (workspaces->getInt("Active Workspace Index", active)) activeWorkspace_ = getWorkspace(active);
  if (FAttributes* project = attributes.getAttributes("Project Layouts")) {
    // Dropped before the list it may point into is emptied.
    dropCurrentLayout();
    projectLayouts_.removeAll();
    takeLayouts(*project, projectLayouts_);
  }
  // Fills up a project that holds a single workspace. With four global layouts, copies of the
  // second to the fourth join it, which makes four workspaces; the first layout is skipped.
  if ((flags_ & kAutoInstantiate) && workspaces_.count() == 1 && layouts_.count() > 1)
    appendCopies(workspaces_, layouts_, true, true);
  updateMenus();
  return true;
}

void UWindowManager::resetWorkspaces(const CmLinkedList* layouts) {
  activeWorkspace_ = nullptr;
  workspaces_.removeAll();
  // The sources are tried in order: the layouts given, copies of the global layouts under
  // kAutoInstantiate, and an empty "Main". Layouts that were given are shared and not cloned, so
  // the caller's list and this one name the same objects.
  if (layouts && layouts->count() > 0) {
    for (const CmLinkedList::Node* n = layouts->getHead(); n; n = n->next)
      workspaces_.append(n->element);
  } else if ((flags_ & kAutoInstantiate) && layouts_.count() > 0) {
    appendCopies(workspaces_, layouts_, true, false);
  } else if (auto* main = new (std::nothrow) UWindowLayout("Main")) {
    main->setFlag(UWindowLayout::kWorkspace, true);
    workspaces_.append(main);
    main->dropReference();
  }
  activeWorkspace_ = getWorkspace(0);
  if ((flags_ & kUseProjectLayouts) && currentLayout_) dropCurrentLayout();
  if (!(flags_ & kUseProjectLayouts) || !currentLayout_) {
    projectLayouts_.removeAll();
    // The project list receives the same objects as the global list, not copies. Renaming or
    // locking a layout through one list shows in the other as long as both hold it.
    for (const CmLinkedList::Node* n = layouts_.getHead(); n; n = n->next)
      projectLayouts_.append(n->element);
  }
  updateMenus();
}

// Helpers ---------------------------------------------------------------------------------

UWindowLayout* UWindowManager::captureNewLayout(int32 context) {
  // The caller receives the single reference and has to drop it. The answer of capture is ignored,
  // so a layout comes back even when nothing could be captured.
  auto* layout = new (std::nothrow) UWindowLayout;
  if (!layout) return nullptr;
  setRecordScreenSize();
  static_cast<void>(layout->capture(context));
  setFlag(kRecordScreenSize, false);
  return layout;
}

bool UWindowManager::restoreLayoutFor(UWindow* window, int32 context, CmObject* layout) {
  auto* own = static_cast<UWindowLayout*>(CmObjectCast("UWindowLayout", layout));
  setRecordScreenSize();
  // An object of another class makes the cast answer null, which counts as not restored.
  const bool restored = own && own->restoreWindow(window, context);
  setFlag(kRecordScreenSize, false);
  // Without a matching state the window is still shown and raised, so it does not stay hidden just
  // because the layout does not know it.
  if (!restored && window) {
    window->show();
    window->bringToFront();
  }
  return restored;
}

bool UWindowManager::applyLayout(int32 context, CmObject* layout) {
  auto* own = static_cast<UWindowLayout*>(CmObjectCast("UWindowLayout", layout));
  if (!own) return false;
  setRecordScreenSize();
  const bool restored = own->restore(context);
  setFlag(kRecordScreenSize, false);
  return restored;
}

UWindowLayout* UWindowManager::readLayoutFromStream(FStream& stream) {
  // The stream holds a whole list followed by the position of the wanted layout. The local list
  // owns what it reads and ends here, so the extra reference lets the chosen layout outlive it;
  // that reference belongs to the caller.
  CmLinkedList list;
  list.setOwnership(CmContainer::kOwning);
  int32 position = -1;
  if (!readLayouts(stream, list) || !stream.readInt32(position)) return nullptr;
  auto* layout = layoutAt(list, position);
  if (layout) layout->addReference();
  return layout;
}

// Menus -----------------------------------------------------------------------------------

UMenu* UWindowManager::createWorkspacesMenu() {
  auto* menu = new (std::nothrow) UMenu(translateText("Workspaces"));
  if (!menu) return nullptr;
  menu->setFlags(0x100, true);
  // Filled once here for its first display. From the append on, updateMenus empties and refills it
  // with the others.
  fillWorkspacesMenu(menu);
  menus_.append(menu);
  return menu;
}

namespace {
// Shows the first key of the command on the item.
void bindItem(UMenuItem* item, const char* category, const char* name) {
  // Shows the key now assigned in the command manager, or an empty key code when there is none. In
  // an application that is no GApplication the item is left as it is.
  if (!item || !CmObjectCast("GApplication", UApplication::getApplication())) return;
  GCommandManager* commands = GCommandManager::peek();
  GKeyCommand* key = commands ? commands->findFirstKeyCommand(category, name) : nullptr;
  item->setKeyCode(key ? key->getKey() : UKeyCode());
}
} // namespace

void UWindowManager::fillWorkspacesMenu(UMenu* menu) {
  if (!menu) return;
  const bool locked = activeWorkspace_ && activeWorkspace_->isLocked();
  UMenuItem* lock = menu->addCommandItem(
      translateText(locked ? "Unlock Active Workspace" : "Lock Active Workspace"), kLockCommand,
      this);
  bindItem(lock, "Workspaces", "Lock/Unlock Active Workspace");
  if (lock) lock->setEnabled(activeWorkspace_ != nullptr);
  bindItem(menu->addCommandItem(translateText("New Workspace"), kNewWorkspaceCommand, this),
           "Workspaces", "New");
  bindItem(menu->addCommandItem(translateText("Organize..."), kMoreCommand, this), "Workspaces",
           "Organize");
  menu->addSeparator();
  int32 a = 1;
  for (const CmLinkedList::Node* n = workspaces_.getHead(); n; n = n->next, ++a) {
    // Nine workspaces are listed. When a tenth exists, "More..." takes its place and leads to
    // organize.
    if (a == 10) {
      menu->addCommandItem(translateText("More..."), kMoreCommand, this);
      break;
    }
    auto* workspace = static_cast<UWindowLayout*>(n->element);
    // A dot marks a locked workspace: the second one starts with "(2.) - " when locked and with
    // "(2) - " when not.
    FString title = formatNumber(workspace->isLocked() ? "(%d.) - " : "(%d) - ", a);
    title += workspace->getName();
    // performMenuCommand subtracts kFirstWorkspaceCommand from this tag. The result is the
    // position a - 1 as long as that constant is one above kNewWorkspaceCommand.
    UMenuItem* item = menu->addCommandItem(title.text(), a + kNewWorkspaceCommand, this);
    if (!item) continue;
    if (workspace == activeWorkspace_) item->setChecked(true);
    // Takes the number that performAction resolves back to this workspace, so the key shown is the
    // key that activates it. Under kUseLayoutIDs a workspace in first place with ID 3 shows the
    // key of "Workspace 3". The key table has no entries outside 1 to 9.
    const int32 k = (flags_ & kUseLayoutIDs) ? workspace->getID() : a;
    if (k >= 1 && k <= 9) {
      const FString command = formatNumber("Workspace %d", k);
      bindItem(item, "Workspaces", command.text());
    }
  }
}

void UWindowManager::getWindowMenuTitle(FString& out) const {
  out = translateText("Window");
  // With the second workspace active the title is "Window (2)", or "Window (2.)" when it is
  // locked.
  if (activeWorkspace_ && (flags_ & kWorkspacesShown))
    out += formatNumber(activeWorkspace_->isLocked() ? " (%d.)" : " (%d)",
                        getActiveWorkspaceIndex() + 1);
}

void UWindowManager::updateMenus() {
  // While disabled this also skips the change notice at the end.
  if (!gEnabled) return;
  for (const CmLinkedList::Node* n = menus_.getHead(); n; n = n->next) {
    auto* menu = static_cast<UMenu*>(n->element);
    // Items are rebuilt from nothing, so check marks, lock text and keys reflect the present
    // state. Pointers to earlier items must not be kept across a call.
    menu->removeAllItems();
    if (flags_ & kWorkspacesShown) {
      menu->setEnabled(true);
      fillWorkspacesMenu(menu);
    } else {
      menu->setEnabled(false);
    }
  }
  FString title;
  getWindowMenuTitle(title);
  auto retitle = [&title](UMenuBar* bar) {
    UMenuItem* windowMenu = bar ? bar->getWindowMenu() : nullptr;
    if (windowMenu && windowMenu->getTitle().compare(title, 1) != 0)
      windowMenu->setTitle(title.text());
  };
  // A shared menu bar is retitled when there is one; otherwise the windows of the plane may have
  // bars of their own, and those are visited one by one.
  if (UMenuBar* bar = IViewServices::get().getMenuBar()) {
    retitle(bar);
  } else if (UWindowPlane* plane = UDesktop::get().getPlane4()) {
    for (UWindow* w : plane->getWindows()) retitle(w->getMenuBar());
  }
  changed(1);
}

void UWindowManager::forgetMenu(CmObject* menu) {
  if (menu) menus_.remove(menu);
}

void UWindowManager::organize() { (void)UWindowManagerPanel::open(); }

// Commands --------------------------------------------------------------------------------

int32 UWindowManager::performAction(const FString& category, const FString& name) {
  auto is = [](const FString& text, const char* what) {
    return text.compare(FString(what), 0) == 0;
  };
  if (is(category, "Window Layout")) {
    if (is(name, "New")) {
      newLayout(true);
    } else if (is(name, "Recapture")) {
      recaptureLayout();
    } else if (is(name, "Organize")) {
      organize();
    } else if (std::strncmp(name.text(), "Layout", 6) == 0) {
      // "Layout 3" has its digit at offset 7 and gives 3: position 2, or the layout with ID 3
      // under kUseLayoutIDs. An unknown ID becomes -1, for which getLayout finds nothing, so no
      // window moves.
      const int32 n = numberFrom(name, 7);
      if (n > 0) restoreLayout((flags_ & kUseLayoutIDs) ? indexOfID(n, false) : n - 1);
    }
    // A known category answers 1 even when the name matches no command or the command did not
    // succeed.
    return 1;
  }
  if (is(category, "Workspaces")) {
    if (is(name, "New")) {
      newWorkspace(true);
    } else if (is(name, "Lock/Unlock Active Workspace")) {
      toggleWorkspaceLock(getActiveWorkspaceIndex());
    } else if (is(name, "Organize")) {
      organize();
    } else {
      // The number after "Workspace "; an unknown name or one without a number is 0, which
      // stays the position: the first workspace.
      const int32 n = std::strncmp(name.text(), "Workspace", 9) == 0 ? numberFrom(name, 10) : 0;
      // "Workspace 4" gives position 3, or the workspace with ID 4 under kUseLayoutIDs.
      activateWorkspace(n > 0 ? ((flags_ & kUseLayoutIDs) ? indexOfID(n, true) : n - 1) : n);
    }
    return 1;
  }
  return 0;
}

void UWindowManager::performMenuCommand(int32 tag) {
  // Tags inside a range become positions counted from 0 by subtracting the first tag of the range.
  // An unknown tag does nothing.
  if (tag == kNewLayoutCommand) {
    newLayout(true);
  } else if (tag == kOrganizeCommand || tag == kMoreCommand) {
    organize();
  } else if (tag >= kFirstLayoutCommand && tag <= kLastLayoutCommand) {
    restoreLayout(tag - kFirstLayoutCommand);
  } else if (tag == kRecaptureCommand) {
    recaptureLayout();
  } else if (tag == kNewWorkspaceCommand) {
    newWorkspace(true);
  } else if (tag >= kFirstWorkspaceCommand && tag <= kLastWorkspaceCommand) {
    activateWorkspace(tag - kFirstWorkspaceCommand);
  } else if (tag == kLockCommand) {
    toggleWorkspaceLock(getActiveWorkspaceIndex());
  }
}

// Serves two messages: 2000 carries a GAction, and kMenuCommand carries a tag. While the
// workspaces are hidden neither is carried out; the first then answers 0 and the second -1. Other
// messages answer 0.
int32 UWindowManager::handleMessage(FMessage& message) {
  if (!gEnabled) return -1;
  if (message.getId() == 2000u) {
    if (!(flags_ & kWorkspacesShown)) return 0;
    auto* action = static_cast<GAction*>(CmObjectCast("GAction", message.getObject("Action")));
    if (!action) return -1;
    return performAction(action->getCategory(), action->getName());
  }
  if (message.getId() == static_cast<uint32>(UApplication::kMenuCommand)) {
    if (!(flags_ & kWorkspacesShown)) return -1;
    performMenuCommand(static_cast<int32>(message.getInt("Tag")));
    return 1;
  }
  return 0;
}

// Stored forms ----------------------------------------------------------------------------

bool UWindowManager::storeAttributes(FAttributes& attributes) const {
  // Stores the global layouts whichever list is in use. Workspaces and the layouts in use go into
  // the project through storeWorkspaces.
  for (const CmLinkedList::Node* n = layouts_.getHead(); n; n = n->next)
    if (!attributes.appendObject("Layouts", *n->element)) return false;
  return attributes.setInt("UseLayoutIDs", (flags_ & kUseLayoutIDs) ? 1 : 0) &&
         attributes.setInt("UseProjectLayouts", (flags_ & kUseProjectLayouts) ? 1 : 0) &&
         attributes.setInt("AutoInstantiate", (flags_ & kAutoInstantiate) ? 1 : 0);
}

bool UWindowManager::loadAttributes(FAttributes& attributes) {
  // Tested before the stored options are read, because the flag in force now tells whether the
  // current layout belongs to the list about to be emptied.
  if (!(flags_ & kUseProjectLayouts)) currentLayout_ = nullptr;
  layouts_.removeAll();
  takeLayouts(attributes, layouts_);
  int32 value = 0;
  // An option missing from the set keeps its present value.
  if (attributes.getInt("UseLayoutIDs", value)) setFlag(kUseLayoutIDs, value != 0);
  if (attributes.getInt("UseProjectLayouts", value)) setFlag(kUseProjectLayouts, value != 0);
  if (attributes.getInt("AutoInstantiate", value)) setFlag(kAutoInstantiate, value != 0);
  updateMenus();
  return true;
}

bool UWindowManager::writeTo(FArchive& archive) const {
  return archive.getStream() && write(*archive.getStream());
}

bool UWindowManager::readFrom(FArchive& archive) {
  return archive.getStream() && read(*archive.getStream());
}

bool UWindowManager::write(FStream& stream) const {
  // Version, flags, layouts and stored index; read expects the same order. The mask leaves out
  // flags that are not meant to be stored.
  return stream.writeInt32(1) && stream.writeInt16(static_cast<int16>(flags_ & kStoredFlags)) &&
         writeLayouts(stream, layouts_) && stream.writeInt16(storedIndex_);
}

bool UWindowManager::read(FStream& stream) {
  int32 version = 0;
  if (!stream.readInt32(version)) return false;
  // Another version is not treated as an error: the manager keeps its state and the rest of the
  // stream stays unread.
  if (version != 1) return true;
  int16 flags = 0;
  if (!stream.readInt16(flags)) return false;
  // Replaces the stored bits and keeps the others, so a load does not disturb flags such as those
  // outside kStoredFlags.
  flags_ = static_cast<uint16>((flags_ & ~kStoredFlags) | (flags & kStoredFlags));
  if (!(flags_ & kUseProjectLayouts)) currentLayout_ = nullptr;
  static_cast<void>(readLayouts(stream, layouts_));
  updateMenus();
  // The answer is true whatever the rest held.
  static_cast<void>(stream.readInt16(storedIndex_));
  return true;
}

bool UWindowManager::writeLayouts(FStream& stream, const CmLinkedList& layouts) {
  // The leading 0 is the marker that readLayouts tests; a count and the layouts follow it.
  if (!stream.writeInt32(0) || !stream.writeInt32(layouts.count())) return false;
  for (const CmLinkedList::Node* n = layouts.getHead(); n; n = n->next)
    if (!static_cast<UWindowLayout*>(n->element)->write(stream)) return false;
  return true;
}

bool UWindowManager::readLayouts(FStream& stream, CmLinkedList& layouts) {
  int32 marker = 0;
  if (!stream.readInt32(marker)) return false;
  // With the marker -1 no list follows: the layouts already present stay, and the answer is true.
  if (marker == -1) return true;
  layouts.removeAll();
  int32 count = 0;
  if (!stream.readInt32(count) || count < 0) return false;
  for (int32 i = 0; i < count; ++i) {
    auto* layout = new (std::nothrow) UWindowLayout;
    if (!layout) return false;
    // A layout that cannot be read ends the list with false, but those read before it stay in.
    if (!layout->read(stream)) {
      layout->dropReference();
      return false;
    }
    const bool added = layouts.append(layout);
    // An owning list keeps this reference, while a sharing one has added its own.
    // readLayoutFromStream passes the first kind and read the second, so both cases occur.
    if (layouts.getOwnership() != CmContainer::kOwning || !added) layout->dropReference();
    if (!added) return false;
  }
  return true;
}

bool UWindowManager::saveLayoutsFile() const {
  // Saving and loading use the same name and entry constants, so a file written here is found
  // again by loadLayoutsFile.
  return SaveObjectToXmlFile(kSettingsName, kSettingsEntry, this, false);
}

bool UWindowManager::loadLayoutsFile() {
  return LoadObjectFromXmlFile(kSettingsName, kSettingsEntry, this);
}
