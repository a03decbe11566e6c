/*
 * Shows a list of strings as the rows of a one-column table and keeps the selected row in an
 * integer value that can tell a target. Each change to the strings must be followed by a new
 * maximum for that value and a new row count for the table. The definition class draws the
 * strings, opens a text editor over a row and writes the committed text back into the list. The
 * translating variant sorts rows by their shown text and keeps the original keys in a second
 * container, reached through an id stored in each row.
 */
#include "UStringList.h"
#include "CmIterator.h"
#include "FClass.h"
#include "IViewServices.h"
#include "UColumnList.h"
#include "UDrawPort.h"
#include "UMatrixClient.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextEdit.h"
#include "UTranslator.h"
#include <new>

namespace {
CmObject* newStringList() { return new (std::nothrow) UStringList; }
CmObject* newStringListWithTranslation() { return new (std::nothrow) UStringListWithTranslation; }

constexpr int32 kListFont = 9;      // the scheme's font "list"
constexpr int32 kListRowHeight = 7; // its metric "listrowheight"
constexpr int32 kListBack = 28;     // its brush "listback"
// Text is drawn 3 in from the cell's left edge, so a column wider than its text by 6 leaves 3 on
// the right as well.
constexpr int32 kWidthPadding = 6;

// getString returns a reference, so a row that does not exist needs an empty string that outlives
// the call.
const FString& emptyText() {
  static const FString empty;
  return empty;
}

// Null becomes an empty text, and empty text is not sent to the translator. A missing translation
// gives back the original.
const char* shown(const char* text, bool translate) {
  if (!translate || !text || !*text) return text ? text : "";
  const char* t = UTranslator::global().translate(text);
  return t && *t ? t : text;
}

// The flags the table is made with: no definition-held selection, no drops, the header strip
// exactly with a title.
uint32 listFlags(uint32 flags, const char* title) {
  flags &= ~(UMatrixView::kDefinitionSelection | UMatrixView::kAcceptsDrops | UMatrixView::kTitle);
  if (title && *title) flags |= UMatrixView::kTitle;
  return flags;
}
} // namespace

CM_DEFINE_CLASS(UStringList, UMatrixView, newStringList, 0)
CM_DEFINE_CLASS(UStringListWithTranslation, UStringList, newStringListWithTranslation, 0)

bool CmStringWithId::isA(const char* className) const {
  return CmSameClassName(className, "CmStringWithId");
}

bool CmStringWithId::isTypeOf(const char* className) const {
  return CmSameClassName(className, "CmStringWithId") || CmString::isTypeOf(className);
}

// ---- UStringListDef ----

UStringListDef::UStringListDef(UStringList* list, bool translate)
    : list_(list), translate_(translate) {}

// The draw iterator is not copied: each definition deletes its own, and sharing one would delete
// it twice.
UStringListDef::UStringListDef(const UStringListDef& other)
    : UMatrixDef(other), list_(other.list_), translate_(other.translate_) {}

UStringListDef::~UStringListDef() { delete drawIterator_; }

bool UStringListDef::isA(const char* className) const {
  return CmSameClassName(className, "UStringListDef");
}

bool UStringListDef::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UStringListDef") || UMatrixDef::isTypeOf(className);
}

// Starts a walk over the strings at the first row, so that drawing in order needs no lookup by
// index. During the walk drawCell takes its text from drawCurrent_, so advanceDrawRow has to be
// called once for each row passed, drawn or not. A walk that was not ended is discarded first.
void UStringListDef::beginDrawRows() {
  delete drawIterator_;
  drawIterator_ = list_ ? list_->getStrings().newIterator() : nullptr;
  drawCurrent_ = drawIterator_ ? drawIterator_->next() : nullptr;
}

void UStringListDef::advanceDrawRow() {
  if (drawIterator_) drawCurrent_ = drawIterator_->next();
}

// Clearing the iterator sends drawCell back to looking up strings by row number.
void UStringListDef::endDrawRows() {
  delete drawIterator_;
  drawIterator_ = nullptr;
  drawCurrent_ = nullptr;
}

bool UStringListDef::drawCell(UDrawPort* port, const URect& cell, int32, int32 row) {
  if (!list_ || !port) return true;
  auto* string = static_cast<CmString*>(
      CmObjectCast("CmString", drawIterator_ ? drawCurrent_ : list_->stringAt(row)));
  if (!string) return true;
  // A separator string is drawn as a line across the middle of the cell: with top 32 and bottom 48
  // it lies at 40.
  if (string->compare(UStringList::kSeparator, 0) == 0) {
    const int32 mid = cell.top + (cell.bottom - cell.top) / 2;
    port->moveTo(UPoint(cell.left, mid));
    port->lineTo(UPoint(cell.right, mid));
    return true;
  }
  UFont font(list_->getFont());
  // The list's font takes over the colour the port already has, so a colour chosen before this
  // call is kept.
  font.setColor(port->getFont().getColor());
  if (row == list_->getMarkedRow()) font.setStyle(static_cast<int16>(font.getStyle() | 1));
  port->setFont(font);
  URect text = cell;
  text.left += 3;
  port->drawStringInRect(shown(string->text(), translate_), text, 1, 0);
  return true;
}

