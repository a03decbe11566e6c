/*
 * Keeps child views in a doubly linked list and routes drawing, mouse, wheel, drag, focus and
 * resize requests to them. List order is z-order: drawing runs from pFirstView to pLastView, and
 * searches under the pointer run backwards so that the front-most child is asked first. Incoming
 * points are in the parent's coordinates and are shifted by the container's origin before children
 * see them; repaint rectangles make the opposite trip. mouseDownView and currentDragView remember
 * a child between events without holding a reference, so removing that child has to reset them.
 */
#include "CViewContainer.h"

#include "CBitmap.h"
#include "CDrawContext.h"
#include "CFrame.h"
#include "CGraphicsPath.h"
#include "IFocusDrawing.h"
#include "controls/CControl.h"

#include <algorithm>

namespace qxmgui {

// A list node holds one reference to its view for as long as the node exists, in addition to the
// one the adder brought.
CCView::CCView(CView* view) : pView(view) {
  if (pView) {
    pView->remember();
  }
}

CCView::~CCView() {
  if (pView) {
    pView->forget();
  }
}

CViewContainer::CViewContainer(const CRect& r, CFrame*, CBitmap* background) : CView(r) {
  // Children follow size changes by default; setAutosizingEnabled(false) turns this off.
  setViewFlag(kAutosizeSubviews, true);
  if (background) {
    background->remember();
    pBackground = background;
  }
  setDirty(true);
}

CViewContainer::CViewContainer(const CViewContainer& c)
    : CView(c), backgroundColor(c.backgroundColor), backgroundOffset(c.backgroundOffset) {
  for (CCView* node = c.pFirstView; node && node->pView; node = node->pNext) {
    if (CView* copy = static_cast<CView*>(node->pView->newCopy())) {
      addView(copy);
      copy->forget(); // the list holds it now
    }
  }
}

// Passing true also gives up the reference that came with each added view, so children that nobody
// else holds are destroyed with the container.
CViewContainer::~CViewContainer() { removeAll(true); }

bool CViewContainer::isTypeOf(const char* className) const {
  return isName(className, "CViewContainer") || CView::isTypeOf(className);
}

// Returns a snapshot, so a loop that calls into children keeps working when a callback relinks the
// list. The pointers in it carry no references.
std::list<CView*> CViewContainer::children() const {
  std::list<CView*> result;
  for (CCView* node = pFirstView; node; node = node->pNext) {
    result.push_back(node->pView);
  }
  return result;
}

CCView* CViewContainer::findNode(CView* view) const {
  for (CCView* node = pFirstView; node; node = node->pNext) {
    if (node->pView == view) {
      return node;
    }
  }
  return nullptr;
}

// Takes the node out of the list without deleting it; the caller either relinks it or deletes it.
// A missing neighbour means the node was at an end, so pFirstView or pLastView moves instead.
void CViewContainer::unlinkNode(CCView* node) {
  if (node->pPrevious) {
    node->pPrevious->pNext = node->pNext;
  } else {
    pFirstView = node->pNext;
  }
  if (node->pNext) {
    node->pNext->pPrevious = node->pPrevious;
  } else {
    pLastView = node->pPrevious;
  }
  node->pNext = node->pPrevious = nullptr;
}

// A null before appends at the end, which is the front of the z-order. The node must not be in the
// list already, as its old neighbours are not repaired here.
void CViewContainer::linkBefore(CCView* node, CCView* before) {
  if (before == nullptr) {
    node->pPrevious = pLastView;
    node->pNext = nullptr;
    if (pLastView) {
      pLastView->pNext = node;
    } else {
      pFirstView = node;
    }
    pLastView = node;
    return;
  }
  node->pNext = before;
  node->pPrevious = before->pPrevious;
  if (before->pPrevious) {
    before->pPrevious->pNext = node;
  } else {
    pFirstView = node;
  }
  before->pPrevious = node;
}

CMessageResult CViewContainer::notify(CBaseObject* sender, CMessage message) {
  // Answers the probe by which a sender that only knows a CBaseObject can recognise a container.
  if (message == kMsgCheckIfViewContainer) {
    return kNotifyHandled;
  }
  if (message == kMsgNewFocusView) {
    CView* view = dynamic_cast<CView*>(sender);
    CFrame* frame = getFrame();
    if (view && frame && isChild(view, false) && frame->focusDrawingEnabled()) {
      CRect r(view->getViewSize());
      const CCoord w = frame->getFocusWidth();
      // The negative inset grows the rectangle to cover the focus ring: a child from 10 to 50 with
      // a focus width of 2 repaints 8 to 52.
      r.inset(-w, -w);
      invalidRect(r);
    }
  } else if (message == kMsgOldFocusView) {
    // The ring is erased by the bounds recorded when it was drawn, because the old focus view may
    // have moved or changed its path since then.
    if (lastDrawnFocus.right > lastDrawnFocus.left && lastDrawnFocus.bottom > lastDrawnFocus.top) {
      invalidRect(lastDrawnFocus);
    }
    lastDrawnFocus = CRect(0, 0, 0, 0);
  }
  return kNotifyUnhandled;
}

bool CViewContainer::addView(CView* pView) { return insertView(pView, nullptr); }

// area replaces the mouseable area that the view got from its size, and is in this container's
// coordinates.
bool CViewContainer::addView(CView* pView, CRect& area, bool mouseEnabled) {
  if (!addView(pView)) {
    return false;
  }
  pView->setMouseEnabled(mouseEnabled);
  pView->setMouseableArea(area);
  return true;
}

// The new view is linked directly behind pBefore in z-order. In an empty container before stays
// null and the view is appended.
bool CViewContainer::addView(CView* pView, CView* pBefore) {
  CCView* before = pFirstView;
  while (before && before->pView != pBefore && before->pNext) {
    before = before->pNext;
  }
  return insertView(pView, before);
}

// A null view or one that is already attached is refused, and its reference then stays with the
// caller. While this container is itself detached the child is just linked; attached() connects it
// later.
bool CViewContainer::insertView(CView* pView, CCView* before) {
  if (pView == nullptr || pView->isAttached()) {
    return false;
  }
  linkBefore(new CCView(pView), before);
  if (isAttached()) {
    pView->attached(this);
    // This has to follow attached(), because a view without a parent has nobody to send the
    // repaint request to.
    pView->invalid();
  }
  return true;
}

bool CViewContainer::removeView(CView* pView, const bool& withForget) {
  if (pView == mouseDownView) {
    mouseDownView = nullptr;
  }
  if (pView == currentDragView) {
    currentDragView = nullptr;
  }
  CCView* node = findNode(pView);
  if (node == nullptr) {
    return false;
  }
  // The area is invalidated while the child still has its parent link; after removed() the request
  // would go nowhere.
  pView->invalid();
  if (isAttached()) {
    pView->removed(this);
  }
  if (withForget) {
    // The node still holds its own reference here. A view with a count of 2 drops to 1 now and to
    // 0 when the node is deleted below, so it stays valid until then.
    pView->forget();
  }
  unlinkNode(node);
  delete node;
  return true;
}

bool CViewContainer::removeAll(const bool& withForget) {
  mouseDownView = nullptr;
  currentDragView = nullptr;
  // The first node is read afresh on each pass and unlinked before removed() runs, so callbacks
  // see a consistent list that no longer contains the child.
  while (CCView* node = pFirstView) {
    CView* view = node->pView;
    unlinkNode(node);
    if (isAttached()) {
      view->removed(this);
    }
    if (withForget) {
      view->forget();
    }
    delete node;
  }
  return true;
}

bool CViewContainer::isChild(CView* pView) const { return isChild(pView, false); }

// Without deep only direct children count; with it, nested containers are searched as well.
bool CViewContainer::isChild(CView* pView, bool deep) const {
  for (CCView* node = pFirstView; node; node = node->pNext) {
    if (node->pView == pView) {
      return true;
    }
    if (deep) {
      if (auto* container = dynamic_cast<CViewContainer*>(node->pView)) {
        if (container->isChild(pView, true)) {
          return true;
        }
      }
    }
  }
  return false;
}

int32_t CViewContainer::getNbViews() const {
  int32_t n = 0;
  for (CCView* node = pFirstView; node; node = node->pNext) {
    n++;
  }
  return n;
}

CView* CViewContainer::getView(int32_t index) const {
  int32_t i = 0;
  for (CCView* node = pFirstView; node; node = node->pNext, i++) {
    if (i == index) {
      return node->pView;
    }
  }
  return nullptr;
}

// The index counts positions after the view has been taken out. With A, B, C, moving A to 1 leaves
// B, C, links A before C and gives B, A, C. A negative index or one past the end brings the view
// to the front.
bool CViewContainer::changeViewZOrder(CView* view, int32_t newIndex) {
  if (getNbViews() < 2) {
    return false;
  }
  CCView* node = findNode(view);
  if (node == nullptr) {
    return false;
  }
  unlinkNode(node);
  CCView* before = nullptr;
  if (newIndex >= 0) {
    before = pFirstView;
    for (int32_t i = 0; before && i < newIndex; i++) {
      before = before->pNext;
    }
  }
  linkBefore(node, before);
  return true;
}

namespace {

// Converts from the parent's coordinates to the container's own: with its origin at (100, 50), the
// point (130, 60) becomes (30, 10).
CPoint toLocal(const CRect& size, const CPoint& where) {
  return CPoint(where.x - size.left, where.y - size.top);
}

// Offers visit each shown child whose mouseable area holds the point (in the container's
// coordinates), front to back, until visit answers true; answers that child, else null.
template <typename Visit>
CView* findChildAt(CCView* last, const CPoint& local, Visit visit) {
  for (CCView* node = last; node; node = node->pPrevious) {
    CView* v = node->pView;
    if (v && v->isShown() && pointInsideEdges(v->getMouseableArea(), local) && visit(v)) {
      return v;
    }
  }
  return nullptr;
}

// Accepts the first candidate, which makes findChildAt return the front-most match.
bool frontMost(CView*) { return true; }

} // namespace

CView* CViewContainer::getViewAt(const CPoint& where, bool deep) const {
  const CPoint local = toLocal(size, where);
  CView* v = findChildAt(pLastView, local, frontMost);
  if (v && deep) {
    if (auto* container = dynamic_cast<CViewContainer*>(v)) {
      // The nested answer is returned as it is, so a point over an empty spot of a nested
      // container gives null and not that container.
      return container->getViewAt(local, true);
    }
  }
  return v;
}

CViewContainer* CViewContainer::getContainerAt(const CPoint& where, bool deep) const {
  const CPoint local = toLocal(size, where);
  CView* v = findChildAt(pLastView, local, frontMost);
  if (v && deep) {
    if (auto* container = dynamic_cast<CViewContainer*>(v)) {
      return container->getContainerAt(local, true);
    }
  }
  // Falls back to this container when no nested one applies, so the result is not null even for a
  // point over no child.
  return const_cast<CViewContainer*>(this);
}

bool CViewContainer::getViewsAt(const CPoint& where, std::list<CView*>& views, bool deep) const {
  bool found = false;
  const CPoint local = toLocal(size, where);
  // The visitor answers false each time to keep the walk going through all matching children.
  // Nested hits are added before the container that holds them, so the list runs from front to
  // back.
  findChildAt(pLastView, local, [&](CView* v) {
    if (deep) {
      if (auto* container = dynamic_cast<CViewContainer*>(v)) {
        container->getViewsAt(local, views, true);
      }
    }
    views.push_back(v);
    found = true;
    return false;
  });
  return found;
}

bool CViewContainer::hitTest(const CPoint& where, const CButtonState& buttons) {
  return CView::hitTest(where, buttons);
}

// Unlike getViewAt, this asks hitTest, which a child may override, and skips children whose mouse
// input is disabled.
bool CViewContainer::hitTestSubViews(const CPoint& where, const CButtonState& buttons) {
  const CPoint local = toLocal(size, where);
  for (CCView* node = pLastView; node; node = node->pPrevious) {
    CView* v = node->pView;
    if (v && v->isShown() && v->getMouseEnabled() && v->hitTest(local, buttons)) {
      return true;
    }
  }
  return false;
}

bool CViewContainer::checkUpdateRect(CView* view, const CRect& rect) {
  return view->checkUpdate(rect) && view->isShown();
}

void CViewContainer::setAutosizingEnabled(bool state) { setViewFlag(kAutosizeSubviews, state); }

void CViewContainer::setBackgroundColor(const CColor& color) {
  backgroundColor = color;
  setDirty(true);
}

void CViewContainer::looseFocus() {
  for (CView* v : children()) {
    v->looseFocus();
  }
}

void CViewContainer::takeFocus() {
  for (CView* v : children()) {
    v->takeFocus();
  }
}

// The qualified call avoids virtual dispatch, so a subclass whose drawRect calls draw does not end
// up in an endless loop.
void CViewContainer::draw(CDrawContext* context) { CViewContainer::drawRect(context, size); }

// rect is in local coordinates. A bitmap takes precedence over the colour, and the previous clip
// is restored after drawing it.
void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& rect) {
  if (pBackground) {
    CRect oldClip;
    context->getClipRect(oldClip);
    CRect clip(oldClip);
    clip.bound(rect);
    context->setClipRect(clip);
    pBackground->draw(context, CRect(0, 0, size.getWidth(), size.getHeight()), backgroundOffset,
                      1.f);
    context->setClipRect(oldClip);
    return;
  }
  // A transparent container with a fully opaque colour paints nothing, while one with alpha 128
  // still tints what lies behind it. Without the transparency flag the colour is painted in both
  // cases.
  if (getTransparency() && backgroundColor.alpha == 255) {
    return;
  }
  context->setDrawMode(kAliasing);
  context->setLineWidth(1);
  context->setFillColor(backgroundColor);
  context->setFrameColor(backgroundColor);
  context->setLineStyle(kLineSolid);
  context->drawRect(CRect(0, 0, size.getWidth(), size.getHeight()), kDrawFilledAndStroked);
}

