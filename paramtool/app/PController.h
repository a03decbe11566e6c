// The controller of the open document's window: its four button values ("expandAll",
// "collapseAll", "refresh", "edit"), the button bar, and the document's tree with its
// column informer. It lives from a successful open until the next close or open.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "UValueContainer.h"

class PInformer;
class QXMParamStructure;
class UConsole;
class UControl;
class UView;
struct URect;

class PController : public CmObject, public UValueContainer {
public:
  enum Tag : int32 { kExpandAll = 100, kCollapseAll = 101, kRefresh = 102, kEdit = 103 };
  static constexpr int32 kButtonBarHeight = 32;
  static constexpr uint32 kTreeViewOptions = 0xC4;
  static constexpr uint32 kTreeScrollStyle = 0x13;

  // Holds a reference to the model.
  PController(QXMParamStructure* model, const char* title);
  PController(const PController&) = delete;
  PController& operator=(const PController&) = delete;
  ~PController() override;

  // The window counts its controller through the interface.
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }
  CmObject* getObject() override { return this; }

  void setConsole(UConsole* console) { console_ = console; }
  UConsole* getConsole() const { return console_; }
  QXMParamStructure* getModel() const { return model_; }
  const FString& getTitle() const { return title_; }
  int32 getButtonBarHeight() const { return kButtonBarHeight; }

  // A plain view across the rectangle holding the buttons "+ All", "- All", "<->" and
  // "Edit" (tooltips "Expand All", "Collapse All", "Refresh", "Edit"), laid out from the
  // default scheme's metrics 0 (gap, halved), 1 (height) and 2 (width, halved).
  UView* createButtonBar(const URect& rect);
  // A text button of the default scheme bound to the value of the tag, with the tooltip.
  UControl* createButton(const URect& rect, int32 tag, const char* title, const char* tooltip);
  // The document's tree under a root named with the title, built by the model's walk on the
  // first call, shown by a tree view with a column header; null when it cannot be made.
  UView* createTreeView(const URect& rect);
  // None until the tree is first built.
  PInformer* getInformer() const { return informer_; }

  // A bound value changed: the buttons' actions (true values of the four tags only).
  void update(CmObject* changedObject, int32 message) override;

private:
  QXMParamStructure* model_;
  FString title_;
  UConsole* console_ = nullptr;
  // Owned; it holds the tree.
  PInformer* informer_ = nullptr;
};
