/*
 * Keeps the commands by category and a sorted table that ties keys to them by name, not by
 * pointer. A pressed key is normalised, looked up in the table, turned into a category and name,
 * and only then into the command that performs. The command's action comes back here through
 * sendToChain, which walks windows, handlers and the application. Registering a command also binds
 * the stored keys waiting for it, so bindings and commands may arrive in either order. Menu items
 * are refreshed separately: of the methods that change bindings, renameCommand alone updates them.
 */
#include "GCommandManager.h"
#include "CmContainer.h"
#include "CmLinkedList.h"
#include "FClass.h"
#include "FMessage.h"
#include "GAction.h"
#include "GCommand.h"
#include "GCommandCategory.h"
#include "GKeyCommand.h"
#include "UApplication.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UMenu.h"
#include "UTextEditorView.h"
#include "UTranslator.h"
#include "UWindow.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>

namespace {
CmObject* newManager() { return new (std::nothrow) GCommandManager; }

// Set by the first manager constructed and cleared by that same manager's destructor; it holds no
// reference.
GCommandManager* gCommandManager = nullptr;
GCommandManager::UsageCounter gUsageCounter = nullptr;

// The key a menu item shows: a small letter as its capital.
UKeyCode menuKey(const UKeyCode& key) {
  // Works on a copy, so the binding itself keeps its letter: 'a' (97) is shown as 'A' (65), while
  // '1' or 'A' passes unchanged.
  UKeyCode shown = key;
  if (shown.character >= 'a' && shown.character <= 'z')
    shown.character = static_cast<uint8>(std::toupper(shown.character));
  return shown;
}

// Both ends of the range count; processKey drops these before any lookup, so pressing one alone
// fires nothing.
bool isModifierKey(uint8 virtualKey) { return virtualKey >= 54 && virtualKey <= 56; }

// Used for both the key table and the pending list, which each hold their own reference on each
// entry; clearing the vector alone would release nothing.
void releaseAll(std::vector<GKeyCommand*>& list) {
  for (GKeyCommand* k : list) k->dropReference();
  list.clear();
}

// The text editor's key rules ask the process-wide manager's key table: the codes of the
// keys bound to a command, and a key event run as a key command.
bool editorFindKeys(const char* category, const char* name, std::vector<int32>& keys) {
  // The codes are appended in table order after whatever the caller's vector already holds; when
  // the command has no keys the vector is left untouched.
  CmLinkedList found;
  if (!GCommandManager::get().findKeyCommands(category, name, found)) return false;
  for (int32 i = 0; i < found.count(); ++i)
    keys.push_back(static_cast<int32>(static_cast<GKeyCommand*>(found.at(i))->getCode()));
  return true;
}

bool editorProcessKey(int32 key) {
  return GCommandManager::get().processKey(UKeyCode::fromEvent(key));
}

// The editor is handed the address of this table, so it must have static lifetime and stay in
// place until the installer's destructor takes the pointer back.
const UTextEditorView::KeyCommands kEditorKeyCommands = {editorFindKeys, editorProcessKey};

// Installed with the program's start, before any editor sees a key, and taken away at exit.
struct EditorKeyCommandsInstaller {
  EditorKeyCommandsInstaller() { UTextEditorView::setKeyCommands(&kEditorKeyCommands); }
  ~EditorKeyCommandsInstaller() { UTextEditorView::setKeyCommands(nullptr); }
};
const EditorKeyCommandsInstaller gEditorKeyCommandsInstaller;
} // namespace

CM_DEFINE_CLASS(GCommandManager, CmObject, newManager, 0)

GCommandManager::GCommandManager() {
  // The first manager is the process-wide one; it answers the handler chain first.
  if (!gCommandManager) {
    // A manager constructed while another is registered starts with an empty handler list and does
    // not even list itself, so its sendToChain reaches only windows and the application until
    // handlers are added.
    gCommandManager = this;
    handlers_.push_back(this);
  }
}

