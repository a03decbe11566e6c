/*
 * Reads and writes an archive file made of a header, the entries' data, a directory of records and
 * a trailer ending in a format tag. Opening works backwards from the tag to the trailer and the
 * directory, whose flat records become a tree. Writing goes forwards: createEmpty puts down the
 * header, addEntryData appends data and notes its place, and writeDirectory finishes the file.
 * createFromFolder and save both build a temporary file, let it replace the destination only when
 * complete, and then reopen. The format list, write version and error settings are shared by all
 * archives.
 */
#include "FResourceArchive.h"
#include "CmDebug.h"
#include "CmLinkedList.h"
#include "FArchivePlatform.h"
#include "FClass.h"
#include "FCompressionEngine.h"
#include "FCompressionStream.h"
#include "FEncryptionKey.h"
#include "FFileStream.h"
#include "FFileType.h"
#include "FMemoryStream.h"
#include "FNFileIterator.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FPreInitializer.h"
#include "FVFileSystem.h"
#include "IProgress.h"
#include "UTranslator.h"
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {
constexpr int32 kCopyBlock = 65536;
// Used for the estimate as well as the encoding, so that the two agree.
constexpr float kQuality = 0.5f;
// Four fields of 4 bytes: directory size, record count, trailer size and tag.
constexpr int32 kShortTrailer = 16;
// The short trailer preceded by the 32 characters of the engine id.
constexpr int32 kLongTrailer = 48;

CmObject* newEntry() { return new (std::nothrow) FResourceEntry(false); }
CmObject* newResourceArchive() {
  return new (std::nothrow) FResourceArchive(static_cast<FPath*>(nullptr));
}
CmObject* newFormatDesc() { return new (std::nothrow) ArchiveFormatDesc(); }

// The list is built on first use, so formats can be registered even from static initializers of
// other source files.
CmLinkedList& formatList() {
  static CmLinkedList list;
  list.setOwnership(CmContainer::kOwning);
  return list;
}
// Only values above 2 have an effect; otherwise writeDirectory chooses the version itself.
int16 gWriteVersion = 0;
bool gShowErrors = false;
FResourceArchive::AlertHook gAlertHook = nullptr;

uint32 tagOf(const char* text) { return FFileType::macTypeFromText(text); }

// The first registered format passing the test, or null.
template <class Test>
ArchiveFormatDesc* findFormat(Test test) {
  CmLinkedList& list = formatList();
  for (int32 i = 0; i < list.count(); ++i) {
    auto* desc = static_cast<ArchiveFormatDesc*>(list.at(i));
    if (desc && test(*desc)) return desc;
  }
  return nullptr;
}

// Takes over the caller's reference: an object of another class is released here and null is
// returned.
FCompressionEngine* keepEngine(CmObject* object) {
  if (!object) return nullptr;
  if (object->isTypeOf("FCompressionEngine")) return static_cast<FCompressionEngine*>(object);
  object->release();
  return nullptr;
}

int32 trailerSizeFor(int32 version) { return version >= 2 ? kLongTrailer : kShortTrailer; }

// The smallest record of a version: kind, offset, size and a terminator.
int32 smallestRecord(int32 version) { return version >= 3 ? 4 + 8 + 8 + 1 : 4 + 4 + 4 + 1; }

// A short read counts as failure, so a truncated file is noticed at once.
bool readExact(FStream& stream, void* buffer, int64 size) {
  return stream.read(buffer, size) == size;
}

// A free name "~name" beside destination (one reference for the caller).
FNPath* temporaryBeside(const FNPath& destination) {
  auto* temp = new (std::nothrow) FNPath(destination);
  if (!temp) return nullptr;
  FString name("~");
  name += destination.name();
  temp->setName(name.text());
  temp->setKind(FPath::kFile);
  temp->makeUnique();
  return temp;
}

UTranslatableString kCompressionMissing = {"Resource File Error: Compression not supported!", 0};
UTranslatableString kAddingFile = {"Adding File: %s...", 0};

bool registerHandlerHook() { return FResourceArchive::registerHandler(); }
FPreInitializer gResourceArchivePreInit(registerHandlerHook, "FResourceArchive", 0);
} // namespace

// ---- entries

CM_DEFINE_CLASS(FResourceEntry, FFileArchiveNode, newEntry, 0)

FResourceEntry::FResourceEntry(bool folder) : kind_(folder ? kFolder : kFile) {}

