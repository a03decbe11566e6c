/*
 * Turns an action's messages into execute, undo and redo calls and keeps the executor's state in
 * step with them. perform and record both attach the executor to an action first, so that the
 * action's messages reach handleMessage; perform then has the work run, while record marks it as
 * done already. A macro applies the same operations to an owned list of members, forward to do and
 * redo, backward to undo. Its execute also thins the list to the members that can be undone, so a
 * later undo or redo touches only those.
 */
#include "GExecutor.h"
#include "CmString.h"
#include "FClass.h"
#include "FMessage.h"
#include "GAction.h"
#include "GActionProcessorBase.h"

namespace {
CmObject* newMacroExecutor() { return new (std::nothrow) GMacroExecutor; }

GExecutor* memberExecutorAt(const CmDLinkedList::Node* node) {
  return static_cast<GExecutor*>(node->element);
}

GAction* newCommandAction() { return new (std::nothrow) GAction("Edit", "Command"); }
} // namespace

// Registered without a creation function because the class is abstract; only the macro can be made
// by the registry.
CM_DEFINE_CLASS(GExecutor, CmObject, nullptr, 0)
CM_DEFINE_CLASS(GMacroExecutor, GExecutor, newMacroExecutor, 0)

// GExecutor ---------------------------------------------------------------------------

int32 GExecutor::handleMessage(FMessage& message) {
  // The action may be absent: the work still runs, but then nothing is marked as done.
  auto* action = static_cast<GAction*>(CmObjectCast("GAction", message.getObject("Action")));
  if (message.isMessage(static_cast<uint32>(GAction::kDo))) {
    execute();
    // A failed executor leaves nothing to undo, even when it claims to.
    if (action && isUndoable() && !hasFailed()) action->setDone(true);
    setState(kDone);
    return 1;
  }
  if (message.isMessage(static_cast<uint32>(GAction::kUndo))) {
    undo();
    setState(kUndone);
    return 1;
  }
  if (message.isMessage(static_cast<uint32>(GAction::kRedo))) {
    redo();
    setState(kDone);
    return 1;
  }
  if (message.isMessage(GAction::kUniteActions)) {
    auto* previous =
        static_cast<GAction*>(CmObjectCast("GAction", message.getObject("PrevAction")));
    // The merge runs backwards in time: the previous action's executor absorbs this one, and the
    // answer 1 reports that. The test against this covers one executor attached to both actions,
    // which must not merge with itself.
    auto* earlier =
        previous
            ? static_cast<GExecutor*>(CmObjectCast("GExecutor", previous->getObject("Executor")))
            : nullptr;
    // Only an executor of exactly this class is asked.
    if (earlier && earlier != this && CmSameClassName(earlier->getClassName(), getClassName()) &&
        earlier->unite(this))
      return 1;
    return 0;
  }
  if (message.isMessage(GAction::kGetDescription)) {
    auto* text = static_cast<CmString*>(CmObjectCast("CmString", message.getObject("String")));
    // Answers -1 rather than 0 when there is no description, which keeps "nothing to describe"
    // apart from the 0 given for a message not handled here.
    return text && getDescription(*text) ? 1 : -1;
  }
  return 0;
}

void GExecutor::run() {
  setState(kNotRun);
  execute();
  setState(kDone);
}

// The state test makes a repeated call harmless: the first takes state 1 to 2, the second finds 2
// and answers false without undoing again.
bool GExecutor::undoIfDone() {
  if (state_ != kDone) return false;
  undo();
  setState(kUndone);
  return true;
}

void GExecutor::attach(GAction* action, const char* title) {
  if (!action) return;
  // The attribute takes over a reference, so one is added for it here and the caller keeps its
  // own.
  addReference();
  action->setObject("Executor", this, true);
  action->setTitle(title);
  action->setTarget(this);
}

void GExecutor::perform(const char* title, GActionProcessorBase* processor) {
  GAction* action = newCommandAction();
  if (!action) return;
  performAction(action, title, processor);
  action->dropReference();
}

