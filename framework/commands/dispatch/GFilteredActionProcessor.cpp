/*
 * Gives one view its own undo and redo on top of a shared action processor. Both go through step,
 * which picks the newest action the filter accepts, runs it and moves it to the opposite stack of
 * the inner processor. Since views share those stacks, a change made through one reaches the
 * others as an update from the inner processor.
 */
#include "GFilteredActionProcessor.h"
#include "FClass.h"
#include "GAction.h"
#include "GActionProcessor.h"

namespace {
CmObject* newFiltered() { return new (std::nothrow) GFilteredActionProcessor; }
} // namespace

CM_DEFINE_CLASS(GFilteredActionProcessor, GActionProcessorBase, newFiltered, 0)

GFilteredActionProcessor::GFilteredActionProcessor(GActionProcessor* inner, GActionFilter* filter)
    : inner_(inner), filter_(filter) {
  if (inner_) {
    inner_->addReference();
    inner_->addDependent(this);
  }
}

// The copy's filter stays null, which keeps the filter from being deleted twice. Without one
// newestAccepted finds nothing, so undo and redo do nothing in the copy.
GFilteredActionProcessor::GFilteredActionProcessor(const GFilteredActionProcessor& other)
    : GActionProcessorBase(other), inner_(other.inner_) {
  if (inner_) {
    inner_->addReference();
    inner_->addDependent(this);
  }
}

GFilteredActionProcessor::~GFilteredActionProcessor() {
  if (inner_) {
    // Unregisters first, because dropping the reference may destroy the inner processor.
    inner_->removeDependent(this);
    inner_->dropReference();
  }
  delete filter_;
}

GAction* GFilteredActionProcessor::newestAccepted(const CmStack& stack) const {
  if (!filter_) return nullptr;
  // The head is the newest entry. With C, B, A from the head and only B and A accepted, the answer
  // is B and C stays where it is.
  for (const CmLinkedList::Node* n = stack.getHead(); n; n = n->next)
    if (filter_->accepts(*static_cast<GAction*>(n->element)))
      return static_cast<GAction*>(n->element);
  return nullptr;
}

void GFilteredActionProcessor::record(GAction* action) {
  if (!inner_) return;
  claimGroup(inner_);
  inner_->record(action);
  postUpdateEditMenus();
}

GAction* GFilteredActionProcessor::getUndoAction() const {
  return inner_ ? newestAccepted(inner_->getUndoStack()) : nullptr;
}

GAction* GFilteredActionProcessor::getRedoAction() const {
  return inner_ ? newestAccepted(inner_->getRedoStack()) : nullptr;
}

void GFilteredActionProcessor::step(bool undoing) {
  if (!inner_ || isBusy()) return;
  CmStack& from = undoing ? inner_->getUndoStack() : inner_->getRedoStack();
  CmStack& to = undoing ? inner_->getRedoStack() : inner_->getUndoStack();
  GAction* action = newestAccepted(from);
  // The action is moved only when it really stands in the stack it is taken from: a
  // failed removal never links it twice.
  if (!action || !from.containsObject(action)) return;
  // Removal releases the stack's reference; this one keeps the action alive while it runs and then
  // passes to the other stack.
  action->addReference();
  if (!from.removeObject(action)) {
    action->dropReference();
    return;
  }
  if (undoing)
    action->undo();
  else
    action->redo();
  if (!to.push(action)) action->dropReference();
  postUpdateEditMenus();
  // The inner processor's notice also comes back to this view's update. The flag swallows it
  // there, so that this view's dependents hear of the step once, from the call at the end; it is
  // cleared afterwards in case no update used it up.
  skipNextUpdate_ = 1;
  const int32 change = undoing ? kUndone : kRedone;
  inner_->changed(change);
  skipNextUpdate_ = 0;
  changed(change);
}

void GFilteredActionProcessor::undo() { step(true); }
void GFilteredActionProcessor::redo() { step(false); }

// The filter is not consulted, so this reaches the actions of other views too.
void GFilteredActionProcessor::clear() {
  if (inner_) inner_->clear();
}

bool GFilteredActionProcessor::removeActionsOf(CmObject* target) {
  return inner_ && inner_->removeActionsOf(target);
}

bool GFilteredActionProcessor::removeAction(GAction* action) {
  return inner_ && inner_->removeAction(action);
}

GAction* GFilteredActionProcessor::findAction(const GActionFilter& filter) const {
  return inner_ ? inner_->findAction(filter) : nullptr;
}

GAction* GFilteredActionProcessor::findTopAction(const GActionFilter& filter) const {
  return inner_ ? inner_->findTopAction(filter) : nullptr;
}

void GFilteredActionProcessor::setBusy(bool busy) {
  if (inner_) inner_->setBusy(busy);
}

bool GFilteredActionProcessor::isBusy() const { return inner_ && inner_->isBusy(); }

void GFilteredActionProcessor::setNotifying(bool notifying, bool post) {
  if (inner_) inner_->setNotifying(notifying, post);
  // The view keeps its own setting as well, because update tests it before passing a change on.
  GActionProcessorBase::setNotifying(notifying, post);
}

void GFilteredActionProcessor::update(CmObject* changedObject, int32 message) {
  if (changedObject != inner_ || !inner_) return;
  if (skipNextUpdate_) {
    skipNextUpdate_ = 0;
    return;
  }
  if (message != -1 && isNotifying()) {
    postUpdateEditMenus();
    changed(message);
  }
}
