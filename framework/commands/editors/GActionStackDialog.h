// The edit history: the whole undo history of an action processor in one list, most recent
// first, with a marker between the undone actions (above) and the done ones. Moving the
// marker with the mouse or the keys undoes or redoes one action per row until the
// processor's state matches it. The processor opens it (GActionProcessor::showHistory);
// "Edit"/"History" closes it again. User-interface thread only.
#pragma once
#include "UMatrixDef.h"
#include "UMatrixView.h"
#include "UModalDialog.h"

class CmStack;
class GAction;
class GActionProcessor;
class UStackView;

// The rows of the history: r actions of the redo stack (the one undone first on top), then
// the u actions of the undo stack (the most recent done one first).
class GActionStackDef : public UMatrixDef {
public:
  GActionStackDef(GActionProcessor* processor, CmStack* undoStack, CmStack* redoStack);
  CmObject* clone() const override { return nullptr; }
  bool drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) override;

  GAction* getAction(int32 row) const;
  int32 countRows() const;
  // The marker below row position (-1: above every row); moving it undoes (down) or redoes
  // (up) one action per row.
  void setPosition(int32 position);
  void setPositionIfShown(int32 position);
  int32 getPosition() const { return position_; }
  // Follows the mouse while a button is held.
  void trackMouse();

private:
  void redrawBetween(int32 a, int32 b);

  int32 position_ = -1;
  GActionProcessor* processor_;
  CmStack* undoStack_;
  CmStack* redoStack_;
};

// The history's table: it takes the keyboard focus itself.
class UStackView : public UMatrixView {
public:
  UStackView() = default;
  UStackView(const URect& frame, uint32 style, GActionStackDef* def, UColumnList* columns);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }
  bool onMouseDown(const UPoint& p) override;
  bool onKeyDown(int32 event) override;

  GActionStackDef* getStackDef() const;
};

class GActionStackView : public UView {
public:
  GActionStackView() = default;
  GActionStackView(GActionProcessor* processor, CmStack* undoStack, CmStack* redoStack);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  GActionStackDef* getStackDef() const { return stackDef_; }
  UStackView* getTable() const { return table_; }

private:
  GActionStackDef* stackDef_ = nullptr;
  UStackView* table_ = nullptr;
};

class GActionStackDialog : public UModalDialog {
public:
  static constexpr int32 kOkTag = 1;

  GActionStackDialog() = default;
  GActionStackDialog(GActionProcessor* processor, CmStack* undoStack, CmStack* redoStack);
  ~GActionStackDialog() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }
  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;

  GActionStackView* getStackView() const { return view_; }
  // True while a history dialog exists; meanwhile windows take events although the
  // controller blocks all windows (the controller's block override is on).
  static bool isHistoryOpen();

private:
  GActionProcessor* processor_ = nullptr;
  CmStack* undoStack_ = nullptr;
  CmStack* redoStack_ = nullptr;
  GActionStackView* view_ = nullptr;
};
