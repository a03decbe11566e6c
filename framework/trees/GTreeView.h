// The view an application places in a window to show a tree: a scroll view whose scrolled
// content is a tree viewer and whose header strip may hold a column header over the same
// column list. GTreeViewBase is the scroll-view base that tree views share.
// User-interface thread only.
#pragma once
#include "UScrollView.h"

class GTreeEntry;
class GTreeInformer;
class GTreeViewer;
class GTreeViewerBase;
class UColumnList;
class UColumnView;

class GTreeViewBase : public UScrollView {
  CM_DECLARE_CLASS
public:
  GTreeViewBase() = default;
  // The style plus 0x80 ("transparent": redraws go through the window), no content yet.
  GTreeViewBase(const URect& frame, uint32 scrollStyle, int32 headerHeight);
  CmObject* clone() const override { return nullptr; }
  void onResized(const URect& oldBounds) override;

  GTreeViewerBase* getViewerBase() const;

protected:
  // Shows or hides a column header over the viewer's column list (made when it has none).
  void showViewerHeader(bool on, int32 headerHeight);
};

class GTreeView : public GTreeViewBase {
  CM_DECLARE_CLASS
public:
  // Flags: 0x4 a column header, 0x4000 transparent; the other bits are the viewer's options.
  static constexpr uint32 kColumnHeader = 0x4;
  static constexpr uint32 kTransparent = 0x4000;

  GTreeView() = default;
  GTreeView(const URect& frame, GTreeInformer* informer, uint32 flags, uint32 scrollStyle,
            int32 headerHeight);
  CmObject* clone() const override { return nullptr; }

  // The header (when there is one) and the viewer take the list; the viewer's answer.
  bool setColumnList(UColumnList* list);
  void showColumnHeader(bool on);
  GTreeEntry* getOpenEntry() const;
  GTreeViewer* getViewer() const;
  UColumnView* getColumnView() const;
  // The point in the tree view's coordinates; false outside the scrolled content.
  bool entryAt(const UPoint& p, GTreeEntry*& outEntry, int32& outRow);
  bool clickExpanderAt(const UPoint& p);

private:
  // The point in the viewer's coordinates; false outside the content.
  bool toViewer(const UPoint& p, UPoint& out) const;
  int32 headerHeight_ = 0;
};
