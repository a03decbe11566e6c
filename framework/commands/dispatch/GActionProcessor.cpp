/*
 * Keeps done actions on two stacks and moves them across as they are undone and redone. record
 * hands an action to the open macro group, lets its target merge it into the previous one, or
 * pushes it and empties the redo stack. undo and redo share step, which shifts the top entry to
 * the other stack. Both stacks own their entries, so a move passes the reference along instead of
 * adding one. The undo depth and the clock are shared by all processors in the process.
 */
#include "GActionProcessor.h"
#include "FClass.h"
#include "FMessage.h"
#include "GAction.h"
#include "IViewServices.h"

namespace {
CmObject* newProcessor() { return new (std::nothrow) GActionProcessor; }

int32 gUndoDepth = -1;
GActionProcessor::Clock gClock = nullptr;

uint32 processorNow() { return gClock ? gClock() : IViewServices::getMilliseconds(); }

GAction* stackActionAt(const CmLinkedList::Node* node) {
  return static_cast<GAction*>(node->element);
}

// The top-level action itself, else its sub-actions depth first.
GAction* findIn(const CmStack& stack, const GActionFilter& filter) {
  for (const CmLinkedList::Node* n = stack.getHead(); n; n = n->next) {
    GAction* action = stackActionAt(n);
    if (filter.accepts(*action)) return action;
    if (GAction* sub = action->findSubAction(filter)) return sub;
  }
  return nullptr;
}

GAction* findTopIn(const CmStack& stack, const GActionFilter& filter) {
  for (const CmLinkedList::Node* n = stack.getHead(); n; n = n->next) {
    GAction* action = stackActionAt(n);
    if (filter.accepts(*action) || action->findSubAction(filter)) return action;
  }
  return nullptr;
}

// Removes every top-level action that refers to the target; true when any went.
bool removeReferring(CmStack& stack, const CmObject* target) {
  bool removed = false;
  for (CmLinkedList::Node* n = stack.getHead(); n;) {
    GAction* action = stackActionAt(n);
    n = n->next;
    // removeObject stands first so that it still runs once removed is true; swapped, || would skip
    // it after the first hit.
    if (action->refersTo(target)) removed = stack.removeObject(action) || removed;
  }
  return removed;
}
} // namespace

CM_DEFINE_CLASS(GActionProcessor, GActionProcessorBase, newProcessor, 0)

GActionProcessor::GActionProcessor() {
  undo_.setOwnership(CmContainer::kOwning);
  redo_.setOwnership(CmContainer::kOwning);
}

GActionProcessor::GActionProcessor(const GActionProcessor& other)
    : GActionProcessorBase(other), lastRecord_(other.lastRecord_) {
  undo_.setOwnership(CmContainer::kOwning);
  redo_.setOwnership(CmContainer::kOwning);
  // append keeps the order, with the top at element 0; push would turn the stack upside down.
  for (const CmLinkedList::Node* n = other.undo_.getHead(); n; n = n->next)
    if (CmObject* copy = n->element->clone())
      if (!undo_.append(copy)) copy->dropReference();
  for (const CmLinkedList::Node* n = other.redo_.getHead(); n; n = n->next)
    if (CmObject* copy = n->element->clone())
      if (!redo_.append(copy)) copy->dropReference();
}

GActionProcessor::~GActionProcessor() {
  undo_.removeAll();
  redo_.removeAll();
}

int32 GActionProcessor::getUndoDepth() { return gUndoDepth; }
// An undo stack is cut to a smaller depth only when the next action is recorded on it.
void GActionProcessor::setUndoDepth(int32 depth) { gUndoDepth = depth < 0 ? -1 : depth; }
void GActionProcessor::setClock(Clock clock) { gClock = clock; }

