/*
 * Carries out file and folder work on native paths: opening streams, renaming, moving, copying,
 * deleting, cleaning names and running selection dialogs. Calls take general paths and pass them
 * through asNative, which turns other kinds into null; the nested Interface unwraps component
 * paths in a similar way and translates outcomes into result codes. Entries that must outlast a
 * listing step are copied, because the folder iterator hands out one reused object. Dialogs, URL
 * streams, the message step and the shell owner come from hooks installed at run time, and an
 * absent hook leaves its feature out.
 */
#include "FNFileSystem.h"
#include "UTranslator.h"
#include "CmContainer.h"
#include "CmLinkedList.h"
#include "CmTime.h"
#include "FClass.h"
#include "FHostClassEntry.h"
#include "FFileStream.h"
#include "FFileType.h"
#include "FNFileIterator.h"
#include "FNFolderWalker.h"
#include "FNPath.h"
#include "FSystemLanguage.h"
#include "MultiByteText.h"
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

namespace {
CmObject* newFileSystem() { return new (std::nothrow) FNFileSystem(); }

std::atomic<FNFileSystem::SelectorRunner> gSelectorRunner{nullptr};
std::atomic<FNFileSystem::UrlStreamOpener> gUrlOpener{nullptr};
std::atomic<FNFileSystem::UrlStreamCloser> gUrlCloser{nullptr};

// Builds the global instance during static initialisation, so gFileSystem is set before
// any start-up hook runs.
struct GlobalFileSystem {
  GlobalFileSystem() { FNFileSystem::global(); }
} gGlobalFileSystem;

// Walks a text's single-byte characters, stepping over double-byte ones.
template <typename F>
bool forEachSingleByte(FString& text, F f) {
  // A double-byte character is copied whole, because its second byte can equal an ASCII sign such
  // as the backslash. The text is assigned only when some character changed.
  bool changed = false;
  const int32 row = FSystemLanguage::systemIndex();
  FString out;
  const char* p = text.text();
  while (*p) {
    const uint8 b = static_cast<uint8>(*p);
    // A lead byte directly before the terminator is treated as a single byte; taking two would
    // step past the end of the text.
    if (IsLeadByte(row, b) && p[1]) {
      out.append(p, 2);
      p += 2;
      continue;
    }
    const char replaced = f(*p);
    if (replaced != *p) changed = true;
    out += replaced;
    ++p;
  }
  if (changed) text = out;
  return changed;
}
} // namespace

CM_DEFINE_CLASS(FNFileSystem, FFileSystem, newFileSystem, 0)

FNFileSystem::FNFileSystem() : defaultFolder_(new (std::nothrow) FNPath(FPath::kFile)) {
  // The instance built last by this constructor becomes the global one; the copy constructor below
  // does not set it.
  gFileSystem = this;
}

FNFileSystem::FNFileSystem(const FNFileSystem& other)
    : FFileSystem(other), defaultFolder_(new (std::nothrow) FNPath(FPath::kFile)) {}

FNFileSystem::~FNFileSystem() {
  if (defaultFolder_) defaultFolder_->release();
  if (gFileSystem == this) gFileSystem = nullptr;
}

CmObject* FNFileSystem::clone() const { return new (std::nothrow) FNFileSystem(*this); }

FNFileSystem& FNFileSystem::global() {
  // Built on the first call, so static initialisers in other source files may use it in whatever
  // order they run.
  static FNFileSystem instance;
  return instance;
}

FNPath* FNFileSystem::asNative(FPath* path) {
  return path && path->isTypeOf("FNPath") ? static_cast<FNPath*>(path) : nullptr;
}

FFileStream* FNFileSystem::openFileStream(FNPath* path, int32 mode, bool create, int32* error) {
  FFileStream* stream = new (std::nothrow) FFileStream(mode);
  if (!stream) return nullptr;
  stream->setPath(path);
  stream->setFileType(path->getFileType());
  char native[FNPath::kNativeBufferSize];
  path->getNativePath(native);
  if (!stream->openNative(native, create)) {
    // The error is read before the release because the stream holds it. A failed allocation above
    // returns null without writing *error.
    if (error) *error = stream->getError(true);
    stream->release();
    return nullptr;
  }
  return stream;
}