FResourceEntry::FResourceEntry(const FResourceEntry& other)
    : FFileArchiveNode(other),
      kind_(other.kind_),
      offset_(other.offset_),
      size_(other.size_),
      unpackedSize_(other.unpackedSize_),
      name_(other.name_) {}

CmObject* FResourceEntry::clone() const { return new (std::nothrow) FResourceEntry(*this); }

// Reads the kind, the offset, the size, the unpacked size for encoded entries only, and the
// NUL-terminated name. Numbers take 8 bytes from version 3 on and 4 before.
bool FResourceEntry::read(FStream& stream, int32 version) {
  int32 kind = 0;
  if (!stream.readInt32(kind)) return false;
  kind_ = static_cast<uint32>(kind);
  int64 values[3] = {0, 0, 0};
  const int32 fields = (kind_ & kEncoded) ? 3 : 2;
  for (int32 i = 0; i < fields; ++i) {
    if (version >= 3) {
      if (!stream.readInt64(values[i])) return false;
    } else {
      int32 v = 0;
      if (!stream.readInt32(v)) return false;
      values[i] = v;
    }
  }
  offset_ = values[0];
  size_ = values[1];
  // An entry that is not encoded has no third number, as its stored and unpacked sizes are the
  // same.
  unpackedSize_ = (kind_ & kEncoded) ? values[2] : values[1];
  char name[kMaxName + 1];
  for (int32 i = 0;; ++i) {
    // Tested before the read, so the index stays inside name: kMaxName characters and their NUL
    // fit, one character more fails.
    if (i > kMaxName) return false;
    if (!stream.readChar8(name[i])) return false;
    if (name[i] == 0) break;
  }
  name_ = name;
  return true;
}

// Mirrors read, field for field. In version 1 a plain file named "a.txt" takes 4 + 4 + 4 + 6 = 18
// bytes.
bool FResourceEntry::write(FStream& stream, int32 version) const {
  if (name_.isEmpty() || name_.length() > kMaxName || name_.findChar('\n') >= 0) return false;
  if (!stream.writeInt32(static_cast<int32>(kind_))) return false;
  const int64 values[3] = {offset_, size_, unpackedSize_};
  const int32 fields = (kind_ & kEncoded) ? 3 : 2;
  for (int32 i = 0; i < fields; ++i) {
    if (version >= 3) {
      if (!stream.writeInt64(values[i])) return false;
    } else {
      // Before version 3 a number must fit 32 bits; an offset of 2147483648 fails here instead of
      // being cut off.
      if (values[i] < std::numeric_limits<int32>::min() ||
          values[i] > std::numeric_limits<int32>::max())
        return false;
      if (!stream.writeInt32(static_cast<int32>(values[i]))) return false;
    }
  }
  // The NUL is written as well, because read finds the end of the name by it.
  return stream.write(name_.text(), name_.length() + 1) == name_.length() + 1;
}

// ---- trailer and formats

int32 ArchiveTrailer::getVersion() const {
  // The built-in tags come first, so a registered format cannot give them another version. A
  // disabled format is still recognised here, which keeps its files readable; only tagForVersion
  // looks at isEnabled.
  if (tag == tagOf("MRF2")) return 2;
  if (tag == tagOf("MRF3")) return 3;
  if (tag == tagOf("MRFF")) return 1;
  const uint32 own = tag;
  const ArchiveFormatDesc* desc =
      findFormat([own](const ArchiveFormatDesc& d) { return d.getTag() == own; });
  // 0 means an unknown tag, and open rejects it.
  return desc && desc->getVersion() > 0 ? desc->getVersion() : 0;
}

bool ArchiveTrailer::write(FStream& stream, int32 version) const {
  if (version >= 2 && stream.write(engineId, 32) != 32) return false;
  // The tag goes out as raw bytes, just as open reads it, so the stream's byte order does not
  // touch it. It comes last so that it can be found before the trailer's size is known.
  return stream.writeInt32(directorySize) && stream.writeInt32(recordCount) &&
         stream.writeInt32(trailerSize) && stream.write(&tag, 4) == 4;
}

CM_DEFINE_CLASS(ArchiveFormatDesc, CmObject, newFormatDesc, 0)

CmObject* ArchiveFormatDesc::clone() const { return new (std::nothrow) ArchiveFormatDesc(*this); }