namespace {

void fillFocusPath(CDrawContext* context, CGraphicsPath* path, const CColor& color) {
  context->setDrawMode(kAntiAliasing);
  context->setFillColor(color);
  // The even-odd rule leaves the overlap of two nested shapes empty, so an inner and an outer
  // rectangle give a ring and the view inside is not covered.
  context->drawGraphicsPath(path, CDrawContext::kPathFilledEvenOdd, nullptr);
}

} // namespace

// Draws the background, then the children from back to front, with the focus ring below or above
// the focused child. Offset, clip and global alpha are put back before returning, because siblings
// are drawn with the same context.
void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
  const CPoint oldOffset = context->getOffset();
  context->setOffset(CPoint(oldOffset.x + size.left, oldOffset.y + size.top));

  CRect u(updateRect);
  u.bound(size);
  // From here on u is in local coordinates, which is what the children expect for their update
  // rectangle.
  u.offset(-size.left, -size.top);

  CRect k;
  context->getClipRect(k);
  CRect n(k);
  n.bound(u);
  context->setClipRect(n);

  drawBackgroundRect(context, u);

  CFrame* frame = getFrame();
  CView* focusView = nullptr;
  IFocusDrawing* focusDrawing = nullptr;
  if (frame && frame->focusDrawingEnabled()) {
    CView* fv = frame->getFocusView();
    // Just the direct parent of the focus view draws the ring; containers further up find that it
    // is not their child and skip it.
    if (fv && isChild(fv, false) && fv->isShown() && fv->wantsFocus()) {
      focusView = fv;
      focusDrawing = dynamic_cast<IFocusDrawing*>(fv);
    }
  }

  for (CCView* node = pFirstView; node; node = node->pNext) {
    CView* child = node->pView;
    if (!child || !child->isShown()) {
      continue;
    }
    if (child == focusView && focusDrawing && !focusDrawing->drawFocusOnTop()) {
      if (CGraphicsPath* path = context->createGraphicsPath()) {
        if (focusDrawing->getFocusPath(*path)) {
          lastDrawnFocus = path->getBoundingBox();
          if (!lastDrawnFocus.isEmpty()) {
            // The ring can reach beyond the child and the update area, so it is drawn with the
            // wider clip. The child sets its own clip again below.
            context->setClipRect(k);
            fillFocusPath(context, path, frame->getFocusColor());
          }
          // Marks the ring as done so that it is not painted again after the loop. When no path is
          // delivered, focusView stays set and the drawing on top takes over.
          focusView = nullptr;
        }
        path->forget();
      }
    }
    if (checkUpdateRect(child, u)) {
      CRect childClip(child->getViewSize());
      childClip.bound(n);
      if (childClip.getWidth() != 0 && childClip.getHeight() != 0) {
        context->setClipRect(childClip);
        const float alpha = context->getGlobalAlpha();
        // Alpha multiplies down the tree: a child at 0.5 inside a container drawn at 0.5 appears
        // at 0.25. The old value is restored for the next sibling.
        context->setGlobalAlpha(alpha * child->getAlphaValue());
        child->drawRect(context, u);
        context->setGlobalAlpha(alpha);
      }
    }
  }

  context->setClipRect(k);

  if (focusView) {
    if (CGraphicsPath* path = context->createGraphicsPath()) {
      if (focusDrawing) {
        focusDrawing->getFocusPath(*path);
      } else {
        const CCoord w = frame->getFocusWidth();
        CRect r = focusView->getVisibleSize();
        if (r.getWidth() > 0 && r.getHeight() > 0) {
          path->addRect(r);
          // Together with the inner rectangle this forms the ring: for a visible area from 10 to
          // 50 and a width of 2, the outer edge runs from 8 to 52.
          path->addRect(CRect(r.left - w, r.top - w, r.right + w, r.bottom + w));
        }
      }
      // Remembered so that notify can repaint exactly this area when the focus leaves.
      lastDrawnFocus = path->getBoundingBox();
      if (lastDrawnFocus.getWidth() > 0 && lastDrawnFocus.getHeight() > 0) {
        fillFocusPath(context, path, frame->getFocusColor());
      }
      path->forget();
    }
  }

  context->setOffset(oldOffset);
  setDirty(false);
}