FStream* FNFileSystem::createStream(FPath* path, int32 mode, int32* error) {
  FNPath* native = asNative(path);
  if (!native) return nullptr;
  // A file path has its missing parent folders made first; without them the file could not be
  // created.
  if (!makeFolder(native)) return nullptr;
  return openFileStream(native, mode, true, error);
}

FStream* FNFileSystem::openStream(FPath* path, int32 mode, int32* error) {
  // URLs are opened for reading only, through the installed hook; without the read bit the answer
  // is null.
  if (path && path->isTypeOf("FUrl")) return (mode & kRead) ? openUrlStream(path) : nullptr;
  FNPath* native = asNative(path);
  if (!native || native->isFolder()) return nullptr;
  return openFileStream(native, mode, false, error);
}

bool FNFileSystem::closeStream(FStream* stream) {
  // Only a file stream is closed and released here; another kind is handed to the closer that was
  // installed together with the opener.
  if (stream && stream->isTypeOf("FFileStream")) {
    static_cast<FFileStream*>(stream)->close();
    stream->release();
  } else if (stream) {
    if (UrlStreamCloser closer = gUrlCloser.load()) closer(stream);
  }
  return true;
}

FStream* FNFileSystem::openUrlStream(FPath* url) {
  UrlStreamOpener opener = gUrlOpener.load();
  return url && url->isTypeOf("FUrl") && opener ? opener(url) : nullptr;
}

void FNFileSystem::setUrlStreamHooks(UrlStreamOpener opener, UrlStreamCloser closer) {
  gUrlOpener.store(opener);
  gUrlCloser.store(closer);
}

void FNFileSystem::setSelectorRunner(SelectorRunner runner) { gSelectorRunner.store(runner); }

FNPath* FNFileSystem::runFileSelector(int32 kind, const char* title, const FFileType& type,
                                      FPath* folder) {
  SelectorRunner runner = gSelectorRunner.load();
  if (!runner) return nullptr;
  FNPath* start = asNative(folder);
  FNPath* chosen = runner(kind, title, &type, start);
  // The caller's folder follows the choice; without one the dialog remembers the folder of
  // the type itself.
  if (chosen && start) {
    *start = *chosen;
    start->ascend();
  }
  return chosen;
}

FNPath* FNFileSystem::selectFileOfType(const char* title, const FFileType& type, FPath* folder) {
  return runFileSelector(kSelectOpen, title, type, folder);
}

FNPath* FNFileSystem::selectSaveFileOfType(const char* title, const FFileType& type,
                                           FPath* folder) {
  return runFileSelector(kSelectSave, title, type, folder);
}

FNPath* FNFileSystem::runFolderSelector(int32 kind, const char* title, FPath* startFolder) {
  SelectorRunner runner = gSelectorRunner.load();
  if (!runner) return nullptr;
  // Without a folder of the caller's the dialog starts in, and follows, the default folder.
  FNPath* start = asNative(startFolder);
  if (!start && defaultFolder_ && !defaultFolder_->getNativePath().isEmpty())
    start = defaultFolder_;
  FNPath* chosen = runner(kind, title, nullptr, start);
  if (!chosen) return nullptr;
  // Only kSelectFolder may create what was chosen. The second isFolder test is needed because
  // makeFolder, given a path of file kind, makes just the parent and can still return true.
  const bool accepted =
      isFolder(chosen) || (kind == kSelectFolder && makeFolder(chosen) && isFolder(chosen));
  if (!accepted) {
    chosen->release();
    return nullptr;
  }
  if (start) *start = *chosen;
  return chosen;
}

FPath* FNFileSystem::selectFolder(const char* title, FPath* startFolder) {
  return runFolderSelector(kSelectFolder, title, startFolder);
}

FPath* FNFileSystem::selectExistingFolder(const char* title, FPath* startFolder) {
  return runFolderSelector(kSelectExistingFolder, title, startFolder);
}

