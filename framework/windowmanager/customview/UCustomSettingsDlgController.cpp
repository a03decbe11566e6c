/*
 * Keeps two tables in step with one list of settings items, where an item's hidden flag decides
 * which table lists it. Table rows are not stored: UCustomItemsDef counts through the settings at
 * each call, so a row number is good only until flags or order change. The button values report to
 * update, which calls flipSelected or moveSelected; these collect the selected items first, change
 * the settings, correct the tables and then rebuild the view. A notice from the settings
 * themselves redraws both tables.
 */
#include "UCustomSettingsDlgController.h"
#include "FClass.h"
#include "FViewNode.h"
#include "UColor.h"
#include "UCustomViewSettings.h"
#include "UDrawPort.h"
#include "UFont.h"
#include "UMatrixView.h"
#include "UModalDialog.h"
#include "UPresetControls.h"
#include "UPresetListValue.h"
#include "FPresetPool.h"
#include "UWindow.h"
#include <cstring>
#include <new>

namespace {
CmObject* newCustomSettingsController() {
  return new (std::nothrow) UCustomSettingsDlgController();
}

// The built-in colours of the item titles: black, and grey for an unavailable item.
constexpr int32 kCustomSettingsDlgControllerBlack = 0;
constexpr int32 kGray50 = 7;
constexpr int32 kTitleInset = 3;
// Left, vertically centred.
constexpr int32 kTitleAlignment = 1;

// The custom views' presets are stored and recalled by their settings (the context).
class SettingsPresetStorage : public IPresetStorage {
public:
  CmObject* createPresetObject(void* context) override {
    return context ? static_cast<UCustomViewSettings*>(context)->storePreset() : nullptr;
  }
  void applyPresetObject(void* context, CmObject* object) override {
    if (context) (void)static_cast<UCustomViewSettings*>(context)->restorePreset(object);
  }
};
SettingsPresetStorage gPresetStorage;
} // namespace

CM_DEFINE_CLASS(UCustomSettingsDlgController, UDialogController, newCustomSettingsController, 0)

// ---- The rows

bool UCustomItemsDef::lists(const UCustomSettingsItem* item) const {
  // The hidden answer is brought to 0 or 1 so that it can be compared with the table's number.
  return item && !item->isFixed() && (item->isHidden() ? 1 : 0) == hidden;
}

int32 UCustomItemsDef::countItems() const {
  int32 n = 0;
  for (int32 i = 0; settings_ && i < settings_->countItems(); ++i)
    if (lists(settings_->getItem(i))) ++n;
  return n;
}

UCustomSettingsItem* UCustomItemsDef::getItem(int32 row) const {
  if (row < 0) return nullptr;
  for (int32 i = 0; settings_ && i < settings_->countItems(); ++i) {
    UCustomSettingsItem* item = settings_->getItem(i);
    // The row is counted down only at listed items, as the test on the left ends the condition for
    // the others. With A shown, B hidden and C shown, row 1 of the shown table falls to 0 at A,
    // skips B and returns C.
    if (lists(item) && row-- == 0) return item;
  }
  return nullptr;
}

// The inverse of getItem, used to find an item again after the order has changed. An item that
// belongs to the other table gives -1.
int32 UCustomItemsDef::rowOf(const UCustomSettingsItem* item) const {
  int32 row = 0;
  for (int32 i = 0; settings_ && i < settings_->countItems(); ++i) {
    UCustomSettingsItem* listed = settings_->getItem(i);
    if (!lists(listed)) continue;
    if (listed == item) return row;
    ++row;
  }
  return -1;
}

void UCustomItemsDef::refresh(bool redraw) {
  UMatrixView* table = getMatrixView();
  if (!table) return;
  const int32 rows = countItems();
  // A changed count goes to the table through setRowCount alone. With an equal count the rows may
  // still stand for other items, which is what the redraw is for.
  if (rows != table->getRowCount())
    table->setRowCount(rows);
  else if (redraw && table->getWindow())
    table->redrawRow(-1);
}

