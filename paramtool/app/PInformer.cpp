/*
 * Supplies the names, cell texts, icons and columns of the parameter tree and answers clicks on
 * its cells. An entry counts as a parameter when its data object is a ParamInstance; the
 * instanceOf helpers sort these from other entries, for which drawCell draws nothing and the base
 * informer picks the icon. drawCell takes its text from cellText, while a click in the value type
 * column looks the type up in the model by name and lists its ranges in a popup menu.
 */
#include "PInformer.h"
#include "GTree.h"
#include "GTreeEntry.h"
#include "IViewServices.h"
#include "QXMParamStructure.h"
#include "QXMValueType.h"
#include "QXMXmlNodes.h"
#include "UColumnList.h"
#include "UDrawPort.h"
#include "UMenu.h"
#include "UTranslator.h"
#include <new>

namespace {
struct ColumnSpec {
  UTranslatableString title;
  int32 width;
};
// The rows must stay in the order of the column constants that cellText and onCellClick test,
// since initColumns adds them in array order. Raising kColumnCount without adding a row here still
// compiles and leaves a zero-filled column.
ColumnSpec gColumns[PInformer::kColumnCount] = {{{"Name", 0}, 100},
                                                {{"Short Name", 0}, 80},
                                                {{"Label", 0}, 50},
                                                {{"Param ID", 0}, 100},
                                                {{"Value Type", 0}, 100}};

ParamInstance* instanceOf(CmObject* object) {
  return static_cast<ParamInstance*>(CmObjectCast("ParamInstance", object));
}
ParamInstance* instanceOf(GTreeEntry* entry) {
  return entry ? instanceOf(entry->getDataObject()) : nullptr;
}
} // namespace

bool ParamInstance::isA(const char* className) const {
  return CmSameClassName(className, "ParamInstance");
}

bool ParamInstance::isTypeOf(const char* className) const {
  return CmSameClassName(className, "ParamInstance") || CmObject::isTypeOf(className);
}

CmObject* ParamInstance::clone() const { return new (std::nothrow) ParamInstance(*this); }

PInformer::PInformer(GTree* tree, QXMParamStructure* model)
    : GTreeInformer(tree, kInformerFlags), model_(model) {}

CmObject* PInformer::clone() const { return new (std::nothrow) GTreeInformer(*this); }

const char* PInformer::getName(CmObject* object) {
  ParamInstance* instance = instanceOf(object);
  return instance && instance->getParam() ? instance->getParam()->name.text() : "";
}

int32 PInformer::getObjectIcon(CmObject* object, bool open, UBitmap*& out) {
  if (instanceOf(object)) {
    out = nullptr;
    return -1;
  }
  return GTreeInformer::getObjectIcon(object, open, out);
}

// The name column has no case here and yields an empty text; the name is supplied by getName. An
// instance without a parameter gives empty text for every column.
FString PInformer::cellText(const ParamInstance& instance, int32 column) {
  const QXMXmlNodes::Param* param = instance.getParam();
  FString text;
  if (!param) return text;
  switch (column) {
    case kShortName:
      for (int32 i = 0; i < param->countShortNames(); ++i) {
        if (i > 0) text += ", ";
        text += param->getShortName(i);
      }
      break;
    case kLabel: text = param->label; break;
    case kParamId:
      text.printf("%d", instance.getId());
      // An id written as an expression shows what it evaluates to and how it was written.
      if (text.compare(param->id) != 0) {
        // The comparison is by text, not by number: "100+2" evaluating to 102 shows as "102
        // (100+2)", and "007" as "7 (007)", while a plain "7" stays "7".
        FString both;
        both.printf("%s (%s)", text.text(), param->id.text());
        text = both;
      }
      break;
    case kValueType: text = param->type; break;
    default: break;
  }
  return text;
}

// The bracket after the upper bound tells whether it belongs to the range: 0 to 1 gives
// "[0.00,1.00]" when closed and "[0.00,1.00[" when not. A closed range from 1 to 1 shrinks to
// "[1.00]". Bounds are rounded to two decimals for display only.
FString PInformer::rangeItemTitle(const QXMValueRange& range) {
  FString title(range.label);
  title += "\t";
  FString values;
  if (range.from == range.to && range.closed)
    values.printf(" [%.2f]", range.from);
  else
    values.printf(" [%.2f,%.2f%c", range.from, range.to, range.closed ? ']' : '[');
  title += values;
  return title;
}

bool PInformer::drawCell(GTreeEntry* entry, UDrawPort& port, const URect& cell, int32 column,
                         int32) {
  ParamInstance* instance = instanceOf(entry);
  // True is returned on every path, also when the cell stays blank.
  if (!instance) return true;
  const FString text = cellText(*instance, column);
  if (text.isEmpty()) return true;
  port.setFont(getDefaultFont());
  port.drawStringInRect(text.text(), cell, 0, 0);
  return true;
}

bool PInformer::initColumns(CmObject*, UColumnList* list, bool) {
  if (!list) return false;
  for (ColumnSpec& c : gColumns) list->addColumn(c.width, UTranslatableString::get(c.title), -1, 0);
  return true;
}

bool PInformer::onCellClick(GTreeEntry* entry, const URect&, int32 column, GTreeViewerBase* viewer,
                            int32) {
  ParamInstance* instance = instanceOf(entry);
  if (column != kValueType || !instance || !instance->getParam() || !model_) return false;
  auto* typeNode = static_cast<QXMXmlNodes::ValueType*>(
      model_->findValueType(instance->getParam()->type.text()));
  QXMValueType* type = typeNode ? typeNode->getValueType() : nullptr;
  if (!type) return false;
  auto* menu = new (std::nothrow) UMenu();
  if (!menu) return false;
  for (int32 i = 0; i < type->countRanges(); ++i)
    if (const QXMValueRange* range = type->rangeAt(i))
      menu->addCommandItem(rangeItemTitle(*range).text(), 0, nullptr);
  // The click's point on the screen: the mouse has not moved since the press.
  UPoint where;
  IViewServices::get().getMousePosition(where);
  (void)viewer;
  // The items are there to be read: the result of popup is not used, and the method returns false
  // whether or not a menu was shown.
  menu->popup(where);
  menu->dropReference();
  return false;
}