bool FNFileSystem::rename(FPath* path, const char* newName) {
  FNPath* native = asNative(path);
  if (!native || !newName || !*newName) return false;
  FNPath parsed(newName, FPath::kFile);
  const FString from = native->getNativePath();
  // An absolute new name is a move on disk, and the path is then rebuilt from its name, kind and
  // folder. In both cases the path changes only after the disk operation succeeded, so on failure
  // it still names the existing file.
  if (parsed.isAbsolute()) {
    if (!moveRaw(from.text(), parsed.getNativePath().text(), nullptr)) return false;
    native->setName(parsed.name().text());
    native->setKind(FPath::kFile);
    native->setFolder(parsed.folder().text());
    return true;
  }
  FNPath target(*native);
  target.setName(newName);
  const FString to = target.getNativePath();
  if (to.isEmpty() || !moveRaw(from.text(), to.text(), nullptr)) return false;
  native->setName(newName);
  return true;
}

bool FNFileSystem::move(FPath* source, FPath* destination, bool update) {
  FNPath* from = asNative(source);
  FNPath* to = asNative(destination);
  if (!from || !to || !exists(from) || exists(to)) return false;
  const FString target = to->getNativePath();
  bool otherVolume = false;
  if (!moveRaw(from->getNativePath().text(), target.text(), &otherVolume)) {
    if (!otherVolume) return false;
    // Across volumes a move is a copy and a removal.
    FNPath copyTarget(*to);
    // If the removal after a successful copy fails, the result is false and both files remain.
    if (!copyFile(from, &copyTarget, nullptr, nullptr)) return false;
    if (!deleteFile(from)) return false;
  }
  // Without update the source path keeps naming the place the file has left.
  if (update) from->setNativePath(target.text());
  return true;
}

// Returns the path written to: the caller's own destination, or a new path that the caller must
// release when the destination is an existing folder. The file then goes into that folder under
// its source name, so copying a.txt to the folder Backup gives a.txt inside Backup. Comparing the
// result with destination tells the two cases apart.
FPath* FNFileSystem::copyFile(FPath* source, FPath* destination, IProgress* progress, int32*) {
  FNPath* from = asNative(source);
  FNPath* to = asNative(destination);
  if (!from || !to || from->isFolder()) return nullptr;
  {
    FNPath probe(*from);
    if (isFolder(&probe)) return nullptr;
  }
  FNPath* target = to;
  bool made = false;
  {
    FNPath probe(*to);
    if (isFolder(&probe)) {
      target = new (std::nothrow) FNPath(from->name().text(), probe, FPath::kFile);
      if (!target) return nullptr;
      made = true;
    } else if (to->isFolder()) {
      return nullptr;
    }
  }
  if (FFileSystem::copyFile(from, target, progress, nullptr)) return target;
  if (made) target->release();
  return nullptr;
}

// Works upwards until an existing folder is found, then creates the missing ones on the way back.
// For A/B/c.txt with only A present, the file path leads to A/B, that call finds its parent A, and
// A/B is created. The last name of a file path is not created.
bool FNFileSystem::makeFolder(FPath* path) {
  FNPath* native = asNative(path);
  if (!native || native->folder().isEmpty()) return false;
  if (native->isFile()) {
    FNPath parent(*native);
    parent.ascend();
    return makeFolder(&parent);
  }
  if (isFolder(native)) return true;
  // A root that does not exist cannot be created, and has no parent to go on with.
  if (native->isRoot()) return false;
  FNPath parent(*native);
  if (!parent.ascend() || !makeFolder(&parent)) return false;
  const FString text = native->getNativePath();
  if (text.isEmpty() || !createDirectory(text.text())) return false;
  native->setKind(FPath::kFolder);
  return true;
}

bool FNFileSystem::setCurrentFolder(FPath* path) {
  FNPath* native = asNative(path);
  return native && changeDirectory(native->getNativePath().text());
}

