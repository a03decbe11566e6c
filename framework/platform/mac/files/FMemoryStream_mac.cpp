/*
 * Backs the stream's memory blocks with the C heap, each size narrowed to size_t before the call.
 */
#include "FMemoryStream.h"
#include <cstdlib>

// The handle of a block is its address.
char* FMemoryStream::allocateBlock(int64 size, void*& handle) {
  char* p = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
  if (p) handle = p;
  return p;
}

char* FMemoryStream::reallocateBlock(char* data, void*& handle, int64 size) {
  char* p = static_cast<char*>(std::realloc(data, static_cast<size_t>(size)));
  // A failed realloc leaves the old block allocated, so the handle must keep naming it.
  if (p) handle = p;
  return p;
}

void FMemoryStream::freeBlock(char* data, void*) { std::free(data); }
