/*
 * Shows a native folder, the contents of a file, or another file system as one whose paths start
 * at its own root. Path operations map the virtual path with mapPath, call the target file system
 * and let a Mapped holder release the result; unmapPath turns target paths back for the iterator
 * and selectFolder. A folder target sets root_, which mapPath puts in front of the path; without
 * root_ paths pass through as clones. For a file, the target comes from a handler's factory, so
 * RegisterVfsHandler must have run for that type before the constructor does.
 */
#include "FVFileSystem.h"
#include "CmLinkedList.h"
#include "FClass.h"
#include "FFileArchive.h"
#include "FFileStream.h"
#include "FFileType.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include <cstring>
#include <new>

namespace {
CmObject* newHandler() { return new (std::nothrow) FVfsHandler(); }
CmObject* newVirtualFileSystem() {
  // The cast picks the file system constructor, as a plain nullptr would fit the path one equally
  // well.
  return new (std::nothrow) FVFileSystem(static_cast<FFileSystem*>(nullptr), true);
}
CmObject* newVirtualIterator() { return new (std::nothrow) FVFileIterator(); }

CmLinkedList& handlerList() {
  // Built on first use, so handlers can be registered from static initialisers in other source
  // files.
  static CmLinkedList list;
  return list;
}

// Releases a mapped path when the scope ends.
class Mapped {
public:
  Mapped(FVFileSystem& fileSystem, FPath* path)
      : path_(path ? fileSystem.mapPath(path) : nullptr) {}
  Mapped(const Mapped&) = delete;
  Mapped& operator=(const Mapped&) = delete;
  ~Mapped() {
    if (path_) path_->release();
  }
  FPath* get() const { return path_; }
  explicit operator bool() const { return path_ != nullptr; }

private:
  FPath* path_;
};

// A file stream's path gets one more reference, so that the mapped path lives as long as
// the stream; closeStream releases it.
FStream* holdStreamPath(FStream* stream) {
  if (stream && stream->isTypeOf("FFileStream")) {
    if (CmObject* own = static_cast<FFileStream*>(stream)->getPath()) own->addReference();
  }
  return stream;
}

bool sameCharacter(char a, char b, bool exact) {
  if (exact) return a == b;
  if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
  if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
  return a == b;
}
} // namespace

CM_DEFINE_CLASS(FVfsHandler, CmObject, newHandler, 0)

CmObject* FVfsHandler::clone() const { return new (std::nothrow) FVfsHandler(*this); }

// Handlers of one type do not replace each other: the constructor stops at the first match, so the
// earliest registration wins.
void RegisterVfsHandler(const FFileType* type, FVfsFactory factory) {
  CmLinkedList& list = handlerList();
  list.setOwnership(CmContainer::kOwning);
  auto* handler = new (std::nothrow) FVfsHandler(type, factory);
  if (handler && !list.append(handler)) handler->release();
}

CM_DEFINE_CLASS(FVFileSystem, FFileSystem, newVirtualFileSystem, 0)

FVFileSystem::FVFileSystem(FPath* path, bool readOnly)
    : access_(readOnly ? kReadAccess : kReadAccess | kWriteAccess) {
  // Any other kind of path leaves the object without a target, and opening, exists and the size
  // queries then answer null, false or 0.
  if (!path || !path->isTypeOf("FNPath")) return;
  auto* native = static_cast<FNPath*>(path);
  source_ = new (std::nothrow) FNPath(*native);
  if (!source_) return;
  if (native->isFolder()) {
    target_ = &FNFileSystem::global();
    root_ = new (std::nothrow) FNPath(*native);
    // A null root_ tells mapPath to pass paths through unchanged, so without this reset virtual
    // paths would reach the native file system as they stand.
    if (!root_) target_ = nullptr;
    return;
  }
  CmLinkedList& list = handlerList();
  const FFileType& type = static_cast<FNPath*>(source_)->getFileType();
  for (int32 i = 0; i < list.count(); ++i) {
    auto* handler = static_cast<FVfsHandler*>(list.at(i));
    if (!handler || !handler->getFileType() || !handler->getFileType()->matches(type)) continue;
    // The first handler of the type decides, even when it cannot read the file.
    if (handler->getFactory()) target_ = handler->getFactory()(source_);
    break;
  }
}

FVFileSystem::FVFileSystem(FFileSystem* fileSystem, bool readOnly)
    : target_(fileSystem), access_(readOnly ? kReadAccess : kReadAccess | kWriteAccess) {
  if (target_) target_->addReference();
}

FVFileSystem::FVFileSystem(const FVFileSystem& other)
    : FFileSystem(other),
      source_(other.source_),
      target_(other.target_),
      root_(other.root_),
      access_(other.access_) {
  if (source_) source_->addReference();
  if (target_) target_->addReference();
  if (root_) root_->addReference();
}

FVFileSystem::~FVFileSystem() {
  if (source_) source_->release();
  if (target_) target_->release();
  if (root_) root_->release();
}