void CViewContainer::drawBackToFront(CDrawContext* context, const CRect& rect) {
  CPoint save;
  modifyDrawContext(save, context);
  CRect u(rect);
  u.bound(size);
  CRect oldClip;
  context->getClipRect(oldClip);
  CRect clip(oldClip);
  clip.bound(u);
  context->setClipRect(clip);
  drawBackgroundRect(context, u);
  for (CCView* node = pFirstView; node; node = node->pNext) {
    CView* child = node->pView;
    if (child && child->checkUpdate(u)) {
      CRect childClip(child->getViewSize());
      childClip.bound(clip);
      if (!childClip.isEmpty()) {
        context->setClipRect(childClip);
        child->drawRect(context, u);
      }
    }
  }
  context->setClipRect(oldClip);
  restoreDrawContext(context, save);
}

// Stores the current offset in save and moves the origin to this container; restoreDrawContext
// must be called with the same save afterwards.
void CViewContainer::modifyDrawContext(CPoint& save, CDrawContext* context) {
  save = context->getOffset();
  context->setOffset(CPoint(save.x + size.left, save.y + size.top));
}

void CViewContainer::restoreDrawContext(CDrawContext* context, CPoint& save) {
  context->setOffset(save);
}

// Takes a rectangle in local coordinates, as children send it, shifts it into the parent's and
// cuts off what lies outside. In a container from 100 to 200, a child's 10 to 30 goes up as 110 to
// 130. Nothing is sent when the remainder is empty.
void CViewContainer::invalidRect(const CRect rect) {
  if (!isShown()) {
    return;
  }
  CRect r(rect);
  r.offset(size.left, size.top);
  r.bound(size);
  if (r.getWidth() > 0 && r.getHeight() > 0) {
    if (pParentView) {
      // Without a parent view the frame is used instead; the comparison with this keeps a frame
      // from calling itself without end.
      pParentView->invalidRect(r);
    } else if (pParentFrame && pParentFrame != this) {
      pParentFrame->invalidRect(r);
    }
  }
}