bool FNFileSystem::deleteFolder(FPath* path, bool recursive) {
  FNPath* native = asNative(path);
  if (!native) return false;
  if (recursive) {
    FNFileIterator iterator(native);
    // Entries are collected first: deleting while a search is open is not portable.
    CmLinkedList entries;
    entries.setOwnership(CmContainer::kOwning);
    while (FNPath* entry = iterator.next()) {
      // The iterator reuses its entry, so each one is copied. The list owns what it accepts; a
      // copy it refuses is released here.
      FNPath* copy = new (std::nothrow) FNPath(*entry);
      if (copy && !entries.append(copy)) copy->release();
    }
    while (CmObject* object = entries.removeFirst()) {
      FNPath* entry = static_cast<FNPath*>(object);
      // A package (a bundle) is a folder on disk.
      if (entry->isFolder() || entry->isKindThree())
        deleteFolder(entry, true);
      else
        deleteFile(entry);
      entry->release();
    }
  }
  const FString text = native->getNativePath();
  // Results of the inner deletions are not checked; the return value reflects the removal of the
  // folder itself.
  return !text.isEmpty() && removeDirectory(text.text());
}

bool FNFileSystem::makeValidName(FString& name, char replacement) {
  return cleanName(name, replacement);
}

// Returns whether the name changed, not whether it is usable. A name over 260 bytes is cut first,
// then separators, wildcards and other reserved signs are replaced one for one, by '_' when
// replacement is 0: a/b?.txt becomes a_b_.txt.
bool FNFileSystem::cleanName(FString& name, char replacement) {
  bool changed = false;
  if (name.length() > 260) {
    name.remove(260, -1);
    changed = true;
  }
  const char substitute = replacement ? replacement : '_';
  if (forEachSingleByte(name, [&](char c) {
        switch (c) {
          case '\\':
          case '*':
          case '?':
          case '/':
          case ':':
          case '<':
          case '>':
          case '|':
          case '"': return substitute;
          default: return c;
        }
      }))
    changed = true;
  return changed;
}

bool FNFileSystem::isSafeFileName(const char* name) {
  // Rejects rather than repairs. Two dots in a row are refused anywhere, so a..b fails as well as
  // a parent reference.
  if (!name || !*name || std::strstr(name, "..")) return false;
  for (const char* p = name; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // strchr would also find its own terminator for a zero byte, but the loop ends before one
    // reaches it.
    if (c < 0x20 || c == 0x7F || std::strchr("/\\:*?<>|\"", c)) return false;
  }
  return true;
}

bool FNFileSystem::makeValidFolderText(FString& folder, char replacement) {
  const char separator = FNPath::nativeSeparator();
  bool firstColon = true;
  forEachSingleByte(folder, [&](char c) {
    // The separator passes first, so '/' survives where it separates folders and is replaced where
    // the backslash does.
    if (c == separator) return c;
    switch (c) {
      case ':':
        // The first colon may belong to a drive. With replacement 0 on Windows, C:\a:b? becomes
        // C:\a_bS.
        if (firstColon) {
          firstColon = false;
          return c;
        }
        return replacement ? replacement : '_';
      case '?': return replacement ? replacement : 'S';
      case '*': return replacement ? replacement : 'x';
      case '/':
      case '"':
      case '<':
      case '>':
      case '|': return replacement ? replacement : '_';
      default: return c;
    }
  });
  return true;
}

FFileIterator* FNFileSystem::newIterator(FPath* folder) {
  FNPath* native = asNative(folder);
  if (!native) return nullptr;
  return new (std::nothrow) FNFileIterator(native);
}

