/*
 * Keeps the application's preset lists by name and moves them between memory and disk. Lists in
 * memory are loaded by a start-up hook and saved by a shut-down hook: pool lists share one
 * document, own-file lists get a file apiece. Folder lists stand for a folder instead; they fill
 * on first use, keep just the paths, and read or write a preset's file when it is asked for or
 * changed. Loading merges into the list of the same name, so presets that were added earlier, such
 * as a skin's, are not thrown away. The pool holds the memory lists itself, while a folder list
 * belongs to the callers that found it and must be given back with releaseList.
 */
#include "FPresetPool.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FFileType.h"
#include "FNFileIterator.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FNewArchive.h"
#include "FPresetFiles.h"
#include "FSafeFile.h"
#include "FStream.h"
#include "FXmlArchive.h"
#include "UIDescription.h"
#include <new>

namespace {
FNFileSystem& fileSystem() { return FNFileSystem::global(); }

// The name goes in unchecked, so a name that comes from a list or a user has to pass isSafeName
// before it gets here.
FString fileName(const char* name, const FFileType& type) {
  FString out(name);
  out += ".";
  out += type.getExtension();
  return out;
}

// The type word of a list without one: its name, blanks made "_".
FString typeWordOf(const FString& name) {
  // Works on a copy and swaps byte for byte, so the length stays the same: "Warm Pads" gives
  // "Warm_Pads".
  FString word(name);
  char* text = const_cast<char*>(word.text());
  for (int32 i = 0; i < word.length(); ++i)
    if (text[i] == ' ') text[i] = '_';
  return word;
}

// Reads a document of inline roots and lets the object load from the named root.
bool loadRootDocument(FNPath& path, const char* rootName, CmObject& object) {
  FStream* stream = fileSystem().openStream(&path, FFileSystem::kRead, nullptr);
  if (!stream) return false;
  bool ok = false;
  {
    // The inner block ends the archive before the stream it reads from is closed.
    FXmlArchive archive(stream, false);
    ok = archive.readDocument(FPresetPool::kDocumentElement) && archive.loadRoot(rootName, object);
  }
  fileSystem().closeStream(stream);
  return ok;
}

// A pool file that cannot be read is kept beside under "_damaged" (a free name), so that
// the next save does not replace what it may still hold.
void setAsideDamaged(FNPath& path) {
  FString base;
  path.getNameWithoutExtension(base);
  base += "_damaged.";
  base += gFileTypePresetXml.getExtension();
  FNPath aside(path);
  aside.setName(base.text());
  // With the name taken and no free one to be had, the damaged file stays where it is.
  if (fileSystem().exists(&aside) && !aside.makeUnique()) return;
  static_cast<void>(FSafeFile::replace(path.getNativePath().text(), aside.getNativePath().text()));
}

void presetPoolLoadHook() { FPresetPool::global().loadAtStartUp(); }
void presetPoolSaveHook() { static_cast<void>(FPresetPool::global().saveAtShutDown()); }

// A skin's presets join the pool list its preset resource names.
bool addSkinPreset(const char* list, CmObject* object, const char* name, bool persistent) {
  // findList makes the list when there is none, so skins may bring presets for lists nobody has
  // asked for yet. True means that the list is there, not that the preset was added.
  FPresetList* target = FPresetPool::global().findList(list, kPoolPresetList, nullptr);
  if (!target) return false;
  static_cast<void>(target->addPreset(object, name, persistent, -1));
  return true;
}

// Constructing this static object does the registering, with no call needed from elsewhere. It
// hands over function addresses and does not touch the pool, which is defined further down and
// constructed later.
struct PresetPoolHooks {
  PresetPoolHooks() {
    FDefaultPool::addLoadHook(&presetPoolLoadHook);
    FDefaultPool::addSaveHook(&presetPoolSaveHook);
    UIDescription::setPresetSink(&addSkinPreset);
  }
} gPresetPoolHooks;
} // namespace

// FFilePresetList --------------------------------------------------------------------------

CM_DEFINE_CLASS(FFilePresetList, FPresetList, FFilePresetList::create, 0)

CmObject* FFilePresetList::create() { return new (std::nothrow) FFilePresetList; }

FFilePresetList::FFilePresetList() = default;

