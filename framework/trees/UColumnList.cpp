/*
 * Holds an ordered set of columns, each with a width, a minimum width, a title, flags and a
 * number. The place in the container gives the left-to-right order, while the number identifies a
 * column and stays with it when it is moved, so methods differ in whether they take a number, an
 * index or an index among visible columns. Creation runs through one routine that combines the
 * list's flags with those of the call. Changes to width, visibility and order tell observers
 * through notify(), whereas adding, inserting and removing do not. Both types can be saved to a
 * binary archive or to named attributes.
 */
#include "UColumnList.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "UFont.h"
#include "UScheme.h"
#include "UTranslator.h"
#include <new>

namespace {
// With nothrow, a failed allocation gives null instead of an exception.
CmObject* newColumn() { return new (std::nothrow) UColumn; }
CmObject* newColumnList() { return new (std::nothrow) UColumnList(3); }

constexpr int32 kMissingWidth = 100;
constexpr int32 kMissingMinWidth = 50;
} // namespace

CM_DEFINE_CLASS(UColumn, CmObject, newColumn, 1)
CM_DEFINE_CLASS(UColumnList, CmObject, newColumnList, 1)

// ---- Columns

UColumn::UColumn(int32 width, const char* title, int32 minimumWidth, bool translate)
    : width_(width),
      minWidth_(minimumWidth == -1 ? width : minimumWidth),
      title_(title ? title : ""),
      number_(0),
      flags_(translate ? (kMovable | kVisible) : (kMovable | kVisible | kUntranslated)) {
  // Reads title_ and flags_, so it has to run after both are set. A minimumWidth of -1 was
  // replaced by the width above: a column made with 80 and -1 cannot be set narrower than 80.
  updateDisplayTitle();
}

CmObject* UColumn::clone() const { return new (std::nothrow) UColumn(*this); }

// Derives the shown title from title_. Only title_ is saved, so stored data does not depend on the
// language; run this again after changing title_ or the untranslated flag.
void UColumn::updateDisplayTitle() {
  displayTitle_ = title_;
  if (hasFlag(kUntranslated) || title_.isEmpty()) return;
  const char* t = UTranslator::global().translate(title_.text());
  // A null or empty translation leaves the original title in place.
  if (t && *t) displayTitle_ = t;
}

// The order of the fields is the stored format, and readFrom() must take them in the same order.
bool UColumn::writeTo(FArchive& archive) const {
  FStream* s = archive.getStream();
  return s && s->writeInt32(width_) && s->writeInt32(minWidth_) && title_.writeTo(*s) &&
         s->writeInt32(number_) && s->writeInt32u(flags_);
}

bool UColumn::readFrom(FArchive& archive) {
  const int16 version = archive.getVersion();
  FStream* s = archive.getStream();
  if (!s || !s->readInt32(width_) || !s->readInt32(minWidth_) || !title_.readFrom(*s) ||
      !s->readInt32(number_))
    return false;
  if (version == 0) {
    // The first form kept only whether the column is shown.
    uint8 shown = 0;
    if (!s->readUChar8(shown)) return false;
    // Version 0 data changes this one bit; the other flags keep the values the object had before
    // the read.
    setFlag(kVisible, shown != 0);
  } else if (!s->readInt32u(flags_)) {
    return false;
  }
  updateDisplayTitle();
  return true;
}

bool UColumn::storeAttributes(FAttributes& a) const {
  return a.setInt("Width", width_) && a.setInt("MinWidth", minWidth_) &&
         a.setInt("Number", number_) && a.setInt("Flags", flags_) && a.setFString("Name", title_);
}

bool UColumn::loadAttributes(FAttributes& a) {
  // Set ahead of the lookups so that a store without these attributes still yields a usable
  // column.
  width_ = kMissingWidth;
  minWidth_ = kMissingMinWidth;
  a.getInt("Width", width_);
  a.getInt("MinWidth", minWidth_);
  a.getInt("Number", number_);
  a.getUInt32("Flags", flags_);
  a.getString("Name", title_);
  updateDisplayTitle();
  return true;
}

// ---- The list

