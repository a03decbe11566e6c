/*
 * Shows key commands in a table of key, category and command, in two dialogs: one lists records
 * handed in by the caller, the other fills its own list from a search text. Both get their table
 * from newKeyTable, which needs the column set that registerDefaults puts into the defaults pool;
 * without it the dialog has no table. PKeyWindowDef draws straight from the record list, so a row
 * number is a list position, and whoever changes the list must also set the row count. In the
 * search dialog a change of the text value reaches update, which runs search to refill the list.
 */
#include "UListKeyDialog.h"
#include "CmRegularExpression.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FInitializer.h"
#include "GCommand.h"
#include "GCommandCategory.h"
#include "GCommandManager.h"
#include "GKeyCommand.h"
#include "String.h"
#include "UColumnList.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextEdit.h"
#include "UTranslatedFormat.h"
#include "UValue.h"

namespace {
CmObject* newListKeyDialog() { return new (std::nothrow) UListKeyDialog; }
CmObject* newMatrixKeyView() { return new (std::nothrow) UMatrixKeyView; }

constexpr int32 kKeyTableStyle = 0x101001A;
constexpr int32 kKeyTableRowMetric = 7;
// The row height when the scheme gives none.
constexpr int32 kDefaultRowHeight = 16;
constexpr int32 kOkTag = 0;
constexpr int32 kSearchOkTag = 1;

FInitializer gListKeyDefaults(&UListKeyDialog::registerDefaults, "UListKeyDialog", nullptr);

GKeyCommand* recordAt(CmLinkedList* list, int32 row) {
  return list ? static_cast<GKeyCommand*>(CmObjectCast("GKeyCommand", list->at(row))) : nullptr;
}

// A table of key records over the area, with the stored columns; null without them.
template <typename Table, typename... Extra>
Table* newKeyTable(UModalDialog* dialog, const URect& area, CmLinkedList* records, Extra... extra) {
  // A clone that belongs to this function, so it is dropped below whether or not a table was made.
  UColumnList* columns = UListKeyDialog::storedColumns();
  if (!columns) return nullptr;
  auto* def = new (std::nothrow) PKeyWindowDef(records);
  Table* table =
      def ? new (std::nothrow) Table(area, kKeyTableStyle, def, columns, 16, extra...) : nullptr;
  columns->dropReference();
  // Once a table exists the definition is left to it; only when none was made must it be released
  // here.
  if (!table) {
    if (def) def->dropReference();
    return nullptr;
  }
  const int32 h = UListKeyDialog::rowHeight(dialog->getScheme());
  table->setRowHeight(h);
  table->setAttachment(UView::kAttachAll);
  // The count is taken once. A list that changes later needs a new setRowCount, as in
  // UCommandSearchDialog::search.
  table->setRowCount(records ? records->count() : 0);
  dialog->addView(table);
  return table;
}

// The search text's pattern: "*" around it unless it brings its own.
FString searchPattern(const FString& text) {
  // The two ends are handled separately: "save" becomes "*save*", "*as" becomes "*as*", and a lone
  // "*" stays as it is. The length test comes first so that an empty text is not indexed at -1.
  FString pattern;
  if (text.text()[0] != '*') pattern += "*";
  pattern += text;
  if (text.length() == 0 || text.text()[text.length() - 1] != '*') pattern += "*";
  return pattern;
}
} // namespace

CM_DEFINE_CLASS(UMatrixKeyView, UMatrixView, newMatrixKeyView, 0)
CM_DEFINE_CLASS(UListKeyDialog, UModalDialog, newListKeyDialog, 0)
CM_DEFINE_CLASS(UCommandSearchDialog, UModalDialog, nullptr, 0)

// PKeyWindowDef ---------------------------------------------------------------------------

PKeyWindowDef::~PKeyWindowDef() { delete rowIterator_; }

// Starts a draw pass at row 0. The iterator moves along with the rows, which spares a walk through
// the linked list for each cell. One left over from an unfinished pass is deleted first.
void PKeyWindowDef::beginDrawRows() {
  delete rowIterator_;
  rowIterator_ = keyList_ ? keyList_->newIterator() : nullptr;
  iteratorRow_ = 0;
}

void PKeyWindowDef::advanceDrawRow() {
  if (rowIterator_) rowIterator_->next();
  ++iteratorRow_;
}

void PKeyWindowDef::endDrawRows() {
  delete rowIterator_;
  rowIterator_ = nullptr;
}

bool PKeyWindowDef::drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) {
  // The iterator serves only the row it stands on. Another row, or a call outside a draw pass, is
  // looked up by position, so the order of drawing doesn't change what is shown.
  GKeyCommand* record =
      rowIterator_ && iteratorRow_ == row
          ? static_cast<GKeyCommand*>(CmObjectCast("GKeyCommand", rowIterator_->current()))
          : recordAt(keyList_, row);
  if (!record || !port) return false;
  const URect r(cell.left + 3, cell.top, cell.right, cell.bottom);
  if (column == kKeyColumn) {
    FString text;
    record->getKey().toString(text, true);
    port->drawStringInRect(text.text(), r, 1, 0);
  } else if (column == kCategoryColumn) {
    port->drawStringInRect(record->getCategory().text(), r, 1, 0);
  } else if (column == kCommandColumn) {
    port->drawStringInRect(record->getName().text(), r, 1, 0);
  }
  return true;
}