// size is already in the parent's coordinates, so it goes straight up and bypasses the shift in
// the container's own invalidRect.
void CViewContainer::invalid() {
  if (!isShown()) {
    return;
  }
  if (pParentView) {
    pParentView->invalidRect(size);
  } else if (pParentFrame && pParentFrame != this) {
    pParentFrame->invalidRect(size);
  }
}

bool CViewContainer::isDirty() const {
  if (hasViewFlag(kDirty)) {
    return true;
  }
  const CRect bounds(0, 0, size.getWidth(), size.getHeight());
  for (CCView* node = pFirstView; node; node = node->pNext) {
    CView* v = node->pView;
    if (v->isDirty() && v->isShown()) {
      CRect r(v->getViewSize());
      // A dirty child that lies wholly outside the container's bounds does not count, since
      // repainting it would show nothing.
      r.bound(bounds);
      if (r.getWidth() > 0 && r.getHeight() > 0) {
        return true;
      }
    }
  }
  return false;
}

// A dirty container repaints as a whole, which covers its children, so they are not visited.
// Otherwise the walk descends into dirty nested containers and invalidates just the changed views.
bool CViewContainer::invalidateDirtyViews() {
  if (!isShown()) {
    return true;
  }
  if (hasViewFlag(kDirty)) {
    if (pParentView) {
      pParentView->invalidRect(size);
    } else if (pParentFrame) {
      pParentFrame->invalidRect(size);
    }
    return true;
  }
  for (CCView* node = pFirstView; node; node = node->pNext) {
    CView* v = node->pView;
    if (v->isDirty() && v->isShown()) {
      if (auto* container = dynamic_cast<CViewContainer*>(v)) {
        container->invalidateDirtyViews();
      } else {
        v->invalid();
      }
    }
  }
  return true;
}