// kEditOnDoubleClick wins when both edit styles are set, and a key press then counts like a double
// click. True means that the style allowed editing now; it is returned even if the row has no
// string or the editor could not be made.
bool UStringListDef::editCell(const URect& cell, int32, int32 row, bool byKey) {
  if (row < 0 || !list_) return false;
  const int32 style = list_->getStringStyle();
  bool edit = false;
  if ((style & UStringList::kEditOnClick) && !(style & UStringList::kEditOnDoubleClick))
    edit = true;
  else if (style & UStringList::kEditOnDoubleClick)
    edit = byKey || IViewServices::get().detectDoubleClick();
  if (!edit) return false;
  if (CmString* string = list_->stringAt(row)) {
    auto* editor = new (std::nothrow) UTextEdit(cell, 0, string->text(), nullptr, 0);
    if (editor) {
      editor->setTextFont(list_->getFont());
      editor->setBackBrush(list_->getScheme()->getBrush(kListBack));
      editor->setAlignment(1);
      // The definition is the editor's target, so the committed text arrives in update below.
      editor->setCommand(this, 0);
      list_->setEditView(editor, true); // the table takes the editor's reference
    }
  }
  return true;
}

const char* UStringListDef::getRowText(int32 row) {
  CmString* string = list_ ? list_->stringAt(row) : nullptr;
  return string ? string->text() : nullptr;
}

// A string value is taken as the text committed by the editor and is written to the row selected
// at that moment. The row number is read before the text is set, then given to the selection value
// again through its notifying setter. Other senders are left to the base class.
void UStringListDef::update(CmObject* changedObject, int32 message) {
  auto* value = static_cast<UValue*>(CmObjectCast("UStringValue", changedObject));
  if (!value || !list_) {
    UMatrixDef::update(changedObject, message);
    return;
  }
  FString text;
  value->toString(text);
  const int32 row = list_->getSelectedRow();
  list_->setString(row, text.text());
  list_->setSelectedRow(row);
}

// ---- UStringList ----

UStringList::UStringList() : selectionValue_(new (std::nothrow) UIntValue(-1, -1)) {
  // -1 stands for no selected row.
  if (selectionValue_) selectionValue_->setValue(-1);
  strings_.setOwnership(CmContainer::kOwning);
}

// The definition is made while the base class is still being built, so its constructor may only
// store the list pointer: strings_ and the other members do not exist yet. The null column list
// makes the base class create one untitled column.
UStringList::UStringList(const URect& frame, uint32 viewFlags, int32 style, const char* columnTitle)
    : UMatrixView(frame, listFlags(viewFlags, columnTitle),
                  new (std::nothrow) UStringListDef(this, (style & kTranslate) != 0), nullptr, 16),
      style_(style),
      selectionValue_(new (std::nothrow) UIntValue(-1, -1)) {
  strings_.setOwnership(CmContainer::kOwning);
  if (selectionValue_) selectionValue_->setValue(-1);
  font_ = getScheme()->getFont(kListFont);
  const int32 rowHeight = getScheme()->getMetric(kListRowHeight);
  if (columnTitle && *columnTitle) {
    if (auto* list =
            new (std::nothrow) UColumnList(UColumnList::kMovable | UColumnList::kInteractive)) {
      (void)list->addColumn(100, columnTitle, -1, 0);
      // Replaces the untitled column and points the header at the new list. The table takes its
      // own reference, so the one from creation is dropped next.
      setColumnList(list);
      list->dropReference();
    }
  }
  if (rowHeight > 0) {
    URect shorter = getFrame();
    // Trims the frame to whole rows: a height of 100 with rows of 16 leaves 4 over, so the list
    // becomes 96 high.
    shorter.bottom -= getHeight() % rowHeight;
    setFrame(shorter, false);
    setRowHeight(rowHeight);
    setScrollSteps(getStepH(), rowHeight);
  }
}

// The base class releases the definition only after this class's members are gone, so the
// definition must lose its list pointer here. The editor is removed while its target still exists.
UStringList::~UStringList() {
  if (UMatrixDef* def = getMatrixDef())
    if (auto* own = static_cast<UStringListDef*>(CmObjectCast("UStringListDef", def)))
      own->setList(nullptr);
  setEditView(nullptr, false);
  strings_.removeAll();
  if (selectionValue_) {
    // The target is cleared first, in case someone else still holds the value and changes it
    // later.
    selectionValue_->setCommand(nullptr, 0, false);
    selectionValue_->dropReference();
  }
  selectionValue_ = nullptr;
}

