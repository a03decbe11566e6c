// A named, ordered list of named colours (0xRRGGBB) with a second list of default entries
// the set can be reset to. It is stored in binary archives and in attribute sets and tells
// its dependents (changed with message 1) after every change, unless notification is
// suspended; then one notification follows when it is resumed. Names are kept whole, of any
// length. User-interface thread only.
#pragma once
#include "CmObject.h"
#include "CmTArray.h"
#include "FString.h"
#include "UColor.h"
#include <new>

class UColorSet : public CmObject {
public:
  // Flags.
  static constexpr uint16 kFixedSize = 0x1;
  static constexpr uint16 kColorsChanged = 0x2;
  static constexpr uint16 kEntriesChanged = 0x4;
  static constexpr uint16 kNameChanged = 0x8;
  static constexpr uint16 kSuspended = 0x10;
  static constexpr uint16 kPending = kColorsChanged | kEntriesChanged | kNameChanged;
  // The message the dependents are told with.
  static constexpr int32 kChanged = 1;

  explicit UColorSet(const char* name = nullptr);
  UColorSet(const UColorSet& other);
  UColorSet& operator=(const UColorSet&) = delete;
  ~UColorSet() override = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UColorSet(*this); }
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  int32 count() const { return colors_.count(); }
  int32 defaultCount() const { return defaultColors_.count(); }
  // The index of the last entry whose name equals (case-sensitive); -1 and false when none.
  bool findEntry(const char* name, int32* index) const;
  // The entry's colour; white for an index out of range. The result lies in one static
  // colour shared by all sets (valid until the next call).
  const UColor& getColor(int32 index) const;
  const UColor& getColorByName(const char* name) const;
  // The entry's name; "Index out of range!" for an index out of range.
  const char* getEntryName(int32 index) const;
  // The first entry of an equal colour, or -1.
  int32 indexOfColor(const UColor& color) const;
  const FString& getName() const { return name_; }
  uint16 getFlags() const { return flags_; }
  bool isFixedSize() const { return (flags_ & kFixedSize) != 0; }
  void setFixedSize(bool on);

  void setName(const char* name);
  void setColor(int32 index, const UColor& color);
  void setColorByName(const char* name, const UColor& color);
  void setEntryName(int32 index, const char* name);
  // Inserts at the index, or appends when it is out of range (-1 appends). False when the
  // memory for the entry could not be had (the set is unchanged then).
  bool insertEntry(const char* name, const UColor& color, int32 index = -1);
  void removeEntry(int32 index);
  // Removes every entry with one notification at the end.
  void removeAllEntries();
  // The default lists become copies of the current entries.
  void makeDefault();
  void revertToDefault();
  void setSuspended(bool suspended);
  bool isSuspended() const { return (flags_ & kSuspended) != 0; }

  // Raise or lower every entry's saturation or lightness (HLS, 0..255) by the amount.
  void increaseSaturation(int32 amount) { adjustHLS(amount, false); }
  void decreaseSaturation(int32 amount) { adjustHLS(-amount, false); }
  void increaseLightness(int32 amount) { adjustHLS(amount, true); }
  void decreaseLightness(int32 amount) { adjustHLS(-amount, true); }

  // The default entries.
  int32 getDefaultRGB(int32 index) const { return defaultColors_.at(index); }
  const char* getDefaultName(int32 index) const;

private:
  void noteChange(uint16 bit);
  void adjustHLS(int32 amount, bool lightness);

  CmTArray<int32> colors_{0, 10};
  CmTArray<int32> defaultColors_{0, 10};
  CmTArray<FString> names_{0, 10};
  CmTArray<FString> defaultNames_{0, 10};
  FString name_;
  uint16 flags_ = 0;
};
