/*
 * Connects a table view to a data source supplied by a component. UMatrixValue takes the
 * component's calls and forwards them to its UPlugMatrixDef, which holds the columns, the source
 * and a row count and passes selections and redraws on to the attached view. In the other
 * direction the view has the definition draw and edit cells, and the definition asks the source by
 * row and column name. A text edit takes two steps: editCell remembers the cell and opens the
 * editor, and update later writes the text to the source. Selections reach the value through the
 * owner pointer.
 */
#include "UMatrixValue.h"
#include "FHostClassEntry.h"
#include "IViewServices.h"
#include "UBitmap.h"
#include "UColumnList.h"
#include "UDrawPort.h"
#include "UMatrixView.h"
#include "UScheme.h"
#include <cstdio>
#include <cstring>

const FUID IID_IMatrix(0x27394E7F, 0x5D124630, 0x9A0A04BB, 0xC58F9AAF);
const FUID CID_UMatrixValue(0x41D044E8, 0x3C8641ED, 0x8C35949E, 0xA64E65FF);

namespace {
constexpr int32 kCellMargin = 3;
constexpr int32 kOptionMarkSize = 13;
constexpr int32 kOptionMarkInset = 3;
constexpr int32 kOptionMarkColor = 13;

FUnknown* hostMatrixValue() {
  auto* value = new (std::nothrow) UMatrixValue;
  return value ? value->getInterface() : nullptr;
}
// Registers the creator while static objects are built. Statics of one file are built in order, so
// the class id above is ready by then.
FHostClassInit gMatrixHostClass([] {
  FHostClasses::registerHostClass(CID_UMatrixValue, &hostMatrixValue);
});

// A square of the side centred in the cell.
URect centredSquare(const URect& cell, int32 side) {
  // A side of 13 in a cell 20 wide starts 3 from the left: (20 - 13) / 2 = 3. In a cell smaller
  // than the side the offset is zero or negative, so the square reaches past the cell's edges.
  const int32 left = cell.left + (cell.getWidth() - side) / 2;
  const int32 top = cell.top + (cell.getHeight() - side) / 2;
  return URect(left, top, left + side, top + side);
}

// A column whose edits need a double click gets one (a key stands for it).
bool clickAllowsEdit(const UPlugColDef& column, bool byKey) {
  // The double click is asked for last, only for a column with the flag and an edit that no key
  // started.
  if (!(column.getFlags() & UPlugColDef::kDoubleClickEdit) || byKey) return true;
  return IViewServices::get().detectDoubleClick();
}
} // namespace

// --- UPlugColDef ---

UPlugColDef::UPlugColDef(const char* name, int32 kindAndFlags, int32 alignment, UBitmap* bitmap)
    : name_(name ? name : ""), kindAndFlags_(kindAndFlags), alignment_(alignment), bitmap_(bitmap) {
  if (bitmap_) bitmap_->addReference();
}

UPlugColDef::UPlugColDef(const UPlugColDef& other)
    : CmObject(other),
      name_(other.name_),
      kindAndFlags_(other.kindAndFlags_),
      alignment_(other.alignment_),
      bitmap_(other.bitmap_) {
  // Both objects drop a reference in their destructors, so the copy needs one of its own.
  if (bitmap_) bitmap_->addReference();
}

UPlugColDef::~UPlugColDef() {
  if (bitmap_) bitmap_->dropReference();
}

bool UPlugColDef::isA(const char* className) const {
  return CmSameClassName(className, "UPlugColDef");
}

bool UPlugColDef::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UPlugColDef") || CmObject::isTypeOf(className);
}

// --- UPlugMatrixDef ---

UPlugMatrixDef::UPlugMatrixDef(UMatrixValue* owner) : owner_(owner), columns_(0, 10) {
  // The container owns the columns, so the destructor has only the source to release. Whoever adds
  // a column gives up its reference, and drops it only when the add fails.
  columns_.setOwnership(CmContainer::kOwning);
}

// Copies the columns one by one but shares the source, with a further reference, and the owner.
// The remembered edit cell is not copied: it starts at -1, so the copy's update finds no column
// and writes nothing to the source.
UPlugMatrixDef::UPlugMatrixDef(const UPlugMatrixDef& other)
    : UMatrixDef(other),
      source_(other.source_),
      owner_(other.owner_),
      columns_(0, 10),
      rowCount_(other.rowCount_) {
  columns_.setOwnership(CmContainer::kOwning);
  if (source_) source_->addRef();
  for (int32 i = 0; i < other.columns_.count(); ++i)
    if (UPlugColDef* column = other.columnAt(i))
      if (auto* copy = new (std::nothrow) UPlugColDef(*column))
        if (!columns_.add(copy)) copy->dropReference();
}

