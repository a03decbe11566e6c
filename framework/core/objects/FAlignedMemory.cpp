#include "FAlignedMemory.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// The 16 bytes below the returned block: the start address of the heap block, then the
// size asked for. A 4-byte start word would not hold a 64-bit address.
struct Header {
  void* start;
  int64 size;
};
static_assert(sizeof(Header) <= 16, "the header fits below the block");

Header readHeader(void* block) {
  Header h;
  std::memcpy(&h, static_cast<char*>(block) - sizeof(Header), sizeof(h));
  return h;
}
} // namespace

void* FAlignedMemory::allocate(int32 size) {
  if (size < 0) return nullptr;
  char* start = static_cast<char*>(std::malloc(static_cast<size_t>(size) + 32));
  if (!start) return nullptr;
  uintptr_t first = (reinterpret_cast<uintptr_t>(start) + 16 + 15) & ~uintptr_t(15);
  char* block = start + (first - reinterpret_cast<uintptr_t>(start));
  Header h{start, size};
  std::memcpy(block - sizeof(Header), &h, sizeof(h));
  return block;
}

void* FAlignedMemory::reallocate(void* block, int32 size) {
  if (!block) return allocate(size);
  if (size < 0) return nullptr;
  void* grown = allocate(size);
  if (!grown) return nullptr;
  Header h = readHeader(block);
  std::memcpy(grown, block, static_cast<size_t>(h.size < size ? h.size : size));
  free(block);
  return grown;
}

bool FAlignedMemory::free(void* block) {
  if (!block) return false;
  std::free(readHeader(block).start);
  return true;
}