bool UCustomItemsDef::drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) {
  UCustomSettingsItem* item = column == 0 ? getItem(row) : nullptr;
  if (!item || !port) return false;
  const UFont saved = port->getFont();
  // Only black text turns grey; a port font that already has another colour keeps it, even for an
  // unavailable item.
  if ((!settings_ || !settings_->isItemAvailable(item)) &&
      saved.getColor() == UColor::standard(kCustomSettingsDlgControllerBlack)) {
    UFont grey = saved;
    grey.setColor(UColor::standard(kGray50));
    port->setFont(grey);
  }
  URect r = cell;
  r.left += kTitleInset;
  (void)port->drawStringInRect(item->title.text(), r, kTitleAlignment, 0);
  // The port gets its font back so that the grey does not carry over to the next cell.
  port->setFont(saved);
  return true;
}

// ---- The controller

UCustomSettingsDlgController::UCustomSettingsDlgController(const char* templateName,
                                                           UCustomViewSettings* settings)
    : UDialogController(templateName, 0), settings_(settings) {
  (void)values_.addBoolValue(this, kShowItems, "showItems");
  (void)values_.addBoolValue(this, kHideItems, "hideItems");
  (void)values_.addBoolValue(this, kMoveUp, "moveUp");
  (void)values_.addBoolValue(this, kMoveDown, "moveDown");
  if (settings_) {
    settings_->addReference();
    settings_->addDependent(this);
  }
}

UCustomSettingsDlgController::~UCustomSettingsDlgController() {
  // The values stop telling this controller before it goes.
  for (int32 i = 0; i < values_.countValues(); ++i)
    values_.valueAt(i)->setCommand(nullptr, values_.valueAt(i)->getTag(), false);
  if (presetController_) presetController_->dropReference();
  for (UMatrixView* table : {shownTable_, hiddenTable_}) {
    if (!table) continue;
    // The view hierarchy holds its own reference to a table, so the table can outlive this
    // controller. Its definition must let go of the settings first, since it keeps a plain pointer
    // and this controller's reference goes below.
    if (UCustomItemsDef* def = definition(table)) def->forgetSettings();
    table->dropReference();
  }
  if (settings_) {
    settings_->removeDependent(this);
    settings_->dropReference();
  }
}

UValue* UCustomSettingsDlgController::getValue(const char* name, int32) {
  return values_.getValue(name);
}

// The preset controller is made once and kept; later calls return the same one, and the destructor
// drops it. Without settings, a name for them or a pool list of that name the result is null, and
// the next request tries again.
IController* UCustomSettingsDlgController::getController(const char* name) {
  if (!name || std::strcmp(name, "Preset") != 0) return nullptr;
  if (presetController_) return presetController_;
  if (!settings_ || settings_->name.isEmpty()) return nullptr;
  FPresetList* list = FPresetPool::global().findList(settings_->name.text(), kPoolPresetList);
  if (!list) return nullptr;
  auto* value = new (std::nothrow) UPresetListValue(settings_, list, &gPresetStorage);
  presetController_ = value ? new (std::nothrow) UPresetController(value) : nullptr;
  // Without a preset controller to take the value, it has to be dropped here.
  if (!presetController_ && value) value->dropReference();
  return presetController_;
}

UCustomItemsDef* UCustomSettingsDlgController::definition(UMatrixView* table) const {
  return table ? static_cast<UCustomItemsDef*>(table->getMatrixDef()) : nullptr;
}

UMatrixView* UCustomSettingsDlgController::makeTable(const URect& rect, int32 hiddenTable) {
  // A reference to the member, so that the assignment below fills the right slot. A filled slot
  // refuses a second table, which keeps one table for each kind.
  UMatrixView*& slot = hiddenTable ? hiddenTable_ : shownTable_;
  if (slot || !settings_) return nullptr;
  auto* def = new (std::nothrow) UCustomItemsDef(settings_, hiddenTable);
  if (!def) return nullptr;
  auto* table = new (std::nothrow) UMatrixView(rect, kTableFlags, def, nullptr, kHeaderHeight);
  if (!table) {
    def->dropReference();
    return nullptr;
  }
  slot = table;
  // The definition reaches its table only once the table is built with it; this call gives the
  // table its first row count.
  def->refresh(false);
  return table;
}

UView* UCustomSettingsDlgController::createView(FTagNode* node, UIDescription*) {
  if (!node || !node->isKindOf(FViewNode::kType)) return nullptr;
  int32 hiddenTable = -1;
  if (node->getName().compare("visibleItems", 1) == 0) hiddenTable = 0;
  if (node->getName().compare("hiddenItems", 1) == 0) hiddenTable = 1;
  if (hiddenTable < 0) return nullptr;
  UView* table = makeTable(static_cast<FViewNode*>(node)->getRect(), hiddenTable);
  // The builder adopts a reference of its own; the controller keeps one.
  if (table) table->addReference();
  return table;
}