UPlugMatrixDef::~UPlugMatrixDef() {
  if (source_) source_->release();
}

bool UPlugMatrixDef::isA(const char* className) const {
  return CmSameClassName(className, "UPlugMatrixDef");
}

bool UPlugMatrixDef::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UPlugMatrixDef") || UMatrixDef::isTypeOf(className);
}

void UPlugMatrixDef::addColumn(const char* name, int32 kindAndFlags, int32 alignment,
                               UBitmap* bitmap) {
  auto* column = new (std::nothrow) UPlugColDef(name, kindAndFlags, alignment, bitmap);
  if (column && !columns_.add(column)) column->dropReference();
}

// A null name is looked up as an empty one.
int32 UPlugMatrixDef::columnIndex(const char* name) const {
  for (int32 i = 0; i < columns_.count(); ++i) {
    UPlugColDef* column = columnAt(i);
    if (column && column->getName().compare(name ? name : "", 0) == 0) return i;
  }
  return -1;
}

// An index out of range gives null, which update relies on while no cell has been edited yet and
// editColumn_ is -1.
UPlugColDef* UPlugMatrixDef::columnAt(int32 index) const {
  if (index < 0 || index >= columns_.count()) return nullptr;
  return static_cast<UPlugColDef*>(CmObjectCast("UPlugColDef", columns_.at(index)));
}

// The base call comes first so that getMatrixView already answers the new view. A null view leaves
// rowCount_ alone, so the next view attached starts with that count.
void UPlugMatrixDef::setMatrixView(UMatrixView* view) {
  UMatrixDef::setMatrixView(view);
  if (view) view->setRowCount(rowCount_);
}

bool UPlugMatrixDef::sourceText(int32 row, const UPlugColDef& column, FString& text) const {
  if (!source_) return false;
  // The buffer starts zeroed and its last byte is set to zero again after the call, so the string
  // ends inside it even if the source fills all 256 bytes. A text thus has at most 255 characters.
  // The caller's text changes only on success.
  char buffer[kMatrixTextSize] = {};
  if (source_->getText(row, column.getName().text(), buffer) != kResultOk) return false;
  buffer[kMatrixTextSize - 1] = 0;
  text = buffer;
  return true;
}

// Draws one cell according to the column's kind. Nothing is drawn without a port, a source and a
// valid column.
bool UPlugMatrixDef::drawCell(UDrawPort* port, const URect& cell, int32 columnNumber, int32 row) {
  UPlugColDef* column = columnAt(columnNumber);
  if (!port || !source_ || !column) return false;
  const int32 kind = column->getKind();
  if (kind == UPlugColDef::kText) {
    FString text;
    if (!sourceText(row, *column, text)) return false;
    port->drawStringInRect(text.text(), cell, column->getAlignment(), kCellMargin);
    return true;
  }
  // The number comes from the row itself and counts from 1, so row 0 shows "1"; the source is not
  // asked.
  if (kind == UPlugColDef::kRowNumber) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(row) + 1);
    port->drawStringInRect(number, cell, column->getAlignment(), kCellMargin);
    return false;
  }
  // The remaining kinds depend on one byte from the source: zero is off, any other value is on. If
  // the source fails, the cell stays undrawn.
  uint8 value = 0;
  if (source_->getValue(row, column->getName().text(), &value) != kResultOk) return false;
  UMatrixView* view = getMatrixView();
  UScheme* scheme = view ? view->getScheme() : UScheme::getCurrent();
  if (kind == UPlugColDef::kOptionMark) {
    // The frame is drawn for both states, so an option that is off shows as an empty box; only one
    // that is on gets the filled square inside it.
    const URect mark = centredSquare(cell, kOptionMarkSize);
    if (scheme) scheme->drawElement(*port, mark, UScheme::kDataFieldElement, nullptr);
    if (value && scheme) {
      URect inner = mark;
      inner.inset(kOptionMarkInset);
      port->setBrush(UBrush(scheme->getColor(kOptionMarkColor)));
      port->fillRect(inner);
    }
  } else if (kind == UPlugColDef::kCheckMark) {
    if (value) UScheme::drawCheckMark(*port, cell, UColor(0));
  } else if (kind == UPlugColDef::kBitmap) {
    UBitmap* bitmap = column->getBitmap();
    if (value && bitmap) {
      // Centres the bitmap without scaling: one 16 wide in a cell 40 wide starts 12 from the left.
      // One larger than the cell gets a negative offset and starts outside it.
      const UPoint at(cell.left + (cell.getWidth() - bitmap->getWidth()) / 2,
                      cell.top + (cell.getHeight() - bitmap->getHeight()) / 2);
      port->drawBitmapAt(bitmap, at, 3);
    }
  }
  return true;
}

