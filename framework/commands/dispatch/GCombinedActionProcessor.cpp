#include "GCombinedActionProcessor.h"
#include "FClass.h"
#include "GAction.h"
#include "GActionProcessor.h"
#include "GApplication.h"

namespace {
CmObject* newCombined() { return new (std::nothrow) GCombinedActionProcessor; }
} // namespace

CM_DEFINE_CLASS(GCombinedActionProcessor, GActionProcessorBase, newCombined, 0)

GCombinedActionProcessor::GCombinedActionProcessor() {
  members_.setOwnership(CmContainer::kSharing);
}

GCombinedActionProcessor::GCombinedActionProcessor(const GCombinedActionProcessor& other)
    : GActionProcessorBase(other), current_(other.current_) {
  members_.setOwnership(CmContainer::kSharing);
  for (const CmLinkedList::Node* n = other.members_.getHead(); n; n = n->next)
    addProcessor(member(n));
  undoOrder_.addAllFrom(other.undoOrder_);
  redoOrder_.addAllFrom(other.redoOrder_);
}

GCombinedActionProcessor::~GCombinedActionProcessor() {
  for (const CmLinkedList::Node* n = members_.getHead(); n; n = n->next)
    member(n)->removeDependent(this);
  undoOrder_.removeAll();
  redoOrder_.removeAll();
  members_.removeAll();
}

bool GCombinedActionProcessor::addProcessor(GActionProcessorBase* processor) {
  if (!processor || members_.containsObject(processor)) return false;
  if (!members_.append(processor)) return false;
  processor->addDependent(this);
  return true;
}

void GCombinedActionProcessor::record(GAction* action) {
  GActionProcessorBase* target = current_;
  if (!target)
    if (GApplication* app = GApplication::getDocumentApplication())
      target = app->getDefaultActionProcessor();
  if (!target) return;
  claimGroup(target);
  target->record(action);
}

void GCombinedActionProcessor::undo() {
  if (auto* top = static_cast<GActionProcessorBase*>(undoOrder_.top())) top->undo();
}

void GCombinedActionProcessor::redo() {
  if (auto* top = static_cast<GActionProcessorBase*>(redoOrder_.top())) top->redo();
}

GAction* GCombinedActionProcessor::getUndoAction() const {
  auto* top = static_cast<GActionProcessorBase*>(undoOrder_.top());
  return top ? top->getUndoAction() : nullptr;
}

GAction* GCombinedActionProcessor::getRedoAction() const {
  auto* top = static_cast<GActionProcessorBase*>(redoOrder_.top());
  return top ? top->getRedoAction() : nullptr;
}

void GCombinedActionProcessor::clear() {
  for (const CmLinkedList::Node* n = members_.getHead(); n; n = n->next) member(n)->clear();
  undoOrder_.removeAll();
  redoOrder_.removeAll();
}

bool GCombinedActionProcessor::removeActionsOf(CmObject* target) {
  bool any = false;
  for (const CmLinkedList::Node* n = members_.getHead(); n; n = n->next)
    any = member(n)->removeActionsOf(target) || any;
  return any;
}

bool GCombinedActionProcessor::removeAction(GAction* action) {
  for (const CmLinkedList::Node* n = members_.getHead(); n; n = n->next)
    if (member(n)->removeAction(action)) return true;
  return false;
}

GAction* GCombinedActionProcessor::findAction(const GActionFilter& filter) const {
  for (const CmLinkedList::Node* n = members_.getHead(); n; n = n->next)
    if (GAction* found = member(n)->findAction(filter)) return found;
  return nullptr;
}

GAction* GCombinedActionProcessor::findTopAction(const GActionFilter& filter) const {
  for (const CmLinkedList::Node* n = members_.getHead(); n; n = n->next)
    if (GAction* found = member(n)->findTopAction(filter)) return found;
  return nullptr;
}

void GCombinedActionProcessor::setBusy(bool busy) {
  for (const CmLinkedList::Node* n = members_.getHead(); n; n = n->next) member(n)->setBusy(busy);
}

bool GCombinedActionProcessor::isBusy() const {
  for (const CmLinkedList::Node* n = members_.getHead(); n; n = n->next)
    if (member(n)->isBusy()) return true;
  return false;
}

void GCombinedActionProcessor::setNotifying(bool notifying, bool post) {
  for (const CmLinkedList::Node* n = members_.getHead(); n; n = n->next)
    member(n)->setNotifying(notifying, post);
  GActionProcessorBase::setNotifying(notifying, post);
}

void GCombinedActionProcessor::removeTopmost(CmStack& order, CmObject* member) {
  order.removeObject(member);
}

void GCombinedActionProcessor::removeEvery(CmStack& order, CmObject* member) {
  while (order.removeObject(member)) {}
}

void GCombinedActionProcessor::update(CmObject* changedObject, int32 message) {
  if (!changedObject || !changedObject->isTypeOf("GActionProcessorBase") ||
      !members_.containsObject(changedObject))
    return;
  switch (message) {
    case kRecorded:
      redoOrder_.removeAll();
      undoOrder_.push(changedObject);
      postUpdateEditMenus();
      return;
    case kUndone:
      removeTopmost(undoOrder_, changedObject);
      redoOrder_.push(changedObject);
      break;
    case kRedone:
      removeTopmost(redoOrder_, changedObject);
      undoOrder_.push(changedObject);
      break;
    case kCleared:
      removeEvery(undoOrder_, changedObject);
      removeEvery(redoOrder_, changedObject);
      break;
    default: return;
  }
  if (isNotifying()) postUpdateEditMenus();
}