bool FNFileSystem::copyFolderStructure(FPath* source, FPath* destination) {
  FNPath* from = asNative(source);
  FNPath* to = asNative(destination);
  if (!from || !to) return false;
  from->addReference();
  const bool destinationInside = to->isInside(*from);
  bool ok = true;
  FNFolderWalker walker(from);
  while (FNPath* entry = walker.next()) {
    if (!entry->isFolder()) continue;
    // When the destination lies inside the source, the walk could meet the folders being made here
    // and copy them into themselves again and again.
    if (destinationInside && (entry->equals(*to) || entry->isInside(*to))) continue;
    // The entry's names from source down to it.
    CmLinkedList names;
    names.setOwnership(CmContainer::kOwning);
    FNPath walk(*entry);
    bool reached = false;
    for (;;) {
      // Climbs from the entry to the source, putting each name in front. For source A and entry
      // A/x/y the list becomes x, y, and the target is the destination followed by x/y. Reaching a
      // root first means the entry is not under the source, and the whole copy stops with false.
      if (walk.equals(*from)) {
        reached = true;
        break;
      }
      if (walk.isRoot()) break;
      FNPath* part = new (std::nothrow) FNPath(FPath::kFolder);
      if (part) {
        part->setName(walk.name().text());
        if (!names.prepend(part)) part->release();
      }
      if (!walk.ascend()) break;
    }
    if (!reached) {
      ok = false;
      break;
    }
    FNPath target(*to);
    for (int32 i = 0; i < names.count(); ++i)
      target.descend(static_cast<FNPath*>(names.at(i))->name().text(), FPath::kFolder);
    makeFolder(&target);
  }
  from->release();
  return ok;
}

void FNFileSystem::copyFolderContents(FPath* source, FPath* destination, int32 depth) {
  FNPath* from = asNative(source);
  FNPath* to = asNative(destination);
  if (!from || !to) return;
  FNFileIterator iterator(from);
  while (FNPath* found = iterator.next()) {
    FNPath entry(*found);
    if (entry.isFolder() || entry.isKindThree()) {
      // A depth of -1 descends without limit. With 1 the direct subfolders are made and their
      // files copied, but the folders within them are left out; with 0 only the files directly in
      // source are copied.
      if (depth > 0 || depth == -1) {
        FNPath folder(entry.name().text(), *to, FPath::kFolder);
        makeFolder(&folder);
        copyFolderContents(&entry, &folder, depth == -1 ? -1 : depth - 1);
      }
    } else if (entry.isFile()) {
      FNPath target(entry.name().text(), *to, FPath::kFile);
      copyFile(&entry, &target, nullptr, nullptr);
    }
  }
}

bool FNFileSystem::removeEmptyFolders(FPath* folder) {
  FNPath* native = asNative(folder);
  if (!native) return false;
  bool allEmpty = true;
  CmLinkedList entries;
  entries.setOwnership(CmContainer::kOwning);
  {
    // The inner scope ends the iterator, and with it the search, before any folder is removed.
    FNFileIterator iterator(native);
    while (FNPath* entry = iterator.next()) {
      FNPath* copy = new (std::nothrow) FNPath(*entry);
      if (copy && !entries.append(copy)) copy->release();
    }
  }
  while (CmObject* object = entries.removeFirst()) {
    FNPath* entry = static_cast<FNPath*>(object);
    // The call clears empty folders out of the subfolder first and says whether nothing was left
    // in it. With an empty folder a and a folder b holding one file, a is removed, b stays and the
    // result is false. The folder passed in is not removed itself; that is up to the caller.
    if (entry->isFolder() && removeEmptyFolders(entry))
      deleteFolder(entry, false);
    else
      allEmpty = false;
    entry->release();
  }
  return allEmpty;
}

bool FNFileSystem::isEmptyFolder(FPath* folder) {
  FNPath* native = asNative(folder);
  if (!native) return false;
  FNFileIterator iterator(native);
  // A folder that cannot be listed has no current entry either, so a missing folder also counts as
  // empty.
  return iterator.current() == nullptr;
}

bool FNFileSystem::changeFileType(FPath* path, const FFileType& type) {
  FNPath* native = asNative(path);
  if (!native) return false;
  // The old path must be copied before the extension changes, since rename needs it to find the
  // file. True means that the path took the new type; the outcome of the rename is not reported.
  FNPath old(*native);
  native->setFileType(type);
  native->adjustExtension(true);
  rename(&old, native->name().text());
  return true;
}

namespace {
FNFileSystem::MessageStep gMessageStep = nullptr;
} // namespace

