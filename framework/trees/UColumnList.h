// The columns of a tree or table view: their order, widths, minimum widths, titles,
// visibility and the column the rows are sorted by. The list is the one model that the
// column header (UColumnView), the content view and the column chooser share; they follow
// it through its change notification (message 1), during which the list carries transient
// flags saying what changed. A column's number is its identifier: given in order of
// adding and kept when the column moves. User-interface thread only.
#pragma once
#include "CmBitSet.h"
#include "CmLinkedList.h"
#include "FString.h"

class UColumn : public CmObject {
  CM_DECLARE_CLASS
public:
  // Column flags.
  static constexpr uint32 kMovable = 0x1;
  static constexpr uint32 kVisible = 0x2;
  static constexpr uint32 kSortable = 0x4;
  static constexpr uint32 kHideable = 0x8;
  static constexpr uint32 kUntranslated = 0x10;

  UColumn() = default;
  // minimumWidth -1: the width.
  UColumn(int32 width, const char* title, int32 minimumWidth, bool translate);
  UColumn(const UColumn& other) = default;
  UColumn& operator=(const UColumn&) = delete;
  CmObject* clone() const override;
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  int32 getWidth() const { return width_; }
  void setWidthValue(int32 width) { width_ = width; }
  int32 getMinimumWidth() const { return minWidth_; }
  void setMinimumWidthValue(int32 width) { minWidth_ = width; }
  const FString& getTitle() const { return title_; }
  const FString& getDisplayTitle() const { return displayTitle_; }
  int32 getNumber() const { return number_; }
  void setNumber(int32 number) { number_ = number; }
  uint32 getFlags() const { return flags_; }
  void setFlags(uint32 flags) { flags_ = flags; }
  bool hasFlag(uint32 flag) const { return (flags_ & flag) != 0; }
  void setFlag(uint32 flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
  bool isVisible() const { return hasFlag(kVisible); }

private:
  // The translation of the title unless untranslated or empty, else the title.
  void updateDisplayTitle();

  int32 width_ = 0;
  int32 minWidth_ = 0;
  FString title_;
  FString displayTitle_;
  int32 number_ = 0;
  uint32 flags_ = kMovable | kVisible | kUntranslated;
};

class UColumnList : public CmObject {
  CM_DECLARE_CLASS
public:
  // List flags.
  static constexpr uint16 kMovable = 0x1;
  static constexpr uint16 kInteractive = 0x2;
  static constexpr uint16 kTranslate = 0x4;
  static constexpr uint16 kSortable = 0x8;
  static constexpr uint16 kHideable = 0x10;
  static constexpr uint16 kDescending = 0x20;
  // Transient, set while observers are told of a change.
  static constexpr uint16 kLayoutChanged = 0x40;
  static constexpr uint16 kDirectionReversed = 0x80;
  static constexpr uint16 kVisibilityChanged = 0x100;

  // Flags of addColumn.
  static constexpr uint32 kFixedPosition = 0x1;
  static constexpr uint32 kUntranslatedTitle = 0x4;
  static constexpr uint32 kNotSortable = 0x8;
  static constexpr uint32 kNotHideable = 0x10;

  // The extra width of a column sized to its title.
  static constexpr int32 kTitlePadding = 11;
  // The scheme's font of column titles.
  static constexpr int32 kColumnFont = 11;

  explicit UColumnList(uint16 flags = kMovable | kInteractive);
  // The columns are cloned.
  UColumnList(const UColumnList& other);
  UColumnList& operator=(const UColumnList&) = delete;
  ~UColumnList() override;
  CmObject* clone() const override;
  void copy(const UColumnList& other);
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  // Width -1 with a title: the title's width plus 11. Null (nothing added) for width 0.
  UColumn* addColumn(int32 width, const char* title, int32 minimumWidth = -1, uint32 flags = 0);
  UColumn* insertColumnAtFront(int32 width, const char* title, int32 minimumWidth, uint32 flags);
  UColumn* insertColumnAt(int32 index, int32 width, const char* title, int32 minimumWidth,
                          uint32 flags);
  bool removeColumn(UColumn* column);
  bool removeVisibleColumnAt(int32 visibleIndex);
  void removeAll();
  int32 getCount() const { return columns_.count(); }

  // Lookup.
  UColumn* columnAt(int32 index) const { return static_cast<UColumn*>(columns_.at(index)); }
  int32 indexOf(const UColumn* column) const;
  UColumn* findColumn(int32 number) const;
  UColumn* findColumnByTitle(const char* text) const;
  UColumn* getVisibleColumn(int32 visibleIndex) const;
  int32 getVisibleCount() const;
  int32 getVisibleWidth() const;
  // The position of the column among the visible ones; -1 when hidden or absent.
  int32 positionOf(int32 number) const;
  int32 numberAt(int32 visibleIndex) const;
  // The visible column whose span contains x; -1 for none.
  int32 positionAt(int32 x) const;
  int32 columnNumberAt(int32 x) const;
  // Left = the widths of the visible columns before it; false when absent.
  bool getColumnBounds(int32 number, int32& outLeft, int32& outRight) const;
  bool getColumnRange(int32 visibleIndex, int32& outLeft, int32& outRight) const;
  bool getVisibleColumns(CmBitSet& bits) const;

  // Changes that tell the observers.
  bool setWidth(int32 number, int32 width);
  bool setMinimumWidth(int32 number, int32 minimum);
  bool setVisible(int32 number, bool visible);
  bool setVisibleColumns(const CmBitSet& bits);
  // Positions among all columns.
  bool moveColumn(int32 from, int32 to);
  // Tells the observers with the transient flags set during the notification.
  void notify(uint16 transientFlags);

  // Plain setters.
  void setSortingColumn(int32 number) { sortingColumn_ = static_cast<int16>(number); }
  int32 getSortingColumn() const { return sortingColumn_; }
  void setDescending(bool on) { setFlag(kDescending, on); }
  bool isDescending() const { return hasFlag(kDescending); }
  uint16 getFlags() const { return flags_; }
  void setFlags(uint16 flags) { flags_ = flags; }
  bool hasFlag(uint16 flag) const { return (flags_ & flag) != 0; }
  void setFlag(uint16 flag, bool on) {
    flags_ = static_cast<uint16>(on ? (flags_ | flag) : (flags_ & ~flag));
  }

private:
  UColumn* insertNumbered(int32 index, int32 number, int32 width, const char* title,
                          int32 minimumWidth, uint32 flags);
  UColumn* makeColumn(int32 width, const char* title, int32 minimumWidth, uint32 flags);

  CmLinkedList columns_;
  uint16 flags_;
  int16 sortingColumn_ = 0;
};