const char* PKeyWindowDef::getRowText(int32 row) {
  GKeyCommand* record = recordAt(keyList_, row);
  return record ? record->getName().text() : nullptr;
}

// UMatrixKeyView --------------------------------------------------------------------------

bool UMatrixKeyView::onKeyDown(int32 event) {
  // A key stroke jumps to the first record assigned to that key. Codes are compared in their
  // normal form, and a key that no record has goes on to the table's own handling.
  const uint32 code = UKeyCode::fromEvent(event).getNormalCode();
  int32 row = 0;
  for (const CmLinkedList::Node* n = keyList_ ? keyList_->getHead() : nullptr; n;
       n = n->next, ++row) {
    // The cast is unchecked, so the list handed to this view must hold only GKeyCommand objects.
    auto* record = static_cast<GKeyCommand*>(n->element);
    if (record->getCode() != code) continue;
    // Clears the old selection first, so that the found row is the only one selected.
    deselectAll();
    makeCellVisible(0, row);
    selectRow(row);
    return true;
  }
  return UMatrixView::onKeyDown(event);
}

// UListKeyDialog --------------------------------------------------------------------------

int32 UListKeyDialog::rowHeight(const UScheme* scheme) {
  const int32 h = scheme ? scheme->getMetric(kKeyTableRowMetric) : 0;
  return h > 0 ? h : kDefaultRowHeight;
}

bool UListKeyDialog::registerDefaults() {
  FDefaults* group = FDefaultPool::get().findDefaults(kDefaultsGroup, 0, true);
  // A group that already has content is left alone, otherwise the columns kept by storeColumns
  // would be replaced by these defaults.
  if (!group || !group->isEmpty()) return true;
  auto* columns = new (std::nothrow) UColumnList(7);
  if (!columns) return true;
  // drawCell chooses the text by column number, so the order here must agree with kKeyColumn,
  // kCategoryColumn and kCommandColumn.
  columns->addColumn(100, "Keys", 50, 0);
  columns->addColumn(100, "Categories", 50, 0);
  columns->addColumn(150, "Commands", 50, 0);
  group->setObject(kColumnsKey, columns);
  return true;
}

// Hands out a clone, so changes in an open table don't touch the stored set until storeColumns is
// called. The caller must drop it; null when nothing is stored.
UColumnList* UListKeyDialog::storedColumns() {
  FDefaults* group = FDefaultPool::get().findDefaults(kDefaultsGroup, 0, false);
  auto* stored =
      group ? static_cast<UColumnList*>(group->getObject(kColumnsKey, "UColumnList")) : nullptr;
  return stored ? static_cast<UColumnList*>(stored->clone()) : nullptr;
}

void UListKeyDialog::storeColumns(const UColumnList* columns) {
  FDefaults* group = FDefaultPool::get().findDefaults(kDefaultsGroup, 0, true);
  if (!group || !columns) return;
  if (auto* copy = static_cast<UColumnList*>(columns->clone())) group->setObject(kColumnsKey, copy);
}

UListKeyDialog::UListKeyDialog(const URect& frame, int32 style, const char* title,
                               CmLinkedList* keys)
    : UModalDialog(frame, style | 0x3000, title) {
  const int32 m0 = metric(kMetricMargin), m1 = metric(kMetricButtonHeight),
              m2 = metric(kMetricButtonWidth);
  // Leaves a strip for the buttons. With a height of 300, m0 = 10 and m1 = 20, the area first ends
  // at 270 and after the inset at 260, which leaves 40 below the table.
  URect area(0, 0, getWidth(), getHeight() - m1 - m0);
  area.insetBy(m0, m0);
  // The list goes in twice: to the definition for drawing and to the view for finding keys. It is
  // used in place, not copied, so it must outlive the table.
  table_ = newKeyTable<UMatrixKeyView>(this, area, keys, keys);
  addHelpButton("keycommands");
  addOkCancelButtons(kOkTag, kNoCancel, nullptr);
  setSizeLimits(URect(3 * m0 + 2 * m2, 80, 5000, 5000));
}

// Keeps the column layout for the next dialog. The table is a subview and still exists here, since
// the base class destructor runs after this body.
UListKeyDialog::~UListKeyDialog() {
  if (table_) storeColumns(table_->getColumnList());
}

void UListKeyDialog::update(CmObject* changedObject, int32 message) {
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (value && value->getTag() == kOkTag) {
    close();
    return;
  }
  UModalDialog::update(changedObject, message);
}

// UCommandSearchDialog --------------------------------------------------------------------

