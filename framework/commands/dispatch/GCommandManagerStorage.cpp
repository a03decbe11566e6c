// The command manager's stored key commands and macros: the attribute tree of the settings
// file "Key Commands" (root "KeyCommands"), the binary records of the older file
// "Key Commands.bin", and the defaults pool's hooks that read them at start-up and write
// them at shut-down.
#include "CmLinkedList.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FDefaultPool.h"
#include "FFileType.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FNewArchive.h"
#include "FSafeFile.h"
#include "FStream.h"
#include "FXmlFile.h"
#include "GCommand.h"
#include "GCommandCategory.h"
#include "GCommandManager.h"
#include "GKeyCommand.h"
#include "GMacroCommand.h"
#include "UAlert.h"
#include "UTranslatedFormat.h"
#include "UTranslator.h"
#include <cstring>

namespace {
GCommandManager::MessageHook gMessageHook = nullptr;

// The cast is unchecked, so this may only be used on lists that hold nothing but commands: a
// category's commands, a macro's steps, or the freshly loaded macros.
GCommand* storedCommandAt(const CmLinkedList::Node* node) {
  return static_cast<GCommand*>(node->element);
}

// The text of a stored string attribute, or null.
bool readStoredName(FAttributes& set, FString& out) { return set.getString("Name", out); }

// The defaults pool's hooks: the key commands are read right after the defaults and
// written before them.
void loadStoredKeyCommands() {
  // Without a stored set the program's own keys stay; a damaged file was set aside and told.
  if (GCommandManager* manager = GCommandManager::peek())
    static_cast<void>(manager->loadKeyCommandsBin());
}

// Uses peek, not get, so that shutting down never creates a manager just to save it. With the keep
// flag off, the stored file is left as it was.
void saveStoredKeyCommands() {
  GCommandManager* manager = GCommandManager::peek();
  if (manager && manager->getKeepKeyCommands()) static_cast<void>(manager->saveKeyCommands());
}

// The one static object below registers both hooks while the program's static objects are
// constructed, so no start-up code has to call into this file. The hooks themselves look the
// manager up only when they run.
struct KeyCommandHooks {
  KeyCommandHooks() {
    FDefaultPool::addLoadHook(&loadStoredKeyCommands);
    FDefaultPool::addSaveHook(&saveStoredKeyCommands);
  }
} gKeyCommandHooks;
} // namespace

void GCommandManager::setMessageHook(MessageHook hook) { gMessageHook = hook; }

void GCommandManager::showMessage(const char* english) {
  const char* text = translateText(english);
  if (gMessageHook)
    gMessageHook(text);
  else
    UAlert::show(text, nullptr, nullptr, nullptr);
}

// The attribute tree ------------------------------------------------------------------

bool GCommandManager::storeKeyCommands(FAttributes& attributes) const {
  // Builds one "Categories" set per category, holding one "Commands" set per command. Commands
  // without keys get an entry too. loadKeyCommands relies on these names, and ends its load at a
  // category or command set that has no "Name".
  for (const CmLinkedList::Node* c = categories_.getHead(); c; c = c->next) {
    auto* category = static_cast<GCommandCategory*>(c->element);
    auto* set = new (std::nothrow) FAttributes;
    if (!set) return false;
    set->setFString("Name", category->getName());
    for (const CmLinkedList::Node* n = category->getCommands().getHead(); n; n = n->next) {
      auto* one = new (std::nothrow) FAttributes;
      if (!one) {
        set->dropReference();
        return false;
      }
      storedCommandAt(n)->storeAttributes(*this, *one);
      set->appendSubAttributes("Commands", one);
    }
    // The category set joins the tree only once all its commands are in it. When memory runs out
    // midway that category is left out whole, while the ones appended earlier stay in the tree.
    if (!attributes.appendSubAttributes("Categories", set)) return false;
  }
  return true;
}

