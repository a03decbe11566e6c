// Blocks on 16-byte boundaries from the program's heap. The block's start address and
// size are kept just below the returned address. Beside them, FNoMemory: the same three
// operations that allocate nothing.
#pragma once
#include "CmTypes.h"

struct FAlignedMemory {
  // Null when the heap has no room or the size is negative.
  static void* allocate(int32 size);
  // Contents kept up to the smaller size; null (the old block untouched) on failure.
  static void* reallocate(void* block, int32 size);
  static bool free(void* block);
};

struct FNoMemory {
  static void* allocate(int32) { return nullptr; }
  static void* reallocate(void*, int32) { return nullptr; }
  static bool free(void*) { return false; }
};