// Starts a text edit or flips a mark, and answers true only if it did so. The column must carry
// the editable flag, and a row number column is refused even with it.
bool UPlugMatrixDef::editCell(const URect& cell, int32 columnNumber, int32 row, bool byKey) {
  UPlugColDef* column = columnAt(columnNumber);
  if (!column || !source_ || row < 0 || !(column->getFlags() & UPlugColDef::kEditable))
    return false;
  const int32 kind = column->getKind();
  if (kind == UPlugColDef::kRowNumber) return false;
  if (kind == UPlugColDef::kText) {
    FString text;
    if (!sourceText(row, *column, text) || !clickAllowsEdit(*column, byKey)) return false;
    UMatrixView* view = getMatrixView();
    if (!view) return false;
    // Remembered before the editor opens, because update receives only the editor's value and not
    // the cell it belongs to.
    editColumn_ = columnNumber;
    editRow_ = row;
    view->editCellText(cell, text.text(), this, 0);
    return true;
  }
  uint8 value = 0;
  if (source_->getValue(row, column->getName().text(), &value) != kResultOk) return false;
  // From here the mark is flipped: 0 is stored as 1, any other value as 0. The result of the store
  // is not looked at; the row is redrawn, and drawing reads the value from the source again.
  if (!clickAllowsEdit(*column, byKey)) return false;
  (void)source_->setValue(row, column->getName().text(), value ? 0 : 1);
  invalidateRow(row);
  return true;
}

// Takes a string value as the outcome of an edit when the remembered column is a text column and a
// source is set; everything else goes to the base class. The cell stays remembered afterwards, so
// a further change of the value is written to the same cell.
void UPlugMatrixDef::update(CmObject* changedObject, int32 message) {
  auto* value = static_cast<UValue*>(CmObjectCast("UStringValue", changedObject));
  UPlugColDef* column = columnAt(editColumn_);
  if (!value || !column || column->getKind() != UPlugColDef::kText || !source_) {
    UMatrixDef::update(changedObject, message);
    return;
  }
  FString text;
  value->toString(text);
  (void)source_->setText(editRow_, column->getName().text(), text.text());
  invalidateRow(editRow_);
}

// The row is not passed on: the value reads the selection from the view when it is asked. The
// owner is null once the value has gone.
bool UPlugMatrixDef::onRowSelected(int32) {
  if (owner_) owner_->notifyCommand();
  return true;
}

// Takes the new reference before releasing the old one, so the new source stays alive even if the
// old one held it. Null clears the source, after which cells are neither drawn nor edited. The
// cast makes no check, so the object must really be an IMatrixSource.
void UPlugMatrixDef::setSource(FUnknown* source) {
  if (source == source_) return;
  if (source) source->addRef();
  if (source_) source_->release();
  source_ = static_cast<IMatrixSource*>(source);
}

// Compares with the view's count if there is one, otherwise with the kept one. With 5 rows,
// setting 5 only redraws, setting 8 stores the count and passes it to the view, and a negative
// count changes nothing.
void UPlugMatrixDef::setRowCount(int32 count) {
  UMatrixView* view = getMatrixView();
  if (count == getRowCount()) {
    if (view) view->redrawRow(-1);
    return;
  }
  if (count < 0) return;
  rowCount_ = count;
  if (view) view->setRowCount(count);
}

// While a view is attached its count is the one that holds; rowCount_ serves until then.
int32 UPlugMatrixDef::getRowCount() const {
  UMatrixView* view = getMatrixView();
  return view ? view->getRowCount() : rowCount_;
}

void UPlugMatrixDef::invalidateRow(int32 row) {
  if (UMatrixView* view = getMatrixView()) view->redrawRow(row);
}

// Without a view the request is lost: no selection is kept for a view attached later.
void UPlugMatrixDef::selectRow(int32 row) {
  UMatrixView* view = getMatrixView();
  if (!view) return;
  if (row == -1)
    view->selectAll();
  else
    view->selectRow(row);
}