void FResourceArchive::registerFormat(uint32 tag, int16 version, int16 enabled) {
  auto* desc = new (std::nothrow) ArchiveFormatDesc(tag, version, enabled);
  // The owning list takes the object over; if it could not be added, it is released here.
  if (desc && !formatList().append(desc)) desc->release();
}

// An enabled registered format takes precedence over the built-in tag of the same version, and the
// first one registered wins.
uint32 FResourceArchive::tagForVersion(int32 version) {
  if (const ArchiveFormatDesc* desc = findFormat([version](const ArchiveFormatDesc& d) {
        return d.isEnabled() && d.getVersion() == version;
      }))
    return desc->getTag();
  if (version >= 3) return tagOf("MRF3");
  if (version == 2) return tagOf("MRF2");
  return tagOf("MRFF");
}

void FResourceArchive::setShowErrors(bool show) { gShowErrors = show; }
void FResourceArchive::setAlertHook(AlertHook hook) { gAlertHook = hook; }
FResourceArchive::AlertHook FResourceArchive::getAlertHook() { return gAlertHook; }
void FResourceArchive::setWriteVersion(int16 version) { gWriteVersion = version; }

const FFileType* FResourceArchive::detectFile(const uint8* buffer, int32 length) {
  if (!buffer || length < kHeaderSize) return nullptr;
  return std::memcmp(buffer, kHeader, kHeaderSize) == 0 ? &gFileTypeResourceArchive : nullptr;
}

// Returns an archive that is already open, with one reference for the caller, or null when the
// file is not a valid archive.
FFileSystem* FResourceArchive::createForPath(FPath* path) {
  auto* archive = new (std::nothrow) FResourceArchive(path);
  if (!archive) return nullptr;
  if (archive->open()) return archive;
  archive->release();
  return nullptr;
}

bool FResourceArchive::registerHandler() {
  static bool registered = false;
  if (registered) return true;
  // Later calls return early, so the type, detector and handler are registered once.
  registered = true;
  RegisterFileType(&gFileTypeResourceArchive);
  RegisterFileTypeDetector(detectFile);
  RegisterVfsHandler(&gFileTypeResourceArchive, createForPath);
  return true;
}

// ---- the archive

CM_DEFINE_CLASS(FResourceArchive, FFileArchive, newResourceArchive, 0)

FResourceArchive::FResourceArchive(FPath* path) : FFileArchive(path) {}
FResourceArchive::FResourceArchive(FStream* stream) : FFileArchive(stream) {}

// The engine has to go here: once the base destructor runs, a virtual call no longer reaches this
// class.
FResourceArchive::~FResourceArchive() { FResourceArchive::close(); }

// The copy works on the same stream or path as this archive and takes over the observer, but it is
// not opened here and gets no engine.
CmObject* FResourceArchive::clone() const {
  auto* copy = madeOnStream() ? new (std::nothrow) FResourceArchive(stream_)
                              : new (std::nothrow) FResourceArchive(path_);
  if (copy) copy->observer_ = observer_;
  return copy;
}

FFileArchiveNode* FResourceArchive::newNode(bool folder) {
  return new (std::nothrow) FResourceEntry(folder);
}

// A null id picks the engine at index 0. The old engine is dropped first, so a failure leaves the
// archive without one.
bool FResourceArchive::setCompressionEngine(const FUID* classId) {
  if (engine_) engine_->release();
  engine_ = nullptr;
  CmObject* object =
      classId ? FCompressionEngine::createEngine(*classId) : FCompressionEngine::createEngineAt(0);
  engine_ = keepEngine(object);
  return engine_ != nullptr;
}

bool FResourceArchive::close() {
  if (engine_) engine_->release();
  engine_ = nullptr;
  return FFileArchive::close();
}

// Closes first, so no half-read state remains whether or not a message is shown. The hook, when
// set, replaces the debug output.
void FResourceArchive::failOpen(const char* message) {
  close();
  if (!message || !gShowErrors) return;
  if (AlertHook hook = gAlertHook) {
    hook(message);
    return;
  }
  CmDebugOutput(message);
  CmDebugOutput("\n");
}

