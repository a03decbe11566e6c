/*
 * Turns native paths into "file" URLs and back for the converter, which gets one filter of each
 * kind from RegisterUrlFilters. Each convert runs its own canConvert first, so a null, a wrong
 * type or another protocol gives null before the cast.
 */
#include "NUrlFilters.h"
#include "FClass.h"
#include "FNPath.h"
#include "FUrl.h"
#include "FUrlHandler.h"
#include <atomic>
#include <new>

namespace {
CmObject* newPathToUrl() { return new (std::nothrow) PathToUrlFilter; }
CmObject* newUrlToPath() { return new (std::nothrow) UrlToPathFilter; }
std::atomic<bool> gRegistered{false};
} // namespace

CM_DEFINE_CLASS(PathToUrlFilter, UObjectFilter, newPathToUrl, 0)
CM_DEFINE_CLASS(UrlToPathFilter, UObjectFilter, newUrlToPath, 0)

CmObject* PathToUrlFilter::create() { return newPathToUrl(); }
CmObject* UrlToPathFilter::create() { return newUrlToPath(); }

bool PathToUrlFilter::canConvert(const CmObject* object) const {
  return object && object->isTypeOf("FNPath");
}

CmObject* PathToUrlFilter::convert(const CmObject* object) const {
  if (!canConvert(object)) return nullptr;
  FString text = static_cast<const FNPath*>(object)->getNativePath();
  // "C:\a\b" becomes "C:/a/b", and "/a/b" loses its first slash below and becomes "a/b".
  text.replaceChar('\\', '/');
  // An absolute POSIX path's leading "/" is the one that follows the empty host.
  if (!text.isEmpty() && text.text()[0] == '/') text.remove(0, 1);
  auto* url = new (std::nothrow) FUrl("file", "", 0, nullptr, nullptr, nullptr);
  if (url) url->setFile(text.text(), false);
  return url;
}

bool UrlToPathFilter::canConvert(const CmObject* object) const {
  // The type test must come first, since the cast after it is unchecked.
  return object && object->isTypeOf("FUrl") &&
         static_cast<const FUrl*>(object)->getProtocol().compare("file", 0) == 0;
}

CmObject* UrlToPathFilter::convert(const CmObject* object) const {
  if (!canConvert(object)) return nullptr;
  const auto* url = static_cast<const FUrl*>(object);
  return new (std::nothrow) FNPath(FUrlFileHandler::nativeTextOf(*url).text(),
                                   url->isFolder() ? FPath::kFolder : FPath::kFile);
}

void RegisterUrlFilters() {
  // The exchange lets only the first caller through, even among several threads, so the converter
  // does not get the filters twice.
  if (gRegistered.exchange(true)) return;
  TheConverter().addObjectFilter(new (std::nothrow) PathToUrlFilter);
  TheConverter().addObjectFilter(new (std::nothrow) UrlToPathFilter);
}