void GExecutor::performAction(GAction* action, const char* title, GActionProcessorBase* processor) {
  if (!action) return;
  attach(action, title);
  // Without a processor the work is still done through the action, but nothing records it.
  if (processor)
    processor->perform(action);
  else
    action->execute();
}

void GExecutor::record(const char* title, GActionProcessorBase* processor) {
  GAction* action = newCommandAction();
  if (!action) return;
  recordAction(action, title, processor);
  action->dropReference();
}

void GExecutor::recordAction(GAction* action, const char* title, GActionProcessorBase* processor) {
  if (!action) return;
  attach(action, title);
  // Both the action and the executor must show the work as done before the processor gets the
  // action, since execute is not called on this path.
  action->setDone(true);
  setState(kDone);
  if (processor) processor->record(action);
}

// GMacroExecutor ----------------------------------------------------------------------

GMacroExecutor::GMacroExecutor() { members_.setOwnership(CmContainer::kOwning); }

GMacroExecutor::GMacroExecutor(GAction* action) : GMacroExecutor() {
  if (!action) return;
  auto* first = static_cast<GExecutor*>(CmObjectCast("GExecutor", action->getObject("Executor")));
  if (first) {
    // A done executor lends the macro its state; one not run yet is just its first member.
    if (first->getState() == kDone) {
      // Taking over the done state lets executeAndAdd accept further members at once; a macro in
      // state 0 would refuse them.
      state_ = kDone;
      setUndoable(first->isUndoable());
    }
    // This reference must be added before the attribute is replaced below, because the attribute
    // may hold the only other one.
    first->addReference();
    addMember(first);
  }
  // The attribute's reference on the old executor goes; the new one takes the place with
  // the reference the creator made, which passes to the attribute.
  action->setObject("Executor", this, true);
  action->setTarget(this);
}

GMacroExecutor::GMacroExecutor(const GMacroExecutor& other) : GExecutor(other) {
  // The list itself is not copied from the other macro, so ownership has to be set again before
  // the clones go in. A member that cannot be cloned or appended is left out.
  members_.setOwnership(CmContainer::kOwning);
  for (const CmDLinkedList::Node* n = other.members_.getHead(); n; n = n->next)
    if (CmObject* copy = n->element->clone())
      if (!members_.append(copy)) copy->dropReference();
}

GMacroExecutor::~GMacroExecutor() { members_.removeAll(); }

bool GMacroExecutor::getDescription(FString& text) {
  bool any = false;
  int32 listed = 0;
  for (const CmDLinkedList::Node* n = members_.getHead(); n; n = n->next) {
    FString one;
    if (!memberExecutorAt(n)->getDescription(one)) continue;
    // The limit is tested only once a further description exists, and members that describe
    // nothing do not count. Ten described members are listed in full; with twelve, the first ten
    // are followed directly by "..." and the loop stops.
    if (listed == kMaxDescriptions) {
      text += "...";
      break;
    }
    if (listed > 0) text += ", ";
    text += one;
    ++listed;
    any = true;
  }
  return any;
}

bool GMacroExecutor::containsType(const char* className) const {
  if (isTypeOf(className)) return true;
  for (const CmDLinkedList::Node* n = members_.getHead(); n; n = n->next)
    if (memberExecutorAt(n)->containsType(className)) return true;
  return false;
}

