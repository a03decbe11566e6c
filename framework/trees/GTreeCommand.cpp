/*
 * Turns inserting, removing and moving tree entries into commands that can be performed, undone
 * and redone, singly or grouped in a macro. A submitted command is wrapped in an action aimed back
 * at it, and the do, undo and redo messages arrive in handleMessage; with no processor it simply
 * runs at once. Performing records the entry, parent and place that the way back needs, so those
 * values mean something only after a successful perform. Commands keep counted references to the
 * tree and the entries, which lets a removed entry outlive its place in the tree.
 */
#include "GTreeCommand.h"
#include "FClass.h"
#include "FMessage.h"
#include "GAction.h"
#include "GActionProcessorBase.h"
#include "GApplication.h"
#include "GTree.h"
#include "GTreeEntry.h"
#include "GTreeInformer.h"

namespace {
// Factories for the class registration below; a failed allocation yields null instead of an
// exception.
CmObject* newInsertCommand() { return new (std::nothrow) GTreeInsertCommand; }
CmObject* newRemoveCommand() { return new (std::nothrow) GTreeRemoveCommand; }
CmObject* newMoveCommand() { return new (std::nothrow) GTreeMoveCommand; }
CmObject* newMacroCommand() { return new (std::nothrow) GTreeMacroCommand; }

// The fallback when a command is built without a processor. Null without a document application,
// in which case submit performs directly.
GActionProcessorBase* applicationProcessor() {
  GApplication* app = GApplication::getDocumentApplication();
  return app ? app->getActionProcessor() : nullptr;
}

// An entry whose object the informer says may not have children loses its expander before it
// goes back into the tree.
void fitChildrenFlag(GTree* tree, GTreeEntry* entry, GTreeEntry* parent) {
  GTreeInformer* informer = tree ? tree->getInformer() : nullptr;
  // The flag is only ever cleared here; without an informer or a data object the entry keeps what
  // it has.
  if (informer && entry->getDataObject() &&
      !informer->mayHaveChildren(entry->getDataObject(), parent))
    entry->setFlag(GTreeEntry::kMayHaveChildren, false);
}

// A null object would match an entry that carries no data object, so callers rule out null first.
bool isOrHolds(const GTreeEntry* entry, const CmObject* object) {
  return entry && (entry == object || entry->getDataObject() == object);
}
} // namespace

CM_DEFINE_CLASS(GTreeCommand, CmObject, nullptr, 0)
CM_DEFINE_CLASS(GTreeInsertCommand, GTreeCommand, newInsertCommand, 0)
CM_DEFINE_CLASS(GTreeRemoveCommand, GTreeCommand, newRemoveCommand, 0)
CM_DEFINE_CLASS(GTreeMoveCommand, GTreeCommand, newMoveCommand, 0)
CM_DEFINE_CLASS(GTreeMacroCommand, GTreeCommand, newMacroCommand, 0)

// ---- the base ----

GTreeCommand::GTreeCommand(GTree* tree, GActionProcessorBase* processor)
    : tree_(tree), processor_(processor ? processor : applicationProcessor()) {
  if (tree_) tree_->addReference();
}

// The copy also takes over state and flags, so a copy of a performed command counts as performed.
// It needs its own tree reference because each destructor drops one.
GTreeCommand::GTreeCommand(const GTreeCommand& other)
    : CmObject(other),
      tree_(other.tree_),
      state_(other.state_),
      flags_(other.flags_),
      processor_(other.processor_) {
  if (tree_) tree_->addReference();
}

GTreeCommand::~GTreeCommand() {
  if (tree_) tree_->dropReference();
}

int32 GTreeCommand::handleMessage(FMessage& message) {
  if (message.isMessage(static_cast<uint32>(GAction::kDo))) {
    // Must run before the isUndoable test, since performing can clear that flag: an unforced
    // insert under an already built parent leaves the action not marked as done.
    perform();
    if (isUndoable())
      if (CmObject* o = message.getObject("Action"); o && o->isTypeOf("GAction"))
        static_cast<GAction*>(o)->setDone(true);
    state_ = kPerformed;
    return 1;
  }
  if (message.isMessage(static_cast<uint32>(GAction::kUndo))) {
    undo();
    state_ = kUndone;
    return 1;
  }
  if (message.isMessage(static_cast<uint32>(GAction::kRedo))) {
    redo();
    state_ = kPerformed;
    return 1;
  }
  if (message.isMessage(kTestAffected)) return refersTo(message.getObject("Object")) ? 1 : 0;
  return 0;
}