FFilePresetList::FFilePresetList(const FNPath& folder, const char* typeWord)
    : folder_(new (std::nothrow) FNPath(folder)), scanned_(0) {
  if (folder_) folder_->setKind(FPath::kFolder);
  setName(folder.getName().text());
  // The name must be set before this line, as the type word is derived from it when none is given.
  typeWord_ = typeWord && *typeWord ? FString(typeWord) : typeWordOf(getName());
}

// The scanned flag is copied too, so a copy of a list already scanned does not read the folder
// again.
FFilePresetList::FFilePresetList(const FFilePresetList& other)
    : FPresetList(other), scanned_(other.scanned_), typeWord_(other.typeWord_) {
  if (other.folder_) folder_ = new (std::nothrow) FNPath(*other.folder_);
}

FFilePresetList::~FFilePresetList() {
  if (folder_) folder_->dropReference();
}

CmObject* FFilePresetList::clone() const { return new (std::nothrow) FFilePresetList(*this); }

// Reading and writing both take the element name from here, so they agree. A type word "8Bit"
// gives "_x0038_BitPreset", since a digit may not come first.
FString FFilePresetList::getElementName() const {
  FString word(typeWord_);
  word += "Preset";
  return FPresetFiles::encodeElementName(word.text());
}

void FFilePresetList::scan() {
  if (scanned_) return;
  // Set before the work, so that a call back into one of the scanning methods during the scan
  // returns at once. A folder that does not exist also counts as scanned, and the list stays
  // empty.
  scanned_ = 1;
  if (!folder_ || !fileSystem().exists(folder_)) return;
  FNFileIterator it(folder_);
  while (FNPath* entry = it.next()) {
    if (entry->isFolder()) {
      // The subfolder takes this list's type word, so its files are read under the same element
      // name. Its own scan waits until it is first used.
      auto* sub = new (std::nothrow) FFilePresetList(*entry, typeWord_.text());
      if (sub) addSubList(sub);
      continue;
    }
    if (!entry->getFileType().matches(gFileTypePresetXml)) continue;
    // The entry belongs to the iterator; the list needs a path of its own to keep.
    auto* path = new (std::nothrow) FNPath(*entry);
    if (!path) continue;
    FString name;
    path->getNameWithoutExtension(name);
    // Takes over the path; modifiable, not renamed.
    if (FPresetList::addPreset(path, name.text(), true, -1) < 0) continue;
  }
  sortPresets();
}

// The object a folder list keeps for a preset is the path of its file. There is no scan here, so
// callers scan first.
FNPath* FFilePresetList::pathAt(int32 index) const {
  FPreset* preset = getPresetAt(index);
  return preset ? static_cast<FNPath*>(CmObjectCast("FNPath", preset->getObject())) : nullptr;
}

// Like the other short overrides below, scans before asking the base class, so whichever question
// comes first fills the list.
int32 FFilePresetList::countPresets() {
  scan();
  return FPresetList::countPresets();
}

const char* FFilePresetList::getPresetName(int32 index) {
  scan();
  return FPresetList::getPresetName(index);
}

// Reads the file anew on each call and caches nothing, so a replaced preset shows at once. Null
// when the file cannot be read under the list's element name.
CmObject* FFilePresetList::getPresetObject(int32 index) {
  scan();
  FNPath* path = pathAt(index);
  if (!path) return nullptr;
  FAttributes set;
  const FString native = path->getNativePath();
  const FString element = getElementName();
  if (!FXmlArchive::readAttributesFile(native.text(), element.text(), set)) return nullptr;
  return set.getObject("Preset", "CmObject");
}

// The file is renamed first and the preset only after that worked, so list and folder stay in
// step. The extension is kept: "Soft" for a file ending in ".abc" becomes "Soft.abc". Renaming to
// the present name fails, as the probe finds the file itself.
bool FFilePresetList::renamePreset(int32 index, const char* name) {
  scan();
  FPreset* preset = getPresetAt(index);
  FNPath* path = pathAt(index);
  if (!preset || !path || !preset->isModifiable() || !FPresetFiles::isSafeName(name)) return false;
  FString extension;
  FString target(name);
  if (path->getExtension(extension) && !extension.isEmpty()) {
    target += ".";
    target += extension;
  }
  // Never over another file.
  FNPath probe(*path);
  probe.setName(target.text());
  if (fileSystem().exists(&probe) || !fileSystem().rename(path, target.text())) return false;
  preset->setName(name);
  return true;
}

