/*
 * Gives a view its default behaviour until a subclass overrides it: input is declined, drawing
 * paints the background bitmap, and repaint requests climb the parent chain towards the frame.
 * attached() links the view to its parent and frame and registers it for idle calls; removed()
 * undoes this, and repaints, drags and animations depend on the links that exist between those two
 * calls. Flags, attributes and the background reference belong to the view itself and survive a
 * detach.
 */
#include "CView.h"

#include "CBitmap.h"
#include "CDrawContext.h"
#include "CDropSource.h"
#include "CFrame.h"
#include "CQXMGUITimer.h"
#include "animation/Animator.h"

#include <cstring>

namespace qxmgui {

bool CView::kDirtyCallAlwaysOnMainThread = false;
int32_t CView::idleRate = 30;

CView::CView(const CRect& r) : size(r), mouseableArea(r) {}

CView::CView(const CView& v)
    : CBaseObject(),
      size(v.size),
      mouseableArea(v.mouseableArea),
      // A copy is not in any tree: were the attached flag copied, attached() would refuse
      // the copy for good.
      viewFlags(v.viewFlags & ~kIsAttached),
      autosizeFlags(v.autosizeFlags),
      alphaValue(v.alphaValue),
      pBackground(v.pBackground) {
  // The bitmap is shared, not cloned; the extra reference balances the forget() in this copy's
  // destructor.
  if (pBackground) {
    pBackground->remember();
  }
  // setAttribute allocates a new buffer for the copy, so the two destructors free different
  // memory. A pointer stored as an attribute still leads to the same object from both views.
  for (const auto& entry : v.attributes_) {
    setAttribute(entry.first, entry.second.size, entry.second.data);
  }
}

CView::~CView() {
  for (auto& entry : attributes_) {
    delete[] entry.second.data;
  }
  attributes_.clear();
  if (pBackground) {
    pBackground->forget();
  }
}

bool CView::isTypeOf(const char* className) const {
  return isName(className, "CView") || CBaseObject::isTypeOf(className);
}

void CView::setViewFlag(int32_t flag, bool state) {
  if (state) {
    viewFlags |= flag;
  } else {
    viewFlags &= ~flag;
  }
}

void CView::draw(CDrawContext* context) {
  if (pBackground) {
    // The bitmap is drawn at full strength because CViewContainer::drawRect has already multiplied
    // alphaValue into the context's global alpha.
    pBackground->draw(context, size, CPoint(0, 0), 1.f);
  }
  setDirty(false);
}

// The update rectangle is ignored and the whole view is painted; the clip set by the container's
// drawRect limits what shows.
void CView::drawRect(CDrawContext* context, const CRect&) { draw(context); }

// Touching edges count as overlap: with size running from x 10 to 20, an update rectangle from 0
// to 10 still matches.
bool CView::checkUpdate(const CRect& r) const {
  return r.right >= size.left && r.left <= size.right && r.bottom >= size.top &&
         r.top <= size.bottom;
}

bool CView::isDirty() const { return hasViewFlag(kDirty); }

// Normally the flag is just recorded, and CViewContainer::invalidateDirtyViews later turns it into
// a repaint. With kDirtyCallAlwaysOnMainThread set, the repaint is requested at once and the flag
// stays clear, so that the later pass has nothing left to do for this view.
void CView::setDirty(const bool val) {
  if (kDirtyCallAlwaysOnMainThread) {
    if (val) {
      invalidRect(size);
    }
    setViewFlag(kDirty, false);
  } else {
    setViewFlag(kDirty, val);
  }
}

void CView::invalidRect(const CRect rect) {
  if (isAttached() && isVisible()) {
    // The parent view is preferred over the frame, because a container shifts the rectangle by its
    // own origin and clips it before passing it on.
    if (pParentView) {
      pParentView->invalidRect(rect);
    } else if (pParentFrame) {
      pParentFrame->invalidRect(rect);
    }
  }
}

void CView::invalid() {
  // The repaint is requested right here, so a flag left set would make the next dirty pass request
  // it again.
  setDirty(false);
  invalidRect(size);
}

void CView::setVisible(bool state) {
  if (state) {
    // The flag has to be set before invalid(), since invalidRect ignores hidden views. Hiding runs
    // the other way round for the same reason: invalidate first, then clear the flag.
    setViewFlag(kVisible, true);
    invalid();
  } else if (isVisible()) {
    invalid();
    setViewFlag(kVisible, false);
  }
}

CMouseResult CView::onMouseDown(CPoint&, const CButtonState&) { return kMouseNotImplemented; }
CMouseResult CView::onMouseUp(CPoint&, const CButtonState&) { return kMouseNotImplemented; }
CMouseResult CView::onMouseMoved(CPoint&, const CButtonState&) { return kMouseNotImplemented; }
CMouseResult CView::onMouseEntered(CPoint&, const CButtonState&) { return kMouseNotImplemented; }
CMouseResult CView::onMouseExited(CPoint&, const CButtonState&) { return kMouseNotImplemented; }

bool CView::hitTest(const CPoint& where, const CButtonState&) {
  return pointInsideEdges(mouseableArea, where);
}

bool CView::onWheel(const CPoint&, const float&, const CButtonState&) { return false; }

bool CView::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                    const CButtonState& buttons) {
  if (axis == kMouseWheelAxisX) {
    // Horizontal distance changes sign unless shift is held: 2 is delivered as -2, or as 2 with
    // shift. Other axes pass unchanged.
    const float d = (buttons & kShift) ? distance : -distance;
    return onWheel(where, d, buttons);
  }
  return onWheel(where, distance, buttons);
}

