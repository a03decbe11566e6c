#include "UColumnList.h"
#include "CmBitSet.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FStream.h"
#include "UFont.h"
#include "UScheme.h"
#include "UTranslatedFormat.h"

namespace {
CmObject* newColumn() { return new (std::nothrow) UColumn(0, "", 0, false); }
CmObject* newColumnList() { return new (std::nothrow) UColumnList(3); }

constexpr int32 kColumnTitleFont = 11;

UColumn* listColumnAt(const CmLinkedList::Node* node) {
  return static_cast<UColumn*>(node->element);
}
} // namespace

CM_DEFINE_CLASS(UColumn, CmObject, newColumn, 1)
CM_DEFINE_CLASS(UColumnList, CmObject, newColumnList, 1)

// UColumn -------------------------------------------------------------------------------

UColumn::UColumn(int32 width, const char* title, int32 minimumWidth, bool translate)
    : width_(width),
      minimumWidth_(minimumWidth < 0 ? width : minimumWidth),
      title_(title ? title : ""),
      flags_(translate ? (kMovable | kVisible) : (kMovable | kVisible | kUntranslated)) {
  translateTitle();
}

void UColumn::translateTitle() {
  const char* t =
      (flags_ & kUntranslated) || title_.isEmpty() ? nullptr : translateText(title_.text());
  displayTitle_ = t && *t ? t : title_.text();
}

bool UColumn::writeTo(FArchive& archive) const {
  FStream* s = archive.getStream();
  return s && s->writeInt32(width_) && s->writeInt32(minimumWidth_) && title_.store(archive) &&
         s->writeInt32(number_) && s->writeInt32(static_cast<int32>(flags_));
}

bool UColumn::readFrom(FArchive& archive) {
  FStream* s = archive.getStream();
  int32 width = 0, minimum = 0, number = 0, flags = 0;
  FString title;
  if (!s || !s->readInt32(width) || !s->readInt32(minimum) || !title.load(archive) ||
      !s->readInt32(number) || !s->readInt32(flags)) {
    archive.setStatus(FArchive::kStreamError);
    return false;
  }
  width_ = width;
  minimumWidth_ = minimum;
  title_ = title;
  number_ = number;
  flags_ = static_cast<uint32>(flags);
  translateTitle();
  return true;
}

bool UColumn::storeAttributes(FAttributes& a) const {
  a.setInt("Width", width_);
  a.setInt("MinWidth", minimumWidth_);
  a.setInt("Number", number_);
  a.setInt("Flags", flags_);
  a.setFString("Name", title_);
  return true;
}

bool UColumn::loadAttributes(FAttributes& a) {
  int32 v = 0;
  width_ = a.getInt("Width", v) ? v : 100;
  minimumWidth_ = a.getInt("MinWidth", v) ? v : 50;
  if (a.getInt("Number", v)) number_ = v;
  uint32 flags = 0;
  if (a.getUInt32("Flags", flags)) flags_ = flags;
  FString name;
  if (a.getString("Name", name)) title_ = name;
  translateTitle();
  return true;
}

// UColumnList ---------------------------------------------------------------------------

UColumnList::UColumnList(uint16 flags) : flags_(flags) {
  columns_.setOwnership(CmContainer::kOwning);
}

UColumnList::UColumnList(const UColumnList& other) : CmObject(other) {
  columns_.setOwnership(CmContainer::kOwning);
  copy(other);
}

UColumnList::~UColumnList() { columns_.removeAll(); }

void UColumnList::copy(const UColumnList& other) {
  if (&other == this) return;
  columns_.removeAll();
  for (const CmLinkedList::Node* n = other.columns_.getHead(); n; n = n->next)
    if (CmObject* c = n->element->clone())
      if (!columns_.append(c)) c->dropReference();
  flags_ = other.flags_;
  sortingColumn_ = other.sortingColumn_;
}

