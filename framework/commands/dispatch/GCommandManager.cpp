#include "GCommandManager.h"
#include "CmContainer.h"
#include "CmLinkedList.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FUID.h"
#include "GAction.h"
#include "GCommand.h"
#include "GCommandCategory.h"
#include "GKeyCommand.h"
#include "GMacroCommand.h"
#include "UApplication.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UMenu.h"
#include "UTextEditorView.h"
#include "UTranslatedFormat.h"
#include "UTranslator.h"
#include "UWindow.h"
#include <cctype>
#include <cstring>

namespace {
CmObject* newManager() { return new (std::nothrow) GCommandManager; }

GCommandManager* gCommandManager = nullptr;
GCommandManager::UsageCounter gUsageCounter = nullptr;
GCommandManager::AlternateSetToggle gAlternateSetToggle = nullptr;

// The key a menu item shows: a small letter as its capital.
UKeyCode menuKey(const UKeyCode& key) {
  UKeyCode shown = key;
  if (shown.character >= 'a' && shown.character <= 'z')
    shown.character = static_cast<uint8>(std::toupper(shown.character));
  return shown;
}

bool isModifierKey(uint8 virtualKey) { return virtualKey >= 54 && virtualKey <= 56; }

GCommandCategory* managerCategoryAt(const CmLinkedList::Node* node) {
  return static_cast<GCommandCategory*>(node->element);
}

GCommand* managerCommandAt(const CmLinkedList::Node* node) {
  return static_cast<GCommand*>(node->element);
}

// The text editor's key rules ask the process-wide manager's key table: the codes of the
// keys bound to a command, and a key event run as a key command.
bool editorFindKeys(const char* category, const char* name, std::vector<int32>& keys) {
  CmLinkedList found;
  if (!GCommandManager::get().findKeyCommands(category, name, found)) return false;
  for (int32 i = 0; i < found.count(); ++i)
    keys.push_back(static_cast<int32>(static_cast<GKeyCommand*>(found.at(i))->getCode()));
  return true;
}

bool editorProcessKey(int32 key) {
  return GCommandManager::get().processKey(UKeyCode::fromEvent(key));
}

const UTextEditorView::KeyCommands kEditorKeyCommands = {editorFindKeys, editorProcessKey};

// Installed with the program's start, before any editor sees a key, and taken away at exit.
struct EditorKeyCommandsInstaller {
  EditorKeyCommandsInstaller() { UTextEditorView::setKeyCommands(&kEditorKeyCommands); }
  ~EditorKeyCommandsInstaller() { UTextEditorView::setKeyCommands(nullptr); }
};
const EditorKeyCommandsInstaller gEditorKeyCommandsInstaller;
} // namespace

CM_DEFINE_CLASS(GCommandManager, CmObject, newManager, 0)

GCommandManager::GCommandManager() : keyTable_(0, 10) {
  categories_.setOwnership(CmContainer::kOwning);
  keyTable_.setOwnership(CmContainer::kOwning);
  pending_.setOwnership(CmContainer::kOwning);
  // The first manager is the process-wide one; it answers the handler chain first.
  if (!gCommandManager) {
    gCommandManager = this;
    handlers_.add(this);
  }
}

GCommandManager::GCommandManager(const GCommandManager& other)
    : CmObject(other), keyTable_(0, 10), keepKeyCommands_(other.keepKeyCommands_) {
  categories_.setOwnership(CmContainer::kOwning);
  keyTable_.setOwnership(CmContainer::kOwning);
  pending_.setOwnership(CmContainer::kOwning);
  for (int32 i = 0; i < other.handlers_.count(); ++i) {
    CmObject* h = other.handlers_.at(i);
    handlers_.add(h == &other ? this : h);
  }
  for (int32 i = 0; i < other.macroMenus_.count(); ++i) macroMenus_.add(other.macroMenus_.at(i));
  for (const CmLinkedList::Node* n = other.categories_.getHead(); n; n = n->next)
    if (CmObject* copy = n->element->clone())
      if (!categories_.append(copy)) copy->dropReference();
  for (int32 i = 0; i < other.keyTable_.count(); ++i)
    if (auto* copy = static_cast<GKeyCommand*>(other.keyTable_.at(i)->clone()))
      insertKeyCommand(copy);
  for (const CmLinkedList::Node* n = other.pending_.getHead(); n; n = n->next)
    if (CmObject* copy = n->element->clone())
      if (!pending_.append(copy)) copy->dropReference();
}