bool FFilePresetList::isPresetModifiable(int32 index) {
  scan();
  return FPresetList::isPresetModifiable(index);
}

bool FFilePresetList::isPresetRenamed(int32 index) {
  scan();
  return FPresetList::isPresetRenamed(index);
}

void FFilePresetList::clearPresetRenamed(int32 index) {
  scan();
  FPresetList::clearPresetRenamed(index);
}

// Writes the file first and lists it only once written; -1 when the name is unsafe or taken or a
// step fails. The index asked for is ignored, because the sort decides the place.
int32 FFilePresetList::addPreset(CmObject* object, const char* name, bool modifiable, int32 index) {
  (void)index;
  if (!folder_ || !name || !*name || !FPresetFiles::isSafeName(name)) return -1;
  const FString file = fileName(name, gFileTypePresetXml);
  FNPath path(file.text(), *folder_, FPath::kFile);
  if (fileSystem().exists(&path)) return -1;
  // Has to come before the write: a first scan after it would find the new file and list it, and
  // the call below would list it a second time.
  scan();
  if (!fileSystem().isFolder(folder_)) static_cast<void>(fileSystem().makeFolder(folder_));
  FAttributes set;
  set.setInt("Can Modify", modifiable ? 1 : 0);
  if (object) set.setObject("Preset", object, false);
  const FString element = getElementName();
  if (!FPresetFiles::writeAttributes(path, element.text(), set)) return -1;
  auto* stored = new (std::nothrow) FNPath(path);
  if (!stored) return -1;
  FString base;
  stored->getNameWithoutExtension(base);
  if (FPresetList::addPreset(stored, base.text(), modifiable, -1) < 0) return -1;
  // The base class has just put the preset last. It is remembered by address because sorting may
  // move it, say from 2 to 1, and the caller needs the index after the sort.
  FPreset* added = getPresetAt(countPresets() - 1);
  sortPresets();
  for (int32 i = 0; i < FPresetList::countPresets(); ++i)
    if (getPresetAt(i) == added) return i;
  return -1;
}

// The file goes first; if it cannot be deleted, the preset stays in the list.
bool FFilePresetList::removePreset(int32 index) {
  scan();
  FPreset* preset = getPresetAt(index);
  FNPath* path = pathAt(index);
  if (!preset || !path || !preset->isModifiable() || !fileSystem().deleteFile(path)) return false;
  return FPresetList::removePreset(index);
}

// Writes over the same file under the same element name. The list entry needs no change, as it
// holds the path and not the object.
bool FFilePresetList::replacePreset(int32 index, CmObject* object) {
  scan();
  FPreset* preset = getPresetAt(index);
  FNPath* path = pathAt(index);
  if (!preset || !path || !preset->isModifiable()) return false;
  FAttributes set;
  set.setInt("Can Modify", 1);
  if (object) set.setObject("Preset", object, false);
  const FString element = getElementName();
  return FPresetFiles::writeAttributes(*path, element.text(), set);
}

bool FFilePresetList::removeFixedPresets() {
  scan();
  return FPresetList::removeFixedPresets();
}

// The pool lists folder lists without a reference of its own, so a count of 1 means this caller is
// the last holder. The pool must forget the list before it goes, or findList would hand out a dead
// one. The global pointer is null once the pool is destroyed.
void FFilePresetList::releaseList() {
  if (getRefCount() == 1 && gPresetPool) gPresetPool->forgetFileList(this);
  dropReference();
}

int32 FFilePresetList::countSubLists() {
  scan();
  return FPresetList::countSubLists();
}

FPresetList* FFilePresetList::getSubList(int32 index) {
  scan();
  return FPresetList::getSubList(index);
}

FPresetList* FFilePresetList::findSubList(const char* name) {
  scan();
  return FPresetList::findSubList(name);
}

// Makes no folder on disk: addPreset creates it with the first preset. Scanning first brings in
// the subfolders already there before the new one joins them.
FPresetList* FFilePresetList::newSubList(const char* name) {
  if (!folder_ || !FPresetFiles::isSafeName(name)) return nullptr;
  scan();
  FNPath path(name, *folder_, FPath::kFolder);
  auto* sub = new (std::nothrow) FFilePresetList(path);
  return sub && addSubList(sub) ? sub : nullptr;
}

