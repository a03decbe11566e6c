/*
 * Finds modules by walking folder trees and decides for each whether its cached defaults group
 * still describes it. A path becomes a module in createModule and goes to takeModule, which tries
 * restoreFromCache and then registerFresh. The stored modification time links the two: a match
 * lets restoreModule answer from the group, while a mismatch drops the group and registers the
 * module anew. The list owns the modules it accepts. addModule and scanFolder check that the
 * caller's path lies inside the module folders; scan starts from the module folder itself and
 * skips that check.
 */
#include "FModuleManager.h"
#include "CmTime.h"
#include "FDefaultPool.h"
#include "FFileType.h"
#include "FModule.h"
#include "FNFileSystem.h"
#include "FNFolderWalker.h"
#include "FNPath.h"
#include "UApplication.h"
#include "UMenu.h"
#include "UStringValue.h"
#include <new>

namespace {
void showProgress(const char* text) {
  if (UApplication* application = UApplication::getApplication())
    application->showStartupStatus(text);
}

// True when the text has ".." as one of its components.
bool hasParentStep(const FString& text, char separator) {
  // The two dots must fill a whole component: with separator "\" the text "Mods\..\x.dll" matches,
  // but "Mods\a..b.dll" does not. A "/" bounds a component under either separator.
  const char* t = text.text();
  for (int32 i = 0; i + 1 < text.length(); ++i)
    if (t[i] == '.' && t[i + 1] == '.' && (i == 0 || t[i - 1] == separator || t[i - 1] == '/') &&
        (i + 2 == text.length() || t[i + 2] == separator || t[i + 2] == '/'))
      return true;
  return false;
}

// True when the path lies below the folder (the folder's text, then a separator).
bool liesBelow(const FPath& path, const FPath& folder) {
  const FString inner = path.getFullPath();
  FString outer = folder.getFullPath();
  // The comparison below is on text alone, so "Mods\..\x.dll" would pass as lying in "Mods" if
  // parent steps were let through.
  if (outer.isEmpty() || hasParentStep(inner, path.getSeparator()) ||
      hasParentStep(outer, folder.getSeparator()))
    return false;
  const char separator = folder.getSeparator();
  // Without the closing separator "C:\ModsOld\a.dll" would count as below "C:\Mods".
  if (outer.text()[outer.length() - 1] != separator) outer += separator;
  const int32 caseMode = path.isCaseSensitive() ? 1 : 2;
  return inner.length() > outer.length() && inner.compareN(outer, outer.length(), caseMode) == 0;
}
} // namespace

FModuleManager::FModuleManager(const char* name) : name_(name) {
  modules_.setOwnership(CmContainer::kOwning);
}

FModuleManager::~FModuleManager() { modules_.removeAll(); }

const FFileType& FModuleManager::getFileType() {
  static const FFileType type("Module", "shlb", "dll", "dll", nullptr);
  return type;
}

bool FModuleManager::isModulePath(const FPath* path) {
  if (!path || !path->isTypeOf("FNPath")) return false;
  if (path->isKindThree()) return true;
  return path->fileType().matches(getFileType());
}

// With these two defaults nothing is restored from the cache and every new module is accepted; a
// subclass overrides both to store and read what a module offers.
bool FModuleManager::restoreModule(FDefaults*, FModuleBase*) { return false; }
bool FModuleManager::registerModule(FDefaults*, FModuleBase*) { return true; }

FNPath* FModuleManager::getModuleFolder() const {
  FDefaults* settings = FDefaultPool::get().findDefaults(kFolderGroup, kOwner, false);
  const char* chosen = settings ? settings->getString(kModuleFolderKey) : nullptr;
  if (chosen && *chosen) return new (std::nothrow) FNPath(chosen, FPath::kFolder);
  FString application;
  if (!FNPath::getLocationFolder(FNPath::kProgramFolder, application)) return nullptr;
  return new (std::nothrow)
      FNPath(name_.text(), FNPath(application.text(), FPath::kFolder), FPath::kFolder);
}

bool FModuleManager::isInsideModuleFolders(const FPath* path) const {
  if (!path) return false;
  CmLinkedList folders;
  folders.setOwnership(CmContainer::kOwning);
  if (FNPath* own = getModuleFolder())
    if (!folders.append(own)) own->release();
  collectSharedFolders(folders);
  for (int32 i = 0; i < folders.count(); ++i) {
    const FPath* folder = static_cast<const FPath*>(folders.at(i));
    // liesBelow refuses the folder itself, so the second test is what lets scanFolder accept a
    // module folder as its start.
    if (liesBelow(*path, *folder) || (path->isFolder() && path->isEqual(folder))) return true;
  }
  return false;
}

int32 FModuleManager::scan() {
  if (scanned_) return 0;
  showProgress(name_.text());
  // Set before the walk, so a scan called while modules are being registered returns 0 instead of
  // walking again. It stays set when no folder was found; only rescan clears it.
  scanned_ = true;
  int32 found = 0;
  if (FNPath* folder = getModuleFolder()) {
    found = walkFolder(folder);
    folder->release();
  }
  showProgress("");
  return found;
}

// The module list is kept, so modules that takeModule still finds in it are not counted again.
int32 FModuleManager::rescan() {
  scanned_ = false;
  return scan();
}

int32 FModuleManager::scanFolder(const FPath* folder) {
  return isInsideModuleFolders(folder) ? walkFolder(folder) : 0;
}

