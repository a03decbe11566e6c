// A folder on disk or an archive file seen as a file system of its own. For a folder every
// virtual path (backslash-separated, "\" the root) is mapped onto a native path below the
// folder (the root) and the native file system serves it; for an archive file the first
// registered handler of its file type makes the file system that reads it. Writing passes
// only when the virtual file system is writable. Mapped paths never leave the root: a
// component that is not a safe name (IsSafeArchiveName: "..", ".", separators, drive
// colons) makes the operation fail; unmapping takes a path as inside the root only when
// the root's whole text and a separator begin its folder text. One thread (main thread).
#pragma once
#include "FFileIterator.h"
#include "FFileSystem.h"
#include "FPath.h"

class FFileType;
class FNPath;

// Makes a file system reading the archive at path (one reference for the caller), or null.
using FVfsFactory = FFileSystem* (*)(FPath* path);

class FVfsHandler : public CmObject {
public:
  FVfsHandler(const FFileType* type = nullptr, FVfsFactory factory = nullptr)
      : type_(type), factory_(factory) {}
  FVfsHandler(const FVfsHandler& other) = default;
  ~FVfsHandler() override = default;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  const FFileType* getFileType() const { return type_; }
  FVfsFactory getFactory() const { return factory_; }

private:
  const FFileType* type_; // not owned: a global type
  FVfsFactory factory_;
};

// Appends a handler to the process-wide list (registration order is search order).
void RegisterVfsHandler(const FFileType* type, FVfsFactory factory);

class FVFileSystem : public FFileSystem {
public:
  static constexpr uint8 kReadAccess = 0x01;
  static constexpr uint8 kWriteAccess = 0x02;

  // A folder (served by the native file system) or an archive file (served by its
  // handler's file system); any other path object gives a file system without target.
  FVFileSystem(FPath* path, bool readOnly);
  // Forwards to fileSystem (one reference held), paths unchanged.
  FVFileSystem(FFileSystem* fileSystem, bool readOnly);
  FVFileSystem(const FVFileSystem& other);
  ~FVFileSystem() override;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  FStream* createStream(FPath* path, int32 mode, int32* error) override;
  FStream* openStream(FPath* path, int32 mode, int32* error) override;
  bool closeStream(FStream* stream) override;
  bool deleteFile(FPath* path) override;
  bool exists(FPath* path) override;
  bool rename(FPath* path, const char* newName) override;
  bool move(FPath* source, FPath* destination, bool update) override;
  FPath* copyFile(FPath* source, FPath* destination, IProgress* progress, int32* error) override;
  bool makeFolder(FPath* path) override;
  FPath* selectFolder(const char* title, FPath* startFolder) override;
  FPath* selectExistingFolder(const char* title, FPath* startFolder) override;
  bool setCurrentFolder(FPath* path) override;
  bool getVolumeName(FPath* path, FString& name) override;
  bool deleteFolder(FPath* path, bool recursive) override;
  bool getFileTimes(FPath* path, CmTime& modified, CmTime& created) override;
  int64 getStreamSize(FStream* stream) override;
  int64 getFileSize(FPath* path) override;
  bool makeValidName(FString& name, char replacement) override;
  FFileIterator* newIterator(FPath* folder) override;

  virtual bool isValid() const { return target_ != nullptr; }
  virtual void setWritable(bool writable);
  // The target's path (one reference for the caller); null for a path that would leave the root.
  virtual FPath* mapPath(FPath* virtualPath);
  // The virtual path (a new FPath, one reference for the caller).
  virtual FPath* unmapPath(FPath* targetPath);

  FFileSystem* getTarget() const { return target_; }
  FNPath* getRoot() const { return root_; }
  uint8 getAccess() const { return access_; }

private:
  bool canWrite() const { return target_ && (access_ & kWriteAccess); }

  FPath* source_ = nullptr;       // one reference
  FFileSystem* target_ = nullptr; // one reference
  FNPath* root_ = nullptr;        // one reference
  uint8 access_ = kReadAccess;
};

class FVFileIterator : public FFileIterator {
public:
  FVFileIterator(FVFileSystem* fileSystem = nullptr, FPath* folder = nullptr);
  FVFileIterator(const FVFileIterator& other);
  ~FVFileIterator() override;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  FPath* current() override { return current_; }
  FPath* next() override;
  void rewind() override;

private:
  FVFileSystem* fileSystem_ = nullptr; // not counted
  FFileIterator* inner_ = nullptr;     // owned
  FPath* current_ = nullptr;           // one reference
  FPath* mapped_ = nullptr;            // one reference
};
