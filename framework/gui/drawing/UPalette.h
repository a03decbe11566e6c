// Palettes map colour indexes to colours (32-bit values 0x00RRGGBB). UAbstractPalette fixes
// the operations; UPalette holds counted entries backed by a native palette (the colour
// space's palette on displays of 256 colours or fewer) and hands out indexes for colours;
// URgbPalette is the true-colour case in which every colour is its own index; UDibPalette
// holds the colour table of a device-independent bitmap. Main thread only.
#pragma once
#include "CmObject.h"
#include <new>

class UColor;

class UAbstractPalette : public CmObject {
public:
  CM_DECLARE_CLASS
  virtual void realize() = 0;
  virtual void* getHandle() = 0;
  virtual int32 getCount() const = 0;
  virtual int32 countUsed() const = 0;
  virtual bool getColor(int32 index, UColor& out) const = 0;
  virtual uint32 getEntry(int32 index) const = 0;
  virtual int32 findEntry(uint32 color) const = 0;
  virtual int32 allocate(uint32 color) = 0;
  virtual int32 release(uint32 color) = 0;
  virtual void setEntry(uint32 color, int32 index) = 0;
  virtual void setEntryWithCount(uint32 color, int32 index, int32 useCount) = 0;
  virtual int32 getUseCount(int32 index) const = 0;
  virtual int32 addUse(int32 index) = 0;
  virtual int32 releaseUse(int32 index) = 0;
};

class UPalette : public UAbstractPalette {
public:
  static constexpr int32 kMaxCount = 256;
  // count is bounded to 1..256; the native palette is made at once.
  explicit UPalette(int32 count = kMaxCount);
  UPalette(const UPalette& other);
  ~UPalette() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  void realize() override;
  void* getHandle() override;
  int32 getCount() const override { return count_; }
  int32 countUsed() const override;
  bool getColor(int32 index, UColor& out) const override;
  uint32 getEntry(int32 index) const override;
  int32 findEntry(uint32 color) const override;
  int32 allocate(uint32 color) override;
  int32 release(uint32 color) override;
  void setEntry(uint32 color, int32 index) override;
  void setEntryWithCount(uint32 color, int32 index, int32 useCount) override;
  int32 getUseCount(int32 index) const override;
  int32 addUse(int32 index) override;
  int32 releaseUse(int32 index) override;

  void setColor(uint32 color, int32 index);
  void setUseCount(int32 index, int32 count);
  // The entry nearest to the colour (smallest sum of channel distances, lowest index on a
  // tie); among used entries only when usedOnly is set; -1 when none qualifies.
  int32 nearestIndex(uint32 color, bool usedOnly = false) const;
  bool isChanged() const { return changed_; }

private:
  bool inRange(int32 index) const { return index >= 0 && index < count_; }
  // The platform part of realize: create or refresh the native palette from the entries.
  void realizeNative();
  void deleteNative();

  uint32 entries_[kMaxCount];
  int32 useCounts_[kMaxCount];
  int32 count_ = kMaxCount;
  bool changed_ = true;
  void* native_ = nullptr;
};

class URgbPalette : public UAbstractPalette {
public:
  URgbPalette() = default;
  URgbPalette(const URgbPalette&) : UAbstractPalette() {}
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) URgbPalette(*this); }

  void realize() override {}
  void* getHandle() override { return nullptr; }
  int32 getCount() const override { return 1 << 24; }
  int32 countUsed() const override { return 1 << 24; }
  bool getColor(int32, UColor&) const override { return true; }
  uint32 getEntry(int32 index) const override { return static_cast<uint32>(index); }
  int32 findEntry(uint32 color) const override { return static_cast<int32>(color); }
  int32 allocate(uint32 color) override { return static_cast<int32>(color); }
  int32 release(uint32) override { return 1; }
  void setEntry(uint32, int32) override {}
  void setEntryWithCount(uint32, int32, int32) override {}
  int32 getUseCount(int32) const override { return 1; }
  int32 addUse(int32) override { return 1; }
  int32 releaseUse(int32) override { return 1; }
};

class UDibPalette : public UAbstractPalette {
public:
  // Entries zeroed; none for a count of 0 or less (bounded to 256).
  explicit UDibPalette(int32 count = 256);
  UDibPalette(const UDibPalette& other);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UDibPalette(*this); }

  void realize() override {}
  void* getHandle() override { return nullptr; }
  int32 getCount() const override { return count_; }
  int32 countUsed() const override { return count_; }
  bool getColor(int32 index, UColor& out) const override;
  uint32 getEntry(int32 index) const override;
  int32 findEntry(uint32 color) const override;
  int32 allocate(uint32) override { return -1; }
  int32 release(uint32) override { return -1; }
  void setEntry(uint32, int32) override {}
  void setEntryWithCount(uint32, int32, int32) override {}
  int32 getUseCount(int32) const override { return 0; }
  int32 addUse(int32) override { return 0; }
  int32 releaseUse(int32) override { return 0; }

  // The colour table's own setter (index first); indexes outside the range are ignored.
  void setEntry(int32 index, uint32 color);

private:
  uint32 entries_[256] = {};
  int32 count_ = 0;
};