void FNFileSystem::setMessageStep(MessageStep step) { gMessageStep = step; }
FNFileSystem::MessageStep FNFileSystem::getMessageStep() { return gMessageStep; }

// Adds a copy of each matching entry to result, first from this folder and then from its
// subfolders. Matches are reported through result alone, as the return value is false with or
// without them.
bool FNFileSystem::findFiles(const char* name, FPath* folder, CmContainer& result) {
  FNPath* native = asNative(folder);
  if (!native || !name) return false;
  CmLinkedList folders;
  folders.setOwnership(CmContainer::kOwning);
  {
    // This scope closes the search before the recursion, so a deep tree does not hold one open
    // search per level.
    FNFileIterator iterator(native);
    while (FNPath* entry = iterator.next()) {
      if (entry->name().compare(name, 0) == 0) {
        FNPath* copy = new (std::nothrow) FNPath(*entry);
        if (copy && !result.add(copy)) copy->release();
      }
      // Links are not followed, because one that points back up the tree would make the recursion
      // endless.
      if (entry->isFolder() && !entry->isLink()) {
        FNPath* copy = new (std::nothrow) FNPath(*entry);
        if (copy && !folders.append(copy)) copy->release();
      }
    }
  }
  // A search of a large tree takes long: the user interface goes on between folders.
  if (MessageStep step = gMessageStep) step();
  while (CmObject* object = folders.removeFirst()) {
    findFiles(name, static_cast<FNPath*>(object), result);
    object->release();
  }
  return false;
}

namespace {
FNFileSystem::WindowProvider gShellOwnerProvider = nullptr;
} // namespace

void FNFileSystem::setShellOwnerProvider(WindowProvider provider) {
  gShellOwnerProvider = provider;
}

void* FNFileSystem::getShellOwner() {
  return gShellOwnerProvider ? gShellOwnerProvider() : nullptr;
}

bool FNFileSystem::formatSize(FPath* path, FString& text, int32 largestLevel) {
  double value = static_cast<double>(getFileSize(path));
  if (value <= 0) return false;
  int32 level = 1;
  if (largestLevel != 1) {
    // The comparison is strict, so 1024 stays 1024 Bytes while 1536 becomes 1.500 KB. largestLevel
    // stops the scaling at 1 for bytes, 2 for KB and 3 for MB; 0 lets it run up to GB.
    while (value > 1024 && level < 4 && level != largestLevel) {
      value /= 1024;
      ++level;
    }
  }
  const char* unit = UTranslator::global().translate(level == 2   ? "KB"
                                                     : level == 3 ? "MB"
                                                     : level == 4 ? "GB"
                                                                  : "Bytes");
  char buffer[64];
  // Whole bytes need no fraction.
  if (level == 1)
    std::snprintf(buffer, sizeof(buffer), "%.0f %s", value, unit);
  else
    std::snprintf(buffer, sizeof(buffer), "%.3f %s", value, unit);
  text = buffer;
  return true;
}

const char* FNFileSystem::driveKindName(int32 kind) {
  UTranslator& translator = UTranslator::global();
  switch (kind) {
    case kNetwork: return translator.translate("Network Drive");
    case kRemovable: return translator.translate("Removable Drive");
    case kHarddisk: return translator.translate("Harddisk");
    case kCompactDisc: return translator.translate("Compact Disc");
    default: return "";
  }
}

// The component face.

const FUID IID_IFileSystem(0xe75c4fcc, 0x3e32494d, 0x85f22763, 0x851ceed4);

namespace {
FUnknown* globalFileSystemInterface() { return FNFileSystem::global().getInterface(); }
// Host requests for the file system are answered with the one global instance instead of a new
// object.
FHostClassInit gFileSystemHostClass([] {
  FHostClasses::registerHostClass(IID_IFileSystem, &globalFileSystemInterface);
});

FNPath* pathBehind(IPath* path) {
  return path ? static_cast<FNPath*>(CmObjectFromUnknown(path, "FNPath")) : nullptr;
}

FStream* streamBehind(IBStream* stream) {
  return stream ? static_cast<FStream*>(CmObjectFromUnknown(stream, "FStream")) : nullptr;
}

tresult answer(bool ok) { return ok ? kResultOk : kResultFalse; }

// Gives -1 for other characters, the terminator included, which lets pathFromUrl stop reading at
// the end of its text.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
} // namespace

