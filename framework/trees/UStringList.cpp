#include "UStringList.h"
#include "FClass.h"
#include "UColumnList.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextEdit.h"
#include "UTranslatedFormat.h"
#include <algorithm>
#include <cstring>

namespace {
CmObject* newStringWithId() { return new (std::nothrow) CmStringWithId; }
CmObject* newStringList() { return new (std::nothrow) UStringList; }
CmObject* newTranslatedList() { return new (std::nothrow) UStringListWithTranslation; }

constexpr int32 kStringListFont = 9;
constexpr int32 kStringListRowMetric = 7;
constexpr int32 kStringListBackBrush = 28;

const FString& emptyStringListText() {
  static const FString empty;
  return empty;
}

CmString* stringListRowAt(const CmLinkedList& list, int32 index) {
  return static_cast<CmString*>(list.at(index));
}
} // namespace

CM_DEFINE_CLASS(CmStringWithId, CmString, newStringWithId, 0)
CM_DEFINE_CLASS(UStringListDef, UMatrixDef, nullptr, 0)
CM_DEFINE_CLASS(UStringList, UMatrixView, newStringList, 0)
CM_DEFINE_CLASS(UStringListWithTranslation, UStringList, newTranslatedList, 0)

// UStringListDef --------------------------------------------------------------------------

UStringListDef::~UStringListDef() { delete drawIterator_; }

void UStringListDef::beginDrawRows() {
  delete drawIterator_;
  drawIterator_ = list_ ? list_->getStrings().newIterator() : nullptr;
  drawRow_ = 0;
}

void UStringListDef::advanceDrawRow() {
  if (drawIterator_) drawIterator_->next();
  ++drawRow_;
}

void UStringListDef::endDrawRows() {
  delete drawIterator_;
  drawIterator_ = nullptr;
}

bool UStringListDef::drawCell(UDrawPort* port, const URect& cell, int32, int32 row) {
  if (!list_ || !port) return true;
  auto* text = static_cast<CmString*>(
      drawIterator_ && drawRow_ == row ? drawIterator_->current() : list_->getStrings().at(row));
  if (!text) return true;
  if (text->compare(UStringList::kSeparator, 0) == 0) {
    const int32 mid = cell.top + (cell.bottom - cell.top) / 2;
    port->moveTo(UPoint(cell.left, mid));
    port->lineTo(UPoint(cell.right, mid));
    return true;
  }
  UFont font = list_->getFont();
  font.setColor(port->getFont().getColor());
  if (row == list_->getMarkedRow()) font.addStyle(UFont::kBold);
  port->setFont(font);
  const char* shown = translate_ ? translateText(text->text()) : text->text();
  port->drawStringInRect(shown ? shown : "",
                         URect(cell.left + 3, cell.top, cell.right, cell.bottom), 1, 0);
  return true;
}

const char* UStringListDef::getRowText(int32 row) {
  CmString* text = list_ ? stringListRowAt(list_->getStrings(), row) : nullptr;
  return text ? text->text() : nullptr;
}

bool UStringListDef::editCell(const URect& cell, int32, int32 row, bool byKey) {
  if (row < 0 || !list_) return false;
  const int32 style = list_->getStyleBits();
  bool edit = false;
  if ((style & UStringList::kEditOnClick) && !(style & UStringList::kEditOnDoubleClick))
    edit = true;
  else if (style & UStringList::kEditOnDoubleClick)
    edit = byKey || IViewServices::get().detectDoubleClick();
  if (!edit) return false;
  if (CmString* text = stringListRowAt(list_->getStrings(), row)) {
    if (UTextEdit* editor = list_->editCellText(cell, text->text(), this, 0)) {
      editor->setTextFont(list_->getFont());
      editor->setBackBrush(list_->getScheme()->getBrush(kStringListBackBrush));
    }
  }
  return true;
}

void UStringListDef::update(CmObject* changedObject, int32) {
  if (!list_ || !changedObject || !changedObject->isTypeOf("UStringValue")) return;
  FString text;
  static_cast<UValue*>(changedObject)->toString(text);
  const int32 row = list_->getSelectedRow();
  list_->setString(row, text.text());
  list_->setSelectedRow(row);
}

// UStringList -----------------------------------------------------------------------------

UStringList::UStringList() { strings_.setOwnership(CmContainer::kOwning); }

UStringList::UStringList(const URect& frame, uint32 viewFlags, int32 style, const char* title)
    : UMatrixView(
          frame,
          (viewFlags & ~(kDefinitionSelection | kDrops) & ~kTitle) | (title && *title ? kTitle : 0),
          nullptr, nullptr, 16),
      style_(style) {
  strings_.setOwnership(CmContainer::kOwning);
  setMatrixDef(new (std::nothrow) UStringListDef(this, (style & kTranslate) != 0));
  selectionValue_.setValue(-1);
  font_ = getScheme()->getFont(kStringListFont);
  const int32 metric = getScheme()->getMetric(kStringListRowMetric);
  const int32 rowHeight = metric > 0 ? metric : kDefaultRowHeight;
  if (title && *title) {
    auto* columns = new (std::nothrow) UColumnList(3);
    if (columns) {
      columns->addColumn(100, title, -1, 0);
      setColumnList(columns);
      columns->dropReference();
    }
  }
  // Whole rows only.
  URect f = getFrame();
  f.bottom -= getHeight() % rowHeight;
  setFrame(f, false);
  setRowHeight(rowHeight);
}

