// Windows program resources: FindResource and LoadResource on the module (none: the program).
#include "FMemoryStream.h"
#include "UResource.h"
#include <new>
#include <windows.h>

namespace {
// Turns a resource's kind, module and name or number into a pointer to its bytes. Both openStream
// and getSize go through lockResource, and each of them keeps the size it finds in the resource
// object. Cursors take a separate way through LoadCursor and are found by number only.
const char* resourceType(int32 kind) {
  switch (kind) {
    case UResource::kBitmap: return MAKEINTRESOURCEA(2); // RT_BITMAP
    case UResource::kCursor: return MAKEINTRESOURCEA(1); // RT_CURSOR
    case UResource::kData: return MAKEINTRESOURCEA(10);  // RT_RCDATA
    case UResource::kText: return "TEXT";
    default: return nullptr;
  }
}

HINSTANCE instanceOf(void* module) {
  return module ? static_cast<HINSTANCE>(module) : GetModuleHandleA(nullptr);
}

// The resource's bytes and size; null when missing.
const void* lockResource(const UResource& r, DWORD& size) {
  size = 0;
  const char* type = resourceType(r.getKind());
  // A name wins over the number. Without a name the number must lie in 1 to 65535, because
  // MAKEINTRESOURCE keeps only the low 16 bits: 65537 would otherwise find resource 1.
  if (!type || (!r.getName() && (r.getId() <= 0 || r.getId() > 0xFFFF))) return nullptr;
  HINSTANCE instance = instanceOf(r.getModule());
  HRSRC found =
      FindResourceA(instance, r.getName() ? r.getName() : MAKEINTRESOURCEA(r.getId()), type);
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(instance, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (bytes) size = SizeofResource(instance, found);
  return bytes;
}
} // namespace

FStream* UResource::openStream() {
  DWORD size = 0;
  const void* bytes = lockResource(*this, size);
  if (!bytes || size == 0) return nullptr;
  size_ = static_cast<int32>(size);
  // Resource memory lives as long as the module and is never written.
  return new (std::nothrow) FMemoryStream(const_cast<void*>(bytes), static_cast<int64>(size));
}

int32 UResource::getSize() {
  // Only a positive size counts as known, so a resource that was missing is looked up again at the
  // next call.
  if (size_ > 0) return size_;
  DWORD size = 0;
  if (lockResource(*this, size)) size_ = static_cast<int32>(size);
  return size_;
}

void* UResource::findResource() const { return nullptr; }

void UResource::releaseData(void*) const {}

void* UResource::loadCursor() const {
  if (id_ <= 0 || id_ > 0xFFFF) return nullptr;
  return LoadCursorA(instanceOf(module_), MAKEINTRESOURCEA(id_));
}

int32 UResource::applicationResourceFile() { return 0; }