// Clips rect by this container and by its ancestors, then returns it in local coordinates. For a
// container from 50 to 150, a child at 80 to 120 becomes 130 to 170, is cut to 130 to 150 and
// comes back as 80 to 100.
CRect CViewContainer::getVisibleSize(const CRect rect) const {
  CRect r(rect);
  r.offset(size.left, size.top);
  r.bound(size);
  if (static_cast<const CView*>(pParentFrame) != this) {
    if (auto* parent = dynamic_cast<CViewContainer*>(pParentView)) {
      r = parent->getVisibleSize(r);
    } else if (pParentFrame) {
      r = pParentFrame->getVisibleSize(r);
    }
  }
  r.offset(-size.left, -size.top);
  return r;
}

// Subtracts the origin of each container on the way up: with an outer one at left 100 and an inner
// one at 20, frame x 150 becomes 30 inside the inner one. localToFrame adds the same origins back.
CPoint& CViewContainer::frameToLocal(CPoint& point) const {
  point.offset(-size.left, -size.top);
  return pParentView ? pParentView->frameToLocal(point) : point;
}

CPoint& CViewContainer::localToFrame(CPoint& point) const {
  point.offset(size.left, size.top);
  return pParentView ? pParentView->localToFrame(point) : point;
}

// Offers the click from front to back. A child that declines ends the search unless it is
// transparent, in which case the views behind it get their turn.
CMouseResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons) {
  CPoint local = toLocal(size, where);
  for (CCView* node = pLastView; node; node = node->pPrevious) {
    CView* child = node->pView;
    if (!child || !child->isShown() || !child->getMouseEnabled() ||
        !child->hitTest(local, buttons)) {
      continue;
    }
    if (auto* control = dynamic_cast<CControl*>(child)) {
      // With the right button or a modifier key the control's listener is asked first, and a
      // non-zero answer consumes the click before the control sees it.
      if (control->getListener() && (buttons & (kRButton | kAllModifiers))) {
        if (control->getListener()->controlModifierClicked(control, buttons) != 0) {
          return kMouseHandled;
        }
      }
    }
    // The handler may remove the child from the tree; this temporary reference keeps the object
    // valid until the result has been processed.
    child->remember();
    if (child->wantsFocus() && getFrame()) {
      getFrame()->setFocusView(child);
    }
    // The handler receives the point by reference and may change it, so each child gets a fresh
    // copy.
    CPoint p(local);
    const CMouseResult result = child->onMouseDown(p, buttons);
    if (result != kMouseNotHandled && result != kMouseNotImplemented) {
      // A count of 1 means that only the temporary reference above is left, so the child is about
      // to be destroyed and must not be remembered for later events.
      if (result == kMouseHandled && child->getNbReference() > 1) {
        mouseDownView = child;
      }
      child->forget();
      return result;
    }
    const bool transparent = child->getTransparency();
    child->forget();
    if (!transparent) {
      return result;
    }
  }
  return kMouseNotHandled;
}

