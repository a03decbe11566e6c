#include "FTagNodeStore.h"
#include <atomic>
#include <new>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Room not handed out is poisoned, so that the address checker still sees a node used
// after its deletion or beyond its end.
#define QXM_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define QXM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define QXM_POISON(p, n) ((void)(p), (void)(n))
#define QXM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

struct FTagNodeStore::Block {
  // The nodes cut from the block and not yet given back, plus one while a store cuts.
  std::atomic<int32> users{1};
  char* next = nullptr;
  char* end = nullptr;
};

namespace {
constexpr size_t kAlignment = alignof(std::max_align_t);
constexpr size_t kBlockSize = 64 * 1024;
// Larger nodes (none is near it) come from the heap.
constexpr size_t kLargest = 4096;

// Before each node: its block (null for a node from the heap) and the room it takes.
struct alignas(kAlignment) Header {
  FTagNodeStore::Block* block;
  size_t room;
};

constexpr size_t roundUp(size_t n) { return (n + kAlignment - 1) & ~(kAlignment - 1); }
constexpr size_t kBlockHeader = roundUp(sizeof(FTagNodeStore::Block));

thread_local FTagNodeStore* tOpen = nullptr;

void letGo(FTagNodeStore::Block* block) {
  if (block->users.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  QXM_UNPOISON(block, kBlockSize);
  block->~Block();
  ::operator delete(block);
}
} // namespace

FTagNodeStore::FTagNodeStore() : outer_(tOpen) { tOpen = this; }

FTagNodeStore::~FTagNodeStore() {
  tOpen = outer_;
  if (block_) letGo(block_);
}

bool FTagNodeStore::startBlock() noexcept {
  void* memory = ::operator new(kBlockSize, std::nothrow);
  if (!memory) return false;
  if (block_) letGo(block_);
  block_ = new (memory) Block;
  block_->next = static_cast<char*>(memory) + kBlockHeader;
  block_->end = static_cast<char*>(memory) + kBlockSize;
  QXM_POISON(block_->next, static_cast<size_t>(block_->end - block_->next));
  return true;
}

void* FTagNodeStore::allocate(size_t size) noexcept {
  const size_t room = roundUp(sizeof(Header) + size);
  FTagNodeStore* store = tOpen;
  if (store && room <= kLargest) {
    if ((store->block_ && static_cast<size_t>(store->block_->end - store->block_->next) >= room) ||
        store->startBlock()) {
      Block* block = store->block_;
      char* piece = block->next;
      block->next += room;
      block->users.fetch_add(1, std::memory_order_relaxed);
      QXM_UNPOISON(piece, room);
      auto* header = new (piece) Header{block, room};
      return header + 1;
    }
  }
  void* memory = ::operator new(room, std::nothrow);
  if (!memory) return nullptr;
  auto* header = new (memory) Header{nullptr, room};
  return header + 1;
}

void FTagNodeStore::release(void* room) noexcept {
  if (!room) return;
  Header* header = static_cast<Header*>(room) - 1;
  Block* block = header->block;
  if (!block) {
    ::operator delete(header);
    return;
  }
  QXM_POISON(header, header->room);
  letGo(block);
}