UColumn* UColumnList::addColumn(int32 width, const char* title, int32 minimumWidth, uint32 flags) {
  if (width < 0 && title && *title) {
    URect measured;
    UFont::measureText(UScheme::getCurrent()->getFont(kColumnTitleFont), title, measured);
    width = measured.getWidth() + 11;
  }
  if (width <= 0) return nullptr;
  const bool translate = (flags_ & kTranslated) && !(flags & kNoTranslation);
  auto* column = new (std::nothrow) UColumn(width, title, minimumWidth, translate);
  if (!column) return nullptr;
  column->setNumber(columns_.count());
  uint32 f = column->getFlags() & ~(UColumn::kMovable | UColumn::kSortable | UColumn::kHideable);
  if ((flags_ & kMovableColumns) && !(flags & kFixedPosition)) f |= UColumn::kMovable;
  if ((flags_ & kSortable) && !(flags & kNotSortable)) f |= UColumn::kSortable;
  if ((flags_ & kHideableColumns) && !(flags & kNotHideable)) f |= UColumn::kHideable;
  column->setFlags(f);
  if (!columns_.append(column)) {
    column->dropReference();
    return nullptr;
  }
  return column;
}

void UColumnList::removeAll() { columns_.removeAll(); }

UColumn* UColumnList::findColumn(int32 number) const {
  for (const CmLinkedList::Node* n = columns_.getHead(); n; n = n->next)
    if (listColumnAt(n)->getNumber() == number) return listColumnAt(n);
  return nullptr;
}

UColumn* UColumnList::findColumnByTitle(const char* title) const {
  for (const CmLinkedList::Node* n = columns_.getHead(); n; n = n->next)
    if (listColumnAt(n)->getTitle().compare(title ? title : "", 0) == 0) return listColumnAt(n);
  return nullptr;
}

UColumn* UColumnList::getVisibleColumn(int32 position) const {
  int32 i = 0;
  for (const CmLinkedList::Node* n = columns_.getHead(); n; n = n->next)
    if (listColumnAt(n)->isVisible() && i++ == position) return listColumnAt(n);
  return nullptr;
}

int32 UColumnList::getVisibleCount() const {
  int32 count = 0;
  for (const CmLinkedList::Node* n = columns_.getHead(); n; n = n->next)
    if (listColumnAt(n)->isVisible()) ++count;
  return count;
}

int32 UColumnList::getVisibleWidth() const {
  int32 width = 0;
  for (const CmLinkedList::Node* n = columns_.getHead(); n; n = n->next)
    if (listColumnAt(n)->isVisible()) width += listColumnAt(n)->getWidth();
  return width;
}

int32 UColumnList::positionOf(int32 number) const {
  int32 i = 0;
  for (const CmLinkedList::Node* n = columns_.getHead(); n; n = n->next) {
    if (!listColumnAt(n)->isVisible()) continue;
    if (listColumnAt(n)->getNumber() == number) return i;
    ++i;
  }
  return -1;
}

int32 UColumnList::numberAt(int32 position) const {
  UColumn* c = getVisibleColumn(position);
  return c ? c->getNumber() : -1;
}

int32 UColumnList::positionAt(int32 x) const {
  int32 left = 0, i = 0;
  for (const CmLinkedList::Node* n = columns_.getHead(); n; n = n->next) {
    if (!listColumnAt(n)->isVisible()) continue;
    const int32 right = left + listColumnAt(n)->getWidth();
    if (x >= left && x < right) return i;
    left = right;
    ++i;
  }
  return -1;
}

int32 UColumnList::columnNumberAt(int32 x) const { return numberAt(positionAt(x)); }

bool UColumnList::getColumnBounds(int32 number, int32& left, int32& right) const {
  return getColumnRange(positionOf(number), left, right);
}

bool UColumnList::getColumnRange(int32 position, int32& left, int32& right) const {
  if (position < 0) return false;
  int32 x = 0, i = 0;
  for (const CmLinkedList::Node* n = columns_.getHead(); n; n = n->next) {
    if (!listColumnAt(n)->isVisible()) continue;
    if (i++ == position) {
      left = x;
      right = x + listColumnAt(n)->getWidth();
      return true;
    }
    x += listColumnAt(n)->getWidth();
  }
  return false;
}