UStringList::~UStringList() {
  selectionValue_.setCommand(nullptr, 0, false);
  strings_.removeAll();
}

void UStringList::rowsChanged() {
  selectionValue_.setMax(strings_.count() - 1);
  setRowCount(strings_.count());
}

void UStringList::widenFor(const char* text) {
  if (!(getStyle() & kHorizontalBar) || !text || !getColumnList()) return;
  URect measured;
  UFont::measureText(font_, text, measured);
  const int32 w = measured.getWidth() + 6;
  if (getColumnList()->getVisibleWidth() < w)
    if (UColumn* first = getColumnList()->columnAt(0))
      getColumnList()->setWidth(first->getNumber(), w);
}

void UStringList::addString(const char* text) {
  auto* s = new (std::nothrow) CmString(text ? text : "");
  if (!s) return;
  if (!strings_.append(s)) {
    s->dropReference();
    return;
  }
  rowsChanged();
  widenFor(text);
}

void UStringList::addStringSorted(const char* text) {
  const char* key = (style_ & kTranslate) ? translateText(text ? text : "") : (text ? text : "");
  auto* s = new (std::nothrow) CmString(key);
  if (!s) return;
  if (!strings_.insertSorted(s)) {
    s->dropReference();
    return;
  }
  *s = text ? text : "";
  rowsChanged();
  widenFor(text);
}

void UStringList::insertString(int32 index, const char* text) {
  auto* s = new (std::nothrow) CmString(text ? text : "");
  if (!s) return;
  const bool ok =
      index >= strings_.count() ? strings_.append(s) : strings_.insertAt(std::max(0, index), s);
  if (!ok) {
    s->dropReference();
    return;
  }
  rowsChanged();
  widenFor(text);
}

void UStringList::setString(int32 index, const char* text) {
  widenFor(text);
  CmString* s = stringListRowAt(strings_, index);
  if (!s) return;
  *s = text ? text : "";
  redrawRow(index);
}

bool UStringList::removeString(int32 index) {
  if (index < 0 || index >= strings_.count()) return false;
  strings_.removeAt(index);
  selectionValue_.setMax(strings_.count() - 1);
  setRowCount(strings_.count());
  if (selectionValue_.getValue() == index) selectionValue_.setValueNotifying(-1);
  return true;
}

bool UStringList::removeAll() {
  strings_.removeAll();
  selectionValue_.setMax(-1);
  setRowCount(0);
  if (selectionValue_.getValue() != -1) selectionValue_.setValueNotifying(-1);
  return true;
}

const FString& UStringList::getString(int32 index) const {
  CmString* s = stringListRowAt(strings_, index);
  return s ? static_cast<const FString&>(*s) : emptyStringListText();
}

void UStringList::selectRow(int32 row) {
  UMatrixView::selectRow(row);
  selectionValue_.setValueNotifying(row);
}

void UStringList::deselectRow(int32 row) {
  UMatrixView::deselectRow(row);
  if (selectionValue_.getValue() != -1) selectionValue_.setValueNotifying(-1);
}

void UStringList::deselectAll() {
  UMatrixView::deselectAll();
  if (selectionValue_.getValue() != -1) selectionValue_.setValueNotifying(-1);
}

// UStringListWithTranslation --------------------------------------------------------------

UStringListWithTranslation::UStringListWithTranslation(const URect& frame, uint32 viewFlags,
                                                       const char* title)
    : UStringList(frame, viewFlags, 0, title) {
  keys_.setOwnership(CmContainer::kOwning);
}

UStringListWithTranslation::~UStringListWithTranslation() { keys_.removeAll(); }

void UStringListWithTranslation::addStringWithId(const char* text, bool translate,
                                                 const char* key) {
  const char* shown = translate ? translateText(text ? text : "") : (text ? text : "");
  auto* row = new (std::nothrow) CmStringWithId(shown, strings_.count());
  auto* kept = new (std::nothrow) CmString(translate ? (text ? text : "") : (key ? key : ""));
  if (!row || !kept) {
    if (row) row->dropReference();
    if (kept) kept->dropReference();
    return;
  }
  row->id = keys_.count();
  if (!strings_.insertSorted(row)) {
    row->dropReference();
    kept->dropReference();
    return;
  }
  if (!keys_.append(kept)) kept->dropReference();
  rowsChanged();
}

const FString* UStringListWithTranslation::getEntry(int32 row, bool displayed) const {
  auto* s = static_cast<CmStringWithId*>(CmObjectCast("CmStringWithId", strings_.at(row)));
  if (!s) return nullptr;
  if (displayed) return s;
  auto* key = static_cast<CmString*>(keys_.at(s->id));
  return key;
}

bool UStringListWithTranslation::removeAll() {
  keys_.removeAll();
  return UStringList::removeAll();
}