// FPresetPool ------------------------------------------------------------------------------

CM_DEFINE_CLASS(FPresetPool, CmObject, FPresetPool::create, 0)

namespace {
FPresetPool gPoolInstance;
}
FPresetPool* gPresetPool = &gPoolInstance;

CmObject* FPresetPool::create() { return new (std::nothrow) FPresetPool; }

FPresetPool& FPresetPool::global() { return gPoolInstance; }

FPresetPool::FPresetPool() { ramLists_.setOwnership(CmContainer::kOwning); }

// Lists in memory are cloned, so the copy's presets can change apart from the source's.
FPresetPool::FPresetPool(const FPresetPool& other) : CmObject(other) {
  ramLists_.setOwnership(CmContainer::kOwning);
  for (int32 i = 0; i < other.ramLists_.count(); ++i)
    if (CmObject* copy = other.ramLists_.at(i)->clone())
      if (!ramLists_.append(copy)) copy->dropReference();
  for (int32 i = 0; i < other.fileLists_.count(); ++i) fileLists_.append(other.fileLists_.at(i));
  loadedCallbacks_ = other.loadedCallbacks_;
}

FPresetPool::~FPresetPool() {
  // Clones are pools too, and their end must not clear the pointer to the global one.
  if (gPresetPool == this) gPresetPool = nullptr;
  clear();
}

CmObject* FPresetPool::clone() const { return new (std::nothrow) FPresetPool(*this); }

void FPresetPool::clear() {
  ramLists_.removeAll();
  fileLists_.removeAll();
  // Once the lists are gone, a later save must not take the older file as carried over and delete
  // it.
  legacyLoaded_ = false;
}

bool FPresetPool::getPresetFolder(FNPath& folder) {
  folder = FNPath(kFolderName, FNPath::kUserDataFolder, FPath::kFolder, nullptr, false);
  return !folder.getNativePath().isEmpty();
}

bool FPresetPool::getApplicationPresetFolder(FNPath& folder) {
  folder = FNPath(kFolderName, FNPath::kProgramFolder, FPath::kFolder, nullptr, false);
  return !folder.getNativePath().isEmpty();
}

// Finds the list or makes it, so null comes back only when memory runs out. The ownFile flag
// counts only for a new list: a name first asked for as a pool list remains one when it is later
// asked for with its own file. A null name means the empty name.
FPresetList* FPresetPool::getRamList(const char* name, bool ownFile) {
  const FString wanted(name ? name : "");
  for (int32 i = 0; i < ramLists_.count(); ++i) {
    FPresetList* list = getRamListAt(i);
    if (list->getName().compare(wanted, 0) == 0) return list;
  }
  FPresetList* list = ownFile ? new (std::nothrow) FPresetListOwnFile(wanted.text())
                              : new (std::nothrow) FPresetList(wanted.text());
  if (!list) return nullptr;
  if (!ramLists_.append(list)) {
    list->dropReference();
    return nullptr;
  }
  return list;
}

// A list in memory is lent and stays the pool's. A folder list comes with a reference for the
// caller, either added to a list already known or the first one of a new list, to be given back by
// releaseList. The folder itself need not exist yet.
FPresetList* FPresetPool::findList(const char* name, int32 kind, const FNPath* folder) {
  if (kind == kPoolPresetList || kind == kOwnFilePresetList)
    return getRamList(name, kind == kOwnFilePresetList);
  if (kind != kFolderPresetList) return nullptr;
  const FString wanted(name ? name : "");
  for (int32 i = 0; i < fileLists_.count(); ++i) {
    auto* list = static_cast<FFilePresetList*>(fileLists_.at(i));
    if (list->getName().compare(wanted, 0) == 0) {
      list->retainList();
      return list;
    }
  }
  if (!FPresetFiles::isSafeName(wanted.text())) return nullptr;
  FNPath base(FPath::kFolder);
  if (folder)
    base = FNPath(kFolderName, *folder, FPath::kFolder);
  else if (!getPresetFolder(base))
    return nullptr;
  FNPath path(wanted.text(), base, FPath::kFolder);
  auto* list = new (std::nothrow) FFilePresetList(path);
  if (!list) return nullptr;
  if (!fileLists_.append(list)) {
    list->dropReference();
    return nullptr;
  }
  return list;
}