// A processor given here replaces the stored one for later calls too. With a processor, the result
// is true only if the command has been performed by the time the processor returns.
bool GTreeCommand::submit(const char* description, GActionProcessorBase* processor) {
  if (processor) processor_ = processor;
  if (!processor_) {
    perform();
    state_ = kPerformed;
    return true;
  }
  GAction* action = createAction(description, nullptr);
  if (!action) return false;
  processor_->perform(action);
  // Gives up the creator's reference. The state is read afterwards, so the caller must hold a
  // reference to the command of its own.
  action->dropReference();
  return state_ == kPerformed;
}

GAction* GTreeCommand::createAction(const char* description, GAction* action) {
  if (!action) {
    action = new (std::nothrow) GAction("Edit", "Command");
    if (!action) return nullptr;
  }
  // This reference goes to the action's attribute; if the attribute cannot be set it is taken
  // back, which keeps the count balanced.
  addReference();
  if (!action->setObject(kCommandAttribute, this, true)) dropReference();
  action->setTitle(description);
  action->setTarget(this);
  return action;
}

// Can only take undoability away, so it is called inside perform before the tree changes. Insert
// passes the receiving parent; remove and move pass the parent the entry is leaving.
void GTreeCommand::applyUndoabilityRule(GTreeEntry* parent) {
  if (parent && parent->hasFlag(GTreeEntry::kBuilt) && !(flags_ & kForceUndoable))
    flags_ &= static_cast<uint16>(~kUndoable);
}

// Replaces the whole flag word. Even with false the command becomes undoable again, until
// applyUndoabilityRule decides otherwise.
void GTreeCommand::setForceUndoable(bool force) {
  flags_ = force ? static_cast<uint16>(kUndoable | kForceUndoable) : kUndoable;
}

// The index to reinsert at, or -1 when there is no parent or the parent sorts its children, where
// a position has no meaning. For children A, B, C, entry B gives 1, and putting it back at 1
// between A and C restores the order.
int32 GTreeCommand::placeOf(const GTreeEntry* entry) {
  const GTreeEntry* parent = entry ? entry->getParentEntry() : nullptr;
  if (!parent || parent->hasFlag(GTreeEntry::kSortedChildren)) return -1;
  int32 index = 0;
  for (const GTreeEntry* c = parent->firstChild(); c; c = c->nextSibling(), ++index)
    if (c == entry) return index;
  return -1;
}

// Sets a counted field; null releases it. The new reference is taken before the old one is
// dropped, so an entry kept alive only through the old one survives the exchange.
void GTreeCommand::hold(GTreeEntry*& field, GTreeEntry* entry) {
  if (field == entry) return;
  if (entry) entry->addReference();
  if (field) field->dropReference();
  field = entry;
}

// ---- insert ----

GTreeInsertCommand::GTreeInsertCommand(GTree* tree, GTreeEntry* parent, CmObject* objectOrEntry,
                                       const char* name, bool forceUndoable)
    : GTreeCommand(tree, nullptr), object_(objectOrEntry), name_(name ? name : "") {
  setForceUndoable(forceUndoable);
  hold(parent_, parent);
  if (object_) object_->addReference();
}

// The copy shares the parent, the object and the inserted entry with the original, each with a
// reference of its own.
GTreeInsertCommand::GTreeInsertCommand(const GTreeInsertCommand& other)
    : GTreeCommand(other), object_(other.object_), name_(other.name_) {
  hold(parent_, other.parent_);
  hold(inserted_, other.inserted_);
  if (object_) object_->addReference();
}

GTreeInsertCommand::~GTreeInsertCommand() {
  hold(inserted_, nullptr);
  hold(parent_, nullptr);
  if (object_) object_->dropReference();
}

void GTreeInsertCommand::perform() {
  if (!tree_ || !parent_) {
    refused();
    return;
  }
  applyUndoabilityRule(parent_);
  GTreeEntry* made = nullptr;
  // An object that is itself an entry goes in as it is; anything else, null included, gets a new
  // entry made for it by addChild.
  if (object_ && object_->isTypeOf("GTreeEntry")) {
    auto* entry = static_cast<GTreeEntry*>(object_);
    // The tree's list takes over a reference of its own.
    entry->addReference();
    if (tree_->insertEntry(parent_, entry, -1))
      made = entry;
    else
      entry->dropReference();
  } else {
    made = parent_->addChild(tree_, name_.isEmpty() ? nullptr : name_.text(), object_, -1);
  }
  if (!made) {
    refused();
    return;
  }
  // Held so that undo knows what to take out and redo can put the same entry back instead of
  // making another.
  hold(inserted_, made);
  tree_->setExpanded(parent_, true);
  tree_->deferChanged(1);
}

