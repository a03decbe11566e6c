/*
 * Keeps a stream's bytes in Windows global memory, so a block is known both by its locked address
 * and by its handle. Blocks stay locked while in use. The handle is passed by reference because
 * growing can replace it.
 */
#include "FMemoryStream.h"
#include <cstring>
#include <windows.h>

char* FMemoryStream::allocateBlock(int64 size, void*& handle) {
  HGLOBAL h = GlobalAlloc(GMEM_SHARE, static_cast<SIZE_T>(size));
  if (!h) return nullptr;
  void* p = GlobalLock(h);
  if (!p) {
    GlobalFree(h);
    return nullptr;
  }
  handle = h;
  return static_cast<char*>(p);
}

// Grows in place when it can; otherwise moves the bytes into a new shareable block.
char* FMemoryStream::reallocateBlock(char* data, void*& handle, int64 size) {
  HGLOBAL old = static_cast<HGLOBAL>(handle);
  const SIZE_T oldSize = GlobalSize(old);
  GlobalUnlock(old);
  // With no flags the block may not move, so the call fails when it cannot grow where it stands.
  if (HGLOBAL h = GlobalReAlloc(old, static_cast<SIZE_T>(size), 0)) {
    if (void* p = GlobalLock(h)) {
      handle = h;
      return static_cast<char*>(p);
    }
    old = h;
  }
  char* oldData = static_cast<char*>(GlobalLock(old));
  if (!oldData) oldData = data;
  void* fresh = nullptr;
  char* grown = allocateBlock(size, fresh);
  if (!grown) {
    handle = old;
    return nullptr; // the caller frees the old block
  }
  // The smaller size limits the copy: shrinking 100 bytes to 40 copies 40, growing them to 200
  // copies 100.
  std::memcpy(grown, oldData,
              oldSize < static_cast<SIZE_T>(size) ? oldSize : static_cast<SIZE_T>(size));
  GlobalUnlock(old);
  GlobalFree(old);
  handle = fresh;
  return grown;
}

void FMemoryStream::freeBlock(char*, void* handle) {
  if (!handle) return;
  GlobalUnlock(static_cast<HGLOBAL>(handle));
  GlobalFree(static_cast<HGLOBAL>(handle));
}