bool FPresetPool::storeAttributes(FAttributes& attributes) const {
  for (int32 i = 0; i < ramLists_.count(); ++i) {
    FPresetList* list = getRamListAt(i);
    // Own-file lists are left out, because saveAll writes them to files of their own.
    if (list->getListKind() != kPoolPresetList) continue;
    auto* set = new (std::nothrow) FAttributes;
    if (!set) continue;
    // The attributes take over the set when the append works; otherwise it is released here, as it
    // is for a list with nothing to store.
    if (!list->storeAttributes(*set) || !attributes.appendSubAttributes("Lists", set))
      set->dropReference();
  }
  return true;
}

// Each set is loaded into a temporary list and then merged by name. The first set that does not
// load ends the loop, and the lists merged before it stay.
bool FPresetPool::loadAttributes(FAttributes& attributes) {
  attributes.rewindList("Lists");
  while (FAttributes* set = attributes.nextSubAttributes("Lists")) {
    auto* loaded = new (std::nothrow) FPresetList;
    const bool ok = loaded && loaded->loadAttributes(*set);
    set->dropReference();
    if (!ok) {
      if (loaded) loaded->dropReference();
      break;
    }
    if (FPresetList* list = getRamList(loaded->getName().text(), false)) list->mergeFrom(*loaded);
    loaded->dropReference();
  }
  return true;
}

bool FPresetPool::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  int16 mode = 0;
  int32 n = 0;
  if (!stream || !stream->readInt16(mode) || !stream->readInt32(n) || n < 0) return false;
  // The stored mode is checked as a sign of a sound file but not applied: the pool keeps its own
  // ownership setting.
  if (mode != CmContainer::kListOnly && mode != CmContainer::kOwning &&
      mode != CmContainer::kSharing)
    return false;
  const int64 left = archive.remainingBytes();
  // The same bound on the count as in a multi-preset: 40 bytes left allow at most 10 lists.
  if (left >= 0 && n > left / 4) return false;
  // Read whole first: a file that breaks off adds nothing.
  CmLinkedList read;
  read.setOwnership(CmContainer::kOwning);
  for (int32 i = 0; i < n; ++i) {
    // Any class name: records of the older name "PPresetList" make lists too.
    CmObject* list = archive.readObjectToKeep("CmObject");
    if (!list) return false;
    // The merge below casts without asking, so anything that is not a preset list ends the read
    // here.
    if (!list->isTypeOf("FPresetList")) {
      list->dropReference();
      return false;
    }
    if (!read.append(list)) {
      list->dropReference();
      return false;
    }
  }
  for (int32 i = 0; i < read.count(); ++i) {
    auto* list = static_cast<FPresetList*>(read.at(i));
    if (FPresetList* target = getRamList(list->getName().text(), false)) target->mergeFrom(*list);
  }
  return true;
}

// One list that fails does not stop the others from being saved; the result just turns false. With
// no lists in memory nothing is written and files already there stay as they are.
bool FPresetPool::saveAll(FNPath& folder) {
  if (ramLists_.isEmpty()) return true;
  if (!fileSystem().isFolder(&folder)) static_cast<void>(fileSystem().makeFolder(&folder));
  bool ok = true;
  const FString poolName = fileName(kPoolFileName, gFileTypePresetXml);
  FNPath poolPath(poolName.text(), folder, FPath::kFile);
  // Written even when every list has its own file, because loadAll takes this document as the sign
  // that the folder holds presets.
  if (!FPresetFiles::writeRootDocument(poolPath, kDocumentElement, kPoolRoot, this)) ok = false;
  for (int32 i = 0; i < ramLists_.count(); ++i) {
    FPresetList* list = getRamListAt(i);
    if (list->getListKind() != kOwnFilePresetList) continue;
    // The list name becomes a file name next, so an unsafe one is skipped and reported as a
    // failure.
    if (!FPresetFiles::isSafeName(list->getName().text())) {
      ok = false;
      continue;
    }
    const FString name = fileName(list->getName().text(), gFileTypePreset);
    FNPath path(name.text(), folder, FPath::kFile);
    // A list that holds nothing to store leaves no file (an older one goes).
    FAttributes probe;
    if (!list->storeAttributes(probe)) {
      if (fileSystem().exists(&path)) fileSystem().deleteFile(&path);
      continue;
    }
    if (!FPresetFiles::writeRootDocument(path, kDocumentElement, kListRoot, list)) ok = false;
  }
  return ok;
}