// Sends moves and the release to the child that took the mouse down, even when the pointer has
// left its area. A move not answered with kMouseHandled ends this, as does the release.
CMouseResult CViewContainer::passToMouseDownView(CPoint& where, const CButtonState& buttons,
                                                 bool release) {
  if (mouseDownView == nullptr) {
    return kMouseNotHandled;
  }
  CView* view = mouseDownView;
  view->remember();
  CPoint p = toLocal(size, where);
  bool keep = false;
  if (release) {
    view->onMouseUp(p, buttons);
  } else {
    keep = view->onMouseMoved(p, buttons) == kMouseHandled;
  }
  // Checked again after the call, because the handler may have removed the view or caused another
  // one to be stored.
  if (!keep && mouseDownView == view) {
    mouseDownView = nullptr;
  }
  view->forget();
  return release || keep ? kMouseHandled : kMouseNotHandled;
}

CMouseResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  return passToMouseDownView(where, buttons, false);
}

CMouseResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons) {
  return passToMouseDownView(where, buttons, true);
}

bool CViewContainer::onWheel(const CPoint& where, const float& distance,
                             const CButtonState& buttons) {
  // A wheel event without an axis counts as vertical, so both overloads share one search.
  return onWheel(where, kMouseWheelAxisY, distance, buttons);
}