CmObject* FVFileSystem::clone() const { return new (std::nothrow) FVFileSystem(*this); }

void FVFileSystem::setWritable(bool writable) {
  if (writable)
    access_ |= kWriteAccess;
  else
    access_ &= static_cast<uint8>(~kWriteAccess);
}

// The caller owns one reference to the result in each case. With root C:\Data, the virtual file
// \Sub\a.txt descends into folder Sub and then file a.txt. Null means a null path, no memory or a
// refused component.
FPath* FVFileSystem::mapPath(FPath* virtualPath) {
  if (!virtualPath) return nullptr;
  if (!root_) return static_cast<FPath*>(virtualPath->clone());
  if (virtualPath->isRoot()) {
    // This is the shared root itself, not a copy: changing it would move every later mapping.
    root_->addReference();
    return root_;
  }
  const FString text = virtualPath->getFullPath();
  auto* mapped = new (std::nothrow) FNPath(*root_);
  if (!mapped) return nullptr;
  const char* p = text.text();
  // Find the components first: the last one takes the virtual path's kind.
  while (*p) {
    while (*p == '\\') ++p;
    if (!*p) break;
    const char* end = std::strchr(p, '\\');
    const int32 n = end ? static_cast<int32>(end - p) : static_cast<int32>(std::strlen(p));
    FString part(p, n);
    p += n;
    while (*p == '\\') ++p;
    if (!IsSafeArchiveName(part.text())) {
      mapped->release();
      return nullptr;
    }
    const bool last = *p == 0;
    mapped->descend(part.text(), last && !virtualPath->isFolder() ? FPath::kFile : FPath::kFolder);
  }
  return mapped;
}

FPath* FVFileSystem::unmapPath(FPath* targetPath) {
  if (!targetPath) return nullptr;
  if (!root_) return static_cast<FPath*>(targetPath->clone());
  FString rootText = root_->getFullPath();
  const char separator = root_->getSeparator();
  while (rootText.length() > 1 && rootText.text()[rootText.length() - 1] == separator)
    rootText.remove(rootText.length() - 1, 1);
  FString folder;
  targetPath->getFolder(folder);
  const bool exact = root_->isCaseSensitive();
  // Demanding a separator right after the root's text keeps C:\Data2\x from passing as part of
  // C:\Data. For C:\Data\Sub the character at index 7 is one, and cutting 7 characters leaves
  // \Sub.
  bool inside =
      folder.length() > rootText.length() && folder.text()[rootText.length()] == separator;
  for (int32 i = 0; inside && i < rootText.length(); ++i)
    inside = sameCharacter(folder.text()[i], rootText.text()[i], exact);
  if (inside) {
    folder.remove(0, rootText.length());
    folder.replaceChar(separator, '\\');
  }
  return new (std::nothrow) FPath(targetPath->name().text(), folder.text(),
                                  targetPath->isFolder() ? FPath::kFolder : FPath::kFile);
}

FStream* FVFileSystem::createStream(FPath* path, int32 mode, int32* error) {
  if (!canWrite()) return nullptr;
  Mapped mapped(*this, path);
  if (!mapped) return nullptr;
  return holdStreamPath(target_->createStream(mapped.get(), mode, error));
}

FStream* FVFileSystem::openStream(FPath* path, int32 mode, int32* error) {
  if (!target_) return nullptr;
  Mapped mapped(*this, path);
  if (!mapped) return nullptr;
  // The extra reference has to be taken before mapped leaves its scope and drops its own.
  return holdStreamPath(target_->openStream(mapped.get(), mode, error));
}

bool FVFileSystem::closeStream(FStream* stream) {
  if (!target_) return false;
  // The path is fetched first because closing may destroy the stream. The reference released below
  // is the one holdStreamPath added, so pass in streams opened or created here.
  CmObject* own = stream && stream->isTypeOf("FFileStream")
                      ? static_cast<FFileStream*>(stream)->getPath()
                      : nullptr;
  const bool ok = target_->closeStream(stream);
  if (own) own->release();
  return ok;
}

bool FVFileSystem::deleteFile(FPath* path) {
  if (!canWrite()) return false;
  Mapped mapped(*this, path);
  return mapped && target_->deleteFile(mapped.get());
}

bool FVFileSystem::exists(FPath* path) {
  if (!target_) return false;
  Mapped mapped(*this, path);
  return mapped && target_->exists(mapped.get());
}

bool FVFileSystem::rename(FPath* path, const char* newName) {
  // The new name goes to the target unmapped, so it gets the check mapPath gives each component.
  if (!canWrite() || !IsSafeArchiveName(newName)) return false;
  Mapped mapped(*this, path);
  return mapped && target_->rename(mapped.get(), newName);
}

bool FVFileSystem::move(FPath* source, FPath* destination, bool update) {
  if (!canWrite()) return false;
  Mapped from(*this, source), to(*this, destination);
  return from && to && target_->move(from.get(), to.get(), update);
}

