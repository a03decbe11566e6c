// Drives the file archive's path handling with arbitrary input: the bytes up to the first
// zero are an archive, the rest are lines of archive paths and new names. Lookups, made
// nodes and renames must never put a name into the tree that could leave its root, and
// the cache files of made nodes must lie inside the cache folder.
#include "FFileArchive.h"
#include "FMemoryStream.h"
#include "FNPath.h"
#include "FResourceArchive.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
void checkNames(FFileArchiveNode* folder) {
  for (CmILink* l = folder->getChildren().getHead(); l; l = l->next) {
    auto* node = static_cast<FFileArchiveNode*>(l);
    FString name;
    node->getName(name);
    if (!IsSafeArchiveName(name.text())) std::abort();
    if (node->isFolder()) checkNames(node);
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t archiveSize = zero ? static_cast<size_t>(zero - data) : size;
  auto* stream = new FMemoryStream(const_cast<uint8_t*>(data), static_cast<int64>(archiveSize));
  auto* archive = new FResourceArchive(stream);
  archive->open();
  std::string rest =
      zero ? std::string(reinterpret_cast<const char*>(zero + 1), size - archiveSize - 1) : "";
  size_t start = 0;
  int line = 0;
  while (start <= rest.size() && line < 64) {
    size_t end = rest.find('\n', start);
    if (end == std::string::npos) end = rest.size();
    const std::string text = rest.substr(start, end - start);
    start = end + 1;
    ++line;
    FPath path(text.c_str(), (line & 1) ? FPath::kFile : FPath::kFolder);
    archive->findNode(&path);
    FFileArchiveNode* made = archive->makeNode(&path);
    archive->rename(&path, text.c_str());
    if (made && made->getParent()) {
      FNPath* cache = archive->getCacheFile(&path, made);
      FNPath* folder = archive->getCacheFolder();
      if (cache && folder && !cache->isInside(*folder)) std::abort();
      if (cache) cache->release();
    }
  }
  if (archive->getRoot()) checkNames(archive->getRoot());
  archive->release();
  stream->release();
  return 0;
}