bool GCommandManager::storeMacros(FAttributes& attributes, const CmContainer* macros) const {
  CmLinkedList all;
  // No list means every command of the macro category. A missing category is not a failure, there
  // is simply nothing to store.
  if (!macros) {
    GCommandCategory* category = findCategory(GMacroCommand::kCategory);
    if (!category) return true;
    all.addAllFrom(category->getCommands());
    macros = &all;
  }
  CmIterator* it = macros->newIterator();
  if (!it) return false;
  bool ok = true;
  for (CmObject* o = it->next(); o; o = it->next()) {
    auto* macro = static_cast<GMacroCommand*>(CmObjectCast("GMacroCommand", o));
    // Objects that are not macros, and macros without a name, are passed over without making the
    // result false.
    if (!macro || macro->getName().isEmpty()) continue;
    auto* set = new (std::nothrow) FAttributes;
    if (!set) {
      // Leaves by break instead of return, so that the iterator, which belongs to this method, is
      // still deleted below.
      ok = false;
      break;
    }
    set->setFString("Name", macro->getName());
    for (const CmLinkedList::Node* n = macro->getSteps().getHead(); n; n = n->next) {
      auto* step = new (std::nothrow) FAttributes;
      if (!step) break;
      // A step is stored by category and name only. loadMacros looks the command up again, so the
      // stored form does not depend on the order in which commands are registered.
      step->setFString("Category", storedCommandAt(n)->getCategory());
      step->setFString("Name", storedCommandAt(n)->getName());
      set->appendSubAttributes("Commands", step);
    }
    // The append stands before "&& ok" so that it runs even after an earlier failure: one macro
    // that could not be added does not keep the later ones out.
    ok = attributes.appendSubAttributes("Macros", set) && ok;
  }
  delete it;
  return ok;
}

bool GCommandManager::storeAttributes(FAttributes& attributes) const {
  // Both parts are worked out before they are combined, so a failure in the keys does not skip the
  // macros.
  const bool keys = storeKeyCommands(attributes);
  const bool macros = !findCategory(GMacroCommand::kCategory) || storeMacros(attributes, nullptr);
  return keys && macros;
}

// Works in three passes: create the macros from their names, replace and register them, then fill
// in their steps. Both local lists are owning, so each early return also releases the sets and
// macros collected so far.
bool GCommandManager::loadMacros(FAttributes& attributes) {
  CmLinkedList loaded;
  loaded.setOwnership(CmContainer::kOwning);
  CmLinkedList definitions;
  definitions.setOwnership(CmContainer::kOwning);
  attributes.rewindList("Macros");
  while (FAttributes* set = attributes.nextSubAttributes("Macros")) {
    FString name;
    auto* macro =
        readStoredName(*set, name) ? new (std::nothrow) GMacroCommand(name.text()) : nullptr;
    // A set without a readable name is skipped and the load goes on, unlike in loadKeyCommands,
    // where it ends the load.
    if (!macro) {
      set->dropReference();
      continue;
    }
    loaded.append(macro);
    definitions.append(set);
  }
  // Without a single usable definition the existing macros stay untouched, and this counts as
  // success.
  if (loaded.count() == 0) return true;
  GCommandCategory* category = findCategory(GMacroCommand::kCategory);
  if (category) {
    // A loaded macro replaces the command of its name; the keys bound to that name stay
    // and now fire the new macro.
    for (const CmLinkedList::Node* n = loaded.getHead(); n; n = n->next)
      while (GCommand* old = category->findCommand(storedCommandAt(n)->getName().text())) {
        // The steps go first, so that no macro keeps pointing to a command that leaves its
        // category. A macro that stays registered but used the replaced one therefore loses that
        // step.
        dropMacroSteps(old);
        category->removeCommand(old);
      }
  } else if (!addCategory(GMacroCommand::kCategory)) {
    return false;
  }
  for (const CmLinkedList::Node* n = loaded.getHead(); n; n = n->next) {
    // registerCommand takes over one reference while the list keeps its own, so the macros stay
    // valid for the pass over the steps below.
    storedCommandAt(n)->addReference();
    registerCommand(storedCommandAt(n));
  }
  const CmLinkedList::Node* d = definitions.getHead();
  // The two lists were filled side by side, so the macro and the definition at the same position
  // belong together.
  for (const CmLinkedList::Node* n = loaded.getHead(); n && d; n = n->next, d = d->next) {
    auto* macro = static_cast<GMacroCommand*>(n->element);
    auto* set = static_cast<FAttributes*>(d->element);
    // Steps are looked up only after all loaded macros are registered, so findCommand sees the new
    // macros and not the ones they replaced.
    while (FAttributes* step = set->nextSubAttributes("Commands")) {
      FString stepCategory, name;
      if (step->getString("Category", stepCategory) && step->getString("Name", name) &&
          IsMacroStepAllowed(stepCategory.text(), name.text()))
        macro->addStep(findCommand(stepCategory.text(), name.text()));
      step->dropReference();
    }
  }
  return true;
}

