#include "UColumnsController.h"
#include "CmBitSet.h"
#include "FViewNode.h"
#include "IViewServices.h"
#include "UColumnList.h"
#include "UDesktop.h"
#include "UDialogController.h"
#include "UDrawPort.h"
#include "UMatrixView.h"
#include "UModalDialog.h"
#include "UScheme.h"
#include "UScrollView.h"
#include "UTranslator.h"
#include "UWindow.h"
#include <new>

const char* const UColumnsController::kTemplateName = "chooseColumnsDlg";
const char* const UColumnsController::kTemplate =
    "<template name=\"chooseColumnsDlg\" title=\"Choose Columns\"><col style=\"equalsize\">"
    "<decor style=\"dialogframe\"><col><label title=\"Select the columns you want to "
    "display.\"/><row><view name=\"columns\" size=\"0,0,200,300\"/><col margin=\"0\" "
    "style=\"equalsize\"><button name=\"up\" title=\"Move Up\"/><button name=\"down\" "
    "title=\"Move Down\"/><button name=\"show\" title=\"Show\"/><button name=\"hide\" "
    "title=\"Hide\"/></col></row><row><label title=\"Width of selected column (in "
    "pixels):\"/><edit name=\"width\" style=\"border\" size=\"0,0,40,0\"/></row></col></decor>"
    "<align style=\"right\" attach=\"all\"><row attach=\"bottom left right\" margin=\"0\">"
    "<button name=\"ok\" title=\"OK\" attach=\"right\"/><button name=\"cancel\" "
    "title=\"Cancel\" attach=\"right\"/></row></align></col></template>";

namespace {
// The check box's side, and the inset of its cross.
constexpr int32 kBoxSize = 13;
constexpr int32 kCrossInset = 3;
// The list view's column list: two untitled columns, the check marks' and the names'.
constexpr uint16 kListFlags = UColumnList::kMovable | UColumnList::kInteractive;
constexpr int32 kMarkWidth = 20;
constexpr int32 kNameWidth = 100;
constexpr int32 kHeaderHeight = 16;
constexpr uint32 kListStyle = UMatrixView::kVScroll | UScrollView::kThickBorder |
                              UMatrixView::kSelect | UMatrixView::kExclusive |
                              UMatrixView::kSelectAlways | UMatrixView::kPlainClickSelects;
} // namespace

// ---- The rows

bool UColumnsDef::drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) {
  UColumnList* list = controller_ ? controller_->getEditedList() : nullptr;
  UColumn* c = list && row >= 0 ? list->columnAt(row) : nullptr;
  if (!c || !port) return false;
  if (column == 0) {
    UScheme* scheme = UScheme::getCurrent();
    URect box(0, 0, kBoxSize, kBoxSize);
    box.offset(cell.left + (cell.getWidth() - kBoxSize) / 2,
               cell.top + (cell.getHeight() - kBoxSize) / 2);
    scheme->drawElement(*port, box, UScheme::kDataFieldElement, nullptr);
    if (c->isVisible()) {
      URect cross = box;
      cross.inset(kCrossInset);
      const char* colour = c->hasFlag(UColumn::kHideable) ? "datafieldfore" : "labelcolorinactive";
      UScheme::drawCross(*port, cross, scheme->getColor(UScheme::colorIndexOf(colour)));
    }
    return true;
  }
  port->drawStringInRect(c->getDisplayTitle().text(), cell, 1, 0);
  return true;
}

bool UColumnsDef::editCell(const URect&, int32 column, int32 row, bool) {
  UColumnList* list = controller_ ? controller_->getEditedList() : nullptr;
  if (!list || row < 0 || row >= list->getCount()) return false;
  if (column == 1 && !IViewServices::get().detectDoubleClick()) return true;
  controller_->toggleVisible(row);
  return true;
}

bool UColumnsDef::onRowSelected(int32 row) {
  if (controller_) controller_->updateControls(row);
  return true;
}

// ---- The controller

UColumnsController::UColumnsController(UColumnList* columnList, bool applyMode)
    : applyMode_(applyMode) {
  if (columnList) {
    columnList->addReference();
    // The copy, made with the copy constructor, is the saved state (apply mode) or the list
    // the dialog edits; without it both are the caller's list, so that Cancel and OK do
    // nothing harmful.
    auto* copy = new (std::nothrow) UColumnList(*columnList);
    if (!copy) {
      columnList->addReference();
      copy = columnList;
    }
    edited_ = applyMode ? columnList : copy;
    other_ = applyMode ? copy : columnList;
    edited_->addDependent(this);
  }
  (void)addBoolValue(this, kUp, "up");
  (void)addBoolValue(this, kDown, "down");
  (void)addBoolValue(this, kShow, "show");
  (void)addBoolValue(this, kHide, "hide");
  (void)addBoolValue(this, kOk, "ok");
  (void)addBoolValue(this, kCancel, "cancel");
  (void)addIntValue(0, kMaximumWidth, this, kWidth, "width");
}

UColumnsController::~UColumnsController() {
  // The values stop telling this controller before it goes.
  for (int32 i = 0; i < countValues(); ++i)
    valueAt(i)->setCommand(nullptr, valueAt(i)->getTag(), false);
  if (listView_) {
    if (auto* def = static_cast<UColumnsDef*>(listView_->getMatrixDef())) def->forgetController();
    listView_->dropReference();
  }
  if (edited_) {
    edited_->removeDependent(this);
    edited_->dropReference();
  }
  if (other_) other_->dropReference();
}

bool UColumnsController::isA(const char* className) const {
  return CmSameClassName(className, "UColumnsController");
}

