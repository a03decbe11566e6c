// The structural edits the tree viewers make for the user: inserting dropped or pasted
// objects, moving dragged entries, removing selected ones and making folders. Under a parent
// whose children the informer built, the tree changes directly (the informer owns those
// children); elsewhere the edits are tree commands, performed and kept for undo by the
// viewer's action processor (or the application's).
#include "GActionProcessorBase.h"
#include "GTreeCommand.h"
#include "GTreeInformer.h"
#include "GTreeViewer.h"

// The tree does the expanding or collapsing itself; changed(1) is called on it afterwards, once
// for the whole operation. A viewer without a tree does nothing.
void GTreeViewerBase::expandAll(bool expand) {
  GTree* tree = getTree();
  if (!tree) return;
  tree->expandAll(expand);
  tree->changed(1);
}

// The type test has to come before the static_cast, which checks nothing itself. Null is a normal
// result, and the edits below hand it on to submit as it is.
GActionProcessorBase* GTreeViewerBase::editProcessor() const {
  CmObject* context = getActionContext();
  return context && context->isTypeOf("GActionProcessorBase")
             ? static_cast<GActionProcessorBase*>(context)
             : nullptr;
}

bool GTreeViewerBase::insertObjectsInto(GTreeEntry* target, CmContainer& objects,
                                        const char* description) {
  GTree* tree = getTree();
  if (!tree || !target || objects.count() == 0) return false;
  if (target->hasFlag(GTreeEntry::kBuilt)) {
    if (!tree->insertObjects(target, objects)) return false;
    // The change is announced only after the insertion succeeded; a refused insertion returns
    // above without one.
    tree->deferChanged(1);
    return true;
  }
  auto* macro = new (std::nothrow) GTreeMacroCommand(tree);
  if (!macro) return false;
  for (int32 i = 0; i < objects.count(); ++i)
    macro->add(new (std::nothrow) GTreeInsertCommand(tree, target, objects.at(i), nullptr, false));
  macro->submit(description, editProcessor());
  // The count is read before dropReference, which may destroy the macro. True means that the macro
  // holds at least one command, not that each object went in.
  const bool any = macro->count() > 0;
  macro->dropReference();
  return any;
}

// The entries container must hold GTreeEntry objects, since the static_cast does not check them.
// Unlike the other edits, this one also passes the action that asked for it to submit.
bool GTreeViewerBase::removeEntriesUndoably(CmContainer& entries, const char* description,
                                            GAction* action) {
  GTree* tree = getTree();
  if (!tree || entries.count() == 0) return false;
  auto* macro = new (std::nothrow) GTreeMacroCommand(tree);
  if (!macro) return false;
  for (int32 i = 0; i < entries.count(); ++i)
    macro->add(new (std::nothrow)
                   GTreeRemoveCommand(tree, static_cast<GTreeEntry*>(entries.at(i)), false));
  macro->submit(action, description, editProcessor());
  const bool any = macro->count() > 0;
  macro->dropReference();
  return any;
}

// One macro collects a move command for each entry and is submitted once, so a drag of five
// entries is one submission under one description.
bool GTreeViewerBase::moveEntriesUndoably(CmContainer& entries, GTreeEntry* target,
                                          const char* description) {
  GTree* tree = getTree();
  if (!tree || !target || entries.count() == 0) return false;
  auto* macro = new (std::nothrow) GTreeMacroCommand(tree);
  if (!macro) return false;
  for (int32 i = 0; i < entries.count(); ++i)
    macro->add(new (std::nothrow)
                   GTreeMoveCommand(tree, static_cast<GTreeEntry*>(entries.at(i)), target, false));
  macro->submit(description, editProcessor());
  const bool any = macro->count() > 0;
  macro->dropReference();
  return any;
}

// Here the insert command gets a name and no object, the reverse of insertObjectsInto. It runs
// without a macro because the caller needs the entry it made.
GTreeEntry* GTreeViewerBase::insertNamedUndoably(GTreeEntry* parent, const char* name,
                                                 const char* description) {
  GTree* tree = getTree();
  if (!tree || !parent) return nullptr;
  auto* command = new (std::nothrow) GTreeInsertCommand(tree, parent, nullptr, name, false);
  if (!command) return nullptr;
  command->submit(description, editProcessor());
  // The entry is fetched while the command is still held, as dropReference may delete the command.
  // The returned pointer carries no reference for the caller.
  GTreeEntry* made = command->getInsertedEntry();
  command->dropReference();
  return made;
}