UCommandSearchDialog::UCommandSearchDialog()
    : UModalDialog(URect(0, 0, 300, 400), 0x430F3, translateText("Search Key Command")) {
  // The list owns its records, so removeAll releases the results of the previous search.
  results_.setOwnership(CmContainer::kOwning);
  const int32 m0 = metric(kMetricMargin), m1 = metric(kMetricButtonHeight);
  searchText_ = new (std::nothrow) UStringValue("");
  if (searchText_) {
    // The field spans the dialog: its 100 pixels of text and its title beside them fit.
    auto* field = new (std::nothrow) UTextEdit(URect(m0, m0, getWidth() - m0, m0 + 20),
                                               UTextDisplay::kBorder | UTextDisplay::kImmediate,
                                               searchText_, "Search Key Command", 100);
    if (field) {
      field->setAlignment(1);
      field->setAttachment(UView::kAttachLeft | UView::kAttachTop | UView::kAttachRight);
      addView(field);
      field_ = field;
    }
    // Makes this dialog the receiver of text changes, which update turns into searches. The
    // destructor takes this back.
    searchText_->setCommand(this, 0, false);
  }
  URect area(0, 0, getWidth(), getHeight());
  area.insetBy(m0, m0);
  area.top += m0 + 20;
  table_ = newKeyTable<UMatrixView>(this, area, &results_);
  // Makes room under the table for the buttons, m1 + 2 * m0 high. It comes before the buttons are
  // added, so that they don't count among the subviews to fit.
  fitToSubviews(m0, m1 + 2 * m0);
  addOkCancelButtons(kSearchOkTag, kNoCancel, nullptr);
  addHelpButton("Search Key Commands");
  setSizeLimits(URect(300, 100, 5000, 5000));
  if (field_) setFocusView(field_);
}

UCommandSearchDialog::~UCommandSearchDialog() {
  if (searchText_) {
    // Detached before the reference is dropped: if something else still holds the value, a later
    // change must not call a destroyed dialog.
    searchText_->setCommand(nullptr, 0, false);
    searchText_->dropReference();
  }
  results_.removeAll();
}

void UCommandSearchDialog::update(CmObject* changedObject, int32 message) {
  // The text value is recognised by identity before the tag test, so its own tag can never be
  // taken for the OK button's.
  if (changedObject && changedObject == searchText_) {
    search();
    return;
  }
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (value && value->getTag() == kSearchOkTag) {
    close();
    return;
  }
  UModalDialog::update(changedObject, message);
}

void UCommandSearchDialog::search() {
  results_.removeAll();
  const FString text = searchText_ ? searchText_->getString() : FString();
  // No text means no rows; searchPattern would otherwise turn it into "**".
  if (text.isEmpty()) {
    if (table_) {
      table_->setRowCount(0);
      table_->invalidate();
    }
    return;
  }
  const CmRegularExpression pattern(searchPattern(text).text(), 0);
  const uint8 savedMode = FTypes::String::defaultCaseMode();
  // The case mode is a shared default, not part of the pattern, so the old one is put back after
  // the loops. A return added in between would leave it changed for other code.
  FTypes::String::setDefaultCaseMode(0);
  GCommandManager& manager = GCommandManager::get();
  for (int32 c = 0; c < manager.countCategories(); ++c) {
    GCommandCategory* category = manager.getCategoryAt(c);
    const char* categoryText = translateText(category->getName().text());
    // A matching category brings in its whole command list: a search for the category's name also
    // lists commands whose titles don't contain it.
    const bool categoryMatches = pattern.matches(categoryText);
    for (const CmLinkedList::Node* n = category->getCommands().getHead(); n; n = n->next) {
      auto* command = static_cast<GCommand*>(n->element);
      if (!categoryMatches && !pattern.matches(command->getTitle().text())) continue;
      CmLinkedList keys;
      UKeyCode key;
      // Keys are looked up by the internal names, not the translated ones. Only the first key is
      // shown, and a command without one still gets a row, with an empty key.
      if (manager.findKeyCommands(command->getCategory().text(), command->getName().text(), keys))
        key = static_cast<GKeyCommand*>(keys.at(0))->getKey();
      // The record is made for display: it holds the translated category, and the command's title
      // in place of its name.
      auto* record = new (std::nothrow) GKeyCommand(categoryText, command->getTitle().text(), key);
      if (record && !results_.append(record)) record->dropReference();
    }
  }
  FTypes::String::setDefaultCaseMode(savedMode);
  if (table_) {
    table_->setRowCount(results_.count());
    table_->invalidate();
  }
}

// Returns the texts as the table shows them, not the internal names, so the caller must look the
// command up by its displayed texts. Without a selected record both strings stay untouched.
bool UCommandSearchDialog::getSelection(FString& category, FString& title) const {
  const int32 row = table_ ? table_->getFirstSelected() : -1;
  auto* record = static_cast<GKeyCommand*>(CmObjectCast("GKeyCommand", results_.at(row)));
  if (!record) return false;
  category = record->getCategory();
  title = record->getName();
  return true;
}