UColumnList::UColumnList(uint16 flags) : flags_(flags) {
  // The container owns its columns, so taking one out also releases it. moveColumn() has to
  // suspend this for a moment.
  columns_.setOwnership(CmContainer::kOwning);
}

UColumnList::UColumnList(const UColumnList& other)
    : CmObject(other), flags_(other.flags_), sortingColumn_(other.sortingColumn_) {
  // Ownership is set before copy() fills the container, so that the clones belong to this list.
  columns_.setOwnership(CmContainer::kOwning);
  copy(other);
}

UColumnList::~UColumnList() { columns_.removeAll(); }

CmObject* UColumnList::clone() const { return new (std::nothrow) UColumnList(*this); }

// Makes a deep copy: later changes to a column here do not reach the other list. A column that
// cannot be cloned or appended is left out without an error, so the result can be shorter than the
// source.
void UColumnList::copy(const UColumnList& other) {
  // Without this check, removeAll() would empty the source before it is read.
  if (&other == this) return;
  columns_.removeAll();
  for (int32 i = 0; i < other.getCount(); ++i)
    if (CmObject* c = other.columnAt(i)->clone())
      if (!columns_.append(c)) c->dropReference();
  flags_ = other.flags_;
  sortingColumn_ = other.sortingColumn_;
}

// Builds a column without adding it to the list; the caller must append it or drop it. A negative
// width with a non-empty title is replaced by the title's width in the column font plus padding. A
// width of zero, or a negative one without a title, gives null.
UColumn* UColumnList::makeColumn(int32 width, const char* title, int32 minimumWidth, uint32 flags) {
  if (width < 0 && title && *title) {
    const UFont& font = UScheme::getCurrent()->getFont(kColumnFont);
    width = UFont::getStringWidth(font, title) + kTitlePadding;
  }
  if (width <= 0) return nullptr;
  const bool translate = hasFlag(kTranslate) && !(flags & kUntranslatedTitle);
  auto* column = new (std::nothrow) UColumn(width, title, minimumWidth, translate);
  if (!column) return nullptr;
  // An ability needs both sides: the list must offer it and the call must not refuse it. In a list
  // without kSortable, no new column is sortable, whatever flags are passed.
  column->setFlag(UColumn::kMovable, hasFlag(kMovable) && !(flags & kFixedPosition));
  column->setFlag(UColumn::kSortable, hasFlag(kSortable) && !(flags & kNotSortable));
  column->setFlag(UColumn::kHideable, hasFlag(kHideable) && !(flags & kNotHideable));
  return column;
}

UColumn* UColumnList::addColumn(int32 width, const char* title, int32 minimumWidth, uint32 flags) {
  UColumn* column = makeColumn(width, title, minimumWidth, flags);
  if (!column) return nullptr;
  // Taken before the append, so the first column gets 0, the second 1, and so on.
  column->setNumber(getCount());
  if (!columns_.append(column)) {
    column->dropReference();
    return nullptr;
  }
  return column;
}

UColumn* UColumnList::insertColumnAtFront(int32 width, const char* title, int32 minimumWidth,
                                          uint32 flags) {
  // Measuring the title is not offered here: a negative width, which addColumn() accepts with a
  // title, is refused.
  if (width <= 0) return nullptr;
  return insertNumbered(0, 0, width, title, minimumWidth, flags);
}

UColumn* UColumnList::insertColumnAt(int32 index, int32 width, const char* title,
                                     int32 minimumWidth, uint32 flags) {
  // An index equal to the count is valid and inserts at the end.
  if (index < 0 || index > getCount()) return nullptr;
  // The inserted column takes the number of the column at the position (the next free
  // number at the end); that number and every higher one grow by 1, so numbers stay
  // distinct whatever order earlier moves left.
  const int32 number = index < getCount() ? columnAt(index)->getNumber() : getCount();
  return insertNumbered(index, number, width, title, minimumWidth, flags);
}