// Gives null for an index out of range and for an object that is not a CmString, so callers can
// pass -1 or an old row number and test the result.
CmString* UStringList::stringAt(int32 index) const {
  if (index < 0 || index >= strings_.count()) return nullptr;
  return static_cast<CmString*>(CmObjectCast("CmString", strings_.at(index)));
}

// Works only with horizontal scrolling and never narrows. A text 150 wide needs 156; if the
// visible columns are 100 wide together, the first is set to 156.
void UStringList::widenTo(const char* text) {
  UColumnList* list = getColumnList();
  if (!hasStyle(kHScroll) || !list) return;
  const int32 w = UFont::getStringWidth(font_, text ? text : "") + kWidthPadding;
  if (list->getVisibleWidth() >= w) return;
  if (UColumn* first = list->columnAt(0)) (void)list->setWidth(first->getNumber(), w);
}

void UStringList::rowsChanged() {
  // The maximum is raised before the row count because setRowCount may select a row under
  // kSelectAlways. For the first string it goes from -1 to 0, so the value can accept row 0 when
  // selectRow reports it.
  if (selectionValue_) selectionValue_->setMax(getCount() - 1);
  setRowCount(getCount());
}

bool UStringList::addString(const char* text) {
  auto* string = new (std::nothrow) CmString(text ? text : "");
  if (!string) return false;
  if (!strings_.append(string)) {
    string->dropReference();
    return false;
  }
  rowsChanged();
  widenTo(text);
  return true;
}

// Compares shown texts, so a translated list is in order as the user reads it. The rows must
// already be in that order, because the search stops at the first greater one. Adding "Pear" to
// "Apple", "Pear", "Plum" gives place 2.
bool UStringList::addStringSorted(const char* text) {
  const bool translate = (style_ & kTranslate) != 0;
  // Holds the shown text only for the comparison; the untranslated text replaces it before
  // insertion, since drawCell translates when drawing.
  auto* string = new (std::nothrow) CmString(shown(text, translate));
  if (!string) return false;
  // After the equal texts: the first row whose (shown) text sorts after it.
  int32 at = strings_.count();
  for (int32 i = 0; i < strings_.count(); ++i) {
    CmString* row = stringAt(i);
    if (!row) continue;
    const CmString rowShown(shown(row->text(), translate));
    if (rowShown.compare(string) > 0) {
      at = i;
      break;
    }
  }
  *string = text ? text : "";
  if (!strings_.insertAt(at, string)) {
    string->dropReference();
    return false;
  }
  rowsChanged();
  widenTo(text);
  return true;
}

bool UStringList::insertString(int32 index, const char* text) {
  auto* string = new (std::nothrow) CmString(text ? text : "");
  if (!string) return false;
  if (!strings_.insertAt(index, string)) {
    string->dropReference();
    return false;
  }
  rowsChanged();
  widenTo(text);
  return true;
}

void UStringList::setString(int32 index, const char* text) {
  widenTo(text);
  CmString* string = stringAt(index);
  if (!string) return;
  *string = text ? text : "";
  redrawRow(index);
}

bool UStringList::removeString(int32 index) {
  if (index < 0 || index >= strings_.count()) return false;
  // Whether the row was the selected one, before the range clamps the value (the selected
  // last row would otherwise pass the selection on to the row before it, untold).
  const bool wasSelected = selectionValue_ && selectionValue_->getValue() == index;
  if (!strings_.removeAt(index)) return false;
  if (selectionValue_) selectionValue_->setMax(getCount() - 1);
  setRowCount(getCount());
  // Told last, so that a target which reads the list in response finds the row already gone.
  // wasSelected implies that the value exists.
  if (wasSelected) selectionValue_->setValueNotifying(-1);
  return true;
}

bool UStringList::removeAll() {
  strings_.removeAll();
  if (selectionValue_) selectionValue_->setMax(-1);
  setRowCount(0);
  if (selectionValue_ && selectionValue_->getValue() != -1) selectionValue_->setValueNotifying(-1);
  return true;
}

const FString& UStringList::getString(int32 index) const {
  CmString* string = stringAt(index);
  return string ? *string : emptyText();
}