bool UColumnsController::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UColumnsController") || CmObject::isTypeOf(className);
}

bool UColumnsController::runDialog() {
  IDialogTemplates* source = UDialogController::getTemplateSource();
  if (!source) return false;
  UDialogTemplate known;
  if (!source->findTemplate(kTemplateName, known)) (void)source->addDescriptionText(kTemplate);
  UScheme* savedScheme = UScheme::switchCurrent(UModalDialog::getDialogScheme());
  UView* root = source->createViewFromTemplate(kTemplateName, this, 0);
  UScheme::restoreCurrent(savedScheme);
  if (!root) return false;
  auto* dialog = new (std::nothrow) UModalDialog(URect(), UModalDialog::kPlainStyle,
                                                 UTranslator::global().translate("Choose Columns"));
  if (!dialog) {
    root->dropReference();
    return false;
  }
  dialog->setController(this);
  const int32 m = UModalDialog::getDialogScheme()->getMetric(UModalDialog::kMetricMargin);
  URect frame = root->getFrame();
  frame.offset(m - frame.left, m - frame.top);
  root->setFrame(frame, false);
  dialog->addView(root); // the dialog adopts the reference
  dialog->fitToSubviews(m, m);
  const bool ran = dialog->runModal();
  dialog->dropReference();
  return ran;
}

UView* UColumnsController::createView(FTagNode* node, UIDescription*) {
  if (!node || !node->isKindOf(FViewNode::kType) || node->getName().compare("columns", 1) != 0)
    return nullptr;
  UView* view = createListView(static_cast<FViewNode*>(node)->getRect());
  // The builder adopts a reference of its own; the controller keeps one.
  if (view) view->addReference();
  return view;
}

UView* UColumnsController::createListView(const URect& rect) {
  if (listView_ || !edited_) return nullptr;
  auto* columns = new (std::nothrow) UColumnList(kListFlags);
  auto* def = columns ? new (std::nothrow) UColumnsDef(this) : nullptr;
  if (!def || !columns->addColumn(kMarkWidth, nullptr) ||
      !columns->addColumn(kNameWidth, nullptr)) {
    if (def) def->dropReference();
    if (columns) columns->dropReference();
    return nullptr;
  }
  auto* view = new (std::nothrow) UMatrixView(rect, kListStyle, def, columns, kHeaderHeight);
  columns->dropReference();
  if (!view) {
    def->dropReference();
    return nullptr;
  }
  listView_ = view;
  view->setRowCount(edited_->getCount());
  updateControls(getSelectedRow());
  return view;
}

int32 UColumnsController::getSelectedRow() const {
  return listView_ ? listView_->getFirstSelected() : -1;
}

void UColumnsController::updateControls(int32 row) {
  UColumn* c = edited_ && row >= 0 ? edited_->columnAt(row) : nullptr;
  if (!c) return;
  setValueOf(kWidth, c->getWidth());
  setEnabledOf(kShow, !c->isVisible());
  setEnabledOf(kHide, c->isVisible());
  const bool movable = c->hasFlag(UColumn::kMovable);
  const int32 selected = getSelectedRow();
  setEnabledOf(kUp, movable && selected > 0);
  setEnabledOf(kDown, movable && selected >= 0 && selected < edited_->getCount() - 1);
}

void UColumnsController::toggleVisible(int32 row) {
  UColumn* c = edited_ && row >= 0 ? edited_->columnAt(row) : nullptr;
  if (!c || !c->hasFlag(UColumn::kHideable)) return;
  CmBitSet bits;
  if (!edited_->getVisibleColumns(bits)) return;
  if (bits.test(c->getNumber()))
    bits.clear(c->getNumber());
  else
    bits.set(c->getNumber());
  (void)edited_->setVisibleColumns(bits);
  updateControls(row);
}

void UColumnsController::move(int32 step) {
  if (!listView_ || !edited_) return;
  const int32 selected = getSelectedRow();
  const int32 target = selected + step;
  if (selected < 0 || target < 0 || target >= listView_->getRowCount()) return;
  if (!edited_->moveColumn(selected, target)) return;
  listView_->selectRow(target);
  listView_->makeCellVisible(0, target);
  updateControls(target);
}

void UColumnsController::close() {
  if (UWindow* window = UDesktop::get().findWindowByController(this)) (void)window->close();
}

void UColumnsController::update(CmObject* changedObject, int32 message) {
  if (edited_ && changedObject == edited_) {
    if (listView_ && listView_->getWindow()) listView_->redrawRow(-1);
    return;
  }
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (!value || indexOfValue(value) < 0 || message != UValue::kChanged) return;
  const bool pressed = value->getValue() > 0;
  switch (value->getTag()) {
    case kOk:
      if (!pressed) return;
      if (!applyMode_ && other_ && other_ != edited_) {
        other_->copy(*edited_);
        other_->notify(UColumnList::kLayoutChanged | UColumnList::kVisibilityChanged);
      }
      close();
      break;
    case kCancel:
      if (!pressed) return;
      if (applyMode_ && other_ && other_ != edited_) {
        edited_->copy(*other_);
        edited_->notify(UColumnList::kLayoutChanged | UColumnList::kVisibilityChanged);
      }
      close();
      break;
    case kUp:
    case kDown:
      if (pressed) move(value->getTag() == kUp ? -1 : 1);
      break;
    case kShow:
    case kHide:
      if (pressed) toggleVisible(getSelectedRow());
      break;
    case kWidth:
      if (UColumn* c = edited_ ? edited_->columnAt(getSelectedRow()) : nullptr)
        (void)edited_->setWidth(c->getNumber(), value->getValue());
      break;
    default: break;
  }
}