GCommandManager::GCommandManager(const GCommandManager& other)
    : CmObject(other),
      handlers_(other.handlers_),
      macroMenus_(other.macroMenus_),
      keepKeyCommands_(other.keepKeyCommands_) {
  // The copy takes the source's place in the handler list, at the same position; without this it
  // would send messages to the source and keep a pointer to it. The copy never becomes the
  // process-wide manager.
  std::replace(handlers_.begin(), handlers_.end(),
               static_cast<CmObject*>(const_cast<GCommandManager*>(&other)),
               static_cast<CmObject*>(this));
  for (GCommandCategory* c : other.categories_)
    if (auto* copy = static_cast<GCommandCategory*>(c->clone())) categories_.push_back(copy);
  // Cloning in order keeps the table sorted, so the binary searches work on the copy without
  // inserting each entry anew.
  for (GKeyCommand* k : other.keyTable_)
    if (auto* copy = static_cast<GKeyCommand*>(k->clone())) keyTable_.push_back(copy);
  for (GKeyCommand* k : other.pending_)
    if (auto* copy = static_cast<GKeyCommand*>(k->clone())) pending_.push_back(copy);
}

GCommandManager::~GCommandManager() {
  removeAllCommands();
  // Only the registered manager clears the pointer, so destroying a copy or a later manager leaves
  // the process-wide one in place.
  if (gCommandManager == this) gCommandManager = nullptr;
}

GCommandManager& GCommandManager::get() {
  if (gCommandManager) return *gCommandManager;
  // Constructing this static registers it through the constructor, so later calls return at the
  // test above.
  static GCommandManager manager;
  return gCommandManager ? *gCommandManager : manager;
}

void GCommandManager::setUsageCounter(UsageCounter counter) { gUsageCounter = counter; }

void GCommandManager::countUsage(const char* kind, const char* name) {
  if (gUsageCounter) gUsageCounter(kind, name, 1);
}

// Categories ------------------------------------------------------------------------

GCommandCategory* GCommandManager::findCategory(const char* name) const {
  for (GCommandCategory* c : categories_)
    if (c->getName().compare(name ? name : "", 0) == 0) return c;
  return nullptr;
}

// Does not look for an existing category of the same name, and findCategory returns the first
// match, so a second one would stay hidden; registerCommand looks before it calls this.
bool GCommandManager::addCategory(const char* name) {
  auto* category = new (std::nothrow) GCommandCategory(name);
  if (!category) return false;
  categories_.push_back(category);
  return true;
}

bool GCommandManager::removeCategory(const char* name) {
  GCommandCategory* category = findCategory(name);
  if (category) {
    categories_.erase(std::find(categories_.begin(), categories_.end(), category));
    category->dropReference();
  }
  return false;
}

GCommandCategory* GCommandManager::getCategoryAt(int32 index) const {
  return index >= 0 && index < countCategories() ? categories_[static_cast<size_t>(index)]
                                                 : nullptr;
}

// Commands --------------------------------------------------------------------------

GCommand* GCommandManager::findCommand(const char* category, const char* name) const {
  GCommandCategory* c = findCategory(category);
  return c ? c->findCommand(name) : nullptr;
}

GCommand* GCommandManager::registerCommand(GCommand* command) {
  if (!command) return nullptr;
  // The category is made on demand, then looked up again, because addCategory answers only true or
  // false.
  GCommandCategory* category = findCategory(command->getCategory().text());
  if (!category && addCategory(command->getCategory().text()))
    category = findCategory(command->getCategory().text());
  if (!category) {
    command->dropReference();
    return nullptr;
  }
  category->addCommand(command);
  // Stored bindings that waited for this command; they stay pending.
  std::vector<GKeyCommand*> waiting;
  // The matches are gathered first and bound afterwards. Registering a command again does not
  // double its keys, since addKeyCommand refuses a key already in the table.
  for (GKeyCommand* k : pending_)
    if (k->isFor(command->getCategory().text(), command->getName().text())) waiting.push_back(k);
  for (GKeyCommand* k : waiting)
    addKeyCommand(k->getCategory().text(), k->getName().text(), k->getKey());
  return command;
}

GCommand* GCommandManager::createCommand(const char* category, const char* name,
                                         const UKeyCode* key, const char* title) {
  auto* command = new (std::nothrow) GCommand(category, name, title);
  if (!command) return nullptr;
  // This records a default key only and puts nothing in the key table; the binding comes from
  // addCommandKey or a later resetKeyCommands.
  if (key) command->addKey(*key);
  return registerCommand(command);
}

