// The document tree's items and its column provider. A ParamInstance is one evaluated
// parameter of the document (a template instance gives one per use); PInformer names the
// tree's items, lays out its five columns ("Name", "Short Name", "Label", "Param ID",
// "Value Type"), draws their cells and pops up a value type's ranges on a click in the
// "Value Type" cell. User-interface thread only.
#pragma once
#include "FString.h"
#include "GTreeInformer.h"

class QXMParamStructure;
class QXMValueRange;
namespace QXMXmlNodes {
class Param;
}

class ParamInstance : public CmObject {
public:
  // The node is the model's and outlives the tree (not counted).
  ParamInstance(QXMXmlNodes::Param* param, int32 id) : param_(param), id_(id) {}
  ParamInstance(const ParamInstance& other)
      : CmObject(other), param_(other.param_), id_(other.id_) {}
  ParamInstance& operator=(const ParamInstance&) = delete;
  const char* getClassName() const override { return "ParamInstance"; }
  bool isA(const char* className) const override;
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override;

  QXMXmlNodes::Param* getParam() const { return param_; }
  int32 getId() const { return id_; }

private:
  QXMXmlNodes::Param* param_;
  int32 id_;
};

class PInformer : public GTreeInformer {
public:
  enum Column : int32 { kName = 0, kShortName, kLabel, kParamId, kValueType, kColumnCount };
  // No name editing and no dragging: the tree shows the document, it does not change it.
  static constexpr uint32 kInformerFlags = kNoNameEditing | kNoDragging;

  // Holds a reference to the tree (not to the model).
  PInformer(GTree* tree, QXMParamStructure* model);
  PInformer(const PInformer&) = delete;
  PInformer& operator=(const PInformer&) = delete;
  // A plain GTreeInformer copy.
  CmObject* clone() const override;

  const char* getName(CmObject* object) override;
  // No icon for a parameter (groups keep the folder icons).
  int32 getObjectIcon(CmObject* object, bool open, UBitmap*& out) override;
  bool drawCell(GTreeEntry* entry, UDrawPort& port, const URect& cell, int32 column,
                int32 row) override;
  bool initColumns(CmObject* objectOrEntry, UColumnList* list, bool refresh) override;
  bool onCellClick(GTreeEntry* entry, const URect& cell, int32 column, GTreeViewerBase* viewer,
                   int32 kind) override;

  // The text of a parameter's cell in the column (empty for the name column and others).
  static FString cellText(const ParamInstance& instance, int32 column);
  // The value-type menu's item for a range: the label, a tab, then " [start]" for a closed
  // single value or " [start,end]" / " [start,end[".
  static FString rangeItemTitle(const QXMValueRange& range);

private:
  QXMParamStructure* model_;
};
