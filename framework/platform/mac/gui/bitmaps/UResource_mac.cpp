// Mac program resources: classic resources of a resource file by kind and id (the Resource
// Manager), files of the bundle's resources by name.
#include "Carbon/Resources.h"
#include "CoreFoundation/CFMore.h"
#include "FFileSystem.h"
#include "FMemoryStream.h"
#include "FNPath.h"
#include "UResource.h"
#include <new>
#include <string>

namespace {
constexpr SignedByte kHandleLocked = static_cast<SignedByte>(0x80);

constexpr ResType fourCC(const char (&c)[5]) {
  return static_cast<ResType>(static_cast<uint8>(c[0])) << 24 |
         static_cast<ResType>(static_cast<uint8>(c[1])) << 16 |
         static_cast<ResType>(static_cast<uint8>(c[2])) << 8 | static_cast<uint8>(c[3]);
}

ResType resourceType(int32 kind) {
  switch (kind) {
    case UResource::kBitmap: return fourCC("PICT");
    case UResource::kCursor: return fourCC("CURS");
    case UResource::kData: return fourCC("DATA");
    case UResource::kText: return fourCC("TEXT");
    default: return 0;
  }
}

// The file of a name (a relative path) in the bundle's resources; null when there is none.
FNPath* findBundleResource(const UResource& r) {
  const char* name = r.getName();
  if (!name) return nullptr;
  CFBundleRef bundle =
      r.getModule() ? static_cast<CFBundleRef>(r.getModule()) : CFBundleGetMainBundle();
  if (!bundle) return nullptr;
  const std::string text(name);
  const size_t slash = text.rfind('/');
  const std::string file = slash == std::string::npos ? text : text.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? std::string() : text.substr(0, slash);
  CFStringRef cfFile = CFStringCreateWithCString(nullptr, file.c_str(), kCFStringEncodingUTF8);
  CFStringRef cfFolder = CFStringCreateWithCString(nullptr, folder.c_str(), kCFStringEncodingUTF8);
  CFURLRef url = cfFile && cfFolder ? CFBundleCopyResourceURL(bundle, cfFile, nullptr,
                                                              folder.empty() ? nullptr : cfFolder)
                                    : nullptr;
  if (cfFile) CFRelease(cfFile);
  if (cfFolder) CFRelease(cfFolder);
  if (!url) return nullptr;
  char path[1024];
  const bool ok =
      CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path);
  CFRelease(url);
  return ok ? new (std::nothrow) FNPath(path, FPath::kFile) : nullptr;
}
// Gives a found resource back, unless a stream was made over it: that handle stays loaded
// and locked for the program's life (another reference to the same resource finds the same
// handle, and releasing it would free the bytes under the stream).
void giveBack(Handle h) {
  if (h && !(HGetState(h) & kHandleLocked)) ReleaseResource(h);
}
} // namespace

int32 UResource::applicationResourceFile() {
  static const ResFileRefNum file = [] {
    const ResFileRefNum previous = CurResFile();
    const ResFileRefNum opened = CFBundleOpenBundleResourceMap(CFBundleGetMainBundle());
    UseResFile(previous);
    return opened > 0 ? opened : ResFileRefNum(0);
  }();
  return file;
}

void* UResource::findResource() const {
  if (hasName_) return nullptr;
  const ResFileRefNum file = module_
                                 ? static_cast<ResFileRefNum>(reinterpret_cast<intptr_t>(module_))
                                 : static_cast<ResFileRefNum>(applicationResourceFile());
  const ResType type = resourceType(kind_);
  if (!file || !type || id_ < -32768 || id_ > 32767) return nullptr;
  const ResFileRefNum previous = CurResFile();
  UseResFile(file);
  Handle found = Get1Resource(type, static_cast<ResID>(id_));
  UseResFile(previous);
  return found;
}

FStream* UResource::openStream() {
  if (hasName_) {
    FNPath* path = findBundleResource(*this);
    if (!path) return nullptr;
    int32 error = 0;
    FStream* stream = gFileSystem ? gFileSystem->openStream(path, 1, &error) : nullptr;
    path->dropReference();
    return stream;
  }
  Handle found = static_cast<Handle>(findResource());
  if (!found) return nullptr;
  if (size_ <= 0) size_ = static_cast<int32>(GetHandleSize(found));
  if (size_ <= 0) return nullptr;
  // The handle stays loaded and locked for the program's life.
  HLock(found);
  return new (std::nothrow) FMemoryStream(*found, size_);
}

int32 UResource::getSize() {
  if (size_ > 0) return size_;
  if (hasName_) {
    FNPath* path = findBundleResource(*this);
    if (!path) return size_;
    int32 error = 0;
    if (FStream* stream = gFileSystem ? gFileSystem->openStream(path, 1, &error) : nullptr) {
      size_ = static_cast<int32>(gFileSystem->getStreamSize(stream));
      gFileSystem->closeStream(stream);
    }
    path->dropReference();
    return size_;
  }
  Handle found = static_cast<Handle>(findResource());
  if (found) {
    size_ = static_cast<int32>(GetHandleSize(found));
    giveBack(found);
  }
  return size_;
}

void UResource::releaseData(void* handle) const {
  if (!hasName_) giveBack(static_cast<Handle>(handle));
}

void* UResource::loadCursor() const {
  UResource cursor(kCursor, id_, module_);
  return cursor.findResource();
}
