/*
 * Keeps each handle's data in a separate heap allocation, with its size and lock flag in a Block
 * that the handle points into.
 */
#include "Carbon/MacMemory.h"
#include <new>

namespace {
// The block follows its size, so GetHandleSize needs no table.
struct Block {
  // Must stay the first member: the handle is this field's address, and the other calls cast it
  // back to the Block.
  char* master;
  Size size;
  bool locked;
};
} // namespace

extern "C" {

Handle NewHandle(Size byteCount) {
  if (byteCount < 0) return nullptr;
  auto* block = new (std::nothrow) Block{nullptr, byteCount, false};
  if (!block) return nullptr;
  // An empty block still gets one byte; the parentheses zero the bytes.
  block->master = new (std::nothrow) char[byteCount > 0 ? byteCount : 1]();
  if (!block->master) {
    delete block;
    return nullptr;
  }
  return &block->master;
}

void DisposeHandle(Handle h) {
  if (!h) return;
  auto* block = reinterpret_cast<Block*>(h);
  delete[] block->master;
  delete block;
}

Size GetHandleSize(Handle h) { return h ? reinterpret_cast<Block*>(h)->size : 0; }
void HLock(Handle h) {
  if (h) reinterpret_cast<Block*>(h)->locked = true;
}
void HUnlock(Handle h) {
  if (h) reinterpret_cast<Block*>(h)->locked = false;
}
SignedByte HGetState(Handle h) {
  return static_cast<SignedByte>(h && reinterpret_cast<Block*>(h)->locked ? 0x80 : 0);
}
}
