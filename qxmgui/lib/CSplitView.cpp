/*
 * Lines up panes in a row or a column, with a draggable separator between neighbours. addView
 * builds the child list as pane, separator, pane and so on, so child i belongs to pane i / 2, and
 * the other methods count on that alternation. A separator moves through requestNewSeparatorSize,
 * which keeps it within its room and the controller's limits and fits the two panes beside it;
 * drags, width changes and the clean-up after a resize all use it. An optional controller supplies
 * limits and a drawer, and loads and saves pane sizes when the view is attached and removed.
 */
#include "CSplitView.h"

#include "CFrame.h"

#include <algorithm>
#include <vector>

namespace qxmgui {

CSplitView::CSplitView(const CRect& s, Style st, CCoord width, ISplitViewSeparatorDrawer* drawer)
    : CViewContainer(s), style_(st), separatorWidth_(width), separatorDrawer_(drawer) {}

// Null when there is no controller or it doesn't implement the interface, so callers test the
// result.
ISplitViewController* CSplitView::getController() const {
  return dynamic_cast<ISplitViewController*>(getViewController(this, true));
}

// The controller's drawer takes precedence over the one given to the constructor. The result may
// be null, and then separators paint nothing.
ISplitViewSeparatorDrawer* CSplitView::getDrawer() {
  if (ISplitViewController* controller = getController()) {
    if (ISplitViewSeparatorDrawer* drawer = controller->getSeparatorDrawer(this)) {
      return drawer;
    }
  }
  return separatorDrawer_;
}

// View rect and mouseable area are set together; otherwise a moved pane or separator would take
// clicks at its old place.
void CSplitView::applySize(CView* view, const CRect& r) {
  view->setViewSize(r, true);
  view->setMouseableArea(r);
}

// Appends a pane at its own extent along the split, stretched to the full extent across it. With
// the last pane ending at 100 and a separator width of 10, the separator takes 100 to 110 and the
// new pane starts at 110.
bool CSplitView::addView(CView* pView) {
  if (pView == nullptr) {
    return false;
  }
  CRect r(0, 0, pView->getWidth(), pView->getHeight());
  if (style_ == kSplitVertical) {
    r.right = size.getWidth();
  } else {
    r.bottom = size.getHeight();
  }
  const int32_t count = getNbViews();
  if (count > 0) {
    const CRect last = getView(count - 1)->getViewSize();
    CRect separator;
    if (style_ == kSplitHorizontal) {
      separator = CRect(last.right, last.top, last.right + separatorWidth_, last.bottom);
      r.moveTo(last.right + separatorWidth_, r.top);
    } else {
      separator = CRect(last.left, last.bottom, last.right, last.bottom + separatorWidth_);
      r.moveTo(r.left, last.bottom + separatorWidth_);
    }
    // Added through the base class, since this class's addView would treat the separator as a
    // pane. With 1 child present its index is 0, with 3 it is 1.
    CViewContainer::addView(new CSplitViewSeparatorView(separator, style_, (count - 1) / 2));
  }
  applySize(pView, r);
  return CViewContainer::addView(pView);
}

// The given area and mouse flag are ignored, as the split layout sets the mouseable area itself.
bool CSplitView::addView(CView* pView, CRect&, bool) { return addView(pView); }

// Inserting before another view is refused, so panes can only be appended.
bool CSplitView::addView(CView*, CView*) { return false; }

// Takes away the separator in front of the pane along with it; the pane at index 0 has none. The
// remaining children keep their rects.
bool CSplitView::removeView(CView* pView, const bool& withForget) {
  const int32_t count = getNbViews();
  for (int32_t i = count - 1; i >= 0; i--) {
    if (getView(i) == pView) {
      if (i > 0) {
        if (auto* separator = dynamic_cast<CSplitViewSeparatorView*>(getView(i - 1))) {
          CViewContainer::removeView(separator, true);
        }
      }
      // The removal above has shifted the indices, so the loop must not go on.
      break;
    }
  }
  return CViewContainer::removeView(pView, withForget);
}

// Tries to give a separator a new rect and fits the panes on both sides to it. True only if the
// separator itself changed; false may still mean that the panes were adjusted, which
// constrainSeparators relies on.
bool CSplitView::requestNewSeparatorSize(CView* separatorView, const CRect& newSize) {
  const int32_t count = getNbViews();
  int32_t i = 0;
  while (i < count && getView(i) != separatorView) {
    i++;
  }
  // A separator needs a neighbour on each side; an unknown view, or one at either end of the list,
  // is refused.
  if (i >= count || i == 0 || i + 1 >= count) {
    return false;
  }
  CView* previous = getView(i - 1);
  CView* next = getView(i + 1);
  const bool horizontal = style_ == kSplitHorizontal;
  CView* previousSeparator = i >= 2 ? getView(i - 2) : nullptr;
  CView* nextSeparator = i + 2 < count ? getView(i + 2) : nullptr;
  // The room reaches from the end of the previous separator to the start of the next, or to the
  // edges of the split view, so a move affects only the two adjoining panes.
  CCoord minimum = previousSeparator ? (horizontal ? previousSeparator->getViewSize().right
                                                   : previousSeparator->getViewSize().bottom)
                                     : 0;
  CCoord maximum = nextSeparator ? (horizontal ? nextSeparator->getViewSize().left
                                               : nextSeparator->getViewSize().top)
                                 : (horizontal ? size.getWidth() : size.getHeight());
  // A limit of -1 means none.
  CCoord min1 = -1, max1 = -1, min2 = -1, max2 = -1;
  if (ISplitViewController* controller = getController()) {
    // The separator at child 3 lies between pane 3 / 2 = 1 and pane 2. The minimum sizes of the
    // two panes narrow the room from either side.
    if (controller->getViewSizeLimits(i / 2, min1, max1, this) && min1 >= 0) {
      minimum += min1;
    }
    if (controller->getViewSizeLimits(i / 2 + 1, min2, max2, this) && min2 >= 0) {
      maximum -= min2;
    }
  }
  CRect r(newSize);
  const CCoord start = horizontal ? r.left : r.top;
  const CCoord end = horizontal ? r.right : r.bottom;
  // An overshooting separator is moved back whole and keeps its width: with a minimum of 50, a
  // request for 30 to 40 becomes 50 to 60.
  if (start < minimum) {
    horizontal ? r.offset(minimum - start, 0) : r.offset(0, minimum - start);
  } else if (end > maximum) {
    horizontal ? r.offset(maximum - end, 0) : r.offset(0, maximum - end);
  }
  CRect p(previous->getViewSize()), n(next->getViewSize());
  if (horizontal) {
    p.right = r.left;
    n.left = r.right;
  } else {
    p.bottom = r.top;
    n.top = r.bottom;
  }
  const CCoord pw = horizontal ? p.getWidth() : p.getHeight();
  const CCoord nw = horizontal ? n.getWidth() : n.getHeight();
  // Minimum sizes were already used to shift the rect, but a maximum size is only checked here and
  // rejects the request. The test comes before any rect is applied, so a refusal leaves the layout
  // untouched.
  if ((max1 >= 0 && pw > max1) || (min1 >= 0 && pw < min1) || (max2 >= 0 && nw > max2) ||
      (min2 >= 0 && nw < min2)) {
    return false;
  }
  if (p != previous->getViewSize()) {
    applySize(previous, p);
    previous->invalid();
  }
  if (n != next->getViewSize()) {
    applySize(next, n);
    next->invalid();
  }
  if (r == separatorView->getViewSize()) {
    return false;
  }
  applySize(separatorView, r);
  separatorView->invalid();
  return true;
}

void CSplitView::setSeparatorWidth(CCoord width) {
  if (width == separatorWidth_) {
    return;
  }
  const std::list<CView*> views = children();
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    if (dynamic_cast<CSplitViewSeparatorView*>(*it)) {
      CRect r((*it)->getViewSize());
      if (style_ == kSplitHorizontal) {
        // The near edge stays and the width grows or shrinks towards the following pane, unless
        // the limits push the separator back.
        r.right = r.left + width;
      } else {
        r.bottom = r.top + width;
      }
      requestNewSeparatorSize(*it, r);
    }
  }
  // Used from here on for separators that addView creates.
  separatorWidth_ = width;
}