// Each size is checked against the file's length before it is used, and each failure after the
// base has opened goes through failOpen.
bool FResourceArchive::open() {
  if (root_) close();
  if (!FFileArchive::open()) return false;
  FStream& in = *stream_;
  // The directory streams and createEmpty set the same byte order; reader and writer must stay in
  // step.
  in.setByteOrder(0);
  in.seek(0, 0);
  char header[kHeaderSize];
  if (!readExact(in, header, kHeaderSize) || std::memcmp(header, kHeader, kHeaderSize) != 0) {
    failOpen(nullptr);
    return false;
  }
  const int64 length = in.seek(0, 2);
  // Nothing shorter can hold the header and even the small trailer, and the seek to the tag below
  // relies on this.
  if (length < kHeaderSize + kShortTrailer) {
    failOpen(nullptr);
    return false;
  }
  ArchiveTrailer trailer;
  // The tag is the only part with a place known in advance; the version it gives decides how large
  // the trailer is.
  in.seek(length - 4, 0);
  if (!readExact(in, &trailer.tag, 4)) {
    failOpen(nullptr);
    return false;
  }
  const int32 version = trailer.getVersion();
  const int32 trailerSize = trailerSizeFor(version);
  // The length is checked again because a version 2 trailer needs 48 bytes and not just 16.
  if (version == 0 || length < kHeaderSize + trailerSize) {
    failOpen(nullptr);
    return false;
  }
  in.seek(length - trailerSize, 0);
  if ((version >= 2 && !readExact(in, trailer.engineId, 32)) ||
      !in.readInt32(trailer.directorySize) || !in.readInt32(trailer.recordCount) ||
      !in.readInt32(trailer.trailerSize)) {
    failOpen(nullptr);
    return false;
  }
  const int64 directoryEnd = length - trailerSize;
  // The directory must fit between header and trailer, which also bounds the allocation below by
  // the file's length. A version 1 record takes at least 13 bytes, so 100 records need a directory
  // of 1300 or more; the product is formed in 64 bits so that it cannot overflow.
  if (trailer.trailerSize != trailerSize || trailer.directorySize < 0 || trailer.recordCount < 0 ||
      trailer.directorySize > directoryEnd - kHeaderSize ||
      static_cast<int64>(trailer.recordCount) * smallestRecord(version) > trailer.directorySize) {
    failOpen(nullptr);
    return false;
  }
  if (version >= 2) {
    char idText[33];
    std::memcpy(idText, trailer.engineId, 32);
    idText[32] = 0;
    FUID id;
    // A text that is no valid id means an archive without an engine. A valid id whose engine
    // cannot be created fails the opening.
    if (id.fromString(idText) && id.isValid() && !setCompressionEngine(&id)) {
      failOpen(UTranslatableString::get(kCompressionMissing));
      return false;
    }
  }
  // In a version 1 file of 1000 bytes with a directory of 84, the directory ends at 984 and starts
  // at 900, which is also where the entries' data must end.
  const int64 directoryStart = directoryEnd - trailer.directorySize;
  // The additional byte keeps the buffer from being empty when the directory is.
  std::vector<char> directory(static_cast<size_t>(trailer.directorySize) + 1);
  in.seek(directoryStart, 0);
  if (!readExact(in, directory.data(), trailer.directorySize)) {
    failOpen(nullptr);
    return false;
  }
  FMemoryStream records(directory.data(), trailer.directorySize);
  records.setByteOrder(0);
  FFileArchiveNode* root = newNode(true);
  if (!root) {
    failOpen(nullptr);
    return false;
  }
  // The root is handed over before the records are read, so the failure paths below need not
  // release it.
  setRoot(root);
  int32 left = trailer.recordCount;
  if (!readEntries(records, root, left, version, 0, directoryStart) || left != 0) {
    failOpen(nullptr);
    return false;
  }
  return true;
}

