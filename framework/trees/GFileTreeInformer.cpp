/*
 * Shows part of the file system as a tree, with an FNPath in each entry as the link between the
 * two. Building starts in create, which checks the root folder before it makes the tree; children
 * come later from getChildObjects, which copies every path the folder iterator finds. Renaming and
 * deleting act on the disk first and touch the tree only once the disk has agreed. deleteEntries
 * and removeObjects share removingDeleted_, which lets entries out of the tree just while deleted
 * ones are being taken out.
 */
#include "GFileTreeInformer.h"
#include "CmLinkedList.h"
#include "FNFileIterator.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "GTree.h"
#include "UColumnList.h"
#include "UDrawPort.h"
#include <cstdio>
#include <new>

namespace {
constexpr int32 kFileNameWidth = 200;
constexpr int32 kFileSizeWidth = 90;
constexpr int32 kFileColumnMinimum = 40;

// Accepts null, so the result of pathOf can be passed straight in: an object that is no path
// counts as having no children.
bool isListedFolder(const FNPath* path) { return path && path->isFolder(); }
} // namespace

FNPath* GFileTreeInformer::pathOf(CmObject* object) {
  return static_cast<FNPath*>(CmObjectCast("FNPath", object));
}

GFileTreeInformer* GFileTreeInformer::create(const char* nativeFolder) {
  if (!nativeFolder || !*nativeFolder) return nullptr;
  auto* root = new (std::nothrow) FNPath(nativeFolder, FPath::kFolder);
  if (!root) return nullptr;
  // Checked before the tree is made, so that on failure the root path is all there is to give
  // back.
  if (!FNFileSystem::global().isFolder(root)) {
    root->dropReference();
    return nullptr;
  }
  // The tree takes the root path's reference, and each child's.
  auto* tree = new (std::nothrow)
      GTree(root->name().text(), root, GTree::kTakesReferences | GTree::kSortedEntries);
  if (!tree) {
    root->dropReference();
    return nullptr;
  }
  auto* informer = new (std::nothrow) GFileTreeInformer(tree);
  // The informer holds the tree from here on. If it could not be made, this drop releases the
  // tree, and the root path with it.
  tree->dropReference();
  return informer;
}

GFileTreeInformer::GFileTreeInformer(GTree* tree) : GTreeInformer(tree, kNoDragging) {}

const char* GFileTreeInformer::getName(CmObject* object) {
  FNPath* path = pathOf(object);
  return path ? path->name().text() : GTreeInformer::getName(object);
}

bool GFileTreeInformer::setName(GTreeEntry* entry, const char* text) {
  FNPath* path = entry ? pathOf(entry->getDataObject()) : nullptr;
  // A new name is a name: no separators, no steps up, nothing the system refuses.
  if (!path || !FNFileSystem::isSafeFileName(text)) return false;
  FNFileSystem& files = FNFileSystem::global();
  // An existing entry of that name is never replaced.
  FNPath target(*path);
  // The name is set on a copy, so the existence test looks at the new path while the entry still
  // holds the old one for the rename.
  target.setName(text);
  if (files.exists(&target) || !files.rename(path, text)) return false;
  // The children of a renamed folder hold their old paths: they are read again.
  if (entry->hasFlag(GTreeEntry::kBuilt)) refreshEntry(entry, true, true);
  return true;
}

int32 GFileTreeInformer::getObjectIcon(CmObject* object, bool, UBitmap*& out) {
  out = nullptr;
  // Folders take the viewers' folder icon; files have none.
  FNPath* path = pathOf(object);
  // An object that is no path also gets 0, like a folder.
  return path && !isListedFolder(path) ? 2 : 0;
}