void GActionProcessor::record(GAction* action) {
  if (!action || !action->isDone()) return;
  // This reference is passed on to the group or the stack, or dropped again when the action is
  // merged or not kept.
  action->addReference();
  if (GAction* group = getGroupAction()) {
    claimGroup(this);
    group->addAction(action);
    return;
  }
  const uint32 time = processorNow();
  GAction* previous = getUndoAction();
  // Unsigned subtraction survives the clock's wrap: last 4294967200 and now 300 give 396, which is
  // below 800. Each merge restarts the interval, so actions at 0, 700 and 1400 can all become one.
  if (previous && time - lastRecord_ < kUniteInterval && action->getTarget() &&
      action->countActions(false) == 0) {
    FMessage unite(GAction::kUniteActions);
    unite.setObject("Action", action, false);
    unite.setObject("PrevAction", previous, false);
    if (action->getTarget()->handleMessage(unite) == 1) {
      lastRecord_ = time;
      action->dropReference();
      return;
    }
  }
  lastRecord_ = time;
  redo_.removeAll();
  const int32 depth = gUndoDepth;
  // Room is made before the push, from the bottom: with depth 3 and three entries index 2 goes,
  // then the push brings the count back to 3.
  if (depth != -1)
    while (undo_.count() > 0 && undo_.count() >= depth) undo_.removeAt(undo_.count() - 1);
  // At depth 0 nothing is kept: the reference taken above goes again.
  if (depth == 0 || !undo_.push(action)) action->dropReference();
  if (isNotifying()) postUpdateEditMenus();
  changed(kRecorded);
}

void GActionProcessor::step(CmStack& from, CmStack& to, bool undoing) {
  if (isBusy() || from.count() == 0) return;
  // During its undo or redo the action lies on neither stack, and its reference travels with it;
  // only a failed push gives it up.
  auto* action = static_cast<GAction*>(from.pop());
  if (undoing)
    action->undo();
  else
    action->redo();
  if (!to.push(action)) action->dropReference();
  if (isNotifying()) postUpdateEditMenus();
  changed(undoing ? kUndone : kRedone);
}

void GActionProcessor::undo() { step(undo_, redo_, true); }
void GActionProcessor::redo() { step(redo_, undo_, false); }

void GActionProcessor::clear() {
  undo_.removeAll();
  redo_.removeAll();
  changed(kCleared);
}

bool GActionProcessor::removeActionsOf(CmObject* target) {
  const bool fromUndo = removeReferring(undo_, target);
  const bool fromRedo = removeReferring(redo_, target);
  if ((fromUndo || fromRedo) && isNotifying()) {
    postUpdateEditMenus();
    changed(kRemoved);
  }
  return true;
}

bool GActionProcessor::removeFromStack(CmStack& stack, GAction* action) {
  for (CmLinkedList::Node* n = stack.getHead(); n; n = n->next) {
    GAction* entry = stackActionAt(n);
    if (entry == action) return stack.removeObject(entry);
    if (entry->removeAction(action)) {
      // What is left of the entry has no target to message, so the whole entry goes.
      if (!entry->hasTarget()) stack.removeObject(entry);
      return true;
    }
  }
  return false;
}

bool GActionProcessor::removeAction(GAction* action) {
  if (!action) return false;
  // A hit in the open group leaves both stacks as they were, so nothing is posted or sent.
  if (GAction* group = getGroupAction())
    if (group->removeAction(action)) return true;
  const bool found = removeFromStack(undo_, action) || removeFromStack(redo_, action);
  if (found && isNotifying()) {
    postUpdateEditMenus();
    changed(kRemoved);
  }
  return found;
}

GAction* GActionProcessor::findAction(const GActionFilter& filter) const {
  if (GAction* group = getGroupAction())
    if (GAction* found = group->findSubAction(filter)) return found;
  if (GAction* found = findIn(undo_, filter)) return found;
  return findIn(redo_, filter);
}

GAction* GActionProcessor::findTopAction(const GActionFilter& filter) const {
  if (GAction* found = findTopIn(undo_, filter)) return found;
  return findTopIn(redo_, filter);
}

GAction* GActionProcessor::getUndoAction() const { return static_cast<GAction*>(undo_.top()); }

GAction* GActionProcessor::getRedoAction() const { return static_cast<GAction*>(redo_.top()); }
