// An archive file (or a stream holding one) seen as a file system: a tree of nodes, each a
// folder or a file whose data is a window (offset, size) of the archive stream. Files are
// read through window streams, listed, extracted into native folders, renamed, deleted,
// replaced by native files and written; every change of content goes into a native cache
// folder, and each node keeps flags saying whether it was deleted or replaced. A concrete
// format (FResourceArchive) reads the directory and writes the changed tree as a new file.
//
// Archive paths are FPath objects: the folder text is a backslash (the root) followed by the
// names of the ancestors below the root, each followed by a backslash; the name is the
// node's. Lookup splits the full text at backslashes, drops empty parts, trims white space
// and compares names ignoring case. Entry names never leave their root: a part or a name
// that is "." or "..", holds a separator of either platform, a drive colon or a control
// character is refused (IsSafeArchiveName), when paths are looked up or made, when nodes
// are renamed and when files are extracted.
//
// The cache folder is made on first use as a new folder of the user's own with a name that
// cannot be guessed (mode 0700 on the Mac form) inside the temporary folder, and deleted
// with the archive. One thread (the main thread).
#pragma once
#include "CmILink.h"
#include "CmILinkedList.h"
#include "FFileIterator.h"
#include "FFileSystem.h"
#include "FPath.h"
#include "FStreamProxy.h"
#include <vector>

class FConsole;
class FNPath;

// True when name may name one entry: not empty, not "." or "..", no '\\', '/', ':' and no
// character below 0x20.
bool IsSafeArchiveName(const char* name);

class FFileArchiveNode : public CmILink {
public:
  static constexpr uint32 kDeleted = 1;
  static constexpr uint32 kReplaced = 2;
  static constexpr uint32 kKeepUnpacked = 4;

  FFileArchiveNode();
  // A copy has the flags and replacement but neither parent nor children.
  FFileArchiveNode(const FFileArchiveNode& other);
  FFileArchiveNode& operator=(const FFileArchiveNode&) = delete;
  ~FFileArchiveNode() override;
  CM_DECLARE_CLASS

  // Same name (ignoring case) and the same isFolder answer.
  bool isEqual(const CmObject* other) const override;
  // Folders before files, then names ignoring case.
  int32 compare(const CmObject* other) const override;

  virtual bool isFolder() const = 0;
  virtual void getName(FString& name) const = 0;
  virtual void setName(const char* name) = 0;
  virtual int64 getOffset() const = 0;
  virtual int64 getSize() const = 0;

  // Sets the child's parent and appends it; the node takes the caller's reference.
  void addChild(FFileArchiveNode* child);
  // Takes the child out and releases it.
  bool removeChild(FFileArchiveNode* child);
  // Holds one reference to path (null clears it).
  void setReplacement(FNPath* path);
  FNPath* getReplacement() const { return replacement_; }
  // The node's archive path (a folder path for folders).
  void getPath(FPath& path) const;
  // The first child folder (files not considered) or child of that name, ignoring case.
  FFileArchiveNode* findChildFolder(const char* name) const;
  FFileArchiveNode* findChild(const char* name) const;
  // Each child counts 1, a folder only with countFolders; folders add their own count with recurse.
  int32 countFiles(bool countFolders, bool recurse) const;
  void dump(FConsole* console, int32 depth) const;

  FFileArchiveNode* getParent() const { return parent_; }
  const CmILinkedList& getChildren() const { return children_; }
  uint32 getFlags() const { return flags_; }
  void setFlags(uint32 flags) { flags_ = flags; }
  bool hasFlag(uint32 flag) const { return (flags_ & flag) != 0; }
  void addFlags(uint32 flags) { flags_ |= flags; }
  void clearFlags(uint32 flags) { flags_ &= ~flags; }

private:
  FFileArchiveNode* parent_ = nullptr;
  CmILinkedList children_;
  uint32 flags_ = 0;
  FNPath* replacement_ = nullptr;
};

class FFileArchive : public FFileSystem {
public:
  static constexpr uint32 kPersistentCache = 1;
  static constexpr uint32 kOwnHandlePerEntry = 2;

  // Keeps a copy of the path (null: none).
  explicit FFileArchive(FPath* path = nullptr);
  // Holds one reference to the stream; the archive never closes it.
  explicit FFileArchive(FStream* stream);
  FFileArchive(const FFileArchive&) = delete;
  ~FFileArchive() override;
  // A new closed archive on the same path or stream.
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  // The archive operations a format supplies; the plain archive cannot create, save or make nodes.
  virtual bool create(FPath* folder, int32 flags, IProgress* progress);
  // Made on a path: opens the file for reading with shared reading. True when a stream is held.
  virtual bool open();
  virtual bool save(int32 flags, FPath* target, IProgress* progress);
  virtual bool close();
  virtual bool overlayFolder(bool addMissing);
  virtual bool extractFile(FPath* path, FPath* folder, IProgress* progress);
  virtual bool extractFolder(FPath* path, FPath* folder, IProgress* progress);
  virtual bool replaceFile(FPath* path, FPath* nativePath);
  virtual FFileArchiveNode* newNode(bool folder);
  // A window stream on the node's data (an empty stream for an empty file); null for
  // folders and for data that lies outside the archive.
  virtual FStream* openNodeStream(FFileArchiveNode* node);

