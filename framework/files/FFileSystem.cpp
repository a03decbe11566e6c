/*
 * Supplies the base behaviour of a file system and the copy and count operations built on it. The
 * primitives do no work and return fixed answers, so a concrete system replaces the ones it
 * supports, while copyFile and countEntries reach those replacements through virtual calls. Both
 * ways of copying check their arguments first and then share one loop, which moves chunks from a
 * stream of the source system to a stream of the destination system. ExtractAllFiles walks a
 * folder with an iterator and copies its entries one by one between two systems.
 */
#include "FFileSystem.h"
#include "FClass.h"
#include "FFileIterator.h"
#include "FPath.h"
#include "FStream.h"
#include "IProgress.h"
#include "UTranslator.h"
#include <vector>

FFileSystem* gFileSystem = nullptr;

// The class has a pure virtual clone and cannot be instantiated, so null stands where a concrete
// class names its creating function.
CM_DEFINE_CLASS(FFileSystem, CmObject, nullptr, 0)

FStream* FFileSystem::createStream(FPath*, int32, int32*) { return nullptr; }
FStream* FFileSystem::openStream(FPath*, int32, int32*) { return nullptr; }
bool FFileSystem::closeStream(FStream*) { return false; }
bool FFileSystem::deleteFile(FPath*) { return false; }
bool FFileSystem::exists(FPath*) { return false; }
bool FFileSystem::rename(FPath*, const char*) { return false; }
bool FFileSystem::move(FPath*, FPath*, bool) { return false; }
bool FFileSystem::makeFolder(FPath*) { return false; }
FPath* FFileSystem::selectFolder(const char*, FPath*) { return nullptr; }
FPath* FFileSystem::selectExistingFolder(const char*, FPath*) { return nullptr; }
bool FFileSystem::setCurrentFolder(FPath*) { return false; }
bool FFileSystem::getVolumeName(FPath*, FString&) { return false; }
bool FFileSystem::deleteFolder(FPath*, bool) { return false; }
bool FFileSystem::getFileTimes(FPath*, CmTime&, CmTime&) { return true; }
int64 FFileSystem::getStreamSize(FStream*) { return 0; }
int64 FFileSystem::getFileSize(FPath*) { return 0; }
int32 FFileSystem::queryStream(FStream*) { return 0; }
bool FFileSystem::makeValidName(FString&, char) { return true; }
FFileIterator* FFileSystem::newIterator(FPath*) { return nullptr; }

namespace {
// The copy loop shared by both copy operations: the source is opened by sourceSystem, the
// destination created by destinationSystem; a short write, a failed read or a cancel deletes
// the partial destination.
bool copyStreams(FFileSystem& sourceSystem, FPath* source, FFileSystem& destinationSystem,
                 FPath* destination, IProgress* progress, int32* error) {
  int64 size = 0;
  if (progress) {
    size = sourceSystem.getFileSize(source);
    // Without a positive size there is nothing to scale the progress by. The copy then runs
    // silently and cannot be cancelled, since the cancel flag is handed out only through progress.
    if (size <= 0) progress = nullptr;
  }
  FStream* in =
      sourceSystem.openStream(source, FFileSystem::kRead | FFileSystem::kShareRead, error);
  if (!in) return false;
  FStream* out = destinationSystem.createStream(destination, FFileSystem::kWrite, error);
  if (!out) {
    sourceSystem.closeStream(in);
    return false;
  }
  bool cancelled = false;
  int64 divisor = 1;
  if (progress) {
    // Progress values are 32-bit, so large sizes are scaled down. For 5,000,000,000 bytes the
    // divisor is 2 + 1 = 3 and the maximum 1,666,666,666, which fits.
    if (size >= 0x80000000LL) divisor = size / 0x7FFFFFFF + 1;
    progress->setCancelFlag(&cancelled);
    progress->begin();
    progress->setMinimum(0);
    progress->setMaximum(static_cast<int32>(size / divisor));
    progress->setValue(0);
    FString text(UTranslator::global().translate("Copying File: "));
    text += source->name();
    progress->setText(text.text());
  }
  std::vector<char> chunk(FFileSystem::kCopyChunk);
  bool failed = false;
  int64 total = 0;
  for (;;) {
    // A negative result is an error and zero is the end of the source; a short read is simply
    // written as it is.
    const int64 got = in->read(chunk.data(), static_cast<int64>(chunk.size()));
    if (got < 0) {
      failed = true;
      break;
    }
    if (got == 0) break;
    if (out->write(chunk.data(), got) < got) {
      failed = true;
      break;
    }
    if (progress) {
      total += got;
      progress->setValue(static_cast<int32>(total / divisor));
      if (cancelled) break;
    }
  }
  if (progress) {
    // The flag is a local of this call, so progress must let go of it before the function returns.
    progress->setCancelFlag(nullptr);
    progress->end();
  }
  // A write that fails only when the data reaches the disk shows at flush.
  out->flush();
  sourceSystem.closeStream(in);
  destinationSystem.closeStream(out);
  if (!failed && !cancelled) return true;
  // Both streams are closed by now, so this copy no longer holds the partial file open when it is
  // deleted.
  destinationSystem.deleteFile(destination);
  return false;
}
} // namespace