GCommand* GCommandManager::findOrAddCommand(const char* category, const char* name,
                                            const char* title) {
  if (GCommand* command = findCommand(category, name)) return command;
  return createCommand(category, name, nullptr, title);
}

GCommand* GCommandManager::addCommandKey(const char* category, const char* name,
                                         const UKeyCode& key) {
  GCommand* command = findCommand(category, name);
  if (command)
    command->addKey(key);
  else
    command = createCommand(category, name, key.isEmpty() ? nullptr : &key, nullptr);
  // If another command already has the key, the table stays as it is, yet this command keeps the
  // key among its defaults and resetKeyCommands will try it again.
  if (command) addKeyCommand(category, name, key);
  return command;
}

void GCommandManager::addKeyCommands(const GKeyCommandRecord* records, int32 count) {
  if (!records) return;
  for (int32 i = 0; i < count; ++i) {
    const GKeyCommandRecord& r = records[i];
    addCommandKey(r.category, r.name, UKeyCode(r.character, r.virtualKey, r.modifiers));
  }
}

bool GCommandManager::removeCommand(const char* category, const char* name) {
  // The bindings go even when no such command is registered. Pending entries stay, so registering
  // the command again binds its stored keys once more.
  removeKeyCommands(category, name);
  GCommandCategory* c = findCategory(category);
  GCommand* command = c ? c->findCommand(name) : nullptr;
  if (!command) return false;
  c->removeCommand(command);
  return true;
}

void GCommandManager::removeAllCommands() {
  releaseAll(keyTable_);
  releaseAll(pending_);
  while (!categories_.empty()) {
    GCommandCategory* c = categories_.back();
    categories_.pop_back();
    // The commands are released explicitly, so they go even if someone else still holds a
    // reference on the category.
    c->removeAllCommands();
    c->dropReference();
  }
}

bool GCommandManager::renameCommand(const char* category, const char* oldName,
                                    const char* newName) {
  GCommand* command = findCommand(category, oldName);
  if (!command || !newName) return false;
  // The bound keys move with the command: their entries leave the table and come back
  // under the new name at its sorted place.
  std::vector<GKeyCommand*> moved;
  size_t first = 0, last = 0;
  // The range must be taken under the old name, before any entry changes. The entries are moved
  // out without dropping references, since the same objects go back in below.
  findRange(category, oldName, first, last);
  moved.assign(keyTable_.begin() + static_cast<std::ptrdiff_t>(first),
               keyTable_.begin() + static_cast<std::ptrdiff_t>(last));
  keyTable_.erase(keyTable_.begin() + static_cast<std::ptrdiff_t>(first),
                  keyTable_.begin() + static_cast<std::ptrdiff_t>(last));
  command->setName(newName);
  command->setTitle(newName);
  // Each entry is renamed before its place is searched, and going in order keeps the keys'
  // sequence. With Copy k1, Copy k2, Paste k3, renaming Copy to Zap leaves Paste k3, then puts k1
  // at index 1 and k2 at index 2.
  for (GKeyCommand* k : moved) {
    k->setName(newName);
    keyTable_.insert(keyTable_.begin() + static_cast<std::ptrdiff_t>(
                                             insertionIndex(k->getCategory(), k->getName())),
                     k);
  }
  // Menus show the last key, which after the moves is the last one moved if there was any, even
  // when the new name already had keys of its own.
  GKeyCommand* lastKey = findLastKeyCommand(category, newName);
  updateMenuKeys(command, lastKey ? lastKey->getKey() : UKeyCode());
  return true;
}

// Key commands ----------------------------------------------------------------------

