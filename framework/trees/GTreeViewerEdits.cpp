// The structural edits the tree viewers make for the user: inserting dropped or pasted
// objects, moving dragged entries, removing selected ones and making folders.
#include "GTreeInformer.h"
#include "GTreeViewer.h"

void GTreeViewerBase::expandAll(bool expand) {
  GTree* tree = getTree();
  if (!tree) return;
  tree->expandAll(expand);
  tree->changed(1);
}

bool GTreeViewerBase::insertObjectsInto(GTreeEntry* target, CmContainer& objects, const char*) {
  GTree* tree = getTree();
  if (!tree || !target || objects.count() == 0) return false;
  if (target->hasFlag(GTreeEntry::kBuilt)) {
    if (!tree->insertObjects(target, objects)) return false;
    tree->deferChanged(1);
    return true;
  }
  bool any = false;
  for (int32 i = 0; i < objects.count(); ++i)
    if (tree->addEntry(target, objects.at(i), nullptr, -1)) any = true;
  if (any) {
    tree->setExpanded(target, true);
    tree->deferChanged(1);
  }
  return any;
}

bool GTreeViewerBase::removeEntriesUndoably(CmContainer& entries, const char*) {
  GTree* tree = getTree();
  if (!tree) return false;
  bool any = false;
  for (int32 i = 0; i < entries.count(); ++i)
    if (tree->removeEntry(static_cast<GTreeEntry*>(entries.at(i)))) any = true;
  if (any) tree->deferChanged(1);
  return any;
}

bool GTreeViewerBase::moveEntriesUndoably(CmContainer& entries, GTreeEntry* target, const char*) {
  GTree* tree = getTree();
  if (!tree || !target) return false;
  bool any = false;
  for (int32 i = 0; i < entries.count(); ++i)
    if (tree->moveEntry(static_cast<GTreeEntry*>(entries.at(i)), target)) any = true;
  if (any) tree->deferChanged(1);
  return any;
}

GTreeEntry* GTreeViewerBase::insertNamedUndoably(GTreeEntry* parent, const char* name,
                                                 const char*) {
  GTree* tree = getTree();
  if (!tree || !parent) return nullptr;
  GTreeEntry* made = tree->addNamedEntry(parent, name, -1);
  if (made) {
    tree->setExpanded(parent, true);
    tree->deferChanged(1);
  }
  return made;
}