void GTreeInsertCommand::undo() {
  if (!inserted_ || !tree_) return;
  // The command's own reference keeps the entry alive once the tree has let go of it.
  if (tree_->removeEntry(inserted_)) tree_->deferChanged(1);
}

void GTreeInsertCommand::redo() {
  if (!inserted_ || !tree_ || !parent_) return;
  fitChildrenFlag(tree_, inserted_, parent_);
  // insertChild takes over this reference when it succeeds; on failure it is returned below.
  inserted_->addReference();
  if (!parent_->insertChild(tree_, inserted_, -1)) {
    inserted_->dropReference();
    return;
  }
  // The entry went in through its parent rather than through the tree's insertEntry, so the
  // modified mark is set here.
  tree_->setModified();
  tree_->deferChanged(1);
}

bool GTreeInsertCommand::refersTo(const CmObject* object) const {
  if (!object) return false;
  // Before perform inserted_ is not yet set by it, so the object is compared directly as well. The
  // parent counts as affected too.
  return isOrHolds(inserted_, object) || object_ == object || isOrHolds(parent_, object);
}

// ---- remove ----

GTreeRemoveCommand::GTreeRemoveCommand(GTree* tree, GTreeEntry* entry, bool forceUndoable)
    : GTreeCommand(tree, nullptr) {
  setForceUndoable(forceUndoable);
  hold(entry_, entry);
}

GTreeRemoveCommand::GTreeRemoveCommand(const GTreeRemoveCommand& other)
    : GTreeCommand(other), place_(other.place_) {
  hold(entry_, other.entry_);
  hold(parent_, other.parent_);
}

GTreeRemoveCommand::~GTreeRemoveCommand() {
  hold(entry_, nullptr);
  hold(parent_, nullptr);
}

void GTreeRemoveCommand::perform() {
  GTreeEntry* parent = entry_ ? entry_->getParentEntry() : nullptr;
  // The root's parent is the tree: it is never removed.
  if (!tree_ || !parent) {
    refused();
    return;
  }
  // The parent and the place must be recorded before the removal, because a detached entry no
  // longer leads to either.
  hold(parent_, parent);
  applyUndoabilityRule(parent);
  place_ = placeOf(entry_);
  if (!tree_->removeEntry(entry_)) {
    refused();
    return;
  }
  tree_->deferChanged(1);
}

void GTreeRemoveCommand::undo() {
  // An entry that still has a parent was not removed or is already back, so a repeated undo does
  // nothing.
  if (!tree_ || !entry_ || !parent_ || entry_->getParent()) return;
  fitChildrenFlag(tree_, entry_, parent_);
  entry_->addReference();
  if (!parent_->insertChild(tree_, entry_, place_)) {
    entry_->dropReference();
    return;
  }
  tree_->setModified();
  tree_->deferChanged(1);
}

bool GTreeRemoveCommand::refersTo(const CmObject* object) const {
  return object && isOrHolds(entry_, object);
}

// ---- move ----

GTreeMoveCommand::GTreeMoveCommand(GTree* tree, GTreeEntry* entry, GTreeEntry* target,
                                   bool forceUndoable)
    : GTreeCommand(tree, nullptr) {
  setForceUndoable(forceUndoable);
  hold(entry_, entry);
  hold(target_, target);
}

GTreeMoveCommand::GTreeMoveCommand(const GTreeMoveCommand& other)
    : GTreeCommand(other), place_(other.place_) {
  hold(entry_, other.entry_);
  hold(target_, other.target_);
}

GTreeMoveCommand::~GTreeMoveCommand() {
  hold(entry_, nullptr);
  hold(target_, nullptr);
}

