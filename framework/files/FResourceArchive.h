// Resource archive files ("Marnovask Resource File", extension "mrf"): one file holding a
// tree of folders and files, presented as a file system (an FFileArchive).
//
// Layout (little-endian): the 25-byte line "Marnovask Resource File\r\n"; the data of every
// file entry; the directory records; the trailer. The trailer is 16 bytes (version 1, tag
// "MRFF") or 48 bytes (versions 2 "MRF2" and 3 "MRF3", and registered formats from version
// 2 on): the engine's class id as 32 hexadecimal capitals (32 zero bytes without engine, only
// from version 2 on), then directory size, record count, trailer size and the tag's four
// characters. A record is kind flags (1 folder, 2 file, 4 stored through the compression
// engine), offset and size (32-bit below version 3, 64-bit from 3 on), the unpacked size
// when kind bit 4 is set, and the zero-terminated name (at most 255 bytes). Records run
// depth-first; a folder's children follow it and a folder record ".." closes it.
//
// Reading checks everything against the file: header, tag, trailer size, directory size
// and record count, every entry's kind, offset and size (its data must lie between the
// header and the directory), names (IsSafeArchiveName) and the folder depth; an archive
// that fails a check does not open. Writing goes into a temporary file beside the target,
// which replaces the target only once it is complete; a name the format cannot hold fails
// the write. One thread (the main thread).
#pragma once
#include "FFileArchive.h"
#include "FUID.h"

class FCompressionEngine;
class FResourceArchive;

class FResourceEntry : public FFileArchiveNode {
public:
  static constexpr uint32 kFolder = 1;
  static constexpr uint32 kFile = 2;
  static constexpr uint32 kEncoded = 4;
  static constexpr int32 kMaxName = 255;

  explicit FResourceEntry(bool folder = false);
  FResourceEntry(const FResourceEntry& other);
  ~FResourceEntry() override = default;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  bool isFolder() const override { return (kind_ & kFolder) != 0; }
  void getName(FString& name) const override { name = name_; }
  void setName(const char* name) override { name_ = name; }
  int64 getOffset() const override { return offset_; }
  int64 getSize() const override { return size_; }

  uint32 getKind() const { return kind_; }
  int64 getUnpackedSize() const { return unpackedSize_; }
  const FString& name() const { return name_; }
  void setKind(uint32 kind) { kind_ = kind; }
  void setOffset(int64 offset) { offset_ = offset; }
  void setSize(int64 size) { size_ = size; }
  void setUnpackedSize(int64 size) { unpackedSize_ = size; }

  // The record form; false on a short stream, a name without terminator within 256 bytes,
  // and (writing) a name the format cannot hold or values that do not fit the version.
  bool read(FStream& stream, int32 version);
  bool write(FStream& stream, int32 version) const;

private:
  uint32 kind_ = kFile;
  int64 offset_ = 0;
  int64 size_ = 0;
  int64 unpackedSize_ = 0;
  FString name_;
};

struct ArchiveTrailer {
  char engineId[32] = {};
  int32 directorySize = 0;
  int32 recordCount = 0;
  int32 trailerSize = 0;
  uint32 tag = 0; // the four tag characters as they lie in memory

  // 1 "MRFF", 2 "MRF2", 3 "MRF3", a registered format's version, else 0 (no archive).
  int32 getVersion() const;
  bool write(FStream& stream, int32 version) const;
};

class ArchiveFormatDesc : public CmObject {
public:
  ArchiveFormatDesc(uint32 tag = 0, int16 version = 0, int16 enabled = 0)
      : tag_(tag), version_(version), enabled_(enabled) {}
  ArchiveFormatDesc(const ArchiveFormatDesc& other) = default;
  ~ArchiveFormatDesc() override = default;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  uint32 getTag() const { return tag_; }
  int16 getVersion() const { return version_; }
  bool isEnabled() const { return enabled_ != 0; }

private:
  uint32 tag_;
  int16 version_;
  int16 enabled_;
};