tresult FNFileSystem::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IFileSystem.equals(iid)) {
    *obj = static_cast<IFileSystem*>(&interface_);
    return kResultOk;
  }
  return FFileSystem::queryInterface(iid, obj);
}

tresult FNFileSystem::Interface::queryInterface(const TUID iid, void** obj) {
  if (obj && (IID_FUnknown.equals(iid) || IID_IFileSystem.equals(iid))) {
    *obj = static_cast<IFileSystem*>(this);
    return kResultOk;
  }
  return owner_->queryInterface(iid, obj);
}

tresult FNFileSystem::Interface::createStream(IPath* path, int32 mode, IBStream** stream) {
  FNPath* native = pathBehind(path);
  if (!native || !stream) return kInvalidArgument;
  *stream = nullptr;
  FStream* made = owner_->createStream(native, mode & 0x0F, nullptr);
  if (!made) return kResultFalse;
  *stream = static_cast<IBStream*>(made);
  return kResultOk;
}

tresult FNFileSystem::Interface::openStream(IPath* path, int32 mode, IBStream** stream) {
  if (stream) *stream = nullptr;
  FNPath* native = pathBehind(path);
  if (!native || !stream) return kInvalidArgument;
  FStream* opened = owner_->openStream(native, mode & 0x0F, nullptr);
  if (!opened) return kResultFalse;
  *stream = static_cast<IBStream*>(opened);
  return kResultOk;
}

tresult FNFileSystem::Interface::closeStream(IBStream* stream) {
  FStream* object = streamBehind(stream);
  if (!object) return kInvalidArgument;
  owner_->closeStream(object);
  return kResultOk;
}

tresult FNFileSystem::Interface::remove(IPath* path) {
  FNPath* native = pathBehind(path);
  if (!native) return kInvalidArgument;
  return answer(native->isFolder() ? owner_->deleteFolder(native, true)
                                   : owner_->deleteFile(native));
}

tresult FNFileSystem::Interface::exists(IPath* path, bool* out) {
  FNPath* native = pathBehind(path);
  if (!native) return kInvalidArgument;
  const bool found = owner_->exists(native);
  if (out) *out = found;
  return answer(found);
}

tresult FNFileSystem::Interface::rename(IPath* path, const char* newName) {
  FNPath* native = pathBehind(path);
  if (!native || !newName) return kInvalidArgument;
  return answer(owner_->rename(native, newName));
}

tresult FNFileSystem::Interface::move(IPath* source, IPath* destination, bool update) {
  FNPath* from = pathBehind(source);
  FNPath* to = pathBehind(destination);
  if (!from || !to) return kInvalidArgument;
  return answer(owner_->move(from, to, update));
}

tresult FNFileSystem::Interface::makeValidName(char* text) {
  if (!text) return kInvalidArgument;
  FString name(text);
  // kResultFalse means that the name needed no change, and the buffer is then left as it was.
  if (!owner_->makeValidName(name, 0)) return kResultFalse;
  // The cleaned name is never longer than the text it came from.
  std::memcpy(text, name.text(), static_cast<size_t>(name.length()) + 1);
  return kResultOk;
}