void CView::setMouseEnabled(bool bEnable) { setViewFlag(kMouseEnabled, bEnable); }
bool CView::getMouseEnabled() const { return hasViewFlag(kMouseEnabled); }
void CView::setMouseableArea(const CRect& rect) { mouseableArea = rect; }
CRect& CView::getMouseableArea(CRect& rect) const {
  rect = mouseableArea;
  return rect;
}
const CRect& CView::getMouseableArea() const { return mouseableArea; }

int32_t CView::doDrag(CDropSource* source, const CPoint& offset, CBitmap* dragBitmap) {
  if (pParentFrame == nullptr) {
    return kDragError;
  }
  // localToFrame changes its argument in place, so it works on a copy of the caller's offset.
  CPoint o(offset);
  localToFrame(o);
  return pParentFrame->doDrag(source, o, dragBitmap);
}

bool CView::onDrop(CDragContainer*, const CPoint&) { return false; }
void CView::onDragEnter(CDragContainer*, const CPoint&) {}
void CView::onDragLeave(CDragContainer*, const CPoint&) {}
void CView::onDragMove(CDragContainer*, const CPoint&) {}
int32_t CView::onKeyDown(QxmKeyCode&) { return -1; }
int32_t CView::onKeyUp(QxmKeyCode&) { return -1; }

// mouseableArea is left as it was; a caller who wants it to follow must set it as well. The parent
// is notified after the new size is stored and therefore reads the new value.
void CView::setViewSize(const CRect& rect, bool invalidate) {
  if (rect == size) {
    return;
  }
  size = rect;
  if (invalidate) {
    setDirty(true);
  }
  if (pParentView) {
    pParentView->notify(this, kMsgViewSizeChanged);
  }
}

CRect CView::getVisibleSize() const {
  if (auto* container = dynamic_cast<CViewContainer*>(pParentView)) {
    return container->getVisibleSize(size);
  }
  if (pParentFrame) {
    return pParentFrame->getVisibleSize(size);
  }
  return CRect(0, 0, 0, 0);
}

// A plain view adds no shift of its own: its points are already in its parent's coordinates, and
// the container overrides subtract their origins.
CPoint& CView::frameToLocal(CPoint& point) const {
  return pParentView ? pParentView->frameToLocal(point) : point;
}

CPoint& CView::localToFrame(CPoint& point) const {
  return pParentView ? pParentView->localToFrame(point) : point;
}

bool CView::wantsFocus() const { return hasViewFlag(kWantsFocus); }
void CView::setWantsFocus(bool state) { setViewFlag(kWantsFocus, state); }

void CView::setBackground(CBitmap* background) {
  exchangeReference(pBackground, background);
  setDirty(true);
}

void CView::setTransparency(bool val) { setViewFlag(kTransparencyEnabled, val); }
bool CView::getTransparency() const { return hasViewFlag(kTransparencyEnabled); }

void CView::setAlphaValue(float alpha) {
  if (alpha == alphaValue) {
    return;
  }
  alphaValue = alpha;
  if (pParentView) {
    // The parent is asked directly because a container's own invalidRect does nothing once its
    // alpha is 0, and fading out to 0 must still repaint the area.
    pParentView->invalidRect(size);
  }
}

bool CView::attached(CView* parent) {
  if (isAttached()) {
    return false;
  }
  pParentView = parent;
  pParentFrame = parent ? parent->getFrame() : nullptr;
  setViewFlag(kIsAttached, true);
  // Parent, frame and flag are in place before the frame is told, so onViewAdded sees a fully
  // linked view.
  if (pParentFrame) {
    pParentFrame->onViewAdded(this);
  }
  if (wantsIdle()) {
    IdleViewUpdater::add(this);
  }
  return true;
}