int32 FModuleManager::walkFolder(const FPath* folder) {
  if (!folder || !folder->isTypeOf("FNPath")) return 0;
  // A copy, because the kind is changed next and the caller's path is const.
  FNPath* start = new (std::nothrow) FNPath(*static_cast<const FNPath*>(folder));
  if (!start) return 0;
  start->setKind(FPath::kFolder);
  int32 added = 0;
  if (FNFileSystem::global().isFolder(start)) {
    FNFolderWalker walker(start);
    while (FNPath* entry = walker.next()) {
      if (!isModulePath(entry)) continue;
      if (FModuleBase* module = createModule(entry))
        if (takeModule(module)) ++added;
    }
  }
  start->release();
  return added;
}

bool FModuleManager::addModule(const FPath* path) {
  if (!isInsideModuleFolders(path)) return false;
  FModuleBase* module = createModule(path);
  return module && takeModule(module);
}

// Uses up the caller's reference either way: the list keeps it on success, and it is released here
// on failure. Callers must not touch the module after a false answer.
bool FModuleManager::takeModule(FModuleBase* module) {
  if (modules_.find(module) || !(restoreFromCache(module) || registerFresh(module))) {
    module->release();
    return false;
  }
  return true;
}

FDefaults* FModuleManager::findGroup(const FModuleBase* module) const {
  FString name;
  getGroupName(module, name);
  return FDefaultPool::get().findDefaults(name.text(), kOwner, true);
}

bool FModuleManager::restoreFromCache(FModuleBase* module) {
  FDefaults* group = findGroup(module);
  if (!group) return false;
  int32 stored = 0;
  // A group without a stamp reads as 0 and so counts as changed unless the file's time is 0 too.
  if (!group->getInt("LastModified", stored)) stored = 0;
  CmTime modified;
  if (module->getModifiedTime(modified) && stored == static_cast<int32>(modified.getValue()) &&
      restoreModule(group, module)) {
    if (modules_.append(module)) return true;
  }
  // Reached on a changed time, a refused restore or a failed append. If 500 is stored and the file
  // now says 700, the old group goes and registerFresh fills a new one, so no stale entries mix
  // with the new. The group pointer must not be used after this, which is why registerFresh looks
  // it up again.
  FString name;
  getGroupName(module, name);
  FDefaultPool::get().removeDefaults(name.text(), kOwner);
  return false;
}

bool FModuleManager::registerFresh(FModuleBase* module) {
  FDefaults* group = findGroup(module);
  if (!group || !registerModule(group, module)) return false;
  CmTime modified;
  // Stamped only after registerModule succeeded, so a module that failed is not taken for an
  // unchanged one at the next start.
  if (module->getModifiedTime(modified))
    group->setInt("LastModified", static_cast<int32>(modified.getValue()));
  return modules_.append(module);
}

FModuleBase* FModuleManager::getModule(int32 index) const {
  return static_cast<FModuleBase*>(modules_.at(index));
}

FModuleBase* FModuleManager::detachModule(int32 index) {
  FModuleBase* module = getModule(index);
  if (!module) return nullptr;
  // The list owns its modules: the reference it held goes to the caller.
  modules_.setOwnership(CmContainer::kListOnly);
  const bool removed = modules_.removeAt(index);
  // The remaining modules must be owned again, or removeAll in the destructor would not release
  // them.
  modules_.setOwnership(CmContainer::kOwning);
  return removed ? module : nullptr;
}

int32 FModuleManager::indexOf(const char* name) const {
  for (int32 i = 0; i < modules_.count(); ++i) {
    FString moduleName;
    getModule(i)->getName(moduleName);
    // The first match wins when modules in different folders share a name; a null name is compared
    // as an empty one.
    if (moduleName.compare(name ? name : "", 0) == 0) return i;
  }
  return -1;
}

FModuleBase* FModuleManager::findModule(const char* name) const {
  const int32 index = indexOf(name);
  return index < 0 ? nullptr : getModule(index);
}

UStringListValue* FModuleManager::makeNameList(const char* firstEntry) const {
  auto* list = new (std::nothrow) UStringListValue;
  if (!list) return nullptr;
  // These two entries shift the modules: with them module 0 is entry 2, without them entry 0.
  if (firstEntry) {
    list->addString(firstEntry);
    list->addString(UMenu::kSeparator);
  }
  for (int32 i = 0; i < modules_.count(); ++i) {
    FString name;
    getModule(i)->getName(name);
    list->addString(name.text());
  }
  return list;
}

UMenu* FModuleManager::makeMenu(CmObject* target) const {
  auto* menu = new (std::nothrow) UMenu;
  if (!menu) return nullptr;
  for (int32 i = 0; i < modules_.count(); ++i) {
    FString name;
    getModule(i)->getName(name);
    // The command carries the list index, so a menu made before detachModule can point at the
    // wrong module afterwards.
    menu->addCommandItem(name.text(), i, target);
  }
  return menu;
}

void FModuleManager::getGroupName(const FModuleBase* module, FString& name) const {
  FString base;
  if (module) module->getName(base);
  FNPath* folder = getModuleFolder();
  const FPath* path = module ? module->getPath() : nullptr;
  FString folderText = folder ? folder->getFullPath() : FString();
  FString moduleFolder;
  if (path) path->getFolder(moduleFolder);
  if (folder) folder->release();
  // The part below the module folder stays in the group name, so modules of the same name in
  // different subfolders get separate groups. With "C:\App\Components" as folder and "\Fx\" left
  // over, a module Reverb of the manager "Components" gets "Components\Fx\Reverb". Modules from
  // elsewhere are keyed by their name alone.
  if (!folderText.isEmpty() && moduleFolder.find(folderText, -1, 0) == 0) {
    moduleFolder.remove(0, folderText.length());
    name.printf("%s%s%s", name_.text(), moduleFolder.text(), base.text());
  } else {
    name.printf("%s\\%s", name_.text(), base.text());
  }
}