// Requests each separator's present rect again, which pulls it back inside its limits and closes
// gaps to the panes beside it. The order matters because a separator's room is bounded by its
// neighbours, so callers start at the end where the size changed.
void CSplitView::constrainSeparators(bool fromEnd) {
  std::vector<CView*> views;
  for (CView* v : children()) {
    views.push_back(v);
  }
  if (fromEnd) {
    std::reverse(views.begin(), views.end());
  }
  for (CView* v : views) {
    if (dynamic_cast<CSplitViewSeparatorView*>(v)) {
      requestNewSeparatorSize(v, v->getViewSize());
    }
  }
}

// The first pane takes the whole change along the split and the rest move with it. For d.x = 20, a
// first pane of 0 to 100 becomes 0 to 120 and its separator goes from 100 to 110 to 120 to 130.
void CSplitView::resizeFirstView(CPoint d) {
  bool first = true;
  for (CView* v : children()) {
    CRect r(v->getViewSize());
    if (first) {
      r.right += d.x;
      r.bottom += d.y;
      first = false;
    } else if (style_ == kSplitHorizontal) {
      r.offset(d.x, 0);
      r.bottom += d.y;
    } else {
      r.offset(0, d.y);
      r.right += d.x;
    }
    applySize(v, r);
  }
  constrainSeparators(false);
}