  bool closeNodeStream(FStream* stream);
  bool extractAll(FPath* folder, IProgress* progress);
  FFileArchiveNode* findNode(FPath* path) const;
  // Null when a part is not a safe name.
  FFileArchiveNode* makeNode(FPath* path);

  FNPath* getCacheFolder();
  void setCacheFolder(FNPath* path);
  // A new path for the node's content (caller releases): its replacement path, else the
  // cache file below the cache folder; null without a cache folder.
  FNPath* getCacheFile(FPath* path, FFileArchiveNode* node);
  bool hasPath() const { return path_ != nullptr; }
  void getArchiveName(FString& name) const;
  void dump(FConsole* console) const;

  // The archive's tree view: a tree model over the root (name empty, sorted families), made
  // on first request by the tree library's maker and released by close; null without a
  // root or a maker.
  CmObject* getTree();
  using TreeMaker = CmObject* (*)(CmObject* root);
  // The maker of the trees (the tree library sets it at start-up).
  static void setTreeMaker(TreeMaker maker);

  FFileArchiveNode* getRoot() const { return root_; }
  FStream* getStream() const { return stream_; }
  FNPath* getPath() const { return path_; }
  uint32 getFlags() const { return flags_; }
  void setFlags(uint32 flags) { flags_ = flags; }
  int32 getOpenStreams() const { return openStreams_; }

  FStream* createStream(FPath* path, int32 mode, int32* error) override;
  FStream* openStream(FPath* path, int32 mode, int32* error) override;
  // Closes window, empty and cache streams.
  bool closeStream(FStream* stream) override;
  bool deleteFile(FPath* path) override;
  bool exists(FPath* path) override;
  bool rename(FPath* path, const char* newName) override;
  bool getFileTimes(FPath* path, CmTime& modified, CmTime& created) override;
  int64 getFileSize(FPath* path) override;
  int64 getStreamSize(FStream* stream) override;
  FFileIterator* newIterator(FPath* folder) override;

  // The progress steps of every long archive operation (null progress: nothing).
  static void beginProgress(IProgress* progress, bool* cancel, int32 maximum);
  static void endProgress(IProgress* progress);

protected:
  // Splits an archive path into trimmed non-empty parts; false when a part is unsafe.
  static bool splitPath(const FPath& path, bool withName, std::vector<FString>& parts);
  bool extractNode(FFileArchiveNode* node, FNPath* folder, IProgress* progress, bool& cancel);
  void setRoot(FFileArchiveNode* root);
  void setStream(FStream* stream) { stream_ = stream; }
  bool madeOnStream() const { return onStream_; }
  void deleteCacheFolder();

  friend class FFileArchiveSubStream;
  FNPath* path_ = nullptr;
  FStream* stream_ = nullptr;
  FFileArchiveNode* root_ = nullptr;
  CmObject* tree_ = nullptr;
  FNPath* cacheFolder_ = nullptr;
  uint32 flags_ = 0;
  int32 openStreams_ = 0;
  bool onStream_ = false;
  bool ownCacheFolder_ = false;
};

// Lists one folder of an archive: current() is the child at the cursor (a new iterator
// stands at the first child), next() moves past it and answers the following child. The
// path handed out is the iterator's own. The iterator holds a reference to the folder node.
class FFileArchiveIterator : public FFileIterator {
public:
  FFileArchiveIterator(FFileArchive* archive = nullptr, FPath* folder = nullptr);
  FFileArchiveIterator(const FFileArchiveIterator& other);
  ~FFileArchiveIterator() override;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  FPath* current() override;
  FPath* next() override;
  void rewind() override {
    cursor_ = node_ ? static_cast<FFileArchiveNode*>(node_->getChildren().getHead()) : nullptr;
  }

private:
  FPath folderPath_;
  FFileArchiveNode* node_ = nullptr; // one reference
  FFileArchiveNode* cursor_ = nullptr;
  FPath currentPath_;
};

// A window on the archive file through a handle of its own, closed with the window.
class FFileArchiveSubStream : public FStreamProxy {
public:
  FFileArchiveSubStream(FFileArchive* archive, FStream* handle, int64 start, int64 size);
  FFileArchiveSubStream(const FFileArchiveSubStream&) = delete;
  ~FFileArchiveSubStream() override;
  CmObject* clone() const override { return nullptr; }
  CM_DECLARE_CLASS

private:
  FFileArchive* archive_; // one reference
  FStream* handle_;
};