void UCustomSettingsDlgController::refreshTables(bool redraw) {
  for (UMatrixView* table : {shownTable_, hiddenTable_})
    if (UCustomItemsDef* def = definition(table)) def->refresh(redraw);
}

// Moves the selected rows of one table to the other by turning round their hidden flags. The items
// are gathered before the first flag changes, because each change shifts the rows that follow.
void UCustomSettingsDlgController::flipSelected(UMatrixView* from) {
  UCustomItemsDef* def = definition(from);
  if (!def || !shownTable_ || !hiddenTable_) return;
  CmTArray<UCustomSettingsItem*> items;
  for (int32 row = 0; row < from->getRowCount(); ++row)
    if (from->isRowSelected(row))
      if (UCustomSettingsItem* item = def->getItem(row))
        if (!item->isFixed()) (void)items.add(item);
  if (items.count() == 0) return;
  for (int32 i = 0; i < items.count(); ++i) items.at(i)->setHidden(!items.at(i)->isHidden());
  // The rows now hold other items: the moved ones leave the selection with their table.
  from->deselectAll();
  refreshTables(false);
  // The settings cannot be null here: makeTable makes no table without them, and both tables
  // exist.
  settings_->setCurrentVariant(-1);
  settings_->rebuild();
}

void UCustomSettingsDlgController::moveSelected(bool up) {
  UCustomItemsDef* def = definition(shownTable_);
  if (!def) return;
  const int32 rows = shownTable_->getRowCount();
  int32 first = -1, last = -1;
  for (int32 row = 0; row < rows; ++row) {
    if (!shownTable_->isRowSelected(row)) continue;
    if (first < 0) first = row;
    last = row;
  }
  if (first < 0) return;
  // The neighbour just outside the selection is the target. With the first row selected, up asks
  // for row -1 and gets null; with the last row selected, down asks for a row past the end. Both
  // leave everything as it is.
  UCustomSettingsItem* reference = def->getItem(up ? first - 1 : last + 1);
  if (!reference) return;
  CmTArray<UCustomSettingsItem*> items;
  for (int32 i = 0; i < rows; ++i) {
    // The items are collected from the edge that leads the move. With rows 1 and 3 selected, up
    // passes them as 1, 3 and down as 3, 1.
    const int32 row = up ? i : rows - 1 - i;
    if (!shownTable_->isRowSelected(row)) continue;
    UCustomSettingsItem* item = def->getItem(row);
    if (item && !item->isFixed()) (void)items.add(item);
  }
  if (up)
    settings_->moveItemsBefore(reference, items);
  else
    settings_->moveItemsAfter(reference, items);
  UWindow* window = shownTable_->getWindow();
  // The former state is kept so that drawing is resumed only if it was this call that suspended
  // it.
  const bool wasSuspended = window && window->setDrawingSuspended(true);
  shownTable_->deselectAll();
  for (int32 i = 0; i < items.count(); ++i) {
    // The selection belongs to rows, not items, so it is set anew from where the moved items now
    // stand.
    const int32 row = def->rowOf(items.at(i));
    if (row >= 0) shownTable_->selectRow(row);
  }
  if (window && !wasSuspended) (void)window->setDrawingSuspended(false);
  if (shownTable_->getWindow()) shownTable_->redrawRow(-1);
  settings_->setCurrentVariant(-1);
  settings_->rebuild();
}

void UCustomSettingsDlgController::update(CmObject* changedObject, int32 message) {
  if (!changedObject) return;
  if (changedObject == settings_) {
    refreshTables(true);
    return;
  }
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (!value || message != UValue::kChanged) return;
  switch (value->getTag()) {
    case kClose: (void)closeDialog(); break;
    case kShowItems:
    case kHideItems:
      // Only a change to a positive value acts; when the value goes back to 0, nothing is moved a
      // second time.
      if (value->getValue() > 0)
        flipSelected(value->getTag() == kShowItems ? hiddenTable_ : shownTable_);
      break;
    case kMoveUp:
    case kMoveDown:
      if (value->getValue() > 0) moveSelected(value->getTag() == kMoveUp);
      break;
    default: break;
  }
}