// A URL ("protocol://host/path") gives its path part with escapes decoded; any other text
// is taken as it is.
tresult FNFileSystem::Interface::pathFromUrl(const char* text, IPath** path) {
  if (!text || !path) return kInvalidArgument;
  *path = nullptr;
  FString result(text);
  const char* scheme = std::strstr(text, "://");
  // Something must stand before the "://", and it may hold only letters, digits, '+', '-' and '.';
  // otherwise the text is taken as a plain path.
  bool isUrl = scheme && scheme > text;
  for (const char* p = text; isUrl && p < scheme; ++p)
    isUrl = std::isalnum(static_cast<unsigned char>(*p)) || *p == '+' || *p == '-' || *p == '.';
  if (isUrl) {
    const char* rest = scheme + 3;
    const char* slash = std::strchr(rest, '/');
    // The host is skipped; a URL without a slash after it gives an empty path.
    rest = slash ? slash : "";
    // "/C:/x" names a drive on Windows.
    if (FNPath::nativeSeparator() == '\\' && rest[0] == '/' && rest[1] && rest[2] == ':') ++rest;
    FString decoded;
    for (const char* p = rest; *p; ++p) {
      if (*p == '%' && hexValue(p[1]) >= 0 && hexValue(p[2]) >= 0) {
        decoded += static_cast<char>(hexValue(p[1]) * 16 + hexValue(p[2]));
        p += 2;
      } else {
        // Only slashes written as such become separators; one escaped as %2F stays a slash.
        decoded += *p == '/' ? FNPath::nativeSeparator() : *p;
      }
    }
    result = decoded;
  }
  FNPath* made = new (std::nothrow) FNPath(result.text(), FPath::kFile);
  if (!made) return kResultFalse;
  *path = made->getPathInterface();
  return kResultOk;
}

tresult FNFileSystem::Interface::selectFile(bool save, const char* title,
                                            const FileTypeRecord* record, IPath2** path) {
  if (!path || !record) return kInvalidArgument;
  *path = nullptr;
  char extension[8], name[64];
  // The record's fields may fill their arrays without a terminator, so they are copied and ended
  // here: at most 7 characters of extension and 63 of name are kept.
  std::memcpy(extension, record->extension, sizeof extension);
  std::memcpy(name, record->name, sizeof name);
  extension[7] = 0;
  name[63] = 0;
  FFileType type(record->macType);
  type.setExtension(extension);
  type.setName(name);
  FNPath* chosen = save ? owner_->selectSaveFileOfType(title, type, nullptr)
                        : owner_->selectFileOfType(title, type, nullptr);
  if (!chosen) return kResultFalse;
  *path = chosen->getPathInterface();
  return kResultOk;
}

tresult FNFileSystem::Interface::isFolder(IPath* path) {
  FNPath* native = pathBehind(path);
  if (!native) return kInvalidArgument;
  return answer(owner_->isFolder(native));
}

tresult FNFileSystem::Interface::makeFolder(IPath* path) {
  FNPath* native = pathBehind(path);
  if (!native) return kInvalidArgument;
  return answer(owner_->makeFolder(native));
}

tresult FNFileSystem::Interface::getVolumeSerial(IPath* path, int32* serial) {
  FNPath* native = pathBehind(path);
  if (!native || !serial) return kInvalidArgument;
  *serial = static_cast<int32>(owner_->getVolumeSerial(native));
  return kResultOk;
}

tresult FNFileSystem::Interface::selectFolder(bool create, const char* title, IPath* start,
                                              IPath2** path) {
  if (!path) return kInvalidArgument;
  *path = nullptr;
  FNPath* startFolder = pathBehind(start);
  if (start && !startFolder) return kInvalidArgument;
  FPath* chosen = create ? owner_->selectFolder(title, startFolder)
                         : owner_->selectExistingFolder(title, startFolder);
  if (!chosen) return kResultFalse;
  *path = static_cast<FNPath*>(chosen)->getPathInterface();
  return kResultOk;
}

tresult FNFileSystem::Interface::getFileTime(IPath* path, int32 which, FUnknown* time) {
  FNPath* native = pathBehind(path);
  CmTime* target = time ? static_cast<CmTime*>(CmObjectFromUnknown(time, "CmTime")) : nullptr;
  // which is 0 for the creation time and 1 for the modification time; other values are refused.
  if (!native || !target || (which != 0 && which != 1)) return kInvalidArgument;
  CmTime modified, created;
  if (!owner_->getFileTimes(native, modified, created)) return kResultFalse;
  *target = which == 0 ? created : modified;
  return kResultOk;
}