UColumn* UColumnList::insertNumbered(int32 index, int32 number, int32 width, const char* title,
                                     int32 minimumWidth, uint32 flags) {
  UColumn* column = makeColumn(width, title, minimumWidth, flags);
  if (!column) return nullptr;
  column->setNumber(number);
  if (!columns_.insertAt(index, column)) {
    column->dropReference();
    return nullptr;
  }
  // Makes room for the new number. With numbers 2, 0, 1 from left to right, inserting at index 1
  // takes number 0 and leaves 3, 0, 1, 2. The new column is skipped, or it would raise its own
  // number too.
  for (int32 i = 0; i < getCount(); ++i) {
    UColumn* c = columnAt(i);
    if (c != column && c->getNumber() >= number) c->setNumber(c->getNumber() + 1);
  }
  return column;
}

bool UColumnList::removeColumn(UColumn* column) {
  if (!column || indexOf(column) < 0) return false;
  // Read before the removal, because the column may no longer exist afterwards.
  const int32 number = column->getNumber();
  if (!columns_.removeObject(column)) return false;
  // Closes the gap in the numbers: after removing 1 from 0, 1, 2, 3, the rest are 0, 1, 2. Numbers
  // held by callers may therefore mean another column now.
  for (int32 i = 0; i < getCount(); ++i)
    if (columnAt(i)->getNumber() > number) columnAt(i)->setNumber(columnAt(i)->getNumber() - 1);
  return true;
}

bool UColumnList::removeVisibleColumnAt(int32 visibleIndex) {
  // An index out of range gives a null column, which removeColumn() answers with false.
  return removeColumn(getVisibleColumn(visibleIndex));
}

void UColumnList::removeAll() { columns_.removeAll(); }

int32 UColumnList::indexOf(const UColumn* column) const {
  for (int32 i = 0; i < getCount(); ++i)
    if (columnAt(i) == column) return i;
  return -1;
}

UColumn* UColumnList::findColumn(int32 number) const {
  for (int32 i = 0; i < getCount(); ++i)
    if (columnAt(i)->getNumber() == number) return columnAt(i);
  return nullptr;
}

UColumn* UColumnList::findColumnByTitle(const char* text) const {
  if (!text) return nullptr;
  for (int32 i = 0; i < getCount(); ++i)
    if (columnAt(i)->getTitle().compare(text) == 0) return columnAt(i);
  return nullptr;
}

UColumn* UColumnList::getVisibleColumn(int32 visibleIndex) const {
  if (visibleIndex < 0) return nullptr;
  int32 k = 0;
  // The counter advances only for visible columns, since the second test is not evaluated for
  // hidden ones.
  for (int32 i = 0; i < getCount(); ++i)
    if (columnAt(i)->isVisible() && k++ == visibleIndex) return columnAt(i);
  return nullptr;
}

int32 UColumnList::getVisibleCount() const {
  int32 n = 0;
  for (int32 i = 0; i < getCount(); ++i)
    if (columnAt(i)->isVisible()) ++n;
  return n;
}

int32 UColumnList::getVisibleWidth() const {
  int32 w = 0;
  for (int32 i = 0; i < getCount(); ++i)
    if (columnAt(i)->isVisible()) w += columnAt(i)->getWidth();
  return w;
}

// Turns a number into an index among the visible columns. A hidden column gives -1, just like an
// unknown number.
int32 UColumnList::positionOf(int32 number) const {
  int32 k = 0;
  for (int32 i = 0; i < getCount(); ++i) {
    UColumn* c = columnAt(i);
    if (!c->isVisible()) continue;
    if (c->getNumber() == number) return k;
    ++k;
  }
  return -1;
}

int32 UColumnList::numberAt(int32 visibleIndex) const {
  UColumn* c = getVisibleColumn(visibleIndex);
  return c ? c->getNumber() : -1;
}

// Each column covers its left edge but not its right one. With visible widths 100 and 50, x = 99
// gives 0, x = 100 gives 1, and x = 150 gives -1.
int32 UColumnList::positionAt(int32 x) const {
  int32 left = 0, k = 0;
  for (int32 i = 0; i < getCount(); ++i) {
    UColumn* c = columnAt(i);
    if (!c->isVisible()) continue;
    if (x >= left && x < left + c->getWidth()) return k;
    left += c->getWidth();
    ++k;
  }
  return -1;
}

// A miss passes through as -1, because numberAt() finds no column for a negative index.
int32 UColumnList::columnNumberAt(int32 x) const { return numberAt(positionAt(x)); }

