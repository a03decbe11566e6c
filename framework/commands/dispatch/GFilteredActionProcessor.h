// A view of a shared action processor restricted to the actions its filter accepts: its
// undo takes back the newest accepted action of the inner processor's undo stack, wherever
// it lies (newer actions of other views stay in place), and its redo repeats the newest
// accepted one of the redo stack. Everything else passes to the inner processor, whose
// changes it passes on to its own dependents. Holds one reference to the inner processor
// and owns its filter. User-interface thread only.
#pragma once
#include "GActionProcessorBase.h"

class GAction;
class GActionFilter;
class GActionProcessor;
class CmStack;

class GFilteredActionProcessor : public GActionProcessorBase {
public:
  // The registry's empty processor: no inner processor, nothing to do.
  GFilteredActionProcessor() = default;
  // Takes the filter (deleted with this processor); adds a reference to the inner one.
  GFilteredActionProcessor(GActionProcessor* inner, GActionFilter* filter);
  // Shares the inner processor; the filter stays with the original.
  GFilteredActionProcessor(const GFilteredActionProcessor& other);
  ~GFilteredActionProcessor() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GFilteredActionProcessor(*this); }
  void update(CmObject* changedObject, int32 message) override;

  void record(GAction* action) override;
  void undo() override;
  void redo() override;
  void clear() override;
  bool removeActionsOf(CmObject* target) override;
  bool removeAction(GAction* action) override;
  GAction* findAction(const GActionFilter& filter) const override;
  GAction* findTopAction(const GActionFilter& filter) const override;
  GAction* getUndoAction() const override;
  GAction* getRedoAction() const override;
  void setBusy(bool busy) override;
  bool isBusy() const override;
  void setNotifying(bool notifying, bool post) override;

  GActionProcessor* getInner() const { return inner_; }

private:
  GAction* newestAccepted(const CmStack& stack) const;
  void step(bool undoing);

  GActionProcessor* inner_ = nullptr;
  GActionFilter* filter_ = nullptr;
  uint8 skipNextUpdate_ = 0;
};
