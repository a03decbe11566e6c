#include "UListBox.h"
#include "FClass.h"
#include "IValue.h"
#include "UColumnList.h"
#include "UDrawPort.h"
#include "UMatrixView.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UValue.h"
#include <algorithm>
#include <new>

namespace {
CmObject* newListBox() { return new (std::nothrow) UListBox; }
constexpr int32 kListBoxChanged = 1;

const UFont& listFont(const UView& view) {
  const int32 index = UScheme::fontIndexOf("list");
  static const UFont plain;
  return index >= 0 ? view.getScheme()->getFont(index) : plain;
}
} // namespace

CM_DEFINE_CLASS(UListBox, UControl, newListBox, 0)

bool UListBoxDef::drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) {
  if (column != 0 || !port) return false;
  port->drawStringInRect(getRowText(row), cell, 1, 3);
  return true;
}

bool UListBoxDef::onRowSelected(int32 row) {
  UValue* value = listBox_ ? listBox_->getValue() : nullptr;
  if (!value) return true;
  listBox_->setSelfUpdate(true);
  value->setValueNotifying(value->getMin() + row);
  return true;
}

const char* UListBoxDef::getRowText(int32 row) {
  textBuffer_ = "";
  UValue* value = listBox_ ? listBox_->getValue() : nullptr;
  if (value) value->textForValue(value->getMin() + row, textBuffer_);
  return textBuffer_.text();
}

UListBox::UListBox() = default;

UListBox::UListBox(const URect& frame, uint32 viewFlags, const char* name, UValue* value)
    : UControl(frame, name, value) {
  UColumnList* columns = nullptr;
  if (name && *name) {
    columns = new (std::nothrow) UColumnList(UColumnList::kMovable | UColumnList::kInteractive);
    if (columns) (void)columns->addColumn(100, name, -1, 0);
  }
  auto* def = new (std::nothrow) UListBoxDef(this);
  auto* table =
      new (std::nothrow) UMatrixView(URect(0, 0, frame.getWidth(), frame.getHeight()),
                                     viewFlags | UMatrixView::kTypeAhead, def, columns, 16);
  if (columns) columns->dropReference();
  if (!table) {
    if (def) def->dropReference();
    return;
  }
  table->setAttachment(kAttachAll);
  const int32 metric = UScheme::metricIndexOf("listrowheight");
  if (metric >= 0) {
    const int32 rowHeight = getScheme()->getMetric(metric);
    table->setRowHeight(rowHeight);
    table->setScrollSteps(table->getStepH(), rowHeight);
  }
  addView(table); // the control adopts the table's reference
  syncFromValue();
  if (UValue* v = getValue()) table->makeCellVisible(0, v->getValue() - v->getMin());
}

UListBox::UListBox(const UListBox& other) : UControl(other), selfUpdate_(other.selfUpdate_) {}

UListBox::~UListBox() {
  if (UMatrixView* table = getTable())
    if (auto* def = static_cast<UListBoxDef*>(table->getMatrixDef())) def->setListBox(nullptr);
}

UMatrixView* UListBox::getTable() const {
  return static_cast<UMatrixView*>(CmObjectCast("UMatrixView", getFirstSubview()));
}

int32 UListBox::countChoices() const {
  UValue* value = getValue();
  if (!value) return 0;
  if (auto* list = static_cast<UStringListValue*>(CmObjectCast("UStringListValue", value)))
    return list->getStringList()->count();
  return value->getMax() - value->getMin() + 1;
}

void UListBox::syncFromValue() {
  UMatrixView* table = getTable();
  UValue* value = getValue();
  if (!table || !value) return;
  table->setRowCount(countChoices());
  const int32 row = value->getValue() - value->getMin();
  if (table->getFirstSelected() != row) table->selectRow(row);
  UColumnList* columns = table->getColumnList();
  if (!columns) return;
  int32 widest = 0;
  const UFont& font = listFont(*this);
  for (int32 v = value->getMin(); v <= value->getMax(); ++v) {
    FString text;
    value->textForValue(v, text);
    widest = std::max(widest, UFont::getStringWidth(font, text.text()));
  }
  UColumn* first = columns->columnAt(0);
  if (first && widest + kWidthPadding > columns->getVisibleWidth())
    (void)columns->setWidth(first->getNumber(), widest + kWidthPadding);
}

void UListBox::update(CmObject* changedObject, int32 message) {
  if (changedObject && changedObject == getValue() && message == kListBoxChanged) {
    syncFromValue();
    if (!selfUpdate_) redrawRect(getSizeRect());
    selfUpdate_ = 0;
    changed(kListBoxChanged);
    return;
  }
  UControl::update(changedObject, message);
}
