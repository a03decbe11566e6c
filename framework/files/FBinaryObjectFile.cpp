/*
 * Saves a single object to a .bin file in the user data folder and loads it back through an
 * archive. Saving writes a temporary file beside the target and replaces the target after
 * everything succeeded, so a failed write leaves the previous file as it was. Loading looks in the
 * user data folder first and then in the program folder.
 */
#include "FBinaryObjectFile.h"
#include "FFileStream.h"
#include "FNPath.h"
#include "FNewArchive.h"
#include "FString.h"
#include <cstring>

namespace {
// Setting bit 0x20 makes the test ignore case: "Set.BIN" stays as it is, "Set" becomes "Set.bin".
FString binaryFileName(const char* pathText) {
  FString name(pathText);
  const size_t n = std::strlen(pathText);
  const bool hasExtension = n >= 4 && (pathText[n - 4] == '.') && (pathText[n - 3] | 0x20) == 'b' &&
                            (pathText[n - 2] | 0x20) == 'i' && (pathText[n - 1] | 0x20) == 'n';
  if (!hasExtension) name += ".bin";
  return name;
}

bool openIn(int32 location, const FString& name, FFileStream& stream) {
  FNPath path(name.text(), location, FPath::kFile, nullptr, false);
  const FString native = path.getNativePath();
  return !native.isEmpty() && stream.openNative(native.text(), false);
}
} // namespace

bool SaveObjectToBinaryFile(const char* pathText, const CmObject* object) {
  if (!pathText || !*pathText || !object) return false;
  const FString name = binaryFileName(pathText);
  FNPath target(name.text(), FNPath::kUserDataFolder, FPath::kFile, nullptr, true);
  const FString native = target.getNativePath();
  if (native.isEmpty()) return false;
  FString temporary(native);
  temporary += ".tmp";

  // Unbuffered, so every failed write is seen by the archive.
  auto* stream = new FFileStream(FFileStream::kWrite | FFileStream::kUnbuffered);
  bool ok = stream->openNative(temporary.text(), true);
  if (ok) {
    FNewArchive archive(stream, true);
    // All three are asked, because writeTo can return true although a write failed.
    ok = object->writeTo(archive) && archive.getStatus() == FArchive::kNoError;
    ok = ok && !stream->hasError();
    stream->close();
  }
  stream->dropReference();
  // The replace is tried after a complete write; either failure removes the temporary file.
  if (!ok || !qxmbinaryfile::replaceFile(temporary.text(), native.text())) {
    qxmbinaryfile::removeFile(temporary.text());
    return false;
  }
  return true;
}

bool LoadObjectFromBinaryFile(const char* pathText, CmObject* object) {
  if (!pathText || !*pathText || !object) return false;
  const FString name = binaryFileName(pathText);
  auto* stream = new FFileStream(FFileStream::kRead);
  // The program folder is tried when the first file cannot be opened, not when its content fails
  // to read.
  bool ok = openIn(FNPath::kUserDataFolder, name, *stream) ||
            openIn(FNPath::kProgramFolder, name, *stream);
  if (ok) {
    FNewArchive archive(stream, false);
    ok = object->readFrom(archive);
    stream->close();
  }
  stream->dropReference();
  return ok;
}