// The list is emptied first, so the container must not be its own strings. With horizontal
// scrolling the strings are copied one by one to measure the widest, and the column is widened
// once at the end. The row count is also updated only once.
void UStringList::setStrings(const CmContainer& container) {
  strings_.removeAll();
  if (hasStyle(kHScroll)) {
    int32 widest = 0;
    CmIterator* it = container.newIterator();
    if (it) {
      while (!it->done()) {
        auto* source = static_cast<CmString*>(CmObjectCast("CmString", it->next()));
        // next has already moved on, so skipping an object that is not a string cannot stall the
        // loop.
        if (!source) continue;
        auto* copy = new (std::nothrow) CmString(source->text());
        if (!copy) continue;
        if (!strings_.append(copy)) {
          copy->dropReference();
          continue;
        }
        widest = std::max(widest, UFont::getStringWidth(font_, source->text()));
      }
      delete it;
    }
    UColumnList* list = getColumnList();
    UColumn* first = list ? list->columnAt(0) : nullptr;
    if (first && list->getVisibleWidth() < widest + kWidthPadding)
      (void)list->setWidth(first->getNumber(), widest + kWidthPadding);
  } else {
    (void)strings_.addAll(container);
  }
  rowsChanged();
}

void UStringList::setSelectionTarget(CmObject* target, int32 tag) {
  if (selectionValue_) selectionValue_->setCommand(target, tag, false);
}

void UStringList::setSelectedRow(int32 row) {
  if (selectionValue_) selectionValue_->setValueNotifying(row);
}

// In an exclusive table the base call runs this class's deselectAll, so the value may go to -1
// before it takes the new row. The range test repeats the base class's, so a refused row does not
// reach the value.
void UStringList::selectRow(int32 row) {
  UMatrixView::selectRow(row);
  if (row >= 0 && row < getCount()) setSelectedRow(row);
}

void UStringList::deselectRow(int32 row) {
  if (row < 0 || row >= getCount()) return;
  UMatrixView::deselectRow(row);
  if (selectionValue_ && selectionValue_->getValue() != -1) setSelectedRow(-1);
}

void UStringList::deselectAll() {
  UMatrixView::deselectAll();
  // The base call usually clears the value already, through deselectRow. This catches a value that
  // was set without its row being marked, and the test avoids reporting -1 twice.
  if (selectionValue_ && selectionValue_->getValue() != -1) setSelectedRow(-1);
}

// ---- UStringListWithTranslation ----

UStringListWithTranslation::UStringListWithTranslation() {
  keys_.setOwnership(CmContainer::kListOnly);
}

// Passes style 0, so the definition does not translate when drawing: the rows are stored in their
// shown form.
UStringListWithTranslation::UStringListWithTranslation(const URect& frame, uint32 viewFlags,
                                                       const char* columnTitle)
    : UStringList(frame, viewFlags, 0, columnTitle) {
  keys_.setOwnership(CmContainer::kOwning);
}

UStringListWithTranslation::~UStringListWithTranslation() { keys_.removeAll(); }

// Stores the shown text in the row and its key apart: with translate the key is the untranslated
// text, otherwise it is the key passed in. Rows are inserted in sorted order, so a row's number
// and its id differ in general.
bool UStringListWithTranslation::addStringWithId(const char* text, bool translate,
                                                 const char* key) {
  const char* row = translate ? shown(text, true) : (text ? text : "");
  // The id is the place the key takes: the keys of removed rows stay, so after a removal
  // the row count would name another row's key.
  auto* string = new (std::nothrow) CmStringWithId(row, keys_.count());
  auto* keyString = new (std::nothrow) CmString(translate ? (text ? text : "") : (key ? key : ""));
  if (!string || !keyString || !keys_.append(keyString)) {
    // Neither container has taken anything yet, so both objects are released here.
    if (string) string->dropReference();
    if (keyString) keyString->dropReference();
    return false;
  }
  if (!strings().insertSorted(string)) {
    string->dropReference();
    // The key just appended is taken back, so that a failed call leaves no key without a row.
    keys_.removeAt(keys_.count() - 1);
    return false;
  }
  setRowCount(getCount());
  if (UValue* v = getSelectionValue()) v->setMax(getCount() - 1);
  return true;
}

// The displayed text is the row itself; the key is found through the row's id. If sorting put the
// string with id 1 in row 0, its key is keys_.at(1). A row without an id, such as one added by
// addString, has no key and gives null.
const FString* UStringListWithTranslation::getEntry(int32 row, bool displayed) const {
  CmString* string = stringAt(row);
  if (!string) return nullptr;
  if (displayed) return string;
  auto* withId = static_cast<CmStringWithId*>(CmObjectCast("CmStringWithId", string));
  if (!withId) return nullptr;
  return static_cast<CmString*>(CmObjectCast("CmString", keys_.at(withId->id)));
}

bool UStringListWithTranslation::removeAll() {
  // Emptying the keys makes ids start at 0 again, which is possible only because the rows holding
  // the old ids go in the same call.
  keys_.removeAll();
  return UStringList::removeAll();
}
