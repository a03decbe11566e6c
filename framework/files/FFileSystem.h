// The framework's abstract file-system service. Code never calls the operating system for
// files: it asks a file system (the native one through gFileSystem, or one inside an archive
// file). A stream obtained from a file system is closed by the same file system
// (closeStream), which also releases it. Paths are FPath objects; every implementation
// checks the kind of path it accepts and fails (false, 0 or null) for any other.
// Stream modes: read 0x01, write 0x02, share read 0x04, share write 0x08, retry 0x10,
// write-through 0x20, sequential 0x40. One thread (the main thread).
#pragma once
#include "CmObject.h"
#include "FString.h"

class CmTime;
class FPath;
class FStream;
class FFileIterator;
class IProgress;

class FFileSystem : public CmObject {
public:
  static constexpr int32 kRead = 0x01;
  static constexpr int32 kWrite = 0x02;
  static constexpr int32 kShareRead = 0x04;
  static constexpr int32 kShareWrite = 0x08;
  static constexpr int32 kRetry = 0x10;
  static constexpr int32 kWriteThrough = 0x20;
  static constexpr int32 kSequential = 0x40;
  // The chunk size of file copies.
  static constexpr int32 kCopyChunk = 65536;

  FFileSystem() = default;
  FFileSystem(const FFileSystem& other) : CmObject(other) {}
  ~FFileSystem() override = default;
  CmObject* clone() const override = 0;
  CM_DECLARE_CLASS

  virtual FStream* createStream(FPath* path, int32 mode, int32* error);
  virtual FStream* openStream(FPath* path, int32 mode, int32* error);
  virtual bool closeStream(FStream* stream);
  virtual bool deleteFile(FPath* path);
  virtual bool exists(FPath* path);
  virtual bool rename(FPath* path, const char* newName);
  virtual bool move(FPath* source, FPath* destination, bool update);
  // The destination path on success (the caller's own object), else null.
  virtual FPath* copyFile(FPath* source, FPath* destination, IProgress* progress, int32* error);
  virtual bool makeFolder(FPath* path);
  virtual FPath* selectFolder(const char* title, FPath* startFolder);
  virtual FPath* selectExistingFolder(const char* title, FPath* startFolder);
  virtual bool setCurrentFolder(FPath* path);
  virtual bool getVolumeName(FPath* path, FString& name);
  virtual bool deleteFolder(FPath* path, bool recursive);
  // The base answers true without setting the times; implementations replace it.
  virtual bool getFileTimes(FPath* path, CmTime& modified, CmTime& created);
  virtual int64 getStreamSize(FStream* stream);
  virtual int64 getFileSize(FPath* path);
  virtual int32 queryStream(FStream* stream);
  virtual bool makeValidName(FString& name, char replacement);
  // A new iterator (released by the caller), or null.
  virtual FFileIterator* newIterator(FPath* folder);
  virtual int32 countEntries(FPath* folder, bool countFolders, bool recursive);
};

// The native file system of the process; set during static initialisation, never cleared.
extern FFileSystem* gFileSystem;

// Copies a file from one file system to another (typically out of an archive); streams
// are opened, closed and (on failure) the destination deleted each through its own system.
bool CopyFileBetweenFileSystems(FFileSystem* sourceSystem, FPath* source,
                                FFileSystem* destinationSystem, FPath* destination,
                                IProgress* progress, bool overwrite, int32* error);
// Copies every entry of a folder to the same path in the destination system.
bool ExtractAllFiles(FFileSystem* sourceSystem, FPath* folder, FFileSystem* destinationSystem,
                     IProgress* progress);
