/*
 * Keeps colour tables and answers which index stands for a colour. In UPalette an entry with a use
 * count of 0 is free: allocate() shares an exact match, else fills a free slot, else settles for
 * the nearest used entry, and release() gives a use back. Changes to the table only set changed_;
 * the native palette follows at the next realize(), which getHandle() runs first. UDibPalette is a
 * plain bounded table without use counts or a native object.
 */
#include "UPalette.h"
#include "FClass.h"
#include "UColor.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
CmObject* newPalette() { return new (std::nothrow) UPalette(256); }
CmObject* newRgbPalette() { return new (std::nothrow) URgbPalette; }
CmObject* newDibPalette() { return new (std::nothrow) UDibPalette(256); }

// Sum of the red, green and blue differences; the top byte is ignored. 0xFF0000 against 0xF01008
// gives 15 + 16 + 8 = 39.
int32 channelDistance(uint32 a, uint32 b) {
  return std::abs(static_cast<int32>((a >> 16) & 0xFF) - static_cast<int32>((b >> 16) & 0xFF)) +
         std::abs(static_cast<int32>((a >> 8) & 0xFF) - static_cast<int32>((b >> 8) & 0xFF)) +
         std::abs(static_cast<int32>(a & 0xFF) - static_cast<int32>(b & 0xFF));
}
} // namespace

CM_DEFINE_CLASS(UAbstractPalette, CmObject, nullptr, 0)
CM_DEFINE_CLASS(UPalette, UAbstractPalette, newPalette, 0)
CM_DEFINE_CLASS(URgbPalette, UAbstractPalette, newRgbPalette, 0)
CM_DEFINE_CLASS(UDibPalette, UAbstractPalette, newDibPalette, 0)

// ---- UPalette

UPalette::UPalette(int32 count) : count_(std::min(std::max(count, 1), kMaxCount)) {
  // Unset entries become 0xFFFFFFFF, which no 0x00RRGGBB colour equals, so findEntry() does not
  // mistake them for white. nearestIndex() ignores the top byte and does see them as white unless
  // usedOnly is set.
  std::memset(entries_, 0xFF, sizeof entries_);
  std::memset(useCounts_, 0, sizeof useCounts_);
  realize();
}

// A copy makes a native palette of its own: one shared with the original would be changed
// by the copy's colours and outlived by whichever object deletes it last.
UPalette::UPalette(const UPalette& other) : UAbstractPalette(), count_(other.count_) {
  std::memcpy(entries_, other.entries_, sizeof entries_);
  std::memcpy(useCounts_, other.useCounts_, sizeof useCounts_);
  // changed_ starts out true and native_ null in the copy, so this call does create the palette.
  realize();
}

UPalette::~UPalette() { deleteNative(); }

CmObject* UPalette::clone() const { return new (std::nothrow) UPalette(*this); }

void UPalette::realize() {
  if (!changed_) return;
  realizeNative();
  changed_ = false;
}

void* UPalette::getHandle() {
  realize();
  return native_;
}

int32 UPalette::countUsed() const {
  int32 n = 0;
  for (int32 i = 0; i < count_; ++i)
    if (useCounts_[i] != 0) ++n;
  return n;
}

bool UPalette::getColor(int32, UColor&) const { return true; }

uint32 UPalette::getEntry(int32 index) const { return inRange(index) ? entries_[index] : 0; }

// Free entries match too, so a released colour that has not been overwritten is found again at its
// old index.
int32 UPalette::findEntry(uint32 color) const {
  for (int32 i = 0; i < count_; ++i)
    if (entries_[i] == color) return i;
  return -1;
}

int32 UPalette::nearestIndex(uint32 color, bool usedOnly) const {
  int32 best = -1;
  int32 bestDistance = 0;
  for (int32 i = 0; i < count_; ++i) {
    if (usedOnly && useCounts_[i] == 0) continue;
    const int32 d = channelDistance(entries_[i], color);
    // The strict comparison keeps the lowest index on a tie.
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// The caller gets a usable index in each case, but a use is counted only for an exact match or a
// newly filled slot.
int32 UPalette::allocate(uint32 color) {
  const int32 existing = findEntry(color);
  if (existing >= 0) {
    addUse(existing);
    return existing;
  }
  // Only slots 10 to 245 are filled with new colours; a palette of 16 entries thus offers 10 to
  // 15, and one of 10 or fewer offers none.
  for (int32 i = 10; i <= 245 && i < count_; ++i) {
    if (useCounts_[i] == 0) {
      setEntry(color, i);
      return i;
    }
  }
  // The nearest entry is lent without counting a use. A later release() of the requested colour
  // finds no exact entry and so leaves the lent entry's count alone.
  const int32 nearest = nearestIndex(color, true);
  return nearest < 0 ? 0 : nearest;
}

// An unknown colour gives index -1, which releaseUse() rejects with 0.
int32 UPalette::release(uint32 color) { return releaseUse(findEntry(color)); }

void UPalette::setColor(uint32 color, int32 index) {
  if (!inRange(index)) return;
  // Setting the same colour again does not cause the native palette to be refreshed.
  if (entries_[index] != color) changed_ = true;
  entries_[index] = color;
}

void UPalette::setEntry(uint32 color, int32 index) {
  if (!inRange(index)) return;
  setColor(color, index);
  addUse(index);
}

// Replaces the use count, where setEntry() adds one to it.
void UPalette::setEntryWithCount(uint32 color, int32 index, int32 useCount) {
  if (!inRange(index)) return;
  setColor(color, index);
  useCounts_[index] = useCount;
}

void UPalette::setUseCount(int32 index, int32 count) {
  if (inRange(index)) useCounts_[index] = count;
}

int32 UPalette::getUseCount(int32 index) const { return inRange(index) ? useCounts_[index] : 0; }

int32 UPalette::addUse(int32 index) { return inRange(index) ? ++useCounts_[index] : 0; }

int32 UPalette::releaseUse(int32 index) {
  if (!inRange(index) || useCounts_[index] <= 0) return 0;
  // Going from 2 to 1 leaves the native palette as it is; going from 1 to 0 marks it for a
  // refresh, though the colour stays in the entry.
  if (--useCounts_[index] == 0) changed_ = true;
  return useCounts_[index];
}

// ---- UDibPalette

UDibPalette::UDibPalette(int32 count) : count_(std::min(std::max(count, 0), 256)) {}

UDibPalette::UDibPalette(const UDibPalette& other) : UAbstractPalette(), count_(other.count_) {
  std::memcpy(entries_, other.entries_, sizeof entries_);
}

// Leaves out untouched when the index is outside the table.
bool UDibPalette::getColor(int32 index, UColor& out) const {
  if (index < 0 || index >= count_) return false;
  out.setRGB(static_cast<int32>(entries_[index]));
  return true;
}

uint32 UDibPalette::getEntry(int32 index) const {
  return index >= 0 && index < count_ ? entries_[index] : 0;
}

int32 UDibPalette::findEntry(uint32 color) const {
  for (int32 i = 0; i < count_; ++i)
    if (entries_[i] == color) return i;
  return -1;
}

// Only the argument types tell this setter from the inherited setEntry(uint32, int32), which does
// nothing here; pass the index as int32 and the colour as uint32.
void UDibPalette::setEntry(int32 index, uint32 color) {
  if (index >= 0 && index < count_) entries_[index] = color;
}