bool GCommandManager::loadKeyCommands(FAttributes& attributes) {
  // Read once before the loop, because the loop itself fills the pending list. Tested later, it
  // would turn false after the first waiting key. When bindings still wait from before, keys of
  // unregistered commands are dropped instead of being queued a second time.
  const bool firstLoad = pending_.count() == 0;
  attributes.rewindList("Categories");
  while (FAttributes* category = attributes.nextSubAttributes("Categories")) {
    FString categoryName;
    if (!readStoredName(*category, categoryName)) {
      category->dropReference();
      return false;
    }
    while (FAttributes* entry = category->nextSubAttributes("Commands")) {
      FString name;
      if (!readStoredName(*entry, name)) {
        entry->dropReference();
        category->dropReference();
        return false;
      }
      // The current keys are removed even when the entry holds no key, so a command stored as
      // unbound ends up unbound and does not fall back to its default key.
      const bool registered = findCommand(categoryName.text(), name.text()) != nullptr;
      // The stored keys replace the command's current ones.
      if (registered) removeKeyCommands(categoryName.text(), name.text());
      FString text;
      // A key may be stored as one string or as a list. A single string makes the loop run once,
      // since its step then yields false; otherwise each pass fetches the next list item until
      // none is left.
      const bool single = entry->getString("Key", text);
      for (bool more = single || entry->getStringList("Key", text); more;
           more = !single && entry->getStringList("Key", text)) {
        UKeyCode key;
        key.fromString(text.text(), false);
        if (key.isEmpty()) continue;
        // Frees the key from whichever command holds it, which keeps each key bound at most once.
        // If two entries name the same key, the later one gets it. The key is freed even when the
        // stored command is not registered yet.
        removeKeyCommandByKey(key);
        auto* k = new (std::nothrow) GKeyCommand(categoryName.text(), name.text(), key);
        if (!k) continue;
        if (registered)
          insertKeyCommand(k);
        else if (firstLoad && pending_.append(k))
          continue;
        else
          k->dropReference();
      }
      entry->dropReference();
    }
    category->dropReference();
  }
  return true;
}

bool GCommandManager::loadAttributes(FAttributes& attributes) {
  // Macros come first, so that their commands are registered when the stored keys are bound. The
  // menus are rebuilt and the dependents told even after a partial load, because what was read
  // stays in effect.
  const bool macros = loadMacros(attributes);
  const bool keys = loadKeyCommands(attributes);
  updateMacroMenus();
  updateAllMenuKeys();
  changed(1);
  return macros && keys;
}

// The binary form ---------------------------------------------------------------------

bool GCommandManager::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  if (!stream) return false;
  // The count precedes the records, so it is found in a pass of its own with the same tests as the
  // writing loops; change both together. With three table entries, one of them for an unregistered
  // command, and two commands without keys, it is 2 + 2 = 4.
  int32 count = 0;
  for (int32 i = 0; i < keyTable_.count(); ++i) {
    auto* k = static_cast<GKeyCommand*>(keyTable_.at(i));
    if (findCommand(k->getCategory().text(), k->getName().text())) ++count;
  }
  for (const CmLinkedList::Node* c = categories_.getHead(); c; c = c->next)
    for (const CmLinkedList::Node* n =
             static_cast<GCommandCategory*>(c->element)->getCommands().getHead();
         n; n = n->next)
      if (!findFirstKeyCommand(storedCommandAt(n)->getCategory().text(),
                               storedCommandAt(n)->getName().text()))
        ++count;
  if (!stream->writeInt32(count)) archive.setStatus(FArchive::kStreamError);
  for (int32 i = 0; i < keyTable_.count() && archive.getStatus() == 0; ++i) {
    auto* k = static_cast<GKeyCommand*>(keyTable_.at(i));
    if (findCommand(k->getCategory().text(), k->getName().text())) k->writeTo(archive);
  }
  for (const CmLinkedList::Node* c = categories_.getHead(); c && archive.getStatus() == 0;
       c = c->next)
    for (const CmLinkedList::Node* n =
             static_cast<GCommandCategory*>(c->element)->getCommands().getHead();
         n && archive.getStatus() == 0; n = n->next) {
      GCommand* command = storedCommandAt(n);
      if (findFirstKeyCommand(command->getCategory().text(), command->getName().text())) continue;
      // An empty key records that the command is unbound; readFrom then takes away the keys the
      // command has at that moment.
      const GKeyCommand empty(command->getCategory().text(), command->getName().text(), UKeyCode());
      empty.writeTo(archive);
    }
  return archive.getStatus() == 0;
}