GCommandManager::~GCommandManager() {
  removeAllCommands();
  if (gCommandManager == this) gCommandManager = nullptr;
}

GCommandManager& GCommandManager::get() {
  if (gCommandManager) return *gCommandManager;
  static GCommandManager manager;
  return gCommandManager ? *gCommandManager : manager;
}

GCommandManager* GCommandManager::peek() { return gCommandManager; }

void GCommandManager::setUsageCounter(UsageCounter counter) { gUsageCounter = counter; }

void GCommandManager::setAlternateSetToggle(AlternateSetToggle toggle) {
  gAlternateSetToggle = toggle;
}

void GCommandManager::countUsage(const char* kind, const char* name) {
  if (gUsageCounter) gUsageCounter(kind, name, 1);
}

tresult GCommandManager::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IActionManager.equals(iid)) {
    *obj = &actionManager_;
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

// Categories ------------------------------------------------------------------------

GCommandCategory* GCommandManager::findCategory(const char* name) const {
  for (const CmLinkedList::Node* n = categories_.getHead(); n; n = n->next)
    if (managerCategoryAt(n)->getName().compare(name ? name : "", 0) == 0)
      return managerCategoryAt(n);
  return nullptr;
}

bool GCommandManager::addCategory(const char* name) {
  auto* category = new (std::nothrow) GCommandCategory(name);
  if (!category) return false;
  if (categories_.append(category)) return true;
  category->dropReference();
  return false;
}

bool GCommandManager::removeCategory(const char* name) {
  if (GCommandCategory* category = findCategory(name)) categories_.removeObject(category);
  return false;
}

GCommandCategory* GCommandManager::getCategoryAt(int32 index) const {
  return static_cast<GCommandCategory*>(categories_.at(index));
}

int32 GCommandManager::indexOfCategory(const GCommandCategory* category) const {
  int32 i = 0;
  for (const CmLinkedList::Node* n = categories_.getHead(); n; n = n->next, ++i)
    if (n->element == category) return i;
  return -1;
}

// Commands --------------------------------------------------------------------------

GCommand* GCommandManager::findCommand(const char* category, const char* name) const {
  GCommandCategory* c = findCategory(category);
  return c ? c->findCommand(name) : nullptr;
}

GCommand* GCommandManager::registerCommand(GCommand* command) {
  if (!command) return nullptr;
  GCommandCategory* category = findCategory(command->getCategory().text());
  if (!category && addCategory(command->getCategory().text()))
    category = findCategory(command->getCategory().text());
  if (!category || !category->addCommand(command)) {
    if (!category) command->dropReference();
    return nullptr;
  }
  // Stored bindings that waited for this command; they stay pending.
  for (const CmLinkedList::Node* n = pending_.getHead(); n; n = n->next) {
    auto* k = static_cast<GKeyCommand*>(n->element);
    if (k->isFor(command->getCategory().text(), command->getName().text()))
      addKeyCommand(k->getCategory().text(), k->getName().text(), k->getKey());
  }
  return command;
}

GCommand* GCommandManager::createCommand(const char* category, const char* name,
                                         const UKeyCode* key, const char* title) {
  auto* command = new (std::nothrow) GCommand(category, name, title);
  if (!command) return nullptr;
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

void GCommandManager::dropMacroSteps(GCommand* command) {
  GCommandCategory* macros = findCategory(GMacroCommand::kCategory);
  if (!macros || !command) return;
  for (const CmLinkedList::Node* n = macros->getCommands().getHead(); n; n = n->next)
    if (auto* macro = static_cast<GMacroCommand*>(CmObjectCast("GMacroCommand", n->element)))
      while (macro->removeStep(command)) {}
}

bool GCommandManager::removeCommand(const char* category, const char* name) {
  removeKeyCommands(category, name);
  GCommandCategory* c = findCategory(category);
  GCommand* command = c ? c->findCommand(name) : nullptr;
  if (!command) return false;
  dropMacroSteps(command);
  c->removeCommand(command);
  if (category && std::strcmp(category, GMacroCommand::kCategory) == 0) updateMacroMenus();
  return true;
}

void GCommandManager::removeAllCommands() {
  clearKeyCommands();
  // Macros let their steps go first, so that no command outlives its category.
  if (GCommandCategory* macros = findCategory(GMacroCommand::kCategory))
    for (const CmLinkedList::Node* n = macros->getCommands().getHead(); n; n = n->next)
      if (auto* macro = static_cast<GMacroCommand*>(CmObjectCast("GMacroCommand", n->element)))
        while (macro->removeStepAt(0)) {}
  while (auto* c = static_cast<GCommandCategory*>(categories_.removeLast())) {
    c->removeAllCommands();
    c->dropReference();
  }
}

bool GCommandManager::renameCommand(const char* category, const char* oldName,
                                    const char* newName) {
  GCommand* command = findCommand(category, oldName);
  if (!command || !newName || !*newName) return false;
  // A name another command of the category has is refused: the two could no longer be told
  // apart by their keys or in the stored file.
  GCommand* holder = findCommand(category, newName);
  if (holder && holder != command) return false;
  // The bound keys move with the command: their entries leave the table and come back
  // under the new name at its sorted place.
  int32 first = 0, last = 0;
  findRange(category, oldName, first, last);
  CmLinkedList moved;
  moved.setOwnership(CmContainer::kOwning);
  for (int32 i = first; i < last; ++i) {
    keyTable_.at(first)->addReference();
    moved.append(keyTable_.at(first));
    removeKeyCommandAt(first);
  }
  command->setName(newName);
  command->setTitle(newName);
  while (auto* k = static_cast<GKeyCommand*>(moved.removeFirst())) {
    k->setName(newName);
    insertKeyCommand(k);
  }
  updateMenuKeys(command);
  return true;
}

// Macros ----------------------------------------------------------------------------

GMacroCommand* GCommandManager::findOrAddMacro(const char* name, const char* title) {
  if (GCommand* existing = findCommand(GMacroCommand::kCategory, name))
    return static_cast<GMacroCommand*>(CmObjectCast("GMacroCommand", existing));
  auto* macro = new (std::nothrow) GMacroCommand(name, title);
  if (!macro || !registerCommand(macro)) return nullptr;
  updateMacroMenus();
  return macro;
}

GCommand* GCommandManager::addMacroCommand(const char* name, const UKeyCode& key) {
  if (GCommand* existing = findCommand(GMacroCommand::kCategory, name)) {
    if (!key.isEmpty() && existing->addKey(key)) addKeyCommand(GMacroCommand::kCategory, name, key);
    return existing;
  }
  auto* macro = new (std::nothrow) GMacroCommand(name, nullptr);
  if (!macro) return nullptr;
  macro->addKey(key);
  if (!registerCommand(macro)) return nullptr;
  addKeyCommand(GMacroCommand::kCategory, name, key);
  updateMacroMenus();
  return macro;
}

UMenu* GCommandManager::createMacroMenu() {
  auto* menu = new (std::nothrow) UMenu(translateText("Macros"), UMenuItem::kFixedMnemonic);
  if (!menu) return nullptr;
  addMacroMenu(menu);
  buildMacroMenu(menu);
  return menu;
}

void GCommandManager::buildMacroMenu(UMenu* menu) {
  if (!menu) return;
  menu->removeAllItems();
  GCommandCategory* macros = findCategory(GMacroCommand::kCategory);
  if (!macros) return;
  for (const CmLinkedList::Node* n = macros->getCommands().getHead(); n; n = n->next) {
    GCommand* command = managerCommandAt(n);
    UMenuItem* item = menu->addCommandItem(command->getTitle().text(), 0, command);
    if (!item) continue;
    if (GKeyCommand* k =
            findLastKeyCommand(command->getCategory().text(), command->getName().text()))
      item->setKeyCode(menuKey(k->getKey()));
  }
}

void GCommandManager::updateMacroMenus() {
  for (int32 i = 0; i < macroMenus_.count(); ++i) buildMacroMenu(macroMenus_.at(i));
}

void GCommandManager::addMacroMenu(UMenu* menu) {
  if (menu && macroMenus_.indexOf(menu) < 0) macroMenus_.add(menu);
}

bool GCommandManager::removeMacroMenu(UMenu* menu) {
  const int32 at = macroMenus_.indexOf(menu);
  return at >= 0 && macroMenus_.removeAt(at);
}

// Key commands ----------------------------------------------------------------------

int32 GCommandManager::insertionIndex(const FString& category, const FString& name) const {
  int32 low = 0, high = keyTable_.count();
  while (low < high) {
    const int32 mid = (low + high) / 2;
    const auto* k = static_cast<GKeyCommand*>(keyTable_.at(mid));
    if (GKeyCommand::compareNames(k->getCategory(), k->getName(), category, name) <= 0)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

void GCommandManager::findRange(const char* category, const char* name, int32& first,
                                int32& last) const {
  const FString c(category ? category : ""), n(name ? name : "");
  int32 low = 0, high = keyTable_.count();
  while (low < high) {
    const int32 mid = (low + high) / 2;
    const auto* k = static_cast<GKeyCommand*>(keyTable_.at(mid));
    if (GKeyCommand::compareNames(k->getCategory(), k->getName(), c, n) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  first = low;
  last = insertionIndex(c, n);
}

bool GCommandManager::insertKeyCommand(GKeyCommand* keyCommand) {
  if (!keyCommand) return false;
  const int32 at = insertionIndex(keyCommand->getCategory(), keyCommand->getName());
  if (!codes_.insertAt(at, keyCommand->getCode())) {
    keyCommand->dropReference();
    return false;
  }
  // The ordered array puts the new element after all equal ones: where the codes went.
  if (!keyTable_.add(keyCommand)) {
    codes_.removeAt(at);
    keyCommand->dropReference();
    return false;
  }
  return true;
}

void GCommandManager::removeKeyCommandAt(int32 index) {
  if (index < 0 || index >= keyTable_.count()) return;
  keyTable_.removeAt(index);
  codes_.removeAt(index);
}

int32 GCommandManager::indexOfCode(uint32 code) const {
  const uint32* codes = codes_.data();
  const int32 n = codes_.count();
  for (int32 i = 0; i < n; ++i)
    if (codes[i] == code) return i;
  return -1;
}

bool GCommandManager::addKeyCommand(const char* category, const char* name, const UKeyCode& key) {
  if (key.isEmpty()) return true;
  if (findKeyCommandByKey(key)) return false;
  auto* k = new (std::nothrow) GKeyCommand(category, name, key);
  return k && insertKeyCommand(k);
}

GKeyCommand* GCommandManager::findKeyCommandByKey(const UKeyCode& key) const {
  const int32 at = indexOfCode(key.getNormalCode());
  return at < 0 ? nullptr : static_cast<GKeyCommand*>(keyTable_.at(at));
}

bool GCommandManager::removeKeyCommandByKey(const UKeyCode& key) {
  const int32 at = indexOfCode(key.getNormalCode());
  if (at < 0) return false;
  removeKeyCommandAt(at);
  return true;
}

bool GCommandManager::findKeyCommands(const char* category, const char* name,
                                      CmContainer& out) const {
  int32 first = 0, last = 0;
  findRange(category, name, first, last);
  for (int32 i = first; i < last; ++i) out.add(keyTable_.at(i));
  return last > first;
}

GKeyCommand* GCommandManager::findFirstKeyCommand(const char* category, const char* name) const {
  int32 first = 0, last = 0;
  findRange(category, name, first, last);
  return last > first ? static_cast<GKeyCommand*>(keyTable_.at(first)) : nullptr;
}

GKeyCommand* GCommandManager::findLastKeyCommand(const char* category, const char* name) const {
  int32 first = 0, last = 0;
  findRange(category, name, first, last);
  return last > first ? static_cast<GKeyCommand*>(keyTable_.at(last - 1)) : nullptr;
}

bool GCommandManager::removeKeyCommands(const char* category, const char* name) {
  int32 first = 0, last = 0;
  findRange(category, name, first, last);
  for (int32 i = first; i < last; ++i) removeKeyCommandAt(first);
  return last > first;
}

bool GCommandManager::clearKeyCommands() {
  keyTable_.removeAll();
  codes_.removeAll();
  pending_.removeAll();
  return true;
}

bool GCommandManager::resetKeyCommands() {
  clearKeyCommands();
  for (const CmLinkedList::Node* c = categories_.getHead(); c; c = c->next)
    for (const CmLinkedList::Node* n = managerCategoryAt(c)->getCommands().getHead(); n;
         n = n->next) {
      GCommand* command = managerCommandAt(n);
      for (int32 i = 0; i < command->countKeys(); ++i)
        addKeyCommand(command->getCategory().text(), command->getName().text(), command->getKey(i));
    }
  return true;
}

bool GCommandManager::getKeysText(const char* category, const char* name, FString& out) const {
  int32 first = 0, last = 0;
  findRange(category, name, first, last);
  if (last == first) return false;
  out = "(";
  for (int32 i = first; i < last; ++i) {
    if (i > first) out += ", ";
    FString key;
    static_cast<GKeyCommand*>(keyTable_.at(i))->getKey().toString(key, true);
    out += key;
  }
  out += ")";
  return true;
}

GKeyCommand* GCommandManager::getKeyCommandAt(int32 index) const {
  return static_cast<GKeyCommand*>(keyTable_.at(index));
}

void GCommandManager::addPendingKeyCommand(GKeyCommand* keyCommand) {
  if (!keyCommand) return;
  if (!pending_.append(keyCommand)) {
    keyCommand->dropReference();
    return;
  }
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
  return command->perform(key.getCode()) != 0;
}

int32 GCommandManager::performCommand(const char* category, const char* name) {
  GCommand* command = findCommand(category, name);
  if (!command) return kResultFalse;
  if (!IViewServices::isMainThread()) return postPerform(command) ? kResultOk : kResultFalse;
  const int32 result = command->perform(0);
  if (result > 0) return kResultOk;
  return result < 0 ? -1 : kResultFalse;
}

bool GCommandManager::postPerform(GCommand* command) {
  if (!command || !gMessenger) return false;
  auto* message = new (std::nothrow) FMessage(static_cast<uint32>(1002));
  if (!message) return false;
  command->addReference();
  message->setObject("Command", command, true);
  gMessenger->post(command, message);
  return true;
}

int32 GCommandManager::testCommand(const char* category, const char* name) {
  GCommand* command = findCommand(category, name);
  return command && command->isActive() && command->isEnabled(nullptr) ? kResultOk : kResultFalse;
}

int32 GCommandManager::sendToChain(FMessage& message) {
  UDesktop& desktop = UDesktop::get();
  if (UWindowPlane* modal = desktop.getPlane1())
    if (UWindow* w = modal->getFrontWindow()) return w->handleMessage(message);
  for (int32 plane : {UDesktop::kPanelPlane, UDesktop::kDocumentPlane})
    if (UWindowPlane* p = desktop.getPlane(plane))
      if (UWindow* w = p->getFrontWindow())
        if (const int32 r = w->handleMessage(message)) return r;
  // A handler may add or remove handlers while it answers: walk a copy.
  const CmTArray<CmObject*> handlers(handlers_);
  for (int32 i = 0; i < handlers.count(); ++i) {
    CmObject* h = handlers.at(i);
    if (!isHandler(h)) continue;
    if (const int32 r = h->handleMessage(message)) return r;
  }
  if (UApplication* app = UApplication::getApplication()) return app->handleMessage(message);
  return 0;
}

bool GCommandManager::sendToEditor(FMessage& message) {
  CmObject* action = message.getObject("Action");
  if (!action) return false;
  FMessage ask("EditorCanInterpret");
  ask.setObject("Action", action, false);
  const CmTArray<CmObject*> handlers(handlers_);
  for (int32 i = 0; i < handlers.count(); ++i) {
    CmObject* h = handlers.at(i);
    if (isHandler(h) && h->handleMessage(ask) > 0) return h->handleMessage(message) > 0;
  }
  return false;
}

void GCommandManager::addHandler(CmObject* handler) {
  if (handler && !isHandler(handler)) handlers_.add(handler);
}

void GCommandManager::removeHandler(CmObject* handler) {
  const int32 at = handlers_.indexOf(handler);
  if (at >= 0) handlers_.removeAt(at);
}

bool GCommandManager::isHandler(const CmObject* handler) const {
  return handlers_.indexOf(const_cast<CmObject*>(handler)) >= 0;
}

int32 GCommandManager::handleMessage(FMessage& message) {
  const bool perform = message.isMessage(static_cast<uint32>(GAction::kPerform));
  if (perform || message.isMessage(static_cast<uint32>(GAction::kQuery))) {
    auto* action = static_cast<GAction*>(CmObjectCast("GAction", message.getObject("Action")));
    if (!action || std::strcmp(action->getName().text(), kToggleAlternate) != 0) return 0;
    if (!perform) return 1;
    return gAlternateSetToggle && gAlternateSetToggle() ? 1 : -1;
  }
  if (message.isMessage("PerformAction")) {
    if (auto* action = static_cast<GAction*>(CmObjectCast("GAction", message.getObject("Action"))))
      action->send();
    return 1;
  }
  return 0;
}

// Menus -----------------------------------------------------------------------------

template <typename Visit>
void GCommandManager::forEachMenuItem(Visit visit) {
  CmTArray<UMenu*> queue(0, 16);
  auto addBar = [&queue](UMenuBar* bar) {
    if (!bar) return;
    for (UMenu* m : bar->getMenus()) queue.add(m);
  };
  addBar(IViewServices::get().getMenuBar());
  UDesktop& desktop = UDesktop::get();
  for (int32 p = 0; p < UDesktop::kPlaneCount; ++p)
    if (UWindowPlane* plane = desktop.getPlane(p))
      for (UWindow* w : plane->getWindows())
        if (w->isTypeOf("UWindow") && w->getMenuBar() != IViewServices::get().getMenuBar())
          addBar(w->getMenuBar());
  for (int32 next = 0; next < queue.count(); ++next) {
    UMenu* menu = queue.at(next);
    for (UMenuItem* item : menu->getItems()) {
      if (UMenu* sub = item->getSubMenu())
        queue.add(sub);
      else
        visit(item);
    }
  }
}

void GCommandManager::updateMenuKeys(GCommand* command, const UKeyCode& key) {
  if (!command) return;
  forEachMenuItem([command, &key](UMenuItem* item) {
    if (item->getTarget() == command) item->setKeyCode(menuKey(key));
  });
}

void GCommandManager::updateMenuKeys(GCommand* command) {
  if (!command) return;
  GKeyCommand* k = findLastKeyCommand(command->getCategory().text(), command->getName().text());
  updateMenuKeys(command, k ? k->getKey() : UKeyCode());
}

void GCommandManager::updateAllMenuKeys() {
  forEachMenuItem([this](UMenuItem* item) {
    auto* command = static_cast<GCommand*>(CmObjectCast("GCommand", item->getTarget()));
    if (!command) return;
    GKeyCommand* k = findLastKeyCommand(command->getCategory().text(), command->getName().text());
    item->setKeyCode(k ? menuKey(k->getKey()) : UKeyCode());
  });
}

void GCommandManager::scheduleMenuUpdate(UWindow* window) {
  IViewServices& c = IViewServices::get();
  if (c.getMenuBar())
    c.scheduleMenuUpdate(nullptr);
  else if (window && window->getMenuBar())
    c.scheduleMenuUpdate(window->getMenuBar());
}