// Fills folder from the flat list, calling itself for each folder record until the matching ".."
// record. For folder a, file b, "..", file c, the inner call takes b and "..", and the outer one
// goes on with c. The count left is shared by all levels.
bool FResourceArchive::readEntries(FStream& in, FFileArchiveNode* folder, int32& left,
                                   int32 version, int32 depth, int64 dataEnd) {
  // Bounds the recursion, since the nesting comes from the file.
  if (depth > kMaxDepth) return false;
  while (left > 0) {
    auto* entry = new (std::nothrow) FResourceEntry(false);
    if (!entry) return false;
    if (!entry->read(in, version)) {
      entry->release();
      return false;
    }
    // Closing records count too, as they do in writeEntries.
    --left;
    const uint32 kind = entry->getKind();
    // Tested before the name check, because this record is a marker and not a name to be stored.
    if (kind == FResourceEntry::kFolder && entry->name().compare("..") == 0) {
      entry->release();
      // The root has no record, so nothing closes it.
      return depth > 0;
    }
    bool valid = IsSafeArchiveName(entry->name().text());
    if (kind == FResourceEntry::kFolder) {
      valid = valid && readEntries(in, entry, left, version, depth + 1, dataEnd);
    } else {
      const int64 offset = entry->getOffset(), size = entry->getSize();
      // Only plain and encoded files are accepted, with their data between header and directory.
      // Comparing size with dataEnd - offset avoids the overflow that offset + size could have:
      // with dataEnd 900 and offset 890, size 10 passes and 11 fails.
      valid = valid &&
              (kind == FResourceEntry::kFile ||
               kind == (FResourceEntry::kFile | FResourceEntry::kEncoded)) &&
              offset >= kHeaderSize && size >= 0 && offset <= dataEnd && size <= dataEnd - offset &&
              entry->getUnpackedSize() >= 0;
    }
    if (!valid) {
      entry->release();
      return false;
    }
    // An entry joins its folder only once it and everything below it proved valid, so until then
    // this function must release it.
    folder->addChild(entry);
  }
  // Records ran out inside a folder: only the root may end that way.
  return depth == 0;
}

// Handles encoded entries opened for reading and leaves everything else, including deleted and
// replaced entries, to the base class.
FStream* FResourceArchive::openStream(FPath* path, int32 mode, int32* error) {
  if (path && path->isFile() && stream_ && !(mode & kWrite)) {
    FFileArchiveNode* node = findNode(path);
    if (node && !node->isFolder() && !node->hasFlag(FFileArchiveNode::kDeleted) &&
        !node->hasFlag(FFileArchiveNode::kReplaced)) {
      auto* entry = static_cast<FResourceEntry*>(node);
      if (entry->getKind() & FResourceEntry::kEncoded) {
        // Fails instead of falling through to the base class, which would not go through the
        // decoder.
        if (entry->getOffset() < 0 || entry->getSize() <= 0 || !engine_) return nullptr;
        // The window gives the stored bytes; the decoder on top of it turns them into the entry's
        // contents.
        FStream* window = openNodeStream(entry);
        if (!window) return nullptr;
        auto* decoded = new (std::nothrow) FCompressionStream(window, engine_);
        if (!decoded || !decoded->openForReading(entry->getUnpackedSize())) {
          if (decoded) decoded->release();
          closeNodeStream(window);
          return nullptr;
        }
        // The caller must give this back through closeStream, which closes the window as well as
        // the decoder.
        return decoded;
      }
    }
  }
  return FFileArchive::openStream(path, mode, error);
}

bool FResourceArchive::closeStream(FStream* stream) {
  if (stream && stream->isTypeOf("FCompressionStream")) {
    // Fetched before the release, after which the decoder may no longer exist.
    FStream* window = static_cast<FCompressionStream*>(stream)->getInner();
    stream->release();
    return window ? closeNodeStream(window) : true;
  }
  return closeNodeStream(stream);
}

int64 FResourceArchive::getStreamSize(FStream* stream) {
  if (stream && stream->isTypeOf("FCompressionStream")) {
    auto* decoded = static_cast<FCompressionStream*>(stream);
    FStream* inner = decoded->getInner();
    // For an encoded entry the size is the unpacked one given when the decoder was opened, not the
    // number of stored bytes.
    return inner && inner->isTypeOf("FStreamProxy") ? decoded->getExpectedSize() : 0;
  }
  return FFileArchive::getStreamSize(stream);
}

bool FResourceArchive::createEmpty(int32 flags, const FUID* engineId) {
  if (!path_) return false;
  close();
  if (stream_) {
    FNFileSystem::global().closeStream(stream_);
    stream_ = nullptr;
  }
  // Must come after close, which drops the engine. If no engine can be created, the archive is
  // still made and its entries are stored plain.
  if (flags & kCompress) setCompressionEngine(engineId);
  stream_ = FNFileSystem::global().createStream(path_, kRead | kWrite | kShareRead, nullptr);
  if (!stream_) return false;
  stream_->setByteOrder(0);
  // The header goes first, so the first entry's data starts at kHeaderSize, the lowest offset
  // readEntries accepts.
  if (stream_->write(kHeader, kHeaderSize) != kHeaderSize) return false;
  setRoot(newNode(true));
  return root_ != nullptr;
}