void UPlugMatrixDef::deselectRow(int32 row) {
  UMatrixView* view = getMatrixView();
  if (!view) return;
  if (row == -1)
    view->deselectAll();
  else
    view->deselectRow(row);
}

bool UPlugMatrixDef::isSelected(int32 row) const {
  UMatrixView* view = getMatrixView();
  return view && view->isRowSelected(row);
}

int32 UPlugMatrixDef::getSelectedRow() const {
  UMatrixView* view = getMatrixView();
  return view ? view->getFirstSelected() : -1;
}

// Columns have two numberings here: the index in the definition, which editCell needs, and the
// position in the view, which may differ when the view has a column list. A negative position ends
// the call without an edit.
void UPlugMatrixDef::editCellNamed(const char* name, int32 row) {
  UMatrixView* view = getMatrixView();
  if (!view || columns_.count() == 0) return;
  int32 column = columnIndex(name);
  if (column < 0) column = 0;
  UColumnList* list = view->getColumnList();
  const int32 position = list ? list->positionOf(column) : column;
  if (position < 0) return;
  // Scrolls first, so that the rectangle is asked for once the cell is in view. The edit counts as
  // started by key, which lets it pass in columns that otherwise need a double click.
  view->makeCellVisible(position, row);
  URect cell;
  if (view->getCellRect(position, row, cell)) (void)editCell(cell, column, row, true);
}

// --- UMatrixValue ---

UMatrixValue::UMatrixValue() : definition_(new (std::nothrow) UPlugMatrixDef(this)) {}

// The copy shares the definition, with a reference of its own.
UMatrixValue::UMatrixValue(const UMatrixValue& other)
    : UValue(other), IMatrix(), definition_(other.definition_) {
  // The shared definition keeps its owner, so selections are reported to the original value and
  // not to the copy, and the copy's destructor leaves the owner in place.
  if (definition_) definition_->addReference();
}

UMatrixValue::~UMatrixValue() {
  if (!definition_) return;
  // A definition that outlives this value (a view still holds it) no longer reports to it.
  if (definition_->getOwner() == this) definition_->setOwner(nullptr);
  definition_->dropReference();
}

bool UMatrixValue::isA(const char* className) const {
  return CmSameClassName(className, "UMatrixValue");
}

bool UMatrixValue::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UMatrixValue") || UValue::isTypeOf(className);
}

tresult UMatrixValue::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IID_IMatrix.equals(iid)) {
    // The caller gets the IMatrix part of the object together with a reference that it must
    // release.
    addReference();
    *obj = static_cast<IMatrix*>(this);
    return kResultOk;
  }
  return UValue::queryInterface(iid, obj);
}

// Passes the number straight to selectRow, so -1 selects all rows.
void UMatrixValue::setValue(int32 v) {
  if (definition_) definition_->selectRow(v);
}

// Answers 0 without a view, where getSelectedRow answers -1.
int32 UMatrixValue::getValue() const {
  if (!definition_ || !definition_->getMatrixView()) return 0;
  return definition_->getSelectedRow();
}

// Rows count from 0, so 10 rows give 9; an empty table gives -1, which is below getMin.
int32 UMatrixValue::getMax() const { return definition_ ? definition_->getRowCount() - 1 : -1; }

// Like the other forwarding calls below, this does nothing if the definition could not be
// allocated.
void UMatrixValue::setSource(FUnknown* source) {
  if (definition_) definition_->setSource(source);
}

void UMatrixValue::setRowCount(int32 count) {
  if (definition_) definition_->setRowCount(count);
}

void UMatrixValue::invalidateRow(int32 row) {
  if (definition_) definition_->invalidateRow(row);
}

void UMatrixValue::selectRow(int32 row) {
  if (definition_) definition_->selectRow(row);
}

void UMatrixValue::deselectRow(int32 row) {
  if (definition_) definition_->deselectRow(row);
}

int32 UMatrixValue::getRowCount() { return definition_ ? definition_->getRowCount() : 0; }

bool UMatrixValue::isRowSelected(int32 row) { return definition_ && definition_->isSelected(row); }

int32 UMatrixValue::getSelectedRow() { return definition_ ? definition_->getSelectedRow() : -1; }

void UMatrixValue::editCell(const char* column, int32 row) {
  if (definition_) definition_->editCellNamed(column, row);
}
