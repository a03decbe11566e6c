// Feeds arbitrary bytes to the resource archive reader: opening must fail cleanly or give a
// tree whose every name is a safe entry name and whose every entry reads no more than its
// recorded size (plain entries) from inside the file.
#include "FFileArchive.h"
#include "FMemoryStream.h"
#include "FResourceArchive.h"
#include <cstdint>
#include <cstdlib>

namespace {
void walk(FResourceArchive& archive, FFileArchiveNode* folder, int depth, int64 fileSize) {
  if (depth > FResourceArchive::kMaxDepth + 1) std::abort();
  for (CmILink* l = folder->getChildren().getHead(); l; l = l->next) {
    auto* entry = static_cast<FResourceEntry*>(l);
    if (!IsSafeArchiveName(entry->name().text())) std::abort();
    if (entry->isFolder()) {
      walk(archive, entry, depth + 1, fileSize);
      continue;
    }
    if (entry->getOffset() < 0 || entry->getSize() < 0 ||
        entry->getOffset() + entry->getSize() > fileSize)
      std::abort();
    FPath path;
    entry->getPath(path);
    // Names compare without regard to case, so an entry named like an earlier sibling is
    // not what its path opens: only the entry the path reaches is read.
    if (archive.findNode(&path) != entry) continue;
    FStream* stream = archive.openStream(&path, FFileSystem::kRead, nullptr);
    if (!stream) continue;
    char buffer[4096];
    int64 total = 0, n = 0;
    while ((n = stream->read(buffer, sizeof buffer)) > 0) {
      total += n;
      if (total > (int64(1) << 26)) break;
    }
    if (!(entry->getKind() & FResourceEntry::kEncoded) && total > entry->getSize()) std::abort();
    archive.closeStream(stream);
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* stream = new FMemoryStream(const_cast<uint8_t*>(data), static_cast<int64>(size));
  auto* archive = new FResourceArchive(stream);
  if (archive->open()) walk(*archive, archive->getRoot(), 0, static_cast<int64>(size));
  archive->release();
  stream->release();
  return 0;
}