// Looks up by number, and also finds hidden columns: these get an empty span at the place where
// they would appear. The outputs are untouched when false is returned.
bool UColumnList::getColumnBounds(int32 number, int32& outLeft, int32& outRight) const {
  int32 left = 0;
  for (int32 i = 0; i < getCount(); ++i) {
    UColumn* c = columnAt(i);
    if (c->getNumber() == number) {
      outLeft = left;
      outRight = left + (c->isVisible() ? c->getWidth() : 0);
      return true;
    }
    if (c->isVisible()) left += c->getWidth();
  }
  return false;
}

bool UColumnList::getColumnRange(int32 visibleIndex, int32& outLeft, int32& outRight) const {
  if (visibleIndex < 0) return false;
  int32 left = 0, k = 0;
  for (int32 i = 0; i < getCount(); ++i) {
    UColumn* c = columnAt(i);
    if (!c->isVisible()) continue;
    if (k++ == visibleIndex) {
      outLeft = left;
      outRight = left + c->getWidth();
      return true;
    }
    left += c->getWidth();
  }
  return false;
}

// Bits are indexed by column number, not by position. If the columns from left to right are 2
// (visible), 0 (hidden) and 1 (visible), bits 1 and 2 are set.
bool UColumnList::getVisibleColumns(CmBitSet& bits) const {
  if (getCount() == 0) return false;
  bits.setSize(getCount());
  bits.clearAll();
  for (int32 i = 0; i < getCount(); ++i)
    if (columnAt(i)->isVisible() && columnAt(i)->getNumber() < bits.size())
      bits.set(columnAt(i)->getNumber());
  return true;
}

// Raises the given flags only while observers are called, so they can read from the list what kind
// of change took place. A flag that was already set before the call stays set.
void UColumnList::notify(uint16 transientFlags) {
  const uint16 saved = flags_;
  flags_ |= transientFlags;
  changed(1);
  // Observers may change flags meanwhile; only the transient ones go back.
  flags_ = static_cast<uint16>((flags_ & ~transientFlags) | (saved & transientFlags));
}

bool UColumnList::setWidth(int32 number, int32 width) {
  UColumn* c = findColumn(number);
  if (!c || width < c->getMinimumWidth()) return false;
  c->setWidthValue(width);
  notify(0);
  return true;
}

bool UColumnList::setMinimumWidth(int32 number, int32 minimum) {
  UColumn* c = findColumn(number);
  if (!c) return false;
  c->setMinimumWidthValue(minimum);
  // Raising the minimum pushes a narrower column up: width 40 with a new minimum of 60 becomes 60.
  // Observers are told only in that case, as otherwise no width changes.
  if (c->getWidth() < minimum) {
    c->setWidthValue(minimum);
    notify(0);
  }
  return true;
}

bool UColumnList::setVisible(int32 number, bool visible) {
  UColumn* c = findColumn(number);
  if (!c) return false;
  // A request to hide a column that is not hideable is treated as a request to show it, and still
  // returns true.
  if (!c->hasFlag(UColumn::kHideable)) visible = true;
  if (c->isVisible() == visible) return true;
  c->setFlag(UColumn::kVisible, visible);
  uint16 transient = kVisibilityChanged;
  // A hidden column cannot remain the sorting column, so sorting falls back to number 0 and
  // observers also see a layout change.
  if (!visible && number == sortingColumn_) {
    sortingColumn_ = 0;
    transient |= kLayoutChanged;
  }
  notify(transient);
  return true;
}

// Applies a whole set, indexed by number as in getVisibleColumns(), with a single notification at
// the end. Columns that are not hideable are passed over.
bool UColumnList::setVisibleColumns(const CmBitSet& bits) {
  bool changedAny = false, sortingHidden = false;
  for (int32 i = 0; i < getCount(); ++i) {
    UColumn* c = columnAt(i);
    if (!c->hasFlag(UColumn::kHideable)) continue;
    const bool visible = bits.test(c->getNumber());
    if (visible == c->isVisible()) continue;
    c->setFlag(UColumn::kVisible, visible);
    changedAny = true;
    if (!visible && c->getNumber() == sortingColumn_) sortingHidden = true;
  }
  if (!changedAny) return true;
  uint16 transient = kVisibilityChanged;
  if (sortingHidden) {
    sortingColumn_ = 0;
    transient |= kLayoutChanged;
  }
  notify(transient);
  return true;
}

