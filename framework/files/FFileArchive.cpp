/*
 * Presents the entries of an archive as a file system on top of a tree of nodes. Paths are split
 * into names and looked up node by node. Unchanged entries are read through a window on the
 * archive's data, while created, rewritten or replaced ones carry kReplaced and live in native
 * files, in a cache folder or at a replacement path. Deleting only flags a node. Work that depends
 * on the format is left to newNode(), create() and save(), which do nothing here. openStream()
 * needs stream_, which open() sets for an archive on a path and the constructor for one on a
 * stream.
 */
#include "FFileArchive.h"
#include "CmString.h"
#include "CmTime.h"
#include "FArchivePlatform.h"
#include "FClass.h"
#include "FConsole.h"
#include "FFileStream.h"
#include "FMemoryStream.h"
#include "FNFileIterator.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "IProgress.h"
#include <cstring>
#include <new>
#include <vector>

namespace {
FFileArchive::TreeMaker gArchiveTreeMaker = nullptr;

// Deeper archive paths are refused; no file system holds paths this deep.
constexpr int32 kMaxPathParts = 128;

// A stream opened through this system is closed through it too, so gFileSystem has to stay the
// same from the opening of an archive or entry handle to its closing.
FFileSystem& nativeSystem() { return gFileSystem ? *gFileSystem : FNFileSystem::global(); }

FNPath* asNative(FPath* path) {
  return path && path->isTypeOf("FNPath") ? static_cast<FNPath*>(path) : nullptr;
}

// The cast picks the path constructor; a bare nullptr would fit the stream constructor as well.
CmObject* newArchive() { return new (std::nothrow) FFileArchive(static_cast<FPath*>(nullptr)); }
CmObject* newIteratorObject() { return new (std::nothrow) FFileArchiveIterator(); }

int32 compareNames(const FString& a, const FString& b) {
  // sameName() compares in the same mode 2, so look-up and ordering agree on which names are
  // equal.
  const int32 c = a.compare(b, 2);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool sameName(const FFileArchiveNode* node, const char* name) {
  FString own;
  node->getName(own);
  return own.compare(name, 2) == 0;
}
} // namespace

// Tests one path part, not a whole path. Separators, the colon and the two dot names are refused
// because the name is joined to native folders when an entry is cached or extracted.
bool IsSafeArchiveName(const char* name) {
  if (!name || !*name) return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (const char* p = name; *p; ++p) {
    // Taken as unsigned, bytes from 0x80 up pass; as a signed char they would be negative and fail
    // the test for control characters.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == '\\' || c == '/' || c == ':') return false;
  }
  return true;
}

// ---- nodes

CM_DEFINE_CLASS(FFileArchiveNode, CmILink, nullptr, 0)

FFileArchiveNode::FFileArchiveNode() { children_.setOwnership(CmContainer::kOwning); }

// Only the flags and the replacement are copied: the new node has no parent and no children and is
// in no list.
FFileArchiveNode::FFileArchiveNode(const FFileArchiveNode& other)
    : CmILink(), flags_(other.flags_) {
  children_.setOwnership(CmContainer::kOwning);
  setReplacement(other.replacement_);
}

FFileArchiveNode::~FFileArchiveNode() {
  children_.removeAll();
  if (replacement_) replacement_->release();
}

bool FFileArchiveNode::isEqual(const CmObject* other) const {
  if (!other || !other->isTypeOf("FFileArchiveNode")) return false;
  const auto* node = static_cast<const FFileArchiveNode*>(other);
  FString a, b;
  getName(a);
  node->getName(b);
  return node->isFolder() == isFolder() && compareNames(a, b) == 0;
}

int32 FFileArchiveNode::compare(const CmObject* other) const {
  if (!other || !other->isTypeOf("FFileArchiveNode")) return CmObject::compare(other);
  const auto* node = static_cast<const FFileArchiveNode*>(other);
  // Folders sort before files and names decide within each kind. isEqual() uses the same two
  // tests, so for two nodes 0 here means equal there.
  if (isFolder() != node->isFolder()) return isFolder() ? -1 : 1;
  FString a, b;
  getName(a);
  node->getName(b);
  return compareNames(a, b);
}

// Takes over the caller's reference to child, also on failure, when it is released here. The
// parent pointer itself holds no reference.
void FFileArchiveNode::addChild(FFileArchiveNode* child) {
  if (!child) return;
  child->parent_ = this;
  if (!children_.append(child)) child->release();
}

// Drops the reference the list held, so child may be gone on return unless the caller has one of
// its own.
bool FFileArchiveNode::removeChild(FFileArchiveNode* child) {
  if (!child || child->parent_ != this || !children_.removeLink(child)) return false;
  child->parent_ = nullptr;
  child->release();
  return true;
}

// The node takes a reference of its own, so callers still release theirs; null just drops the old
// path.
void FFileArchiveNode::setReplacement(FNPath* path) {
  if (path == replacement_) return;
  if (path) path->addReference();
  if (replacement_) replacement_->release();
  replacement_ = path;
}

void FFileArchiveNode::getPath(FPath& path) const {
  FString folder;
  // Walks up and stops below the root, which has no parent and adds no part. For c.txt in folder b
  // in folder a, the text grows from "b\" to "a\b\", and the step after the loop makes it "\a\b\".
  for (const FFileArchiveNode* p = parent_; p && p->parent_; p = p->parent_) {
    FString name;
    p->getName(name);
    name += "\\";
    folder.insertAt(0, name);
  }
  folder.insertAt(0, "\\");
  FString name;
  getName(name);
  path.setKind(isFolder() ? FPath::kFolder : FPath::kFile);
  if (!parent_) {
    path.setFolder("\\");
    path.setName("");
    return;
  }
  path.setFolder(folder.text());
  path.setName(name.text());
}

// A file of the same name is passed over, so makeNode() can still build the folder; findChild()
// takes the first child of either kind.
FFileArchiveNode* FFileArchiveNode::findChildFolder(const char* name) const {
  for (CmILink* l = children_.getHead(); l; l = l->next) {
    auto* child = static_cast<FFileArchiveNode*>(l);
    if (child->isFolder() && sameName(child, name)) return child;
  }
  return nullptr;
}

FFileArchiveNode* FFileArchiveNode::findChild(const char* name) const {
  for (CmILink* l = children_.getHead(); l; l = l->next) {
    auto* child = static_cast<FFileArchiveNode*>(l);
    if (sameName(child, name)) return child;
  }
  return nullptr;
}

// Flags are not looked at, so nodes marked deleted are counted too.
int32 FFileArchiveNode::countFiles(bool countFolders, bool recurse) const {
  int32 count = 0;
  for (CmILink* l = children_.getHead(); l; l = l->next) {
    auto* child = static_cast<FFileArchiveNode*>(l);
    if (!child->isFolder()) {
      ++count;
      continue;
    }
    if (countFolders) ++count;
    if (recurse) count += child->countFiles(countFolders, recurse);
  }
  return count;
}

void FFileArchiveNode::dump(FConsole* console, int32 depth) const {
  if (!console) return;
  FString tabs(FTypes::String(depth > 0 ? depth : 0, '\t'));
  FString name;
  getName(name);
  FString line(tabs);
  if (isFolder()) {
    FString text;
    text.printf("<%s>\n", name.isEmpty() ? "root" : name.text());
    line += text;
    console->write(line);
    for (CmILink* l = children_.getHead(); l; l = l->next)
      static_cast<FFileArchiveNode*>(l)->dump(console, depth + 1);
    return;
  }
  FString text;
  text.printf("\"%s\" size = %lld Bytes, offset = %lld\n", name.text(),
              static_cast<long long>(getSize()), static_cast<long long>(getOffset()));
  line += text;
  console->write(line);
}

// ---- the archive

CM_DEFINE_CLASS(FFileArchive, FFileSystem, newArchive, 0)

FFileArchive::FFileArchive(FPath* path) {
  // A path of another class is ignored and leaves the archive without a path, so open() fails. A
  // native one is copied, so later changes to the caller's object have no effect.
  if (FNPath* native = asNative(path)) path_ = new (std::nothrow) FNPath(*native);
}

FFileArchive::FFileArchive(FStream* stream) : stream_(stream), onStream_(stream != nullptr) {
  if (stream_) stream_->addReference();
}

FFileArchive::~FFileArchive() {
  // Qualified because a destructor reaches no override of a derived class. Closing comes first,
  // while path_ and onStream_ still tell whether the stream was opened here or came from the
  // caller.
  FFileArchive::close();
  if (onStream_ && stream_) stream_->release();
  stream_ = nullptr;
  deleteCacheFolder();
  if (cacheFolder_) cacheFolder_->release();
  if (path_) path_->release();
}

// The copy gets the same path or stream but no nodes, flags or cache folder; one made from a path
// has to be opened before entries can be read.
CmObject* FFileArchive::clone() const {
  if (onStream_) return new (std::nothrow) FFileArchive(stream_);
  return new (std::nothrow) FFileArchive(path_);
}

void FFileArchive::deleteCacheFolder() {
  // Only a folder that getCacheFolder() made for this archive alone is deleted; for a persistent
  // folder or one given to setCacheFolder(), ownCacheFolder_ is false.
  if (!cacheFolder_ || !ownCacheFolder_ || (flags_ & kPersistentCache)) return;
  FNFileSystem& native = FNFileSystem::global();
  if (native.isFolder(cacheFolder_)) native.deleteFolder(cacheFolder_, true);
  ownCacheFolder_ = false;
}

// Takes over the caller's reference to root; null empties the archive.
void FFileArchive::setRoot(FFileArchiveNode* root) {
  if (root_ == root) return;
  // The tree stands for the old root.
  if (tree_) tree_->release();
  tree_ = nullptr;
  if (root_) root_->release();
  root_ = root;
}

void FFileArchive::setTreeMaker(TreeMaker maker) { gArchiveTreeMaker = maker; }

// Made on first demand and held by the archive: the caller gets no new reference, and the archive
// lets the tree go when the root changes. Null without a root or a tree maker.
CmObject* FFileArchive::getTree() {
  if (!tree_ && root_ && gArchiveTreeMaker) tree_ = gArchiveTreeMaker(root_);
  return tree_;
}

bool FFileArchive::create(FPath*, int32, IProgress*) { return false; }
bool FFileArchive::save(int32, FPath*, IProgress*) { return false; }
// Without an override, makeNode() fails wherever it needs a new node.
FFileArchiveNode* FFileArchive::newNode(bool) { return nullptr; }

// Gives an archive on a path a fresh stream, closing one that is still open; an archive on a
// stream only reports that it has one. No nodes are read here.
bool FFileArchive::open() {
  if (path_) {
    if (stream_) {
      nativeSystem().closeStream(stream_);
      stream_ = nullptr;
    }
    stream_ = nativeSystem().openStream(path_, kRead | kShareRead, nullptr);
  }
  return stream_ != nullptr;
}

// A stream given to the constructor stays, so such an archive can be opened again; the nodes are
// dropped in both cases.
bool FFileArchive::close() {
  if (path_ && !onStream_ && stream_) {
    nativeSystem().closeStream(stream_);
    stream_ = nullptr;
  }
  setRoot(nullptr);
  return true;
}

bool FFileArchive::splitPath(const FPath& path, bool withName, std::vector<FString>& parts) {
  parts.clear();
  FString text;
  if (withName)
    path.getFullPath(text);
  else
    path.getFolder(text);
  const char* p = text.text();
  while (*p) {
    const char* end = std::strchr(p, '\\');
    const int32 n = end ? static_cast<int32>(end - p) : static_cast<int32>(std::strlen(p));
    FString part(p, n);
    part.trim();
    if (!part.isEmpty()) {
      if (static_cast<int32>(parts.size()) >= kMaxPathParts || !IsSafeArchiveName(part.text()))
        return false;
      parts.push_back(part);
    }
    p += n;
    if (*p) ++p;
  }
  return true;
}

// A path without parts gives the root. Nodes marked deleted are found too, so callers test the
// flag where it matters; the answer carries no new reference.
FFileArchiveNode* FFileArchive::findNode(FPath* path) const {
  if (!root_ || !path) return nullptr;
  std::vector<FString> parts;
  if (!splitPath(*path, true, parts)) return nullptr;
  FFileArchiveNode* node = root_;
  for (size_t i = 0; i < parts.size() && node; ++i) node = node->findChild(parts[i].text());
  return node;
}

// Makes the missing folders on the way. An existing folder is returned as it is, but a file node
// is appended without a look for one of that name, so callers try findNode() first.
FFileArchiveNode* FFileArchive::makeNode(FPath* path) {
  if (!path) return nullptr;
  std::vector<FString> parts;
  // For a file only the folder part is split here; its name is tested separately below.
  if (!splitPath(*path, path->isFolder(), parts)) return nullptr;
  FString name(path->name());
  name.trim();
  if (path->isFile() && !IsSafeArchiveName(name.text())) return nullptr;
  if (!root_) setRoot(newNode(true));
  if (!root_) return nullptr;
  FFileArchiveNode* node = root_;
  for (size_t i = 0; i < parts.size(); ++i) {
    FFileArchiveNode* child = node->findChildFolder(parts[i].text());
    if (!child) {
      child = newNode(true);
      if (!child) return nullptr;
      child->setName(parts[i].text());
      node->addChild(child);
    }
    node = child;
  }
  if (path->isFolder()) return node;
  FFileArchiveNode* file = newNode(false);
  if (!file) return nullptr;
  file->setName(name.text());
  node->addChild(file);
  return file;
}

// Chosen once and then kept, so kPersistentCache has to be set before the first call to have an
// effect on the place. The archive keeps the reference.
FNPath* FFileArchive::getCacheFolder() {
  if (cacheFolder_) return cacheFolder_;
  FString temp;
  if (!FNPath::getLocationFolder(FNPath::kTempFolder, temp)) return nullptr;
  FString name("File Archive");
  if (path_) name = path_->name();
  if (flags_ & kPersistentCache) {
    // A persistent cache is found again by its name: temp/~Cache/File Archive/(hash)name.
    FNPath folder(temp.text(), FPath::kFolder);
    folder.descend("~Cache", FPath::kFolder);
    folder.descend("File Archive", FPath::kFolder);
    if (path_) {
      // The hash of the full path helps to tell apart archives of equal name in different folders:
      // a hash of 419 for data.bin gives "(01A3)data.bin".
      CmString full(path_->getFullPath().text());
      FString prefixed;
      prefixed.printf("(%04X)%s", static_cast<unsigned>(full.hash(65535)), name.text());
      name = prefixed;
    }
    folder.descend(name.text(), FPath::kFolder);
    folder.normalize(0);
    cacheFolder_ = new (std::nothrow) FNPath(folder);
    return cacheFolder_;
  }
  FString prefix("~Cache-");
  prefix += name;
  FString made;
  if (!MakePrivateFolder(temp.text(), prefix.text(), made)) return nullptr;
  cacheFolder_ = new (std::nothrow) FNPath(made.text(), FPath::kFolder);
  ownCacheFolder_ = cacheFolder_ != nullptr;
  return cacheFolder_;
}

void FFileArchive::setCacheFolder(FNPath* path) {
  if (path == cacheFolder_) return;
  // Works on the current cacheFolder_, so it has to run before the member changes. The new folder
  // is not the archive's own and is left alone at the end.
  deleteCacheFolder();
  if (path) path->addReference();
  if (cacheFolder_) cacheFolder_->release();
  cacheFolder_ = path;
  ownCacheFolder_ = false;
}

// The caller releases the path in either case. It is only a name: the file behind it need not
// exist yet.
FNPath* FFileArchive::getCacheFile(FPath*, FFileArchiveNode* node) {
  if (!node) return nullptr;
  if (FNPath* replacement = node->getReplacement()) {
    replacement->addReference();
    return replacement;
  }
  FNPath* folder = getCacheFolder();
  if (!folder) return nullptr;
  // Built from the node's own names, which are safe names: the file stays inside the folder.
  auto* file = new (std::nothrow) FNPath(*folder);
  if (!file) return nullptr;
  std::vector<FString> names;
  for (FFileArchiveNode* n = node; n && n->getParent(); n = n->getParent()) {
    FString name;
    n->getName(name);
    if (static_cast<int32>(names.size()) >= kMaxPathParts || !IsSafeArchiveName(name.text())) {
      file->release();
      return nullptr;
    }
    names.push_back(name);
  }
  // The names were gathered from the node upwards, so they are applied from last to first:
  // "b.txt", "a" becomes folder "a" and in it "b.txt". Index 0 is the node itself, the one part
  // that can be a file.
  for (size_t i = names.size(); i-- > 0;)
    file->descend(names[i].text(), i == 0 && !node->isFolder() ? FPath::kFile : FPath::kFolder);
  return file;
}

void FFileArchive::getArchiveName(FString& name) const {
  name = "";
  if (path_) path_->getNameWithoutExtension(name);
}

void FFileArchive::dump(FConsole* console) const {
  if (root_ && console) root_->dump(console, 0);
}

FStream* FFileArchive::openNodeStream(FFileArchiveNode* node) {
  if (!node || node->isFolder() || !stream_) return nullptr;
  const int64 offset = node->getOffset(), size = node->getSize();
  if (offset < 0 || size < 0) return nullptr;
  if (size == 0) return new (std::nothrow) FMemoryStream();
  // With a handle of its own the entry does not share stream_ with other entries, and the
  // sub-stream holds a reference to the archive.
  if ((flags_ & kOwnHandlePerEntry) && path_) {
    FStream* handle = nativeSystem().openStream(path_, kRead | kShareRead, nullptr);
    if (!handle) return nullptr;
    auto* sub = new (std::nothrow) FFileArchiveSubStream(this, handle, offset, size);
    // Without a sub-stream nobody else would close the handle.
    if (!sub) nativeSystem().closeStream(handle);
    return sub;
  }
  // This window reads through stream_, so entries opened this way have to be closed before the
  // archive is closed or opened again.
  return new (std::nothrow) FStreamProxy(stream_, offset, size);
}

// Native files are closed by the native system that opened them; windows and memory streams are
// simply released. An FFileArchiveSubStream counts as an FStreamProxy here, and its destructor
// closes its handle. Other kinds are refused and stay open.
bool FFileArchive::closeNodeStream(FStream* stream) {
  if (!stream) return false;
  if (stream->isTypeOf("FFileStream")) return FNFileSystem::global().closeStream(stream);
  if (stream->isTypeOf("FStreamProxy") || stream->isTypeOf("FMemoryStream")) {
    stream->release();
    return true;
  }
  return false;
}

bool FFileArchive::closeStream(FStream* stream) { return closeNodeStream(stream); }

// Tries in turn a cache file left for a path without a node, a cache copy when an archived entry
// is opened for writing, the native file of a replaced entry, and last the archived bytes.
FStream* FFileArchive::openStream(FPath* path, int32 mode, int32* error) {
  if (!path || !path->isFile() || !stream_) return nullptr;
  FFileArchiveNode* node = findNode(path);
  FNFileSystem& native = FNFileSystem::global();
  if (!node) {
    if (!(flags_ & kPersistentCache)) return nullptr;
    FNPath* probe = nullptr;
    // The node is made only when its cache file is there.
    node = makeNode(path);
    if (!node) return nullptr;
    probe = getCacheFile(path, node);
    if (!probe || !native.exists(probe)) {
      if (probe) probe->release();
      // Takes the trial node out again, so that a failed look-up does not make the file exist.
      if (node->getParent()) node->getParent()->removeChild(node);
      return nullptr;
    }
    node->addFlags(FFileArchiveNode::kReplaced);
    FStream* stream = native.openStream(probe, mode, error);
    probe->release();
    return stream;
  }
  if (node->hasFlag(FFileArchiveNode::kDeleted) || node->isFolder()) return nullptr;
  if ((mode & kWrite) && !node->hasFlag(FFileArchiveNode::kReplaced)) {
    FNPath* cache = getCacheFile(path, node);
    if (!cache) return nullptr;
    const bool copied =
        CopyFileBetweenFileSystems(this, path, &native, cache, nullptr, true, error);
    if (!copied) {
      cache->release();
      return nullptr;
    }
    // The flag follows the copy: while it is not set, opening the path for reading still gives the
    // archived bytes, which are what has to be copied.
    node->addFlags(FFileArchiveNode::kReplaced);
    FStream* stream = native.openStream(cache, mode, error);
    cache->release();
    return stream;
  }
  if (node->hasFlag(FFileArchiveNode::kReplaced)) {
    FNPath* cache = getCacheFile(path, node);
    if (!cache) return nullptr;
    FStream* stream =
        native.openStream(cache, node->getReplacement() ? (mode | kShareRead) : mode, error);
    cache->release();
    return stream;
  }
  return openNodeStream(node);
}

// Needs no open archive: without a root findNode() gives null and makeNode() asks newNode() for
// one. The data goes to the native file that getCacheFile() names, not into the archive.
FStream* FFileArchive::createStream(FPath* path, int32 mode, int32* error) {
  if (!path || !path->isFile()) return nullptr;
  FFileArchiveNode* node = findNode(path);
  if (!node) node = makeNode(path);
  if (!node || node->isFolder()) return nullptr;
  FNPath* cache = getCacheFile(path, node);
  if (!cache) return nullptr;
  FStream* stream = FNFileSystem::global().createStream(cache, mode, error);
  cache->release();
  if (!stream) return nullptr;
  // A file made anew is no longer deleted: what is written to it is kept.
  node->clearFlags(FFileArchiveNode::kDeleted);
  node->addFlags(FFileArchiveNode::kReplaced);
  return stream;
}

// The node stays in the tree with a flag and the archive file is not changed. The root cannot be
// deleted.
bool FFileArchive::deleteFile(FPath* path) {
  FFileArchiveNode* node = findNode(path);
  if (!node || node == root_) return false;
  // Only a cache file of the archive's own is deleted; a replacement file belongs to its owner.
  if (node->hasFlag(FFileArchiveNode::kReplaced) && !node->getReplacement()) {
    if (FNPath* cache = getCacheFile(path, node)) {
      FNFileSystem::global().deleteFile(cache);
      cache->release();
    }
  }
  node->addFlags(FFileArchiveNode::kDeleted);
  return true;
}

bool FFileArchive::exists(FPath* path) {
  FFileArchiveNode* node = findNode(path);
  return node && !node->hasFlag(FFileArchiveNode::kDeleted);
}

// Changes the last part of the path only: after trimming, a name with a separator, as in
// "x\b.txt", is refused.
bool FFileArchive::rename(FPath* path, const char* newName) {
  FFileArchiveNode* node = findNode(path);
  if (!node || node == root_ || node->hasFlag(FFileArchiveNode::kDeleted)) return false;
  FString name(newName);
  name.trim();
  if (!IsSafeArchiveName(name.text())) return false;
  node->setName(name.text());
  return true;
}

bool FFileArchive::getFileTimes(FPath* path, CmTime& modified, CmTime& created) {
  FFileArchiveNode* node = findNode(path);
  if (!node) return false;
  if (node->hasFlag(FFileArchiveNode::kReplaced)) {
    FNPath* cache = getCacheFile(path, node);
    if (!cache) return false;
    const bool ok = FNFileSystem::global().getFileTimes(cache, modified, created);
    cache->release();
    return ok;
  }
  // For an entry that is not replaced the times of the archive file stand in; an archive on a
  // stream has no path and gives false.
  return path_ && FNFileSystem::global().getFileTimes(path_, modified, created);
}

// 0 stands for an empty file, an archived folder and a missing path alike.
int64 FFileArchive::getFileSize(FPath* path) {
  FFileArchiveNode* node = findNode(path);
  if (!node) return 0;
  if (node->hasFlag(FFileArchiveNode::kReplaced)) {
    FNPath* cache = getCacheFile(path, node);
    if (!cache) return 0;
    const int64 size = FNFileSystem::global().getFileSize(cache);
    cache->release();
    return size;
  }
  return node->isFolder() ? 0 : node->getSize();
}

int64 FFileArchive::getStreamSize(FStream* stream) {
  if (!stream) return 0;
  if (stream->isTypeOf("FFileStream")) return FNFileSystem::global().getStreamSize(stream);
  if (stream->isTypeOf("FStreamProxy")) return static_cast<FStreamProxy*>(stream)->getSize();
  return 0;
}

FFileIterator* FFileArchive::newIterator(FPath* folder) {
  if (!folder || !exists(folder)) return nullptr;
  return new (std::nothrow) FFileArchiveIterator(this, folder);
}

bool FFileArchive::extractFile(FPath* path, FPath* folder, IProgress* progress) {
  FNPath* target = asNative(folder);
  if (!path || !path->isFile() || !target || !target->isFolder()) return false;
  FString name(path->name());
  name.trim();
  if (!IsSafeArchiveName(name.text())) return false;
  FNPath file(name.text(), *target, FPath::kFile);
  return CopyFileBetweenFileSystems(this, path, &FNFileSystem::global(), &file, progress, false,
                                    nullptr);
}

bool FFileArchive::extractFolder(FPath* path, FPath* folder, IProgress* progress) {
  FNPath* target = asNative(folder);
  if (!path || !target || !target->isFolder()) return false;
  FFileArchiveNode* node = findNode(path);
  if (!node || !node->isFolder() || node->hasFlag(FFileArchiveNode::kDeleted)) return false;
  FNPath into(*target);
  FString name;
  node->getName(name);
  // A node with an empty name, such as a nameless root, is unpacked straight into the target;
  // another gets a folder of its own name there.
  if (!name.isEmpty()) {
    if (!IsSafeArchiveName(name.text())) return false;
    into.descend(name.text(), FPath::kFolder);
    if (!FNFileSystem::global().makeFolder(&into)) return false;
  }
  // progress is given the address of this local, so endProgress() has to take it back before the
  // method returns.
  bool cancel = false;
  beginProgress(progress, &cancel, node->countFiles(false, true));
  const bool ok = extractNode(node, &into, progress, cancel);
  endProgress(progress);
  return ok;
}

void FFileArchive::beginProgress(IProgress* progress, bool* cancel, int32 maximum) {
  if (!progress) return;
  progress->setCancelFlag(cancel);
  progress->setText("");
  progress->setMinimum(0);
  progress->setMaximum(maximum);
  progress->setValue(0);
  progress->begin();
}

void FFileArchive::endProgress(IProgress* progress) {
  if (!progress) return;
  progress->end();
  progress->setCancelFlag(nullptr);
}

bool FFileArchive::extractAll(FPath* folder, IProgress* progress) {
  // This path splits into no parts, so findNode() answers the root.
  FPath root("\\", FPath::kFolder);
  return extractFolder(&root, folder, progress);
}

bool FFileArchive::extractNode(FFileArchiveNode* node, FNPath* folder, IProgress* progress,
                               bool& cancel) {
  for (CmILink* l = node->getChildren().getHead(); l; l = l->next) {
    // A cancel is no failure: the result stays true and the files written so far are kept.
    if (cancel) return true;
    auto* child = static_cast<FFileArchiveNode*>(l);
    if (child->hasFlag(FFileArchiveNode::kDeleted)) continue;
    FString name;
    child->getName(name);
    if (!IsSafeArchiveName(name.text())) return false;
    if (child->isFolder()) {
      FNPath sub(*folder);
      sub.descend(name.text(), FPath::kFolder);
      if (!FNFileSystem::global().isFolder(&sub) && !FNFileSystem::global().makeFolder(&sub))
        return false;
      if (!extractNode(child, &sub, progress, cancel)) return false;
      continue;
    }
    if (progress) progress->setText(name.text());
    FPath path;
    child->getPath(path);
    // The file copy gets no progress object, because progress is counted here in whole files.
    if (!extractFile(&path, folder, nullptr)) return false;
    if (progress) progress->advance(1);
  }
  return true;
}

// The archive takes only the path, not the bytes: the native file is read when the entry is
// opened, so it has to stay in place until then.
bool FFileArchive::replaceFile(FPath* path, FPath* nativePath) {
  FNPath* native = asNative(nativePath);
  if (!path || !path->isFile() || !native) return false;
  FFileArchiveNode* node = findNode(path);
  if (!node) node = makeNode(path);
  if (!node || node->isFolder()) return false;
  // Copied before the node is changed, so a lack of memory leaves its flags and old replacement
  // alone.
  auto* copy = new (std::nothrow) FNPath(*native);
  if (!copy) return false;
  node->clearFlags(FFileArchiveNode::kDeleted);
  node->addFlags(FFileArchiveNode::kReplaced);
  node->setReplacement(copy);
  copy->release();
  return true;
}

namespace {
// Marks every file below folder (archive path relative) replaced by its native file.
void overlayWalk(FFileArchive& archive, FNPath& folder, const FString& archiveFolder,
                 bool addMissing, int32 depth) {
  if (depth > kMaxPathParts) return;
  FNFileIterator iterator(&folder);
  while (FNPath* entry = iterator.next()) {
    FString name(entry->name());
    if (!IsSafeArchiveName(name.text())) continue;
    if (entry->isFolder()) {
      FNPath sub(*entry);
      FString inner(archiveFolder);
      inner += name;
      // archiveFolder ends with a backslash at each level: "\" and a folder "tex" give "\tex\".
      inner += "\\";
      overlayWalk(archive, sub, inner, addMissing, depth + 1);
      continue;
    }
    FPath path(name.text(), archiveFolder.text(), FPath::kFile);
    FFileArchiveNode* node = archive.findNode(&path);
    if (!node && addMissing) node = archive.makeNode(&path);
    if (!node || node->isFolder()) continue;
    auto* copy = new (std::nothrow) FNPath(*entry);
    if (!copy) continue;
    node->addFlags(FFileArchiveNode::kReplaced);
    node->setReplacement(copy);
    copy->release();
  }
}
} // namespace

bool FFileArchive::overlayFolder(bool addMissing) {
  if (!path_) return false;
  FNPath folder(*path_);
  FString base;
  path_->getNameWithoutExtension(base);
  // The overlay lies beside the archive under its name without extension: D:\game\music.dat takes
  // its files from D:\game\music.
  folder.setName(base.text());
  folder.setKind(FPath::kFolder);
  if (!FNFileSystem::global().isFolder(&folder)) return false;
  overlayWalk(*this, folder, FString("\\"), addMissing, 0);
  // True says that the folder was there, not that any file was replaced.
  return true;
}

// ---- iterator

CM_DEFINE_CLASS(FFileArchiveIterator, FFileIterator, newIteratorObject, 0)

FFileArchiveIterator::FFileArchiveIterator(FFileArchive* archive, FPath* folder)
    : FFileIterator(nullptr) {
  if (folder) folderPath_.assign(*folder);
  // The base was constructed with null because folderPath_, a member, did not exist at that point;
  // from here folder_ points to the iterator's own copy.
  folder_ = &folderPath_;
  if (archive && folder) {
    FFileArchiveNode* node = archive->findNode(folder);
    if (node && node->isFolder()) {
      // The reference keeps the folder node, and with it the list being walked, even if the
      // archive drops its root meanwhile.
      node->addReference();
      node_ = node;
    }
  }
  rewind();
}

FFileArchiveIterator::FFileArchiveIterator(const FFileArchiveIterator& other)
    : FFileIterator(nullptr), node_(other.node_), cursor_(other.cursor_) {
  folderPath_.assign(other.folderPath_);
  // Has to point to this object's own copy, since the other iterator may be destroyed first.
  folder_ = &folderPath_;
  if (node_) node_->addReference();
}

FFileArchiveIterator::~FFileArchiveIterator() {
  if (node_) node_->release();
}

CmObject* FFileArchiveIterator::clone() const {
  return new (std::nothrow) FFileArchiveIterator(*this);
}

FPath* FFileArchiveIterator::current() {
  if (!cursor_) return nullptr;
  // One path object serves each answer, so a path from current() or next() is overwritten by the
  // following call; callers that keep it have to copy it.
  cursor_->getPath(currentPath_);
  return &currentPath_;
}

FPath* FFileArchiveIterator::next() {
  // cursor_ holds no reference, so the child it stands on must not be removed from the tree
  // between calls. Past the last child it stays null.
  if (cursor_) cursor_ = static_cast<FFileArchiveNode*>(cursor_->next);
  return current();
}

// ---- window with its own handle

CM_DEFINE_CLASS(FFileArchiveSubStream, FStreamProxy, nullptr, 0)

FFileArchiveSubStream::FFileArchiveSubStream(FFileArchive* archive, FStream* handle, int64 start,
                                             int64 size)
    : FStreamProxy(handle, start, size), archive_(archive), handle_(handle) {
  if (archive_) {
    archive_->addReference();
    ++archive_->openStreams_;
  }
}

FFileArchiveSubStream::~FFileArchiveSubStream() {
  if (handle_) nativeSystem().closeStream(handle_);
  if (archive_) {
    --archive_->openStreams_;
    // Comes last, since this may be the final reference to the archive, whose count of open
    // streams is changed just before.
    archive_->release();
  }
}