// Only the last pane takes the change along the split; the others keep their place and grow or
// shrink across it.
void CSplitView::resizeLastView(CPoint d) {
  const std::list<CView*> views = children();
  for (CView* v : views) {
    CRect r(v->getViewSize());
    if (v == views.back()) {
      r.right += d.x;
      r.bottom += d.y;
    } else if (style_ == kSplitHorizontal) {
      r.bottom += d.y;
    } else {
      r.right += d.x;
    }
    applySize(v, r);
  }
  constrainSeparators(true);
}

void CSplitView::resizeViewsEqual(CPoint d) {
  const int32_t n = getNbViews();
  // Integer division counts the separators: 5 children hold 2 separators and 3 panes. The test
  // below keeps an empty view from dividing by zero.
  const int32_t panes = n - n / 2;
  if (panes <= 0) {
    return;
  }
  const bool horizontal = style_ == kSplitHorizontal;
  const CCoord share = (horizontal ? d.x : d.y) / panes;
  // Sum of the shares handed out so far. For d.x = 30 and 3 panes each share is 10: the first pane
  // grows by 10, the second moves by 10 and grows by 10, the third moves by 20 and grows by 10.
  CCoord shift = 0;
  for (CView* v : children()) {
    CRect r(v->getViewSize());
    const bool separator = dynamic_cast<CSplitViewSeparatorView*>(v) != nullptr;
    if (horizontal) {
      r.left += shift;
      r.right += shift + (separator ? 0 : share);
      r.bottom += d.y;
    } else {
      r.top += shift;
      r.bottom += shift + (separator ? 0 : share);
      r.right += d.x;
    }
    if (!separator) {
      shift += share;
    }
    applySize(v, r);
  }
  constrainSeparators(false);
}

void CSplitView::setViewSize(const CRect& rect, bool invalidate) {
  const CRect old(size);
  // Calls CView's version and skips that of CViewContainer, because the resize methods below do
  // the children's layout.
  CView::setViewSize(rect, invalidate);
  const CPoint d(size.getWidth() - old.getWidth(), size.getHeight() - old.getHeight());
  // A pure move changes neither extent, so the children keep their rects.
  if (d.x == 0 && d.y == 0) {
    return;
  }
  switch (resizeMethod_) {
    case kResizeFirst: resizeFirstView(d); break;
    case kResizeLast: resizeLastView(d); break;
    case kResizeEqual: resizeViewsEqual(d); break;
  }
}

// Restores pane sizes from the controller. The shift collects the differences, so if a pane of 100
// is loaded as 140, everything after it moves by 40. A pane without a stored size keeps its extent
// but still moves along.
bool CSplitView::attached(CView* parent) {
  const bool result = CViewContainer::attached(parent);
  if (ISplitViewController* controller = getController()) {
    CPoint shift;
    int32_t pane = 0;
    for (CView* v : children()) {
      CRect r(v->getViewSize());
      r.offset(shift.x, shift.y);
      if (!dynamic_cast<CSplitViewSeparatorView*>(v)) {
        CCoord extent = 0;
        if (controller->loadViewSize(pane, extent, this)) {
          if (style_ == kSplitHorizontal) {
            shift.x += extent - r.getWidth();
            r.setWidth(extent);
          } else {
            shift.y += extent - r.getHeight();
            r.setHeight(extent);
          }
        }
        // Counts panes only, so the numbers match those removed passes to saveViewSize.
        pane++;
      }
      applySize(v, r);
    }
  }
  return result;
}