// Runs the members in order until one fails. Members that leave nothing to undo are dropped along
// the way, so the rollback after a failure covers only the undoable ones before it; the failing
// member itself is not undone.
void GMacroExecutor::execute() {
  for (CmDLinkedList::Node* n = members_.getHead(); n;) {
    GExecutor* member = memberExecutorAt(n);
    // Read before the member runs, because removing the member further down takes its node out of
    // the list.
    CmDLinkedList::Node* next = n->next;
    member->execute();
    member->setState(kDone);
    if (member->hasFailed()) {
      // Takes back what ran before the failing member, newest first.
      for (CmDLinkedList::Node* b = n->previous; b; b = b->previous) {
        memberExecutorAt(b)->undo();
        memberExecutorAt(b)->setState(kUndone);
      }
      // With these two flags set, handleMessage does not mark the action as done, and the emptied
      // list gives a later undo or redo nothing to act on.
      setUndoable(false);
      setFailed(true);
      members_.removeAll();
      return;
    }
    if (!member->isUndoable()) members_.removeObject(member);
    n = next;
  }
  // Also reached by a macro that had no members to begin with: an empty macro never counts as
  // undoable after it has run.
  if (members_.count() == 0) setUndoable(false);
}

void GMacroExecutor::undo() {
  // Newest first, since a later member may have built on the result of an earlier one.
  for (CmDLinkedList::Node* n = members_.getTail(); n; n = n->previous) {
    memberExecutorAt(n)->undo();
    memberExecutorAt(n)->setState(kUndone);
  }
}

void GMacroExecutor::redo() {
  for (CmDLinkedList::Node* n = members_.getHead(); n; n = n->next) {
    memberExecutorAt(n)->redo();
    memberExecutorAt(n)->setState(kDone);
  }
}

bool GMacroExecutor::unite(GExecutor* later) {
  auto* other = static_cast<GMacroExecutor*>(CmObjectCast("GMacroExecutor", later));
  if (!other || other->members_.count() != members_.count()) return false;
  const CmDLinkedList::Node* b = other->members_.getHead();
  for (const CmDLinkedList::Node* a = members_.getHead(); a && b; a = a->next, b = b->next) {
    if (!CmSameClassName(memberExecutorAt(a)->getClassName(),
                         memberExecutorAt(b)->getClassName()) ||
        !memberExecutorAt(a)->unite(memberExecutorAt(b)))
      return false;
  }
  return true;
}

// Members follow the macro, and the call is virtual, so a nested macro hands the state on to its
// own members.
void GMacroExecutor::setState(uint16 state) {
  state_ = state;
  for (const CmDLinkedList::Node* n = members_.getHead(); n; n = n->next)
    memberExecutorAt(n)->setState(state);
}

// The reference is used up even when the append fails, so after a false answer the caller may
// touch the executor only if it holds another reference.
bool GMacroExecutor::addMember(GExecutor* executor) {
  if (!executor) return false;
  if (members_.append(executor)) return true;
  executor->dropReference();
  return false;
}

bool GMacroExecutor::executeAndAdd(GExecutor* executor) {
  if (!executor) return false;
  // A member run now is already done, so it fits only into a macro that is done as well; otherwise
  // undo and redo would treat the members unevenly. The executor is then released without having
  // run.
  if (state_ != kDone) {
    executor->dropReference();
    return false;
  }
  executor->execute();
  executor->setState(kDone);
  if (!executor->isUndoable() || executor->hasFailed()) {
    executor->dropReference();
    return false;
  }
  return addMember(executor);
}

// Direct members are tried first, then nested macros depth first, stopping at the first removal. A
// nested macro emptied this way stays in the list.
bool GMacroExecutor::removeExecutor(GExecutor* executor) {
  if (!executor) return false;
  if (members_.containsObject(executor)) return members_.removeObject(executor);
  for (const CmDLinkedList::Node* n = members_.getHead(); n; n = n->next)
    if (auto* macro = static_cast<GMacroExecutor*>(CmObjectCast("GMacroExecutor", n->element)))
      if (macro->removeExecutor(executor)) return true;
  return false;
}

bool GMacroExecutor::containsExecutor(const GExecutor* executor) const {
  if (!executor) return false;
  if (members_.containsObject(executor)) return true;
  for (const CmDLinkedList::Node* n = members_.getHead(); n; n = n->next)
    if (auto* macro = static_cast<GMacroExecutor*>(CmObjectCast("GMacroExecutor", n->element)))
      if (macro->containsExecutor(executor)) return true;
  return false;
}