FPath* FFileSystem::copyFile(FPath* source, FPath* destination, IProgress* progress, int32* error) {
  // These refusals return null without writing to error, so a caller cannot rely on error alone.
  if (!source || !destination || !exists(source) || exists(destination)) return nullptr;
  return copyStreams(*this, source, *this, destination, progress, error) ? destination : nullptr;
}

// Files count in either mode; countFolders decides only whether folders are added, not whether
// they are entered. Two files beside a subfolder of three files give 5 when recursive, or 6 with
// folders counted.
int32 FFileSystem::countEntries(FPath* folder, bool countFolders, bool recursive) {
  FFileIterator* iterator = newIterator(folder);
  if (!iterator) return 0;
  int32 count = 0;
  iterator->rewind();
  while (FPath* entry = iterator->next()) {
    if (entry->isFile()) {
      ++count;
    } else if (entry->isFolder()) {
      if (countFolders) ++count;
      if (recursive) {
        // The recursive call works on a copy that is released right after it. If cloning fails,
        // the contents of that subfolder are left out of the count.
        CmObject* copy = entry->clone();
        if (copy) {
          count += countEntries(static_cast<FPath*>(copy), countFolders, recursive);
          copy->release();
        }
      }
    }
  }
  iterator->release();
  return count;
}

bool CopyFileBetweenFileSystems(FFileSystem* sourceSystem, FPath* source,
                                FFileSystem* destinationSystem, FPath* destination,
                                IProgress* progress, bool overwrite, int32* error) {
  if (!sourceSystem || !destinationSystem || !source || !destination) return false;
  if (!sourceSystem->exists(source)) return false;
  if (!overwrite && destinationSystem->exists(destination)) return false;
  return copyStreams(*sourceSystem, source, *destinationSystem, destination, progress, error);
}

bool ExtractAllFiles(FFileSystem* sourceSystem, FPath* folder, FFileSystem* destinationSystem,
                     IProgress* progress) {
  if (!sourceSystem || !destinationSystem) return false;
  // A copy that shows progress calls begin and end on the same object again, so those calls nest
  // inside this pair.
  if (progress) progress->begin();
  bool ok = true;
  if (FFileIterator* iterator = sourceSystem->newIterator(folder)) {
    iterator->rewind();
    while (FPath* entry = iterator->next()) {
      // Existing files do not stop the extraction, because overwrite is true. The first failure
      // ends it, and files copied before that stay in place.
      if (!CopyFileBetweenFileSystems(sourceSystem, entry, destinationSystem, entry, progress, true,
                                      nullptr)) {
        ok = false;
        break;
      }
    }
    iterator->release();
  }
  if (progress) progress->end();
  return ok;
}