// Reads as many records as the count says and stops at the first that fails, with records already
// read staying in effect. A zero or negative count reads none.
bool GCommandManager::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  int32 count = 0;
  if (!stream || !stream->readInt32(count)) {
    archive.setStatus(FArchive::kStreamError);
    showMessage("Could not read keycommands");
    return false;
  }
  bool ok = true;
  for (int32 i = 0; i < count; ++i) {
    auto* k = new (std::nothrow) GKeyCommand;
    if (!k || !k->readFrom(archive)) {
      if (k) k->dropReference();
      archive.setStatus(FArchive::kStreamError);
      showMessage("Could not read keycommands");
      ok = false;
      break;
    }
    const char* category = k->getCategory().text();
    const char* name = k->getName().text();
    if (findCommand(category, name)) {
      // A record with a key adds to the command's keys, after taking that key from any other
      // command. Only a record with code 0 clears them, which differs from loadKeyCommands, where
      // each entry replaces the whole set.
      if (k->getCode() != 0) {
        removeKeyCommandByKey(k->getKey());
        insertKeyCommand(k);
      } else {
        removeKeyCommands(category, name);
        k->dropReference();
      }
    } else if (k->getCode() != 0) {
      if (!pending_.append(k)) k->dropReference();
    } else {
      k->dropReference();
    }
  }
  // Each command's menu items show its last key.
  for (int32 i = 0; i < keyTable_.count(); ++i) {
    auto* k = static_cast<GKeyCommand*>(keyTable_.at(i));
    // Entries of one command lie together in the table, so an entry is the command's last when the
    // next one is for another command or there is none.
    auto* next = static_cast<GKeyCommand*>(keyTable_.at(i + 1));
    if (next && next->isFor(k->getCategory().text(), k->getName().text())) continue;
    updateMenuKeys(findCommand(k->getCategory().text(), k->getName().text()), k->getKey());
  }
  return ok && archive.getStatus() == 0;
}

// Files -------------------------------------------------------------------------------

bool GCommandManager::saveKeyCommands() {
  return SaveObjectToXmlFile(kSettingsName, kSettingsRoot, this, false);
}

FString GCommandManager::setAsideDamagedFile(const char* nativePath) {
  if (!nativePath || !*nativePath) return FString();
  FString name(nativePath);
  // Finds the dot of the extension, forgetting dots in folder names at each separator. "Key
  // Commands.bin" has its dot at 12 and becomes "Key Commands_damaged.bin"; "/a.d/keys" ends with
  // -1 and becomes "/a.d/keys_damaged".
  int32 dot = -1;
  for (int32 i = 0; i < name.length(); ++i) {
    const char c = name.text()[i];
    if (c == '.') dot = i;
    if (c == '/' || c == '\\') dot = -1;
  }
  FString target = dot < 0 ? name : FString(name.text(), dot);
  target += "_damaged";
  if (dot >= 0) target += name.text() + dot;
  FNPath path(target.text(), FPath::kFile);
  // An older damaged copy is kept too: the new one takes a free name beside it.
  if (FNFileSystem::global().exists(&path) && !path.makeUnique()) return FString();
  const FString chosen = path.getNativePath();
  if (!FSafeFile::replace(nativePath, chosen.text())) return FString();
  return chosen;
}

bool GCommandManager::loadBinaryFile(const char* nativePath) {
  FNPath path(nativePath, FPath::kFile);
  FStream* stream = FNFileSystem::global().openStream(&path, FFileSystem::kRead, nullptr);
  if (!stream) return false;
  bool ok = false;
  {
    // The inner block ends the archive's life before its stream is closed. The file is also closed
    // before it is renamed below.
    FNewArchive archive(stream, false);
    ok = readFrom(archive);
  }
  FNFileSystem::global().closeStream(stream);
  // What could not be read is kept aside, so that the message does not come again and the
  // file is not lost.
  if (!ok) setAsideDamagedFile(nativePath);
  return ok;
}

bool GCommandManager::loadKeyCommandsBin() {
  // The same flag guards the save hook, so with it off stored keys are neither read nor written.
  if (!keepKeyCommands_) return false;
  if (LoadObjectFromXmlFile(kSettingsName, kSettingsRoot, this)) return true;
  // A settings file of the user that did not read whole is kept aside before the next save
  // replaces it.
  FString fileName(kSettingsName);
  fileName += ".";
  fileName += gFileTypeXmlArchive.getExtension();
  FNPath user(fileName.text(), FNPath::kUserDataFolder, FPath::kFile, nullptr, false);
  // The load above also fails when there is no file at all, so only an existing one is set aside.
  if (FNFileSystem::global().exists(&user)) setAsideDamagedFile(user.getNativePath().text());
  FNPath binary(kBinaryName, FNPath::kProgramFolder, FPath::kFile, nullptr, false);
  // A missing binary file is an ordinary case: no message is shown and the program's own keys
  // stay.
  if (!FNFileSystem::global().exists(&binary)) return false;
  return loadBinaryFile(binary.getNativePath().text());
}
