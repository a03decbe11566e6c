// The compiled form of a UI description: a binary file in "Compiled Skins" of the user's
// data folder that holds a parsed description (header, resources with their decoded
// bitmaps, scheme and templates) so that it can be read back without parsing XML. The file
// is named after the source's folder and name, and is used only while it is at least as
// new as its source (and the source's includes) and was written for the current language.
// Everything read is checked against the file: every size, count, depth and nesting level,
// sizes computed in 64 bits; a file that fails any check is not used (the caller parses the
// source instead). Main thread, or the thread that loads the skin while the main thread
// waits.
#pragma once
#include "CmTypes.h"

class CmTime;
class FFileSystem;
class FNPath;
class FPath;
class FStream;
class FTagNode;
class UDIBitmap;
class UIDescription;

// What the readers and writers of the binary form work on: the stream, the compiled file's
// last-write time and the source path (both or neither: the include check runs only with
// both), and the reading state that bounds what the file may claim.
struct UIBinaryContext {
  explicit UIBinaryContext(FStream* stream, const CmTime* compiledTime = nullptr,
                           const FPath* sourcePath = nullptr);
  FStream* stream;
  const CmTime* compiledTime;
  const FPath* sourcePath;
  // The stream's end when reading (what a count or size may claim is held against it).
  int64 end = 0;
  // The nesting level of the node record being read.
  int32 depth = 0;
  // Bytes between the stream's position and its end (0 past the end).
  int64 remaining() const;

  // The typed reads of the format: over the bytes of a memory stream directly (its position
  // kept here and handed back with sync), else through the stream's typed operations.
  bool readInt32(int32& value);
  bool readBytes(void* buffer, int64 size);
  // In memory: the next size bytes themselves (the position moves past them), else null.
  const uint8* take(int64 size);
  bool inMemory() const { return memory_ != nullptr; }
  // Moves by size (back too); false outside the bytes.
  bool skip(int64 size);
  // Puts the stream at the reading position (before the stream itself is read from) and
  // takes its position back afterwards (adopt).
  void sync();
  void adopt();
  // Reads straight from the bytes of a memory stream from here on.
  void useMemory(const uint8* bytes, int64 size);

private:
  const uint8* memory_ = nullptr;
  int64 position_ = 0;
};

namespace uicompiled {
constexpr int32 kVersion = 0x100A;
// A node record nested deeper than this is refused (far beyond what a skin holds).
constexpr int32 kMaxNesting = 256;
// The smallest node record: tag, type, the two empty strings of every node, child count.
constexpr int64 kMinNodeRecord = 20;
// The four-character tag as its int32 (the characters are its bytes in memory order).
int32 tag(const char text[5]);
// The hash of a source folder text: h = b + 4 h + 5000 over its bytes taken as signed,
// wrapping in 32 bits.
uint32 folderHash(const char* folder);
// The whole description into a stream / a description from a stream (null on any fault;
// the context's times and source path give the include check).
bool writeDescription(UIDescription& description, FStream& stream);
UIDescription* readDescription(UIBinaryContext& context, bool headerOnly);
// One node record (recursive) and its reading counterpart (a new node the caller owns).
bool writeNodeRecord(UIBinaryContext& context, const FTagNode& node);
FTagNode* readNodeRecord(UIBinaryContext& context);
} // namespace uicompiled

// The compiled file's path for a source skin file (the caller's reference).
FNPath* getCompiledDescriptionPath(const FPath* source);
// Writes the description's compiled file; false when the file cannot be created or a write
// fails (the partial file is then deleted).
bool writeCompiledDescription(UIDescription* description, const FPath* source);
// The description of a valid, up-to-date compiled file (the caller's reference), or null.
UIDescription* readCompiledDescription(const FPath* source, bool headerOnly);

// A bitmap's pixels as a record: width, height, depth, payload size, compressed flag and
// payload. Writing answers false when a write failed; a factor above 0 tries the
// compression stream first. Reading answers a new bitmap (the caller's reference) or null.
bool writeBitmapRecord(UIBinaryContext& context, const UDIBitmap& bitmap, float factor);
UDIBitmap* readBitmapRecord(UIBinaryContext& context);

// A skin file's description: from its compiled file when that is valid, else parsed from the
// file itself (its includes and translations through the file system, null: none), after
// which the compiled file is written anew. The caller's reference, or null when the file
// does not parse.
UIDescription* loadDescriptionFile(const FPath* source, FFileSystem* fileSystem);