bool CViewContainer::onWheel(const CPoint& where, const CMouseWheelAxis& axis,
                             const float& distance, const CButtonState& buttons) {
  const CPoint local = toLocal(size, where);
  bool handled = false;
  // The wheel goes to the front-most child that takes it, passing only transparent ones.
  findChildAt(pLastView, local, [&](CView* child) {
    handled = child->onWheel(local, axis, distance, buttons);
    return handled || !child->getTransparency();
  });
  return handled;
}

void CViewContainer::onDragEnter(CDragContainer* drag, const CPoint& where) {
  if (!getFrame()) {
    return;
  }
  const CPoint local = toLocal(size, where);
  if (currentDragView) {
    currentDragView->onDragLeave(drag, local);
  }
  // getViewAt does its own conversion and therefore gets the unshifted point, while the child
  // calls get local.
  currentDragView = getViewAt(where, false);
  if (currentDragView) {
    currentDragView->onDragEnter(drag, local);
  }
}

void CViewContainer::onDragMove(CDragContainer* drag, const CPoint& where) {
  if (!getFrame()) {
    return;
  }
  const CPoint local = toLocal(size, where);
  CView* view = getViewAt(where, false);
  // When the pointer crosses to another child, the old one gets its leave before the new one gets
  // its enter, and the new child's first move arrives with the next event. A gap between children
  // leaves currentDragView null.
  if (view != currentDragView) {
    if (currentDragView) {
      currentDragView->onDragLeave(drag, local);
    }
    if (view) {
      view->onDragEnter(drag, local);
    }
    currentDragView = view;
  } else if (currentDragView) {
    currentDragView->onDragMove(drag, local);
  }
}

void CViewContainer::onDragLeave(CDragContainer* drag, const CPoint& where) {
  if (!getFrame()) {
    return;
  }
  if (currentDragView) {
    currentDragView->onDragLeave(drag, toLocal(size, where));
  }
  currentDragView = nullptr;
}

bool CViewContainer::onDrop(CDragContainer* drag, const CPoint& where) {
  if (!getFrame()) {
    return false;
  }
  const CPoint local = toLocal(size, where);
  CView* view = getViewAt(where, false);
  if (view != currentDragView) {
    if (currentDragView) {
      currentDragView->onDragLeave(drag, local);
    }
    currentDragView = view;
  }
  if (currentDragView == nullptr) {
    return false;
  }
  CView* target = currentDragView;
  const bool result = target->onDrop(drag, local);
  // A drop also ends the drag, so the target gets a leave after it and can drop its hover state.
  target->onDragLeave(drag, local);
  currentDragView = nullptr;
  return result;
}

