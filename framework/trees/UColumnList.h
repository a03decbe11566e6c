// The columns of a table or tree view: their order, widths, minimum widths, titles and
// visibility. A column's number identifies it (the order it was added in) and stays with it
// when the column moves; a position counts only the visible columns from the left. Changes
// of widths and visibility are told to the list's dependents (message 1), so that a header,
// its table and anything else that shows the columns follow one model. Stored as the
// object's attributes ("Columns", "Flags", "SortingCol") or in binary archives.
// User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "FString.h"
#include <new>

class CmBitSet;

class UColumn : public CmObject {
public:
  static constexpr uint32 kMovable = 0x1;
  static constexpr uint32 kVisible = 0x2;
  static constexpr uint32 kSortable = 0x4;
  static constexpr uint32 kHideable = 0x8;
  static constexpr uint32 kUntranslated = 0x10;

  UColumn() = default;
  // A minimum width of -1 takes the width; untranslated titles are shown as they stand.
  UColumn(int32 width, const char* title, int32 minimumWidth, bool translate);
  UColumn(const UColumn& other) = default;
  UColumn& operator=(const UColumn&) = delete;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UColumn(*this); }
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  int32 getWidth() const { return width_; }
  void setWidthValue(int32 width) { width_ = width; }
  int32 getMinimumWidth() const { return minimumWidth_; }
  void setMinimumWidthValue(int32 width) { minimumWidth_ = width; }
  const FString& getTitle() const { return title_; }
  void setTitle(const char* title) {
    title_ = title ? title : "";
    translateTitle();
  }
  const FString& getDisplayTitle() const { return displayTitle_; }
  int32 getNumber() const { return number_; }
  void setNumber(int32 number) { number_ = number; }
  uint32 getFlags() const { return flags_; }
  void setFlags(uint32 flags) { flags_ = flags; }
  bool isVisible() const { return (flags_ & kVisible) != 0; }

private:
  // The display title from the title and the flags.
  void translateTitle();

  int32 width_ = 0;
  int32 minimumWidth_ = 0;
  FString title_;
  FString displayTitle_;
  int32 number_ = 0;
  uint32 flags_ = kMovable | kVisible | kUntranslated;
};

class UColumnList : public CmObject {
public:
  // List flags.
  static constexpr uint16 kMovableColumns = 0x1;
  static constexpr uint16 kInteractive = 0x2;
  static constexpr uint16 kTranslated = 0x4;
  static constexpr uint16 kSortable = 0x8;
  static constexpr uint16 kHideableColumns = 0x10;
  static constexpr uint16 kDescending = 0x20;
  static constexpr uint16 kLayoutChange = 0x40;
  static constexpr uint16 kVisibilityChange = 0x100;
  // Flags of addColumn.
  static constexpr uint32 kFixedPosition = 0x1;
  static constexpr uint32 kNoTranslation = 0x4;
  static constexpr uint32 kNotSortable = 0x8;
  static constexpr uint32 kNotHideable = 0x10;

  explicit UColumnList(uint16 flags = 3);
  // Clones of the columns, the flags and the sorting column.
  UColumnList(const UColumnList& other);
  UColumnList& operator=(const UColumnList&) = delete;
  ~UColumnList() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UColumnList(*this); }
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;
  void copy(const UColumnList& other);

  // A negative width with a title takes the title's width in the scheme's column font plus
  // 11; a width of 0 adds nothing (null). The new column's number is the count before it.
  UColumn* addColumn(int32 width, const char* title, int32 minimumWidth = -1, uint32 flags = 0);
  void removeAll();
  int32 getCount() const { return columns_.count(); }
  UColumn* getColumnAt(int32 index) const { return static_cast<UColumn*>(columns_.at(index)); }
  UColumn* findColumn(int32 number) const;
  UColumn* findColumnByTitle(const char* title) const;
  UColumn* getVisibleColumn(int32 position) const;
  int32 getVisibleCount() const;
  // The sum of the visible widths.
  int32 getVisibleWidth() const;
  // The position of the visible column of the number, -1 when hidden or absent.
  int32 positionOf(int32 number) const;
  int32 numberAt(int32 position) const;
  // The visible column whose span holds x: its position or number; -1 for none.
  int32 positionAt(int32 x) const;
  int32 columnNumberAt(int32 x) const;
  // Left and right of the visible column; false when absent or hidden.
  bool getColumnBounds(int32 number, int32& left, int32& right) const;
  bool getColumnRange(int32 position, int32& left, int32& right) const;
  bool getVisibleColumns(CmBitSet& bits) const;

  // Changes told to the dependents (message 1).
  bool setWidth(int32 number, int32 width);
  bool setMinimumWidth(int32 number, int32 minimum);
  bool setVisible(int32 number, bool visible);
  uint16 getFlags() const { return flags_; }
  void setFlags(uint16 flags) { flags_ = flags; }
  int16 getSortingColumn() const { return sortingColumn_; }
  void setSortingColumn(int16 number) { sortingColumn_ = number; }

private:
  // Tells the dependents with the transient flag set for the duration.
  void notify(uint16 transient);

  CmLinkedList columns_;
  uint16 flags_ = 3;
  int16 sortingColumn_ = 0;
};
