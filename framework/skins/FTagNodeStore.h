// The memory of description nodes. While a store is open on a thread (the description
// parser opens one for each parse), the nodes made on that thread are cut from large
// blocks in the order they are made, so that building, walking and deleting a tree touches
// little memory and asks the heap once per block. Ownership is unchanged: every node is
// deleted by its owner as before, deleting a node gives its room back to its block, and a
// block is freed with the last of its nodes (a block's count is atomic, so a tree may be
// deleted on another thread than the one that built it, and nodes may move between trees).
// Nodes made while no store is open come from the heap.
#pragma once
#include "CmTypes.h"
#include <cstddef>

class FTagNodeStore {
public:
  // Opens the store on this thread until it is destroyed (stores nest, the inner one
  // serving while it is open).
  FTagNodeStore();
  ~FTagNodeStore();
  FTagNodeStore(const FTagNodeStore&) = delete;
  FTagNodeStore& operator=(const FTagNodeStore&) = delete;

  // Room for a node of the size: from the open store, else from the heap; null without
  // memory.
  static void* allocate(size_t size) noexcept;
  // Gives back room that allocate gave (null does nothing).
  static void release(void* room) noexcept;

  struct Block;

private:
  // Starts a new block, letting go of the current one; false without memory.
  bool startBlock() noexcept;

  Block* block_ = nullptr;
  FTagNodeStore* outer_ = nullptr;
};
