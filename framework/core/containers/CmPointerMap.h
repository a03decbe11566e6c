// A hash table from pointers to counts, for membership tests in constant time (selections
// of many objects). Open addressing with linear probing; it doubles when half full. A
// failed growth is the result of add (the table stays as it was). Holds no references.
// One thread.
#pragma once
#include "CmTypes.h"
#include <cstdint>
#include <new>

class CmPointerMap {
public:
  CmPointerMap() = default;
  CmPointerMap(const CmPointerMap&) = delete;
  CmPointerMap& operator=(const CmPointerMap&) = delete;
  ~CmPointerMap() { delete[] slots_; }

  int32 count() const { return used_; }
  // The count of the key, 0 when absent.
  int32 get(const void* key) const {
    if (!key || !slots_) return 0;
    for (uint32 i = start(key);; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.key == key) return s.count;
      if (!s.key) return 0;
    }
  }
  bool contains(const void* key) const { return get(key) > 0; }
  // Adds one to the key's count; false when the table cannot grow (nothing changes).
  bool add(const void* key) {
    if (!key) return false;
    if ((used_ + tombs_ + 1) * 2 > capacity_ && !rehash(capacityFor(used_ + 1, 4))) return false;
    Slot* tomb = nullptr;
    for (uint32 i = start(key);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.key == key) {
        ++s.count;
        return true;
      }
      if (s.key == tombstone() && !tomb) tomb = &s;
      if (!s.key) {
        Slot& target = tomb ? *tomb : s;
        if (tomb) --tombs_;
        target.key = key;
        target.count = 1;
        ++used_;
        return true;
      }
    }
  }
  // Takes one from the key's count (the key leaves at 0); false when absent.
  bool remove(const void* key) {
    if (!key || !slots_) return false;
    for (uint32 i = start(key);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.key == key) {
        if (--s.count == 0) {
          s.key = tombstone();
          --used_;
          ++tombs_;
        }
        return true;
      }
      if (!s.key) return false;
    }
  }
  // Room for that many keys without growing (the table at most half full with them); false
  // when it cannot be had.
  bool reserve(int32 keys) {
    const int32 c = capacityFor(keys, 2);
    return c <= capacity_ || rehash(c);
  }
  void clear() {
    delete[] slots_;
    slots_ = nullptr;
    capacity_ = 0;
    mask_ = 0;
    used_ = 0;
    tombs_ = 0;
  }

private:
  struct Slot {
    const void* key = nullptr;
    int32 count = 0;
  };
  static const void* tombstone() { return reinterpret_cast<const void*>(uintptr_t(1)); }
  // Objects are allocated at 16-byte steps: the address without its low bits keeps keys
  // made one after the other in neighbouring slots (few cache misses when many are added
  // in order); the higher bits folded in spread keys of far apart blocks.
  uint32 start(const void* key) const {
    const uint64 p = static_cast<uint64>(reinterpret_cast<uintptr_t>(key));
    return static_cast<uint32>((p >> 4) ^ (p >> 24)) & mask_;
  }
  // Room for the keys with the table one part in `spread` full. Growth leaves it a quarter
  // full, so that a quarter of the table's slots are added or removed before the next sweep of
  // tombstones; a reserve for a known number leaves it half full (a smaller table to walk).
  static int32 capacityFor(int32 keys, int32 spread) {
    int32 c = 16;
    while (c < keys * spread && c < (1 << 29)) c *= 2;
    return c;
  }
  bool rehash(int32 capacity) {
    Slot* fresh = new (std::nothrow) Slot[static_cast<size_t>(capacity)];
    if (!fresh) return false;
    Slot* old = slots_;
    const int32 oldCapacity = capacity_;
    slots_ = fresh;
    capacity_ = capacity;
    mask_ = static_cast<uint32>(capacity - 1);
    used_ = 0;
    tombs_ = 0;
    for (int32 i = 0; i < oldCapacity; ++i) {
      if (!old[i].key || old[i].key == tombstone()) continue;
      for (uint32 k = start(old[i].key);; k = (k + 1) & mask_) {
        if (!slots_[k].key) {
          slots_[k] = old[i];
          ++used_;
          break;
        }
      }
    }
    delete[] old;
    return true;
  }

  Slot* slots_ = nullptr;
  int32 capacity_ = 0;
  uint32 mask_ = 0;
  int32 used_ = 0;
  int32 tombs_ = 0;
};