bool CView::removed(CView*) {
  if (!isAttached()) {
    return false;
  }
  // Idle registration and the frame's notice come before the links are cleared, since pParentFrame
  // is needed to reach the frame.
  if (wantsIdle()) {
    IdleViewUpdater::remove(this);
  }
  if (pParentFrame) {
    pParentFrame->onViewRemoved(this);
  }
  pParentView = nullptr;
  pParentFrame = nullptr;
  setViewFlag(kIsAttached, false);
  return true;
}

QXMGUIEditorInterface* CView::getEditor() const {
  return pParentFrame ? pParentFrame->getEditor() : nullptr;
}

// The caller gives up target and timingFunction: without a frame they are destroyed here, so
// neither may be used after the call.
void CView::addAnimation(const char* name, Animation::IAnimationTarget* target,
                         Animation::ITimingFunction* timingFunction,
                         CBaseObject* notificationObject) {
  if (pParentFrame) {
    pParentFrame->getAnimator()->addAnimation(this, name, target, timingFunction,
                                              notificationObject);
    return;
  }
  // Not attached: the animation never starts, and its pieces are not leaked.
  if (auto* base = dynamic_cast<CBaseObject*>(target)) {
    base->forget();
  } else {
    delete target;
  }
  delete timingFunction;
}

void CView::removeAnimation(const char* name) {
  if (pParentFrame) {
    pParentFrame->getAnimator()->removeAnimation(this, name);
  }
}

void CView::removeAllAnimations() {
  if (pParentFrame) {
    pParentFrame->getAnimator()->removeAnimations(this);
  }
}

void CView::setWantsIdle(bool state) {
  // An unchanged state returns early, which prevents a second registration with IdleViewUpdater.
  // On a detached view just the flag changes, and attached() registers it later.
  if (wantsIdle() == state) {
    return;
  }
  setViewFlag(kWantsIdle, state);
  if (isAttached()) {
    if (state) {
      IdleViewUpdater::add(this);
    } else {
      IdleViewUpdater::remove(this);
    }
  }
}

// The bytes are copied, so inData may go away after the call. Null data or a size of 0 or less is
// refused and leaves an existing entry untouched; a buffer of the same size is reused.
bool CView::setAttribute(const CViewAttributeID id, const int32_t inSize, const void* inData) {
  if (inData == nullptr || inSize <= 0) {
    return false;
  }
  auto it = attributes_.find(id);
  if (it != attributes_.end()) {
    CViewAttributeEntry& entry = it->second;
    if (entry.size != inSize) {
      delete[] entry.data;
      entry.data = new uint8_t[inSize];
      entry.size = inSize;
    }
    std::memcpy(entry.data, inData, inSize);
    return true;
  }
  CViewAttributeEntry entry;
  entry.size = inSize;
  entry.data = new uint8_t[inSize];
  std::memcpy(entry.data, inData, inSize);
  attributes_.emplace(id, entry);
  return true;
}

bool CView::getAttributeSize(const CViewAttributeID id, int32_t& outSize) const {
  auto it = attributes_.find(id);
  if (it == attributes_.end()) {
    return false;
  }
  outSize = it->second.size;
  return true;
}

// inSize is the capacity of outData. A 4-byte attribute read with capacity 8 succeeds and sets
// outSize to 4; with capacity 2 it fails and outSize keeps its old value.
bool CView::getAttribute(const CViewAttributeID id, const int32_t inSize, void* outData,
                         int32_t& outSize) const {
  auto it = attributes_.find(id);
  if (it == attributes_.end() || inSize < it->second.size || outData == nullptr) {
    return false;
  }
  std::memcpy(outData, it->second.data, it->second.size);
  outSize = it->second.size;
  return true;
}

bool CView::removeAttribute(const CViewAttributeID id) {
  auto it = attributes_.find(id);
  if (it == attributes_.end()) {
    return false;
  }
  delete[] it->second.data;
  attributes_.erase(it);
  return true;
}

IController* getViewController(const CView* view, bool deep) {
  if (view == nullptr) {
    return nullptr;
  }
  IController* controller = nullptr;
  int32_t size = 0;
  // A block larger than a pointer is refused before the copy, because controller has room for
  // exactly one pointer.
  if (view->getAttributeSize(kCViewControllerAttribute, size) &&
      size <= static_cast<int32_t>(sizeof(void*))) {
    int32_t outSize = 0;
    view->getAttribute(kCViewControllerAttribute, sizeof(void*), &controller, outSize);
    return controller;
  }
  if (deep && view->getParentView() && view->getParentView() != view) {
    return getViewController(view->getParentView(), false);
  }
  return nullptr;
}

} // namespace qxmgui