FPath* FVFileSystem::copyFile(FPath* source, FPath* destination, IProgress* progress,
                              int32* error) {
  // The destination lies in this file system too: copying writes to it.
  if (!canWrite()) return nullptr;
  Mapped from(*this, source), to(*this, destination);
  if (!from || !to) return nullptr;
  FPath* made = target_->copyFile(from.get(), to.get(), progress, error);
  if (!made) return nullptr;
  // The target may answer the very path object held by to, whose destructor releases it; a second
  // release here would be one too many. The caller gets its own destination back, with no
  // reference added.
  if (made != to.get()) made->release();
  return destination;
}

bool FVFileSystem::makeFolder(FPath* path) {
  if (!canWrite()) return false;
  Mapped mapped(*this, path);
  return mapped && target_->makeFolder(mapped.get());
}

FPath* FVFileSystem::selectFolder(const char* title, FPath* startFolder) {
  if (!canWrite()) return nullptr;
  Mapped start(*this, startFolder);
  FPath* chosen = target_->selectFolder(title, start.get());
  if (!chosen) return nullptr;
  FPath* answer = unmapPath(chosen);
  chosen->release();
  return answer;
}

FPath* FVFileSystem::selectExistingFolder(const char*, FPath*) { return nullptr; }

bool FVFileSystem::setCurrentFolder(FPath* path) {
  if (!target_) return false;
  Mapped mapped(*this, path);
  return mapped && target_->setCurrentFolder(mapped.get());
}

bool FVFileSystem::getVolumeName(FPath* path, FString& name) {
  if (!target_) {
    name = "";
    return false;
  }
  Mapped mapped(*this, path);
  return mapped && target_->getVolumeName(mapped.get(), name);
}

bool FVFileSystem::deleteFolder(FPath* path, bool recursive) {
  if (!canWrite()) return false;
  Mapped mapped(*this, path);
  return mapped && target_->deleteFolder(mapped.get(), recursive);
}

bool FVFileSystem::getFileTimes(FPath* path, CmTime& modified, CmTime& created) {
  if (!target_) return false;
  Mapped mapped(*this, path);
  return mapped && target_->getFileTimes(mapped.get(), modified, created);
}

int64 FVFileSystem::getStreamSize(FStream* stream) {
  return target_ ? target_->getStreamSize(stream) : 0;
}

int64 FVFileSystem::getFileSize(FPath* path) {
  if (!target_) return 0;
  Mapped mapped(*this, path);
  // Zero stands for a missing target and a failed mapping as well as an empty file; exists tells
  // them apart.
  return mapped ? target_->getFileSize(mapped.get()) : 0;
}

bool FVFileSystem::makeValidName(FString& name, char replacement) {
  return target_ && target_->makeValidName(name, replacement);
}

FFileIterator* FVFileSystem::newIterator(FPath* folder) {
  if (!folder || !exists(folder)) return nullptr;
  // The iterator keeps a plain pointer to this object and takes no reference, so this file system
  // must outlive it.
  return new (std::nothrow) FVFileIterator(this, folder);
}

CM_DEFINE_CLASS(FVFileIterator, FFileIterator, newVirtualIterator, 0)

FVFileIterator::FVFileIterator(FVFileSystem* fileSystem, FPath* folder)
    : FFileIterator(folder), fileSystem_(fileSystem) {
  if (!fileSystem_ || !folder || !fileSystem_->getTarget()) return;
  mapped_ = fileSystem_->mapPath(folder);
  if (mapped_) inner_ = fileSystem_->getTarget()->newIterator(mapped_);
}

FVFileIterator::FVFileIterator(const FVFileIterator& other)
    : FFileIterator(other), fileSystem_(other.fileSystem_), mapped_(other.mapped_) {
  if (mapped_) mapped_->addReference();
  // Cloned, not shared, so that stepping one iterator does not move the other.
  if (other.inner_) inner_ = static_cast<FFileIterator*>(other.inner_->clone());
  if (other.current_) current_ = static_cast<FPath*>(other.current_->clone());
}

FVFileIterator::~FVFileIterator() {
  if (inner_) inner_->release();
  if (current_) current_->release();
  if (mapped_) mapped_->release();
}

CmObject* FVFileIterator::clone() const { return new (std::nothrow) FVFileIterator(*this); }

// The answer belongs to the iterator and lasts until the next call or its destruction; a caller
// that keeps it adds a reference.
FPath* FVFileIterator::next() {
  if (!inner_) return nullptr;
  if (current_) current_->release();
  // Without this, reaching the end would leave a released path behind for the next call to release
  // again.
  current_ = nullptr;
  if (FPath* entry = inner_->next()) current_ = fileSystem_->unmapPath(entry);
  return current_;
}

void FVFileIterator::rewind() {
  // current_ stays, so the path last answered by next remains valid after a rewind.
  if (inner_) inner_->rewind();
}