bool UColumnList::moveColumn(int32 from, int32 to) {
  const int32 n = getCount();
  if (from == to || n <= 1 || from < 0 || from >= n || to < 0 || to >= n) return false;
  UColumn* column = columnAt(from);
  if (!column->hasFlag(UColumn::kMovable)) return false;
  // Each column between the two positions shifts by one place, so all of them must be movable.
  // Moving from 0 to 3 fails if the column at 2 is fixed.
  const int32 lo = from < to ? from : to, hi = from < to ? to : from;
  for (int32 i = lo; i <= hi; ++i)
    if (!columnAt(i)->hasFlag(UColumn::kMovable)) return false;
  // Out without releasing, in at the target position.
  columns_.setOwnership(CmContainer::kListOnly);
  columns_.removeAt(from);
  // The target is the index after the move: taking A from A, B, C leaves B, C, and inserting at 2
  // gives B, C, A. The numbers do not change.
  const bool placed = columns_.insertAt(to, column);
  columns_.setOwnership(CmContainer::kOwning);
  if (!placed) {
    // Tries to restore the old order; if that fails too, the list no longer holds the column, so
    // its reference is dropped here.
    if (!columns_.insertAt(from, column)) column->dropReference();
    return false;
  }
  notify(kLayoutChanged);
  return true;
}

// ---- Persistence

bool UColumnList::writeTo(FArchive& archive) const {
  FStream* s = archive.getStream();
  return s && columns_.writeTo(archive) && s->writeInt16u(flags_) &&
         s->writeInt16u(static_cast<uint16>(sortingColumn_));
}

bool UColumnList::readFrom(FArchive& archive) {
  const int16 version = archive.getVersion();
  FStream* s = archive.getStream();
  if (!s) return false;
  columns_.removeAll();
  bool ok = columns_.readFrom(archive);
  // Only columns belong here; the list owns what it keeps.
  columns_.setOwnership(CmContainer::kOwning);
  // Runs backwards because a removal shifts the entries after it. It comes before the check of ok,
  // so even a failed read leaves nothing but columns for the other methods, which use every entry
  // as one.
  for (int32 i = getCount() - 1; i >= 0; --i)
    if (!columns_.at(i) || !columns_.at(i)->isTypeOf("UColumn")) columns_.removeAt(i);
  if (!ok) return false;
  // Version 0 stores the flags in 32 bits and has no sorting column, so sortingColumn_ keeps its
  // earlier value.
  if (version == 0) {
    int32 flags = 0;
    if (!s->readInt32(flags)) return false;
    flags_ = static_cast<uint16>(flags);
  } else {
    uint16 flags = 0, sorting = 0;
    if (!s->readInt16u(flags) || !s->readInt16u(sorting)) return false;
    flags_ = flags;
    // Going through int16 restores the sign: -1 is written as 65535 and comes back as -1.
    sortingColumn_ = static_cast<int16>(sorting);
  }
  // Turned on after every successful read, whatever the stored flags say.
  flags_ |= kTranslate;
  return true;
}

bool UColumnList::storeAttributes(FAttributes& a) const {
  for (int32 i = 0; i < getCount(); ++i)
    if (!a.appendToObjectList("Columns", columnAt(i), false)) return false;
  return a.setInt("Flags", flags_) && a.setInt("SortingCol", sortingColumn_);
}

bool UColumnList::loadAttributes(FAttributes& a) {
  columns_.removeAll();
  for (int32 i = 0, n = a.getListCount("Columns"); i < n; ++i) {
    CmObject* c = a.getObjectFromList("Columns");
    if (!c) continue;
    // An object of another type, or one that cannot be appended, is released and loading goes on,
    // so the list may end up with fewer columns than were stored.
    if (!c->isTypeOf("UColumn") || !columns_.append(c)) c->dropReference();
  }
  a.getUInt16("Flags", flags_);
  a.getInt16("SortingCol", sortingColumn_);
  return true;
}