bool UColumnList::getVisibleColumns(CmBitSet& bits) const {
  if (columns_.count() == 0) return false;
  bits.setSize(columns_.count());
  bits.clearAll();
  for (const CmLinkedList::Node* n = columns_.getHead(); n; n = n->next)
    if (listColumnAt(n)->isVisible()) bits.set(listColumnAt(n)->getNumber());
  return true;
}

void UColumnList::notify(uint16 transient) {
  const uint16 saved = flags_;
  flags_ = static_cast<uint16>(flags_ | transient);
  changed(1);
  flags_ = static_cast<uint16>((flags_ & ~transient) | (saved & transient));
}

bool UColumnList::setWidth(int32 number, int32 width) {
  UColumn* c = findColumn(number);
  if (!c || width < c->getMinimumWidth()) return false;
  if (c->getWidth() != width) {
    c->setWidthValue(width);
    notify(0);
  }
  return true;
}

bool UColumnList::setMinimumWidth(int32 number, int32 minimum) {
  UColumn* c = findColumn(number);
  if (!c) return false;
  c->setMinimumWidthValue(minimum);
  if (c->getWidth() < minimum) {
    c->setWidthValue(minimum);
    notify(0);
  }
  return true;
}

bool UColumnList::setVisible(int32 number, bool visible) {
  UColumn* c = findColumn(number);
  if (!c) return false;
  if (!(c->getFlags() & UColumn::kHideable) || c->isVisible() == visible) return true;
  c->setFlags(visible ? (c->getFlags() | UColumn::kVisible) : (c->getFlags() & ~UColumn::kVisible));
  uint16 transient = kVisibilityChange;
  if (!visible && sortingColumn_ == number) {
    sortingColumn_ = 0;
    transient = static_cast<uint16>(transient | kLayoutChange);
  }
  notify(transient);
  return true;
}

bool UColumnList::writeTo(FArchive& archive) const {
  FStream* s = archive.getStream();
  if (!columns_.writeTo(archive) || !s || !s->writeInt16u(flags_) ||
      !s->writeInt16u(static_cast<uint16>(sortingColumn_)))
    return false;
  return archive.getStatus() == 0;
}

bool UColumnList::readFrom(FArchive& archive) {
  columns_.removeAll();
  CmLinkedList read;
  FStream* s = archive.getStream();
  uint16 flags = 0, sorting = 0;
  if (!read.readFrom(archive) || !s || !s->readInt16u(flags) || !s->readInt16u(sorting)) {
    archive.setStatus(FArchive::kStreamError);
    return false;
  }
  // Only columns join the list.
  for (const CmLinkedList::Node* n = read.getHead(); n; n = n->next)
    if (n->element->isTypeOf("UColumn")) {
      n->element->addReference();
      if (!columns_.append(n->element)) n->element->dropReference();
    }
  flags_ = static_cast<uint16>(flags | kTranslated);
  sortingColumn_ = static_cast<int16>(sorting);
  return true;
}

bool UColumnList::storeAttributes(FAttributes& a) const {
  for (const CmLinkedList::Node* n = columns_.getHead(); n; n = n->next)
    a.appendToObjectList("Columns", n->element, false);
  a.setInt("Flags", flags_);
  a.setInt("SortingCol", sortingColumn_);
  return true;
}

bool UColumnList::loadAttributes(FAttributes& a) {
  columns_.removeAll();
  a.rewindList("Columns");
  while (CmObject* o = a.getObjectFromList("Columns", "UColumn"))
    if (!columns_.append(o)) o->dropReference();
  int32 v = 0;
  if (a.getInt("Flags", v)) flags_ = static_cast<uint16>(v);
  if (a.getInt("SortingCol", v)) sortingColumn_ = static_cast<int16>(v);
  return true;
}
