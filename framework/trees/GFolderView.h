// The folder views. GFolderView is the scroll view of a GFolderViewer that follows a tree
// view's viewer; GFolderTitleView is a one-line bar naming the folder shown ("Viewing: "
// and the folder's path); GExplorerView puts a tree view (folders only) and a folder view
// side by side with a split bar between them, the folder view following the tree view.
// User-interface thread only.
#pragma once
#include "GTreeView.h"

class GFolderViewer;
class GTreeViewer;
class USeparatorView;

class GFolderView : public GTreeViewBase {
  CM_DECLARE_CLASS
public:
  GFolderView() = default;
  // Header height > 0 with style bit 0x8 shows the column header.
  GFolderView(const URect& frame, GTreeView* treeView, uint32 scrollStyle, int32 headerHeight);
  GFolderView(const URect& frame, GTreeViewer* treeViewer, uint32 scrollStyle, int32 headerHeight);
  CmObject* clone() const override { return nullptr; }

  GFolderViewer* getFolderViewer() const;
  void showColumnHeader(bool on);

private:
  void build(GTreeViewer* treeViewer, int32 headerHeight);
  int32 headerHeight_ = 0;
};

class GFolderTitleView : public UView {
  CM_DECLARE_CLASS
public:
  GFolderTitleView() = default;
  GFolderTitleView(const URect& frame, GFolderViewer* folderViewer);
  GFolderTitleView(const GFolderTitleView&) = delete;
  GFolderTitleView& operator=(const GFolderTitleView&) = delete;
  ~GFolderTitleView() override;
  CmObject* clone() const override { return nullptr; }

  void update(CmObject* changedObject, int32 message) override;
  bool draw(const URect& update) override;
  bool drawSubviews(const URect& update) override;
  void fitBoundsToFrame() override;
  virtual void updateTitle();

private:
  GFolderViewer* folderViewer_ = nullptr; // one reference
};

class GExplorerView : public UView {
  CM_DECLARE_CLASS
public:
  GExplorerView() = default;
  // Split position <= 0 halves the width; a column title gives the tree view a header.
  GExplorerView(const URect& frame, GTreeInformer* informer, const char* columnTitle,
                bool withTitleBar, int32 splitPosition, int32 headerHeight);
  CmObject* clone() const override { return nullptr; }

  GTreeView* getTreeView() const { return treeView_; }
  GFolderView* getFolderView() const { return folderView_; }
  GFolderTitleView* getTitleView() const { return titleView_; }
  USeparatorView* getSplitter() const { return splitter_; }

private:
  // Subviews, held by the view tree.
  GTreeView* treeView_ = nullptr;
  GFolderView* folderView_ = nullptr;
  GFolderTitleView* titleView_ = nullptr;
  USeparatorView* splitter_ = nullptr;
};