size_t GCommandManager::insertionIndex(const FString& category, const FString& name) const {
  // Moving right on equality finds the end of the run, so a new key lands behind the command's
  // older ones. In a table A, A, B, searching A tries index 1 (low becomes 2), then index 2 (high
  // becomes 2) and gives 2.
  size_t low = 0, high = keyTable_.size();
  while (low < high) {
    const size_t mid = (low + high) / 2;
    const GKeyCommand* k = keyTable_[mid];
    if (GKeyCommand::compareNames(k->getCategory(), k->getName(), category, name) <= 0)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

void GCommandManager::findRange(const char* category, const char* name, size_t& first,
                                size_t& last) const {
  const FString c(category ? category : ""), n(name ? name : "");
  // Moving right only on strictly smaller entries finds the start of the run. In a table A, A, B,
  // searching A narrows high to 1, then 0, so first is 0 and last is 2. For an absent command both
  // are the same index, an empty range.
  size_t low = 0, high = keyTable_.size();
  while (low < high) {
    const size_t mid = (low + high) / 2;
    const GKeyCommand* k = keyTable_[mid];
    if (GKeyCommand::compareNames(k->getCategory(), k->getName(), c, n) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  first = low;
  last = insertionIndex(c, n);
}

bool GCommandManager::addKeyCommand(const char* category, const char* name, const UKeyCode& key) {
  if (key.isEmpty()) return true;
  // The check covers the whole table, so a key already bound is refused even for the same command;
  // a binding never silently changes hands.
  if (findKeyCommandByKey(key)) return false;
  auto* k = new (std::nothrow) GKeyCommand(category, name, key);
  if (!k) return false;
  keyTable_.insert(keyTable_.begin() +
                       static_cast<std::ptrdiff_t>(insertionIndex(k->getCategory(), k->getName())),
                   k);
  return true;
}

GKeyCommand* GCommandManager::findKeyCommandByKey(const UKeyCode& key) const {
  // The key is normalised once and compared with the codes the entries cache. The scan is linear
  // because the table is sorted by command, not by key.
  const uint32 code = GKeyCommand::normalCode(key);
  for (GKeyCommand* k : keyTable_)
    if (k->getCode() == code) return k;
  return nullptr;
}

bool GCommandManager::removeKeyCommandByKey(const UKeyCode& key) {
  GKeyCommand* k = findKeyCommandByKey(key);
  if (!k) return false;
  keyTable_.erase(std::find(keyTable_.begin(), keyTable_.end(), k));
  k->dropReference();
  return true;
}

bool GCommandManager::findKeyCommands(const char* category, const char* name,
                                      CmContainer& out) const {
  size_t first = 0, last = 0;
  findRange(category, name, first, last);
  for (size_t i = first; i < last; ++i) out.add(keyTable_[i]);
  return last > first;
}

GKeyCommand* GCommandManager::findFirstKeyCommand(const char* category, const char* name) const {
  size_t first = 0, last = 0;
  findRange(category, name, first, last);
  return last > first ? keyTable_[first] : nullptr;
}

GKeyCommand* GCommandManager::findLastKeyCommand(const char* category, const char* name) const {
  size_t first = 0, last = 0;
  findRange(category, name, first, last);
  return last > first ? keyTable_[last - 1] : nullptr;
}

bool GCommandManager::removeKeyCommands(const char* category, const char* name) {
  size_t first = 0, last = 0;
  findRange(category, name, first, last);
  // The table's references are dropped by hand, because erasing raw pointers releases nothing.
  for (size_t i = first; i < last; ++i) keyTable_[i]->dropReference();
  keyTable_.erase(keyTable_.begin() + static_cast<std::ptrdiff_t>(first),
                  keyTable_.begin() + static_cast<std::ptrdiff_t>(last));
  return last > first;
}

bool GCommandManager::clearKeyCommands() {
  releaseAll(keyTable_);
  releaseAll(pending_);
  return true;
}

bool GCommandManager::resetKeyCommands() {
  // The pending list is emptied too, so stored bindings are gone after a reset. Where two commands
  // share a default key, the one reached first here gets it.
  clearKeyCommands();
  for (GCommandCategory* c : categories_)
    for (GCommand* command : c->getCommands())
      for (int32 i = 0; i < command->countKeys(); ++i)
        addKeyCommand(command->getCategory().text(), command->getName().text(), command->getKey(i));
  return true;
}

bool GCommandManager::getKeysText(const char* category, const char* name, FString& out) const {
  size_t first = 0, last = 0;
  findRange(category, name, first, last);
  if (last == first) return false;
  // The old text of out is replaced only once a key is known to exist. Two keys whose texts are X
  // and Y give "(X, Y)".
  out = "(";
  for (size_t i = first; i < last; ++i) {
    if (i > first) out += ", ";
    FString key;
    keyTable_[i]->getKey().toString(key);
    out += key;
  }
  out += ")";
  return true;
}

GKeyCommand* GCommandManager::getKeyCommandAt(int32 index) const {
  return index >= 0 && index < countKeyCommands() ? keyTable_[static_cast<size_t>(index)] : nullptr;
}

void GCommandManager::addPendingKeyCommand(GKeyCommand* keyCommand) {
  if (!keyCommand) return;
  // The pending list keeps this object and its reference; binding makes a separate table entry, so
  // the two lists can be released independently.
  pending_.push_back(keyCommand);
  if (findCommand(keyCommand->getCategory().text(), keyCommand->getName().text()))
    addKeyCommand(keyCommand->getCategory().text(), keyCommand->getName().text(),
                  keyCommand->getKey());
}

// Firing ----------------------------------------------------------------------------

bool GCommandManager::processKey(const UKeyCode& key) {
  if (isModifierKey(key.virtualKey)) return false;
  GKeyCommand* k = findKeyCommandByKey(key);
  if (!k) return false;
  GCommand* command = findCommand(k->getCategory().text(), k->getName().text());
  if (!command) return true;
  // Any non-zero answer takes the key, a refusal of -1 included; only 0 lets it go on to others.
  // The command gets the code of the key as pressed, not the normalised one used for the lookup.
  return command->perform(key.getCode()) != 0;
}

int32 GCommandManager::performCommand(const char* category, const char* name) {
  GCommand* command = findCommand(category, name);
  if (!command) return kResultFalse;
  // A key code of 0 marks a command fired without a key. The answer is then remapped: 1 becomes 0,
  // 0 becomes 1, and -5 becomes -1.
  const int32 result = command->perform(0);
  if (result > 0) return kResultOk;
  return result < 0 ? -1 : kResultFalse;
}

int32 GCommandManager::testCommand(const char* category, const char* name) {
  GCommand* command = findCommand(category, name);
  // The order matters: a missing or inactive command answers at once, without isEnabled being
  // called.
  return command && command->isActive() && command->isEnabled(nullptr) ? kResultOk : kResultFalse;
}

int32 GCommandManager::sendToChain(FMessage& message) {
  UDesktop& desktop = UDesktop::get();
  // The modal window's answer is final, even 0, so nothing behind it sees the message. A modal
  // plane with no front window does not block the chain.
  if (UWindowPlane* modal = desktop.getPlane1())
    if (UWindow* w = modal->getFrontWindow()) return w->handleMessage(message);
  for (int32 plane : {UDesktop::kPanelPlane, UDesktop::kDocumentPlane})
    if (UWindowPlane* p = desktop.getPlane(plane))
      if (UWindow* w = p->getFrontWindow())
        if (const int32 r = w->handleMessage(message)) return r;
  // A handler may add or remove handlers while it answers: walk a copy.
  const std::vector<CmObject*> handlers = handlers_;
  for (CmObject* h : handlers) {
    // An earlier handler may have removed this one, and perhaps destroyed it. The test compares
    // pointers only and so never touches the object. Handlers added during the walk are not in the
    // copy and miss this message.
    if (!isHandler(h)) continue;
    if (const int32 r = h->handleMessage(message)) return r;
  }
  if (UApplication* app = UApplication::getApplication()) return app->handleMessage(message);
  return 0;
}

bool GCommandManager::sendToEditor(FMessage& message) {
  CmObject* action = message.getObject("Action");
  if (!action) return false;
  // The question travels in its own message with the same action; the original is delivered only
  // to the handler that accepts.
  FMessage ask("EditorCanInterpret");
  ask.setObject("Action", action, false);
  const std::vector<CmObject*> handlers = handlers_;
  // The first handler to claim the action settles the result: if it then fails to perform it, no
  // other is tried.
  for (CmObject* h : handlers)
    if (isHandler(h) && h->handleMessage(ask) > 0) return h->handleMessage(message) > 0;
  return false;
}

void GCommandManager::addHandler(CmObject* handler) {
  // A handler is listed once, so it is asked once per message. No reference is taken, so it must
  // be removed before it is destroyed.
  if (handler && !isHandler(handler)) handlers_.push_back(handler);
}

void GCommandManager::removeHandler(CmObject* handler) {
  handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), handler), handlers_.end());
}

bool GCommandManager::isHandler(const CmObject* handler) const {
  return std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
}

int32 GCommandManager::handleMessage(FMessage& message) {
  if (message.isMessage("PerformAction")) {
    // The cast checks the class, so a missing or foreign object sends nothing; the message still
    // counts as handled. The action goes out again as a kPerform message through the process-wide
    // manager's chain.
    if (auto* action = static_cast<GAction*>(CmObjectCast("GAction", message.getObject("Action"))))
      action->send();
    return 1;
  }
  return 0;
}

// Menus -----------------------------------------------------------------------------

template <typename Visit>
void GCommandManager::forEachMenuItem(Visit visit) {
  // Menus wait in a queue, the main bar's first, then those of the windows plane by plane.
  // Submenus join at the end, so upper levels are finished first.
  std::deque<UMenu*> queue;
  auto addBar = [&queue](UMenuBar* bar) {
    if (!bar) return;
    for (UMenu* m : bar->getMenus()) queue.push_back(m);
  };
  addBar(IViewServices::get().getMenuBar());
  UDesktop& desktop = UDesktop::get();
  for (int32 p = 0; p < UDesktop::kPlaneCount; ++p)
    if (UWindowPlane* plane = desktop.getPlane(p))
      for (UWindow* w : plane->getWindows())
        if (w->isTypeOf("UWindow")) addBar(w->getMenuBar());
  while (!queue.empty()) {
    UMenu* menu = queue.front();
    queue.pop_front();
    // An item that opens a submenu is not visited itself; only its submenu's items are.
    for (UMenuItem* item : menu->getItems()) {
      if (UMenu* sub = item->getSubMenu())
        queue.push_back(sub);
      else
        visit(item);
    }
  }
}

void GCommandManager::updateMenuKeys(GCommand* command, const UKeyCode& key) {
  if (!command) return;
  // Items are matched by the command object, not its name, so an item aimed at another command of
  // the same name keeps its key.
  forEachMenuItem([command, &key](UMenuItem* item) {
    if (item->getTarget() == command) item->setKeyCode(menuKey(key));
  });
}

void GCommandManager::updateAllMenuKeys() {
  forEachMenuItem([this](UMenuItem* item) {
    // Items whose target is not a command give null here and keep the key they show.
    auto* command = static_cast<GCommand*>(CmObjectCast("GCommand", item->getTarget()));
    if (!command) return;
    // With keys k1 and k2 bound in that order the item shows k2; with none left it gets an empty
    // key, which replaces an outdated one.
    GKeyCommand* k = findLastKeyCommand(command->getCategory().text(), command->getName().text());
    item->setKeyCode(k ? menuKey(k->getKey()) : UKeyCode());
  });
}

void GCommandManager::scheduleMenuUpdate(UWindow* window) {
  IViewServices& c = IViewServices::get();
  // The main bar takes precedence and is passed as null; a window's own bar is used only when
  // there is no main bar, and with neither nothing is scheduled.
  if (c.getMenuBar())
    c.scheduleMenuUpdate(nullptr);
  else if (window && window->getMenuBar())
    c.scheduleMenuUpdate(window->getMenuBar());
}

void GCommandManager::addMacroMenu(UMenu* menu) {
  // Each menu is kept once, so removeMacroMenu needs to erase only a single entry. The list merely
  // borrows the menus and never releases them.
  if (menu && std::find(macroMenus_.begin(), macroMenus_.end(), menu) == macroMenus_.end())
    macroMenus_.push_back(menu);
}

bool GCommandManager::removeMacroMenu(UMenu* menu) {
  auto it = std::find(macroMenus_.begin(), macroMenus_.end(), menu);
  if (it == macroMenus_.end()) return false;
  macroMenus_.erase(it);
  return true;
}
