#pragma once
// Lays out its panes side by side or stacked with a draggable separator between each two;
// when the split view is resized, a resize method decides which panes take the change. A
// controller found through the view-controller attribute may limit pane sizes, supply the
// separator drawer and keep pane sizes while the view is out of a frame. Children alternate
// pane, separator, pane, ...; the drawer is not owned.

#include "CViewContainer.h"

namespace qxmgui {

class CSplitView;

class ISplitViewSeparatorDrawer {
public:
  enum Flags : int32_t { kMouseOver = 1 << 0, kMouseDown = 1 << 1 };
  virtual ~ISplitViewSeparatorDrawer() = default;
  virtual void drawSeparator(CDrawContext* context, const CRect& size, int32_t flags, int32_t index,
                             CSplitView* splitView) = 0;
};

class ISplitViewController {
public:
  virtual ~ISplitViewController() = default;
  virtual bool getViewSizeLimits(int32_t index, CCoord& minSize, CCoord& maxSize,
                                 CSplitView* splitView) = 0;
  virtual ISplitViewSeparatorDrawer* getSeparatorDrawer(CSplitView* splitView) = 0;
  virtual bool saveViewSize(int32_t index, const CCoord& size, CSplitView* splitView) = 0;
  virtual bool loadViewSize(int32_t index, CCoord& size, CSplitView* splitView) = 0;
};

class CSplitView : public CViewContainer {
public:
  enum Style : int32_t { kSplitHorizontal = 0, kSplitVertical = 1 };
  enum ResizeMethod : int32_t { kResizeFirst = 0, kResizeLast = 1, kResizeEqual = 2 };

  CSplitView(const CRect& size, Style style = kSplitHorizontal, CCoord separatorWidth = 10.,
             ISplitViewSeparatorDrawer* separatorDrawer = nullptr);

  bool addView(CView* pView) override;
  bool addView(CView* pView, CRect& mouseableArea, bool mouseEnabled = true) override;
  bool addView(CView* pView, CView* pBefore) override;
  bool removeView(CView* pView, const bool& withForget = true) override;
  void setViewSize(const CRect& rect, bool invalid = true) override;
  bool sizeToFit() override { return false; }
  bool attached(CView* parent) override;
  bool removed(CView* parent) override;

  virtual void setStyle(Style s) { style_ = s; }
  virtual void setResizeMethod(ResizeMethod method) { resizeMethod_ = method; }
  virtual void setSeparatorWidth(CCoord width);

  Style getStyle() const { return style_; }
  ResizeMethod getResizeMethod() const { return resizeMethod_; }
  CCoord getSeparatorWidth() const { return separatorWidth_; }
  bool requestNewSeparatorSize(CView* separatorView, const CRect& newSize);
  ISplitViewSeparatorDrawer* getDrawer();

  void resizeFirstView(CPoint diff);
  void resizeLastView(CPoint diff);
  void resizeViewsEqual(CPoint diff);

private:
  ISplitViewController* getController() const;
  void applySize(CView* view, const CRect& r);
  void constrainSeparators(bool fromEnd);

  Style style_;
  ResizeMethod resizeMethod_ = kResizeLast;
  CCoord separatorWidth_;
  ISplitViewSeparatorDrawer* separatorDrawer_;
};

class CSplitViewSeparatorView : public CView {
public:
  CSplitViewSeparatorView(const CRect& size, CSplitView::Style style, int32_t index);

  void draw(CDrawContext* context) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseEntered(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
  bool removed(CView* parent) override;

  int32_t getFlags() const { return flags_; }
  int32_t getIndex() const { return index_; }

private:
  CPoint lastMousePos_;
  CRect startSize_;
  CSplitView::Style style_;
  int32_t index_;
  int32_t flags_ = 0;
};

} // namespace qxmgui
