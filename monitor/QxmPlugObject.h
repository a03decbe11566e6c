#pragma once

#include <cstddef>
#include <cstdint>

// The base of the monitor file library's streams and paths. Every object is counted while
// it lives and is allocated through the library's counting allocator: a request for n
// bytes takes n + 128 bytes from the heap and hands out a 64-byte aligned address 65 to
// 128 bytes into the block; the header just before it holds the heap pointer (a full
// pointer, so the 64-bit builds work), a zero word and n. A refused request sets the
// out-of-memory flag and yields null (the new-expression then gives null). The statistics
// are process-wide atomics; nothing in the system reads them but the tests.
class QxmPlugObject {
public:
  QxmPlugObject();
  virtual ~QxmPlugObject();

  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* block) noexcept;

  struct Statistics {
    int64_t liveObjects;
    int64_t allocations;
    int64_t bytesTaken;
    bool outOfMemory;
  };
  static Statistics statistics();

  // The allocator itself, for the library's other blocks.
  static void* allocate(std::size_t size) noexcept;
  static void release(void* block) noexcept;
};
