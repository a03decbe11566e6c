// The standard action processor: an undo stack and a redo stack of actions (each holding
// one reference per action; element 0 is the top). Recording keeps a done action on the
// undo stack and empties the redo stack; an action recorded less than 800 ms after the one
// before, with a target and no sub-actions, is first offered to its target for merging
// into the previous action ("UniteActions"). The undo depth (process-wide, -1 unlimited)
// bounds the undo stack: its oldest actions fall off the bottom.
//
// User-interface thread only.
#pragma once
#include "CmStack.h"
#include "GActionProcessorBase.h"

class GAction;

class GActionProcessor : public GActionProcessorBase {
public:
  // The longest pause (ms, exclusive) after which a new action may still unite.
  static constexpr uint32 kUniteInterval = 800;

  GActionProcessor();
  // Flags, counts and copies of the stacks' actions.
  GActionProcessor(const GActionProcessor& other);
  ~GActionProcessor() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GActionProcessor(*this); }

  void record(GAction* action) override;
  void undo() override;
  void redo() override;
  // Empties both stacks and sends change 1003 (posts nothing).
  void clear() override;
  bool removeActionsOf(CmObject* target) override;
  bool removeAction(GAction* action) override;
  GAction* findAction(const GActionFilter& filter) const override;
  GAction* findTopAction(const GActionFilter& filter) const override;
  GAction* getUndoAction() const override;
  GAction* getRedoAction() const override;

  // Opens the edit history dialog on the processor and runs it; nothing when both stacks
  // are empty.
  void showHistory();

  CmStack& getUndoStack() { return undo_; }
  CmStack& getRedoStack() { return redo_; }
  const CmStack& getUndoStack() const { return undo_; }
  const CmStack& getRedoStack() const { return redo_; }
  uint32 getLastRecordTime() const { return lastRecord_; }

  // The most actions an undo stack keeps; -1 unlimited (the default).
  static int32 getUndoDepth();
  static void setUndoDepth(int32 depth);
  // The millisecond clock of the uniting rule (the system tick count; tests set their own,
  // null restores it).
  using Clock = uint32 (*)();
  static void setClock(Clock clock);

private:
  // Moves the top action of one stack to the other, undoing or redoing it.
  void step(CmStack& from, CmStack& to, bool undoing);
  static bool removeFromStack(CmStack& stack, GAction* action);

  CmStack undo_;
  CmStack redo_;
  uint32 lastRecord_ = 0;
};