// Told about entries while an archive is written; not owned by the archive.
class FResourceArchiveObserver {
public:
  virtual bool acceptFile(FPath* nativePath) = 0;
  virtual void willAddEntry(FResourceArchive* archive, FResourceEntry* entry) = 0;
  // stop arrives set; clearing it skips the entry.
  virtual void entryUnreadable(FResourceArchive* archive, FResourceEntry* entry, bool& stop) = 0;

protected:
  ~FResourceArchiveObserver() = default;
};

class FResourceArchive : public FFileArchive {
public:
  // Flags of createFromFolder and save.
  static constexpr int32 kRecursive = 1;
  static constexpr int32 kCompress = 2;
  static constexpr int32 kSkipEmptyFolders = 4;
  static constexpr int32 kHeaderSize = 25;
  static constexpr const char* kHeader = "Marnovask Resource File\r\n";
  // Folders nested deeper than this are refused when read and written.
  static constexpr int32 kMaxDepth = 64;

  explicit FResourceArchive(FPath* path = nullptr);
  explicit FResourceArchive(FStream* stream);
  ~FResourceArchive() override;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  // Builds a complete archive at the archive's path from a native folder and opens it.
  bool create(FPath* folder, int32 flags, IProgress* progress) override {
    return createFromFolder(folder, flags, progress);
  }
  bool createFromFolder(FPath* folder, int32 flags, IProgress* progress);
  bool open() override;
  // Writes the archive anew with all changes, into target or over its own file, and reopens it.
  bool save(int32 flags, FPath* target, IProgress* progress) override;
  bool close() override;
  FFileArchiveNode* newNode(bool folder) override;
  // Creates the file at the archive's path with the header line and an empty root; with
  // kCompress the engine of that class id (null: the first engine listed).
  bool createEmpty(int32 flags, const FUID* engineId);

  FStream* openStream(FPath* path, int32 mode, int32* error) override;
  bool closeStream(FStream* stream) override;
  int64 getStreamSize(FStream* stream) override;

  // null: the first engine of the engine list. True when an engine is held.
  bool setCompressionEngine(const FUID* classId);
  FCompressionEngine* getEngine() const { return engine_; }
  void setObserver(FResourceArchiveObserver* observer) { observer_ = observer; }
  FResourceArchiveObserver* getObserver() const { return observer_; }

  static void registerFormat(uint32 tag, int16 version, int16 enabled);
  static uint32 tagForVersion(int32 version);
  // With show-errors on, an archive that cannot be read for want of its compression engine
  // says so through the alert hook, which the controls layer connects to the alert (without
  // a hook the text goes to the debug output).
  static void setShowErrors(bool show);
  using AlertHook = void (*)(const char* text);
  static void setAlertHook(AlertHook hook);
  static AlertHook getAlertHook();
  // The version written when above 2 (0 at start).
  static void setWriteVersion(int16 version);
  // A new open archive on the path (one reference), or null.
  static FFileSystem* createForPath(FPath* path);
  static const FFileType* detectFile(const uint8* buffer, int32 length);
  // Registers the file type, its detector and the virtual file system's handler, once.
  static bool registerHandler();

  // Stores the source's data at the stream's end for entry (offset and sizes set).
  bool addEntryData(FStream& source, FResourceEntry* entry);
  // Appends the directory records of root's tree and the trailer.
  bool writeDirectory(FFileArchiveNode* root);

private:
  bool readEntries(FStream& in, FFileArchiveNode* folder, int32& left, int32 version, int32 depth,
                   int64 dataEnd);
  bool writeEntries(FStream& out, FFileArchiveNode* folder, int32 version, int32 depth,
                    int32& count);
  bool addFolder(FFileArchiveNode* folder, FNPath* native, int32 flags, IProgress* progress,
                 bool& cancel, int32 depth);
  bool copyEntries(FFileArchiveNode* folder, FResourceArchive& into, IProgress* progress,
                   bool& cancel);
  // The archive file with its header, on a temporary path beside destination.
  FNPath* writeToTemporary(FNPath* destination, int32 flags);
  void failOpen(const char* message);

  FCompressionEngine* engine_ = nullptr;
  FResourceArchiveObserver* observer_ = nullptr;
};