bool GFileTreeInformer::drawCell(GTreeEntry* entry, UDrawPort& port, const URect& cell,
                                 int32 column, int32) {
  // In the folder viewer, false for the name column leads to the usual label with its icon. True
  // for a folder's size leaves that cell blank.
  if (column != kSizeColumn) return false;
  FNPath* path = entry ? pathOf(entry->getDataObject()) : nullptr;
  if (!path || path->isFolder()) return true;
  char text[32];
  // A 64-bit long needs at most 20 characters with its sign, so 32 bytes hold every value.
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(path->getFoundSize()));
  port.setFont(getDefaultFont());
  URect r = cell;
  r.right -= 4;
  port.drawStringInRect(text, r, UDrawDevice::kAlignRight, 0);
  return true;
}

bool GFileTreeInformer::initColumns(CmObject*, UColumnList* list, bool refresh) {
  // Only folder views have columns; they stay the same from folder to folder.
  if (!refresh || !list || list->getCount() > 0) return false;
  list->addColumn(kFileNameWidth, "Name", kFileColumnMinimum);
  list->addColumn(kFileSizeWidth, "Size", kFileColumnMinimum);
  // True makes the folder viewer announce new columns. The next folder finds two columns in the
  // list and gets false, so they are not added twice.
  return true;
}

bool GFileTreeInformer::mayHaveChildren(CmObject* object, GTreeEntry*) {
  // Only the kind of the path counts, not its content: an empty folder answers true as well.
  return isListedFolder(pathOf(object));
}

bool GFileTreeInformer::getChildObjects(CmObject* object, CmContainer& out, int32&) {
  FNPath* folder = pathOf(object);
  if (!isListedFolder(folder)) return false;
  FNFileIterator it(folder);
  while (FNPath* found = it.nextEntry()) {
    // The iterator ends with this call while the tree keeps its children, so each entry needs a
    // path of its own.
    auto* copy = new (std::nothrow) FNPath(*found);
    if (!copy) break;
    if (!out.add(copy)) {
      // A copy the container refused still belongs to this loop.
      copy->dropReference();
      break;
    }
  }
  return true;
}

int32 GFileTreeInformer::hasChildObjects(CmObject* object, bool) {
  // The folder is not read here, so -1 is given for an empty folder too.
  return isListedFolder(pathOf(object)) ? -1 : 0;
}

// Entries leave the tree only for files and folders that left the disk.
bool GFileTreeInformer::removeObjects(CmContainer&, CmObject*) { return removingDeleted_; }
// Nothing is moved on disk, so no entry may change its place in the tree either.
bool GFileTreeInformer::moveObjects(CmContainer&, CmObject*, CmObject*) { return false; }

int32 GFileTreeInformer::deleteEntries(CmContainer& entries) {
  GTree* tree = getTree();
  if (!tree) return -1;
  FNFileSystem& files = FNFileSystem::global();
  CmLinkedList gone;
  gone.setOwnership(CmContainer::kSharing);
  bool failed = false;
  for (int32 i = 0; i < entries.count(); ++i) {
    auto* entry = static_cast<GTreeEntry*>(CmObjectCast("GTreeEntry", entries.at(i)));
    FNPath* path = entry ? pathOf(entry->getDataObject()) : nullptr;
    // The root is refused: deleting it would take the whole shown folder from the disk. It counts
    // as a failure, and the other entries are still handled.
    if (!path || entry == tree->getRoot()) {
      failed = true;
      continue;
    }
    const bool deleted = path->isFolder() ? files.deleteFolder(path, true) : files.deleteFile(path);
    if (deleted)
      gone.add(entry);
    else
      failed = true;
  }
  if (gone.count() > 0) {
    // removeObjects answers with this flag, so it must be set before the first removal and cleared
    // after the last; removals asked for at other times stay refused.
    removingDeleted_ = true;
    for (int32 i = 0; i < gone.count(); ++i)
      tree->removeEntry(static_cast<GTreeEntry*>(gone.at(i)));
    removingDeleted_ = false;
    // One deferred notice serves the whole batch, and none is sent when nothing was deleted.
    tree->deferChanged(1);
  }
  // One failure decides the result. With three entries of which one is the root, the other two can
  // be gone and the result is still -1; an empty container gives 1.
  return failed ? -1 : 1;
}
