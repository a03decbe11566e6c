#pragma once
// A view that owns an ordered list of child views (one reference each). The first child is
// drawn first, at the back; searches for the view under a point run from the last. It
// draws its children over a background colour or bitmap with the focus ring of a focused
// child, routes mouse, wheel and drag events to the topmost child under the pointer
// (translating coordinates), translates and clips invalidation on the way up, autosizes
// its children and takes part in focus traversal. A child's size is relative to the
// container's top-left corner. User-interface thread only.

#include "CView.h"

#include <list>

namespace qxmgui {

class CCView;

class CViewContainer : public CView {
public:
  CViewContainer(const CRect& size, CFrame* frame = nullptr, CBitmap* background = nullptr);
  CViewContainer(const CViewContainer& container);
  ~CViewContainer() override;

  CMessageResult notify(CBaseObject* sender, CMessage message) override;
  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CViewContainer(*this); }

  void draw(CDrawContext* context) override;
  void drawRect(CDrawContext* context, const CRect& updateRect) override;
  bool isDirty() const override;
  void invalidRect(const CRect rect) override;
  void invalid() override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  bool hitTest(const CPoint& where, const CButtonState& buttons = -1) override;
  bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
  bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
               const CButtonState& buttons) override;
  bool onDrop(CDragContainer* drag, const CPoint& where) override;
  void onDragEnter(CDragContainer* drag, const CPoint& where) override;
  void onDragLeave(CDragContainer* drag, const CPoint& where) override;
  void onDragMove(CDragContainer* drag, const CPoint& where) override;
  void setViewSize(const CRect& rect, bool invalid = true) override;
  void parentSizeChanged() override;
  CPoint& frameToLocal(CPoint& point) const override;
  CPoint& localToFrame(CPoint& point) const override;
  bool sizeToFit() override;
  void looseFocus() override;
  void takeFocus() override;
  bool removed(CView* parent) override;
  bool attached(CView* parent) override;
  using CView::getVisibleSize;

  virtual bool addView(CView* pView);
  virtual bool addView(CView* pView, CRect& mouseableArea, bool mouseEnabled = true);
  virtual bool addView(CView* pView, CView* pBefore);
  virtual bool removeView(CView* pView, const bool& withForget = true);
  virtual bool removeAll(const bool& withForget = true);
  virtual bool isChild(CView* pView) const;
  virtual bool isChild(CView* pView, bool deep) const;
  virtual int32_t getNbViews() const;
  virtual CView* getView(int32_t index) const;
  virtual CView* getViewAt(const CPoint& where, bool deep = false) const;
  virtual CViewContainer* getContainerAt(const CPoint& where, bool deep = true) const;
  virtual bool getViewsAt(const CPoint& where, std::list<CView*>& views, bool deep = true) const;
  virtual bool changeViewZOrder(CView* view, int32_t newIndex);
  virtual void setAutosizingEnabled(bool state);
  virtual void setBackgroundColor(const CColor& color);
  virtual CColor getBackgroundColor() const { return backgroundColor; }
  virtual void setBackgroundOffset(const CPoint& p) { backgroundOffset = p; }
  virtual const CPoint& getBackgroundOffset() const { return backgroundOffset; }
  virtual void drawBackgroundRect(CDrawContext* context, const CRect& rect);
  virtual bool advanceNextFocusView(CView* oldFocus, bool reverse = false);
  virtual bool invalidateDirtyViews();
  virtual CRect getVisibleSize(const CRect rect) const;
  virtual bool checkUpdateRect(CView* view, const CRect& rect);
  virtual bool hitTestSubViews(const CPoint& where, const CButtonState& buttons = -1);

  void drawBackToFront(CDrawContext* context, const CRect& rect);
  void modifyDrawContext(CPoint& save, CDrawContext* context);
  void restoreDrawContext(CDrawContext* context, CPoint& save);

  CView* getMouseDownView() const { return mouseDownView; }
  const CRect& getLastDrawnFocus() const { return lastDrawnFocus; }

protected:
  // The children in list order, for subclasses and the frame.
  std::list<CView*> children() const;
  void setMouseDownView(CView* view) { mouseDownView = view; }
  CCView* findNode(CView* view) const;
  // Links the view in front of the node (at the end for null) and attaches it.
  bool insertView(CView* view, CCView* before);
  void unlinkNode(CCView* node);
  void linkBefore(CCView* node, CCView* before);
  // Hands a move (or, with release, the release) to the view the press went to, in its
  // coordinates, holding a reference across the call since the view may remove itself.
  // The hand-over ends on a release or a move the view no longer handles, unless the view
  // started another meanwhile.
  CMouseResult passToMouseDownView(CPoint& where, const CButtonState& buttons, bool release);

  CCView* pFirstView = nullptr;
  CCView* pLastView = nullptr;
  CColor backgroundColor = kBlackCColor;
  CPoint backgroundOffset;
  CRect lastDrawnFocus;
  CView* currentDragView = nullptr;
  CView* mouseDownView = nullptr;
};

// One node of a container's child list; holds one reference to its view.
class CCView {
public:
  explicit CCView(CView* view);
  ~CCView();

  CView* pView;
  CCView* pNext = nullptr;
  CCView* pPrevious = nullptr;
};

} // namespace qxmgui