// Appends the source's contents at the stream's current position and records the offset, sizes and
// kind in entry. The directory is not touched, so writeDirectory must follow once the last entry
// is in.
bool FResourceArchive::addEntryData(FStream& source, FResourceEntry* entry) {
  if (!entry || !stream_) return false;
  if (observer_) observer_->willAddEntry(this, entry);
  bool encode = false;
  if (engine_ && !entry->hasFlag(FFileArchiveNode::kKeepUnpacked)) {
    // An enciphering engine is used whatever the ratio. Any other must make the data smaller: an
    // estimate of 0.8 encodes, 1.0 stores the bytes as they are. The flag kKeepUnpacked overrules
    // both.
    encode = (engine_->getFlags() & FCompressionEngine::kEnciphering) != 0 ||
             FCompressionStream::estimateRatio(source, engine_, kQuality) < 1.0f;
  }
  // The estimate may have moved the source, and the unpacked size is later taken from its
  // position, which must count from the start.
  source.rewind();
  const int64 start = stream_->tell();
  entry->setOffset(start);
  if (encode) {
    const bool ok = FCompressionStream::encodeStream(source, *stream_, engine_, kQuality);
    // The encoded size is the distance the output moved, and the unpacked size is how far the
    // source was read.
    entry->setSize(stream_->tell() - start);
    entry->setUnpackedSize(source.tell());
    entry->setKind(entry->getKind() | FResourceEntry::kEncoded);
    return ok;
  }
  std::vector<char> block(kCopyBlock);
  int64 copied = 0;
  bool ok = true;
  for (;;) {
    const int64 got = source.read(block.data(), kCopyBlock);
    // A negative count is a read error, while 0 is the normal end; both leave the loop.
    if (got < 0) ok = false;
    if (got <= 0) break;
    if (stream_->write(block.data(), got) != got) {
      ok = false;
      break;
    }
    copied += got;
  }
  // The flag may be left over from the archive that save copies from; if it stayed, plain bytes
  // would be decoded on reading.
  entry->setKind(entry->getKind() & ~FResourceEntry::kEncoded);
  entry->setSize(copied);
  entry->setUnpackedSize(copied);
  return ok;
}

// Writes the tree in the order readEntries expects: each folder's record, its contents, then a
// ".." record. The folder passed in gets no record of its own, so the root stays implicit.
bool FResourceArchive::writeEntries(FStream& out, FFileArchiveNode* folder, int32 version,
                                    int32 depth, int32& count) {
  if (depth > kMaxDepth) return false;
  for (CmILink* l = folder->getChildren().getHead(); l; l = l->next) {
    auto* entry = static_cast<FResourceEntry*>(l);
    // A deleted entry's data was not copied: its record would point at nothing.
    if (entry->hasFlag(FFileArchiveNode::kDeleted)) continue;
    // The same name check as in readEntries, so a name that could not be read back is never
    // written.
    if (!IsSafeArchiveName(entry->name().text()) || !entry->write(out, version)) return false;
    ++count;
    if (!entry->isFolder()) continue;
    if (!writeEntries(out, entry, version, depth + 1, count)) return false;
    // An empty folder therefore takes two records, and count includes both.
    FResourceEntry close(true);
    close.setName("..");
    if (!close.write(out, version)) return false;
    ++count;
  }
  return true;
}

// Builds directory and trailer in memory, then appends them to the file in one write. It must come
// after the last entry's data.
bool FResourceArchive::writeDirectory(FFileArchiveNode* root) {
  if (!stream_ || !root) return false;
  // Version 2 is the lowest whose trailer can name the engine; without one, version 1 is enough.
  int32 version = engine_ ? 2 : 1;
  if (gWriteVersion > 2) version = gWriteVersion;
  FMemoryStream directory;
  directory.setByteOrder(0);
  int32 count = 0;
  if (!writeEntries(directory, root, version, 0, count)) return false;
  // The trailer holds the directory's size in 32 bits.
  if (directory.getSize() > std::numeric_limits<int32>::max()) return false;
  ArchiveTrailer trailer;
  // Taken before the trailer is appended to the same stream, so it covers the records alone.
  trailer.directorySize = static_cast<int32>(directory.getSize());
  trailer.recordCount = count;
  trailer.trailerSize = trailerSizeFor(version);
  trailer.tag = tagForVersion(version);
  if (engine_) {
    FUID id;
    engine_->getClassId(id);
    char text[33];
    id.toString(text);
    std::memcpy(trailer.engineId, text, 32);
  }
  if (!trailer.write(directory, version) || !directory.isValid()) return false;
  stream_->seek(0, 2);
  return stream_->write(directory.getData(), directory.getSize()) == directory.getSize();
}