bool CSplitView::removed(CView* parent) {
  // Sizes are saved before the base class's removed runs, while the layout is still in place.
  if (ISplitViewController* controller = getController()) {
    int32_t pane = 0;
    for (CView* v : children()) {
      if (!dynamic_cast<CSplitViewSeparatorView*>(v)) {
        controller->saveViewSize(pane++,
                                 style_ == kSplitHorizontal ? v->getWidth() : v->getHeight(), this);
      }
    }
  }
  return CViewContainer::removed(parent);
}

CSplitViewSeparatorView::CSplitViewSeparatorView(const CRect& s, CSplitView::Style st, int32_t i)
    : CView(s), style_(st), index_(i) {}

void CSplitViewSeparatorView::draw(CDrawContext* context) {
  if (auto* splitView = dynamic_cast<CSplitView*>(getParentView())) {
    if (ISplitViewSeparatorDrawer* drawer = splitView->getDrawer()) {
      drawer->drawSeparator(context, size, flags_, index_, splitView);
    }
  }
  // Cleared even when there is no drawer, so the separator doesn't stay marked for redraw.
  setDirty(false);
}

CMouseResult CSplitViewSeparatorView::onMouseDown(CPoint& where, const CButtonState& buttons) {
  // Masking with kAllButtons compares the buttons alone, leaving other bits in the state out of
  // the decision.
  if ((buttons & kAllButtons) != kLButton) {
    return kMouseNotHandled;
  }
  flags_ |= ISplitViewSeparatorDrawer::kMouseDown;
  // The press point and the separator's rect at that moment stay fixed for the whole drag.
  lastMousePos_ = where;
  startSize_ = size;
  invalid();
  return onMouseMoved(where, buttons);
}

CMouseResult CSplitViewSeparatorView::onMouseMoved(CPoint& where, const CButtonState&) {
  if (!(flags_ & ISplitViewSeparatorDrawer::kMouseDown)) {
    return kMouseNotHandled;
  }
  if (where == lastMousePos_) {
    return kMouseHandled;
  }
  // Each move starts from the rect at the press, not the current one. With 100 to 110 at the
  // start, a press at 105 and the pointer now at 125, the request is 120 to 130. After the
  // separator was held at a limit it therefore meets the pointer again at the same spot.
  CRect r(startSize_);
  if (style_ == CSplitView::kSplitHorizontal) {
    r.offset(where.x - lastMousePos_.x, 0);
  } else {
    r.offset(0, where.y - lastMousePos_.y);
  }
  if (auto* splitView = dynamic_cast<CSplitView*>(getParentView())) {
    splitView->requestNewSeparatorSize(this, r);
  }
  return kMouseHandled;
}

CMouseResult CSplitViewSeparatorView::onMouseUp(CPoint&, const CButtonState&) {
  if (!(flags_ & ISplitViewSeparatorDrawer::kMouseDown)) {
    return kMouseNotHandled;
  }
  flags_ &= ~ISplitViewSeparatorDrawer::kMouseDown;
  invalid();
  return kMouseHandled;
}

CMouseResult CSplitViewSeparatorView::onMouseEntered(CPoint&, const CButtonState&) {
  // The flag is passed to the drawer, which can show the hover state, and tells removed whether
  // the cursor needs resetting.
  flags_ |= ISplitViewSeparatorDrawer::kMouseOver;
  invalid();
  if (getFrame()) {
    getFrame()->setCursor(style_ == CSplitView::kSplitHorizontal ? kCursorHSize : kCursorVSize);
  }
  return kMouseHandled;
}

CMouseResult CSplitViewSeparatorView::onMouseExited(CPoint&, const CButtonState&) {
  flags_ &= ~ISplitViewSeparatorDrawer::kMouseOver;
  invalid();
  if (getFrame()) {
    getFrame()->setCursor(kCursorDefault);
  }
  return kMouseHandled;
}

bool CSplitViewSeparatorView::removed(CView* parent) {
  // A separator removed under the pointer can't count on an exit event, so the resize cursor is
  // put back here, before the base call detaches the view.
  if ((flags_ & ISplitViewSeparatorDrawer::kMouseOver) && getFrame()) {
    getFrame()->setCursor(kCursorDefault);
  }
  return CView::removed(parent);
}

} // namespace qxmgui