void CViewContainer::setViewSize(const CRect& rect, bool invalidate) {
  if (rect == size) {
    return;
  }
  // Saved before the base call overwrites size, as the growth is computed from the difference.
  const CRect oldSize(size);
  CView::setViewSize(rect, invalidate);
  const CCoord dw = size.getWidth() - oldSize.getWidth();
  const CCoord dh = size.getHeight() - oldSize.getHeight();
  if (hasViewFlag(kAutosizeSubviews) && (dw != 0 || dh != 0)) {
    const int32_t n = getNbViews();
    const int32_t ownFlags = getAutosizeFlags();
    int32_t i = 0;
    for (CCView* node = pFirstView; node; node = node->pNext, i++) {
      CView* child = node->pView;
      const int32_t flags = child->getAutosizeFlags();
      CRect s(child->getViewSize());
      CRect m(child->getMouseableArea());
      if (ownFlags & kAutosizeColumn) {
        // The growth is divided equally: with three children and 30 more in width, step is 10, and
        // the third child moves by 20 and becomes 10 wider. Rows do the same with the height.
        const CCoord step = dw / n;
        s.offset(i * step, 0);
        m.offset(i * step, 0);
        s.right += step;
        m.right += step;
      } else if (dw != 0 && (flags & kAutosizeRight)) {
        // A child from 10 to 40 in a container that grows by 20 ends at 10 to 60 with both side
        // flags, and at 30 to 60 with the right flag alone. Without the right flag it stays where
        // it is.
        s.right += dw;
        m.right += dw;
        if (!(flags & kAutosizeLeft)) {
          s.left += dw;
          m.left += dw;
        }
      }
      if (ownFlags & kAutosizeRow) {
        const CCoord step = dh / n;
        s.offset(0, i * step);
        m.offset(0, i * step);
        s.bottom += step;
        m.bottom += step;
      } else if (dh != 0 && (flags & kAutosizeBottom)) {
        s.bottom += dh;
        m.bottom += dh;
        if (!(flags & kAutosizeTop)) {
          s.top += dh;
          m.top += dh;
        }
      }
      if (s != child->getViewSize()) {
        child->setViewSize(s, true);
        // setViewSize leaves the mouseable area alone, so it is moved here by the same amounts.
        child->setMouseableArea(m);
      }
    }
  }
  // Sent even when autosizing is off, so descendants can still react to a changed ancestor.
  parentSizeChanged();
}

void CViewContainer::parentSizeChanged() {
  for (CView* v : children()) {
    v->parentSizeChanged();
  }
}

// Refused in column or row mode, where the children's sizes are derived from the container and not
// the reverse.
bool CViewContainer::sizeToFit() {
  if (getAutosizeFlags() & (kAutosizeColumn | kAutosizeRow)) {
    return false;
  }
  CCoord minL = 50000, minT = 50000, maxR = -50000, maxB = -50000;
  bool any = false;
  for (CCView* node = pFirstView; node; node = node->pNext) {
    CView* v = node->pView;
    if (v->isShown()) {
      const CRect& r = v->getViewSize();
      minL = std::min(minL, r.left);
      minT = std::min(minT, r.top);
      maxR = std::max(maxR, r.right);
      maxB = std::max(maxB, r.bottom);
      any = true;
    }
  }
  CRect r(size);
  if (any) {
    // The gap before the first child is repeated after the last: children spanning 10 to 90 give a
    // width of 100. Without a shown child the container shrinks to zero size.
    r.right = r.left + maxR + minL;
    r.bottom = r.top + maxB + minT;
  } else {
    r.right = r.left;
    r.bottom = r.top;
  }
  setViewSize(r, true);
  setMouseableArea(r);
  return true;
}

// Focus moves in list order, or backwards with reverse. The walk skips up to and including
// oldFocus, then takes the first suitable view and searches nested containers from their
// beginning. It returns false at the end of the list, so the caller decides whether to wrap
// around.
bool CViewContainer::advanceNextFocusView(CView* oldFocus, bool reverse) {
  bool started = oldFocus == nullptr;
  CCView* node = reverse ? pLastView : pFirstView;
  for (; node; node = reverse ? node->pPrevious : node->pNext) {
    CView* v = node->pView;
    if (!started) {
      if (v == oldFocus) {
        started = true;
      }
      continue;
    }
    if (v->wantsFocus() && v->getMouseEnabled() && v->isShown()) {
      if (getFrame()) {
        getFrame()->setFocusView(v);
      }
      return true;
    }
    if (auto* container = dynamic_cast<CViewContainer*>(v)) {
      if (container->advanceNextFocusView(nullptr, reverse)) {
        return true;
      }
    }
  }
  return false;
}

bool CViewContainer::attached(CView* parent) {
  // The base call comes first because the children ask this container for its frame while they
  // attach.
  if (!CView::attached(parent)) {
    return false;
  }
  for (CView* v : children()) {
    v->attached(this);
  }
  return true;
}

bool CViewContainer::removed(CView* parent) {
  if (!isAttached()) {
    return false;
  }
  // Children leave first, while this container still knows its parent and frame; the base call
  // then clears those links.
  for (CView* v : children()) {
    v->removed(this);
  }
  return CView::removed(parent);
}

} // namespace qxmgui