// Swaps destination and origin on success, so performing again reverses the move. An entry moved
// from index 2 of P to Q leaves target_ as P and place_ as 2; the next run returns it there and
// records its place in Q.
void GTreeMoveCommand::perform() {
  GTreeEntry* parent = entry_ ? entry_->getParentEntry() : nullptr;
  if (!tree_ || !parent || !target_) {
    refused();
    return;
  }
  applyUndoabilityRule(parent);
  // Read before the move, while the entry still sits among its old siblings.
  const int32 from = placeOf(entry_);
  if (!tree_->moveEntry(entry_, target_, place_)) {
    refused();
    return;
  }
  hold(target_, parent);
  place_ = from;
  // A parent left without sub-entries drops its expanded and open marks.
  if (!parent->hasSubEntries()) {
    parent->setFlag(GTreeEntry::kExpanded, false);
    parent->setFlag(GTreeEntry::kOpen, false);
  }
  tree_->deferChanged(1);
}

bool GTreeMoveCommand::refersTo(const CmObject* object) const {
  // target_ is the destination before a move and the former parent after it, so the parent matched
  // here changes with each successful perform.
  return object && (isOrHolds(entry_, object) || isOrHolds(target_, object));
}

// ---- macro ----

GTreeMacroCommand::GTreeMacroCommand(GTree* tree) : GTreeCommand(tree, nullptr) {
  commands_.setOwnership(CmContainer::kOwning);
}

GTreeMacroCommand::GTreeMacroCommand(const GTreeMacroCommand& other) : GTreeCommand(other) {
  // Sub-commands are cloned, so the two macros do not share command objects. A clone the list does
  // not accept is released.
  commands_.setOwnership(CmContainer::kOwning);
  for (const CmLinkedList::Node* n = other.commands_.getHead(); n; n = n->next)
    if (CmObject* copy = n->element->clone())
      if (!commands_.add(copy)) copy->dropReference();
}

// Takes over the caller's reference whatever the outcome: a command that cannot be listed is
// released here.
bool GTreeMacroCommand::add(GTreeCommand* command) {
  if (!command) return false;
  if (commands_.add(command)) return true;
  command->dropReference();
  return false;
}

void GTreeMacroCommand::perform() {
  for (CmLinkedList::Node* n = commands_.getHead(); n;) {
    auto* command = static_cast<GTreeCommand*>(n->element);
    // Advanced first, because removing the command below takes its node out of the list.
    n = n->next;
    command->perform();
    command->setState(kPerformed);
    // Commands that cannot be undone leave the list once they have run. If only the second of
    // three is such a command, undo and redo later touch the first and third.
    if (!command->isUndoable()) commands_.removeObject(command);
  }
  // Reached with an empty macro, and also when every command ran but none could be undone.
  if (commands_.count() == 0) refused();
}

void GTreeMacroCommand::redo() {
  for (CmLinkedList::Node* n = commands_.getHead(); n; n = n->next) {
    auto* command = static_cast<GTreeCommand*>(n->element);
    command->redo();
    command->setState(kPerformed);
  }
}

void GTreeMacroCommand::undo() {
  // Last to first: the list is singly linked, so the order is turned over once.
  CmLinkedList reversed;
  // If the turned list cannot be completed, nothing has been undone yet and the macro stays as it
  // was.
  for (const CmLinkedList::Node* n = commands_.getHead(); n; n = n->next)
    if (!reversed.prepend(n->element)) return;
  // Recorded places hold only in reverse order. Removing A, then B, from A, B, C records place 0
  // twice; undoing B first gives B, C and then A, B, C, while undoing A first would end in B, A,
  // C.
  for (const CmLinkedList::Node* n = reversed.getHead(); n; n = n->next) {
    auto* command = static_cast<GTreeCommand*>(n->element);
    command->undo();
    command->setState(kUndone);
  }
}

bool GTreeMacroCommand::refersTo(const CmObject* object) const {
  for (const CmLinkedList::Node* n = commands_.getHead(); n; n = n->next)
    if (static_cast<const GTreeCommand*>(n->element)->refersTo(object)) return true;
  return false;
}

// Uses the caller's action instead of making one, and does not drop it, since that reference stays
// with the caller. A null action falls back to the base form.
bool GTreeMacroCommand::submit(GAction* action, const char* description,
                               GActionProcessorBase* processor) {
  if (processor) processor_ = processor;
  if (!action) return GTreeCommand::submit(description, processor);
  if (!processor_) {
    perform();
    state_ = kPerformed;
    return true;
  }
  createAction(description, action);
  processor_->perform(action);
  return state_ == kPerformed;
}