// Adds what the native folder holds, writing each file's data at once while the nodes are
// collected for writeDirectory.
bool FResourceArchive::addFolder(FFileArchiveNode* folder, FNPath* native, int32 flags,
                                 IProgress* progress, bool& cancel, int32 depth) {
  if (depth > kMaxDepth) return false;
  FNFileIterator iterator(native);
  while (FNPath* found = iterator.next()) {
    if (cancel) break;
    FNPath entryPath(*found);
    FString name(entryPath.name());
    if (entryPath.isFile()) {
      if (observer_ && !observer_->acceptFile(&entryPath)) continue;
      FStream* source = FNFileSystem::global().openStream(&entryPath, kRead | kShareRead, nullptr);
      // A file that cannot be opened is left out and the walk goes on, whereas an unsafe or
      // overlong name fails the whole build.
      if (!source) continue;
      auto* entry = new (std::nothrow) FResourceEntry(false);
      bool ok = entry != nullptr && name.length() <= FResourceEntry::kMaxName &&
                IsSafeArchiveName(name.text());
      if (ok) {
        entry->setName(name.text());
        if (progress) progress->setText(name.text());
        ok = addEntryData(*source, entry);
      }
      // Closed before the result is looked at, so both outcomes give the source back.
      FNFileSystem::global().closeStream(source);
      if (!ok) {
        if (entry) entry->release();
        return false;
      }
      // Empty files are kept: an archive holds what the folder holds.
      folder->addChild(entry);
      if (progress) progress->advance(1);
    } else if (entryPath.isFolder() && (flags & kRecursive)) {
      if (observer_ && !observer_->acceptFile(&entryPath)) continue;
      if (name.length() > FResourceEntry::kMaxName || !IsSafeArchiveName(name.text())) return false;
      auto* entry = new (std::nothrow) FResourceEntry(true);
      if (!entry) return false;
      entry->setName(name.text());
      // The subfolder is filled before it is attached, so on failure a single release here is
      // enough.
      if (!addFolder(entry, &entryPath, flags, progress, cancel, depth + 1)) {
        entry->release();
        return false;
      }
      // Decided after the walk, when it is known whether any file was accepted below this folder.
      if ((flags & kSkipEmptyFolders) && entry->countFiles(false, true) == 0)
        entry->release();
      else
        folder->addChild(entry);
    }
  }
  return true;
}

// Builds the archive through a separate writer on a temporary file, so the existing file stays as
// it was until the new one is complete.
bool FResourceArchive::createFromFolder(FPath* folder, int32 flags, IProgress* progress) {
  FNPath* source = folder && folder->isTypeOf("FNPath") ? static_cast<FNPath*>(folder) : nullptr;
  if (!path_ || !source) return false;
  close();
  FNPath* temp = temporaryBeside(*path_);
  if (!temp) return false;
  FResourceArchive writer(temp);
  FUID id;
  bool withEngine = false;
  if (flags & kCompress) {
    // The engine is created here only to learn the class id of the default one; the writer creates
    // its own from that id. Without an engine the archive is built uncompressed.
    if (setCompressionEngine(nullptr)) {
      engine_->getClassId(id);
      withEngine = true;
    }
  }
  writer.setObserver(observer_);
  bool ok = writer.createEmpty(withEngine ? kCompress : 0, withEngine ? &id : nullptr);
  bool cancel = false;
  if (ok && progress)
    beginProgress(progress, &cancel,
                  FNFileSystem::global().countEntries(source, false, (flags & kRecursive) != 0));
  if (ok)
    ok = writer.addFolder(writer.root_, source, flags, progress, cancel, 0) &&
         writer.writeDirectory(writer.root_);
  // Flushing first lets errors of buffered writes show up in hasError, which must be asked before
  // the writer is closed.
  if (ok) writer.stream_->flush();
  const bool written =
      ok && writer.stream_ && !static_cast<FFileStream*>(writer.stream_)->hasError();
  writer.close();
  endProgress(progress);
  FNFileSystem& native = FNFileSystem::global();
  ok = written && ReplaceFileWith(temp->getNativePath().text(), path_->getNativePath().text());
  if (!ok) native.deleteFile(temp);
  temp->release();
  // Drops the engine created above, so that open starts afresh and takes the engine from the new
  // file's trailer.
  close();
  return ok && open();
}

