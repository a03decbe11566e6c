// The folder viewer: the contents of the entry a tree viewer has open, as flat rows of 16
// pixels with cells, like the right pane of a file explorer. It follows its GTreeViewer
// (as its dependent) and shares the tree viewer's informer, so both show the same entries,
// colours and drop target. The shown folder is held by a reference while it is shown.
// User-interface thread only.
#pragma once
#include "GTreeViewer.h"

class GFolderViewer : public GTreeViewerBase {
  CM_DECLARE_CLASS
public:
  GFolderViewer(const URect& frame, GTreeViewer* treeViewer);
  GFolderViewer(const GFolderViewer&) = delete;
  GFolderViewer& operator=(const GFolderViewer&) = delete;
  ~GFolderViewer() override;
  CmObject* clone() const override { return nullptr; }

  void update(CmObject* changedObject, int32 message) override;
  bool drawSubviews(const URect& update) override;
  bool onMouseDown(const UPoint& p) override;
  bool onKeyDown(int32 event) override;
  int32 handleMessage(FMessage& message) override;
  void onResized(const URect& oldFrame) override;
  bool getSelectionBounds(GSelection* selection, URect& out) override;

  GTreeEntry* queryDropTarget() override;
  void redrawRow(const TreeRowRef& row, bool erase, bool plain) override;
  void drawEntry(UDrawPort& port, GTreeEntry* entry, bool erase, bool plain) override;
  bool activateFocus() override;
  bool focusParent() override;
  bool computeExtent(URect& out) override;
  GTreeIterator* newRowIterator() override;
  bool getRowRect(const TreeRowRef& row, URect& out) override;
  int32 countRows() override;
  int32 rowTop(int32 index) override { return index * kRowHeight; }
  int32 rowAt(int32 y) override { return y < 0 ? -1 - (-y - 1) / kRowHeight : y / kRowHeight; }
  void stepHorizontal(bool left) override;
  bool selectRow(TreeRowRef& row, const URect& rect, bool exclusive) override;
  void deselectRow(TreeRowRef& row, const URect& rect) override;
  bool findRow(TreeRowRef& row) override;

  // Opens an entry of the shown folder in the tree viewer, which the folder viewer then
  // follows; whether the entry is visible in the tree viewer.
  bool openFolderEntry(GTreeEntry* entry);

  GTreeViewer* getTreeViewer() const { return treeViewer_; }
  GTreeEntry* getShownFolder() const { return shownFolder_; }

protected:
  void treeChanged() override;

private:
  // Catches up with the tree viewer's open entry.
  void followOpenEntry();
  // An entry of the informer's refresh messages.
  void entryChanged(GTreeEntry* entry, int32 message);
  void setShownFolder(GTreeEntry* folder);
  // Sorts the shown folder's children by the column list's sort column, when it differs.
  void sortShownFolder(bool force);
  void drawFolderRow(UDrawPort& port, GTreeEntry* entry, int32 top, int32 right, bool plain);
  bool hasColumns() const;

  GTreeViewer* treeViewer_ = nullptr; // one reference
  GTreeEntry* shownFolder_ = nullptr; // one reference
};