// False means that this folder gave no pool, and loadAtStartUp goes on to its next source. Without
// the pool document the list files are not looked at either. An own-file list that cannot be read
// is passed over and does not change the result.
bool FPresetPool::loadAll(FNPath& folder) {
  const FString poolName = fileName(kPoolFileName, gFileTypePresetXml);
  FNPath poolPath(poolName.text(), folder, FPath::kFile);
  if (!fileSystem().exists(&poolPath)) return false;
  if (!loadRootDocument(poolPath, kPoolRoot, *this)) {
    setAsideDamaged(poolPath);
    return false;
  }
  FNFileIterator it(&folder);
  while (FNPath* entry = it.next()) {
    if (entry->isFolder() || !entry->getFileType().matches(gFileTypePreset)) continue;
    FNPath path(*entry);
    auto* loaded = new (std::nothrow) FPresetListOwnFile;
    if (!loaded) continue;
    if (loadRootDocument(path, kListRoot, *loaded))
      if (FPresetList* list = getRamList(loaded->getName().text(), true)) list->mergeFrom(*loaded);
    loaded->dropReference();
  }
  return true;
}

bool FPresetPool::readLegacyFile() {
  FNPath path(kLegacyFileName, FNPath::kProgramFolder, FPath::kFile, nullptr, false);
  FStream* stream = fileSystem().openStream(&path, FFileSystem::kRead, nullptr);
  if (!stream) return false;
  bool ok = false;
  {
    // As in loadRootDocument, the archive has to end before its stream is closed.
    FNewArchive archive(stream, false);
    ok = readFrom(archive);
  }
  fileSystem().closeStream(stream);
  return ok;
}

// Tries the user's folder, then the shipped one, then the older file, and stops at the first that
// loads. The callbacks run whatever the outcome.
void FPresetPool::loadAtStartUp() {
  FNPath user(FPath::kFolder), shipped(FPath::kFolder);
  const bool haveUser = getPresetFolder(user);
  const bool haveShipped = getApplicationPresetFolder(shipped);
  // Only while the user has no preset folder at all are the shipped files copied in, so a folder
  // the user has emptied is not filled again.
  if (haveUser && haveShipped && !fileSystem().exists(&user) && fileSystem().exists(&shipped)) {
    if (fileSystem().makeFolder(&user)) fileSystem().copyFolderContents(&shipped, &user, -1);
  }
  bool loaded = haveUser && loadAll(user);
  if (!loaded && haveShipped) loaded = loadAll(shipped);
  // The flag records that the lists came from the older file, which saveAtShutDown needs to know
  // before it may delete that file.
  if (!loaded) legacyLoaded_ = readLegacyFile();
  for (LoadedCallback callback : loadedCallbacks_) callback();
}

bool FPresetPool::saveAtShutDown() {
  FNPath folder(FPath::kFolder);
  if (!getPresetFolder(folder)) return false;
  const bool saved = saveAll(folder);
  // All three conditions are needed. The check for lists is there because saveAll also returns
  // true when it had none and wrote nothing; deleting the older file then would lose the only
  // copy.
  if (saved && legacyLoaded_ && !ramLists_.isEmpty()) {
    // The older pool goes only once the new pool file holds its lists.
    FNPath legacy(kLegacyFileName, FNPath::kProgramFolder, FPath::kFile, nullptr, false);
    if (fileSystem().exists(&legacy)) fileSystem().deleteFile(&legacy);
    legacyLoaded_ = false;
  }
  return saved;
}

// Null is turned away because loadAtStartUp calls the entries without a check. A callback added
// twice runs twice, and one added after start-up waits for the next load.
void FPresetPool::addLoadedCallback(LoadedCallback callback) {
  if (!callback) return;
  try {
    // Grows by five places at a time: with 5 of 5 used, room is made for 10.
    if (loadedCallbacks_.capacity() == loadedCallbacks_.size())
      loadedCallbacks_.reserve(loadedCallbacks_.size() + 5);
    loadedCallbacks_.push_back(callback);
  } catch (const std::bad_alloc&) {}
}