// Copies the data of each remaining file into the other archive and updates this archive's own
// entries with the new offsets and sizes. From then on the tree describes the new file, so this
// archive must be reopened afterwards.
bool FResourceArchive::copyEntries(FFileArchiveNode* folder, FResourceArchive& into,
                                   IProgress* progress, bool& cancel) {
  for (CmILink* l = folder->getChildren().getHead(); l; l = l->next) {
    auto* entry = static_cast<FResourceEntry*>(l);
    if (entry->hasFlag(FFileArchiveNode::kDeleted)) continue;
    // Cancelling is a failure here, so save discards the temporary file.
    if (cancel) return false;
    if (entry->isFolder()) {
      if (!copyEntries(entry, into, progress, cancel)) return false;
      continue;
    }
    FPath path;
    entry->getPath(path);
    // The stream gives decoded contents, which the target archive then stores with its own engine.
    FStream* source = openStream(&path, kRead | kShareRead, nullptr);
    if (!source) {
      // Without an observer an unreadable entry ends the copy; an observer may clear stop to skip
      // it.
      bool stop = true;
      if (observer_) observer_->entryUnreadable(this, entry, stop);
      if (stop) return false;
      // Skipped: its record must not be written either.
      entry->addFlags(FFileArchiveNode::kDeleted);
      continue;
    }
    if (progress) {
      // The name goes in place of the "%s" by hand: a translated text is never a format.
      FString text(UTranslatableString::get(kAddingFile));
      const int32 at = text.find("%s", 2, 1);
      if (at >= 0) text.replace(at, 2, entry->name(), -1);
      progress->setText(text.text());
    }
    // isValid catches a source that failed while it was being read.
    const bool ok = into.addEntryData(*source, entry) && source->isValid();
    // closeStream goes by the stream's class and not by the entry's kind, which addEntryData may
    // just have changed.
    closeStream(source);
    if (!ok) return false;
    if (progress) progress->advance(1);
  }
  return true;
}

// Rewrites the whole archive into a temporary file, leaving out deleted entries, and then replaces
// the destination. Success needs both the replacement and the reopening.
bool FResourceArchive::save(int32 flags, FPath* target, IProgress* progress) {
  if (!path_ || !stream_ || !root_) return false;
  if ((flags & kCompress) && !engine_) setCompressionEngine(nullptr);
  // A target that is missing or no native path means saving over the archive's own file.
  FNPath* destination = target && target->isTypeOf("FNPath") ? static_cast<FNPath*>(target) : path_;
  bool cancel = false;
  beginProgress(progress, &cancel, root_->countFiles(false, true));
  FNPath* temp = temporaryBeside(*destination);
  bool ok = temp != nullptr;
  FResourceArchive* copy = ok ? new (std::nothrow) FResourceArchive(temp) : nullptr;
  ok = copy != nullptr;
  if (ok) {
    FUID id;
    if (engine_) engine_->getClassId(id);
    ok = copy->createEmpty(engine_ ? kCompress : 0, engine_ ? &id : nullptr);
  }
  // createEmpty made a new engine from the class id alone, so an enciphering one must also be
  // given this archive's key before any data is encoded.
  if (ok && engine_ && (engine_->getFlags() & FCompressionEngine::kEnciphering) && copy->engine_) {
    FEncryptionKey key;
    engine_->getKey(&key);
    copy->engine_->setKey(&key);
  }
  if (ok) {
    copy->setObserver(observer_);
    // The directory comes from this archive's tree, whose entries copyEntries updated; the copy's
    // own root has no children.
    ok = copyEntries(root_, *copy, progress, cancel) && copy->writeDirectory(root_);
    if (ok) copy->stream_->flush();
    ok = ok && !static_cast<FFileStream*>(copy->stream_)->hasError();
  }
  if (copy) {
    copy->close();
    copy->release();
  }
  // This archive lets go of its file before the replacement, since the destination may be that
  // same file.
  close();
  // The old file is replaced only by a complete new one.
  if (ok) ok = ReplaceFileWith(temp->getNativePath().text(), destination->getNativePath().text());
  if (!ok && temp) FNFileSystem::global().deleteFile(temp);
  if (temp) temp->release();
  endProgress(progress);
  // Reopened even after a failure, because copyEntries may have changed offsets in the tree. It is
  // the archive's own path that is opened, also when the target was another file.
  const bool reopened = open();
  return ok && reopened;
}
