// Several action processors joined into one undo order: each member keeps its own stacks,
// and the combined processor follows their changes to know which member holds the newest
// undoable and redoable action. New actions go to the current member (or, without one, to
// the application's default processor). The member list holds one reference to each
// member; the two orders only list them. User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "CmStack.h"
#include "GActionProcessorBase.h"

class GCombinedActionProcessor : public GActionProcessorBase {
public:
  GCombinedActionProcessor();
  // The same members and orders.
  GCombinedActionProcessor(const GCombinedActionProcessor& other);
  ~GCombinedActionProcessor() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GCombinedActionProcessor(*this); }
  void update(CmObject* changedObject, int32 message) override;

  // Follows the processor's changes and appends it to the members.
  bool addProcessor(GActionProcessorBase* processor);
  // The member that records new actions (null: the application's default processor).
  void setCurrentProcessor(GActionProcessorBase* processor) { current_ = processor; }
  GActionProcessorBase* getCurrentProcessor() const { return current_; }
  int32 countProcessors() const { return members_.count(); }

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

  // The members in undo and redo order (top first).
  const CmStack& getUndoOrder() const { return undoOrder_; }
  const CmStack& getRedoOrder() const { return redoOrder_; }

private:
  GActionProcessorBase* member(const CmLinkedList::Node* node) const {
    return static_cast<GActionProcessorBase*>(node->element);
  }
  static void removeTopmost(CmStack& order, CmObject* member);
  static void removeEvery(CmStack& order, CmObject* member);

  CmLinkedList members_;
  CmStack undoOrder_;
  CmStack redoOrder_;
  GActionProcessorBase* current_ = nullptr;
};
