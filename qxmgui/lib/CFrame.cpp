#include "CFrame.h"

#include "CDrawContext.h"
#include "CDropSource.h"
#include "CTooltipSupport.h"
#include "QXMGUIEditorInterface.h"
#include "animation/Animator.h"

#include "qxmeffectx.h"

#include <algorithm>
#include <cstring>

namespace qxmgui {

namespace {
// One focus change at a time, shared by every frame of the process.
bool gInSetFocusView = false;

constexpr int32_t kVirtualKeyTab = 2;
constexpr int32_t kKeyModifierShift = 1;
} // namespace

CFrame::CFrame(const CRect& inSize, void* pSystemWindow, QXMGUIEditorInterface* editor)
    : CViewContainer(inSize, nullptr, nullptr), pEditor_(editor) {
  setViewFlag(kIsAttached, true);
  pParentFrame = this;
  if (pSystemWindow) {
    initFrame(pSystemWindow);
  }
}

CFrame::~CFrame() {
  if (tooltips_) {
    tooltips_->forget();
    tooltips_ = nullptr;
  }
  if (pAnimator_) {
    pAnimator_->forget();
    pAnimator_ = nullptr;
  }
  delete pMouseObservers_;
  pMouseObservers_ = nullptr;
  clearMouseViews(CPoint(0, 0), 0, false);
  if (pModalView_) {
    CView* modal = pModalView_;
    pModalView_ = nullptr;
    CViewContainer::removeView(modal, false);
  }
  if (platformFrame_) {
    platformFrame_->setMouseCursor(kCursorDefault);
  }
  pParentFrame = nullptr;
  pFocusView_ = nullptr;
  pActiveFocusView_ = nullptr;
  clearMouseViews(CPoint(0, 0), 0, false);
  CViewContainer::removeAll(true);
  if (platformFrame_) {
    platformFrame_->forget();
    platformFrame_ = nullptr;
  }
}

bool CFrame::isTypeOf(const char* className) const {
  return isName(className, "CFrame") || CViewContainer::isTypeOf(className);
}

bool CFrame::initFrame(void* pSystemWin) {
  if (pSystemWin == nullptr) {
    return false;
  }
  if (platformFrame_) {
    platformFrame_->forget();
  }
  platformFrame_ = IPlatformFrame::createPlatformFrame(this, size, pSystemWin);
  return platformFrame_ != nullptr;
}

CDrawContext* CFrame::createDrawContext() {
  return platformFrame_ ? platformFrame_->createDrawContext() : nullptr;
}

void CFrame::scrollRect(const CRect& src, const CPoint& distance) {
  if (!platformFrame_ || !platformFrame_->scrollRect(src, distance)) {
    invalidRect(src);
  }
}

void CFrame::enableTooltips(bool state) {
  if (!state) {
    if (tooltips_) {
      tooltips_->forget();
      tooltips_ = nullptr;
    }
  } else if (tooltips_ == nullptr) {
    tooltips_ = new CTooltipSupport(this, 1000);
  }
}

Animation::Animator* CFrame::getAnimator() {
  if (pAnimator_ == nullptr) {
    pAnimator_ = new Animation::Animator();
  }
  return pAnimator_;
}

void CFrame::registerMouseObserver(IMouseObserver* observer) {
  if (pMouseObservers_ == nullptr) {
    pMouseObservers_ = new std::vector<IMouseObserver*>();
  }
  pMouseObservers_->push_back(observer);
}

void CFrame::unregisterMouseObserver(IMouseObserver* observer) {
  if (pMouseObservers_ == nullptr) {
    return;
  }
  auto& v = *pMouseObservers_;
  v.erase(std::remove(v.begin(), v.end(), observer), v.end());
  if (v.empty()) {
    delete pMouseObservers_;
    pMouseObservers_ = nullptr;
  }
}

void CFrame::close() {
  clearMouseViews(CPoint(0, 0), 0, false);
  if (pModalView_) {
    removeView(pModalView_, false);
  }
  setCursor(kCursorDefault);
  pParentFrame = nullptr;
  removeAll(true);
  if (platformFrame_) {
    platformFrame_->forget();
    platformFrame_ = nullptr;
  }
  forget();
}

void CFrame::idle() {
  if (!kDirtyCallAlwaysOnMainThread) {
    invalidateDirtyViews();
  }
}

void CFrame::doIdleStuff() {
  if (pEditor_) {
    pEditor_->doIdleStuff();
  }
}

uint32_t CFrame::getTicks() const {
  return platformFrame_ ? IPlatformFrame::getTicks() : 0xFFFFFFFFu;
}

int32_t CFrame::getKnobMode() const { return pEditor_ ? pEditor_->getKnobMode() : 0; }

bool CFrame::setPosition(CCoord x, CCoord y) {
  if (platformFrame_ == nullptr) {
    return false;
  }
  CRect r(size);
  r.moveTo(x, y);
  return platformFrame_->setSize(r);
}

bool CFrame::getPosition(CCoord& x, CCoord& y) const {
  CPoint p;
  if (platformFrame_ == nullptr || !platformFrame_->getGlobalPosition(p)) {
    return false;
  }
  x = p.x;
  y = p.y;
  return true;
}

bool CFrame::setSize(CCoord width, CCoord height) {
  if (width == size.getWidth() && height == size.getHeight()) {
    return false;
  }
  CRect newSize(size);
  newSize.setWidth(width);
  newSize.setHeight(height);
  if (pEditor_ && !pEditor_->beforeSizeChange(newSize, size)) {
    return false;
  }
  if (platformFrame_ && !platformFrame_->setSize(newSize)) {
    return false;
  }
  CViewContainer::setViewSize(newSize, true);
  return true;
}

bool CFrame::getSize(CRect* pSize) const {
  if (platformFrame_ == nullptr || pSize == nullptr) {
    return false;
  }
  return platformFrame_->getSize(*pSize);
}

bool CFrame::getSize(CRect& outSize) const { return getSize(&outSize); }

void CFrame::setViewSize(const CRect& rect, bool invalidate) {
  CViewContainer::setViewSize(rect, invalidate);
}

bool CFrame::setModalView(CView* view) {
  if (view) {
    if (pModalView_ || view->isAttached()) {
      return false;
    }
    pModalView_ = view;
    if (!addView(view)) {
      pModalView_ = nullptr;
      return false;
    }
    clearMouseViews(CPoint(0, 0), 0, true);
    if (auto* container = dynamic_cast<CViewContainer*>(view)) {
      container->advanceNextFocusView(nullptr, false);
    } else {
      setFocusView(view->wantsFocus() ? view : nullptr);
    }
    return true;
  }
  if (pModalView_) {
    removeView(pModalView_, false);
  }
  pModalView_ = nullptr;
  CPoint where;
  getCurrentMouseLocation(where);
  checkMouseViews(where, getCurrentMouseButtons());
  return true;
}

void CFrame::beginEdit(int32_t index) {
  if (pEditor_) {
    pEditor_->beginEdit(index);
  }
}

void CFrame::endEdit(int32_t index) {
  if (pEditor_) {
    pEditor_->endEdit(index);
  }
}

bool CFrame::getCurrentMouseLocation(CPoint& where) const {
  return platformFrame_ ? platformFrame_->getCurrentMousePosition(where) : false;
}

CButtonState CFrame::getCurrentMouseButtons() const {
  CButtonState buttons = 0;
  if (platformFrame_) {
    platformFrame_->getCurrentMouseButtons(buttons);
  }
  return buttons;
}

void CFrame::setCursor(CCursorType type) {
  if (platformFrame_) {
    platformFrame_->setMouseCursor(type);
  }
}

void CFrame::sendToAncestors(CView* view, CMessage message) {
  for (CView* p = view->getParentView(); p && p != this; p = p->getParentView()) {
    p->notify(view, message);
  }
  notify(view, message);
}

void CFrame::setFocusView(CView* pView) {
  if (pView == pFocusView_ || (gInSetFocusView && pFocusView_)) {
    return;
  }
  if (!bActive_) {
    pActiveFocusView_ = pView;
    return;
  }
  gInSetFocusView = true;
  CView* old = pFocusView_;
  if (pView && pView->isAttached()) {
    pFocusView_ = pView;
    if (pFocusView_->wantsFocus()) {
      pFocusView_->invalid();
      sendToAncestors(pFocusView_, kMsgNewFocusView);
    }
  } else {
    pFocusView_ = nullptr;
  }
  if (old) {
    if (old->wantsFocus()) {
      old->invalid();
      sendToAncestors(old, kMsgOldFocusView);
    }
    old->looseFocus();
  }
  if (pFocusView_ && pFocusView_->wantsFocus()) {
    pFocusView_->takeFocus();
  }
  gInSetFocusView = false;
}

void CFrame::onViewAdded(CView* pView) {
  if (pViewAddedRemovedObserver_) {
    pViewAddedRemovedObserver_->onViewAdded(this, pView);
  }
}

void CFrame::onViewRemoved(CView* pView) {
  removeFromMouseViews(pView);
  if (pActiveFocusView_ == pView) {
    pActiveFocusView_ = nullptr;
  }
  if (pFocusView_) {
    bool holdsFocus = pFocusView_ == pView;
    if (!holdsFocus) {
      if (auto* container = dynamic_cast<CViewContainer*>(pView)) {
        holdsFocus = container->isChild(pFocusView_, true);
      }
    }
    if (holdsFocus) {
      setFocusView(nullptr);
    }
  }
  if (pViewAddedRemovedObserver_) {
    pViewAddedRemovedObserver_->onViewRemoved(this, pView);
  }
  if (pAnimator_) {
    pAnimator_->removeAnimations(pView);
  }
}

void CFrame::onActivate(bool state) {
  if (bActive_ == state) {
    return;
  }
  if (!state) {
    if (tooltips_) {
      tooltips_->hideTooltip();
    }
    pActiveFocusView_ = pFocusView_;
    setFocusView(nullptr);
    bActive_ = false;
  } else {
    bActive_ = true;
    if (pActiveFocusView_) {
      CView* saved = pActiveFocusView_;
      pActiveFocusView_ = nullptr;
      setFocusView(saved);
    } else {
      advanceNextFocusView(nullptr, false);
    }
  }
}

void CFrame::invalidate(const CRect& rect) {
  for (CView* v : children()) {
    if (v->checkUpdate(rect)) {
      v->setDirty(true);
    }
  }
}

void CFrame::setFocusDrawingEnabled(bool state) {
  if (state) {
    const uint8_t on = 1;
    setAttribute(kFocusDrawingEnabledAttribute, 1, &on);
  } else {
    removeAttribute(kFocusDrawingEnabledAttribute);
  }
}

bool CFrame::focusDrawingEnabled() const {
  int32_t n = 0;
  return getAttributeSize(kFocusDrawingEnabledAttribute, n);
}

void CFrame::setFocusColor(const CColor& color) {
  const uint8_t bytes[4] = {color.red, color.green, color.blue, color.alpha};
  setAttribute(kFocusColorAttribute, 4, bytes);
}

CColor CFrame::getFocusColor() const {
  CColor color = kRedCColor;
  int32_t n = 0;
  if (getAttributeSize(kFocusColorAttribute, n) && n >= 1 && n <= 4) {
    uint8_t bytes[4] = {color.red, color.green, color.blue, color.alpha};
    getAttribute(kFocusColorAttribute, 4, bytes, n);
    color = CColor(bytes[0], bytes[1], bytes[2], bytes[3]);
  }
  return color;
}

void CFrame::setFocusWidth(CCoord width) {
  setAttribute(kFocusWidthAttribute, sizeof(CCoord), &width);
}

CCoord CFrame::getFocusWidth() const {
  CCoord width = 2.;
  int32_t n = 0;
  if (getAttributeSize(kFocusWidthAttribute, n) && n >= 1 && n <= 8) {
    getAttribute(kFocusWidthAttribute, sizeof(CCoord), &width, n);
  }
  return width;
}

void CFrame::draw(CDrawContext* context) { drawRect(context, size); }

void CFrame::drawRect(CDrawContext* context, const CRect& updateRect) {
  if (context == nullptr || updateRect.getWidth() <= 0 || updateRect.getHeight() <= 0) {
    return;
  }
  context->remember();
  CRect oldClip;
  context->getClipRect(oldClip);
  CRect clip(updateRect);
  clip.bound(oldClip);
  context->setClipRect(clip);
  CViewContainer::drawRect(context, updateRect);
  context->setClipRect(oldClip);
  context->forget();
}

void CFrame::invalidRect(const CRect rect) {
  if (isShown() && platformFrame_) {
    platformFrame_->invalidRect(rect);
  }
}

void CFrame::invalid() {
  invalidRect(size);
  setDirty(false);
}

int32_t CFrame::doDrag(CDropSource* source, const CPoint& offset, CBitmap* dragBitmap) {
  return platformFrame_ ? platformFrame_->doDrag(source, offset, dragBitmap) : kDragError;
}

namespace {

// Tells every mouse observer, over a copy of the list since an observer may remove itself;
// kMouseHandled when any of them handled it.
template <typename Call>
CMouseResult tellMouseObservers(const std::vector<IMouseObserver*>* list, Call call) {
  CMouseResult result = kMouseNotHandled;
  if (list) {
    const std::vector<IMouseObserver*> observers(*list);
    for (IMouseObserver* o : observers) {
      if (call(o) == kMouseHandled) {
        result = kMouseHandled;
      }
    }
  }
  return result;
}

} // namespace

CMouseResult CFrame::callMouseObserverMouseDown(const CPoint& where, const CButtonState& buttons) {
  return tellMouseObservers(
      pMouseObservers_, [&](IMouseObserver* o) { return o->onMouseDown(this, where, buttons); });
}

CMouseResult CFrame::callMouseObserverMouseMoved(const CPoint& where, const CButtonState& buttons) {
  return tellMouseObservers(
      pMouseObservers_, [&](IMouseObserver* o) { return o->onMouseMoved(this, where, buttons); });
}

void CFrame::callMouseObserverMouseEntered(CView* view) {
  tellMouseObservers(pMouseObservers_, [&](IMouseObserver* o) {
    o->onMouseEntered(view, this);
    return kMouseNotHandled;
  });
}

void CFrame::callMouseObserverMouseExited(CView* view) {
  tellMouseObservers(pMouseObservers_, [&](IMouseObserver* o) {
    o->onMouseExited(view, this);
    return kMouseNotHandled;
  });
}

CMouseResult CFrame::onMouseDown(CPoint& where, const CButtonState& buttons) {
  mouseDownView = nullptr;
  if (pFocusView_ && pFocusView_->isTypeOf("CTextEdit")) {
    setFocusView(nullptr);
  }
  if (tooltips_) {
    tooltips_->onMouseDown(where);
  }
  if (callMouseObserverMouseDown(where, buttons) == kMouseHandled) {
    return kMouseHandled;
  }
  if (pModalView_) {
    CView* modal = pModalView_;
    modal->remember();
    CMouseResult result = kMouseNotHandled;
    if (modal->isShown() && modal->getMouseEnabled() && modal->hitTest(where, buttons)) {
      CPoint p(where);
      if (modal->onMouseDown(p, buttons) == kMouseHandled) {
        mouseDownView = modal;
        result = kMouseHandled;
      }
    }
    modal->forget();
    return result;
  }
  return CViewContainer::onMouseDown(where, buttons);
}

CMouseResult CFrame::onMouseUp(CPoint& where, const CButtonState& buttons) {
  const CMouseResult result = CViewContainer::onMouseUp(where, buttons);
  checkMouseViews(where, buttons & kAllModifiers);
  return result;
}

CMouseResult CFrame::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (tooltips_) {
    tooltips_->onMouseMoved(where);
  }
  checkMouseViews(where, buttons);
  if (callMouseObserverMouseMoved(where, buttons) == kMouseHandled) {
    return kMouseHandled;
  }
  if (pModalView_) {
    CPoint p(where);
    return pModalView_->onMouseMoved(p, buttons);
  }
  CMouseResult result = CViewContainer::onMouseMoved(where, buttons);
  if (result == kMouseNotHandled && !pMouseViews_.empty()) {
    const std::list<CView*> views(pMouseViews_);
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
      CView* v = *it;
      CPoint p(where);
      v->frameToLocal(p);
      result = v->onMouseMoved(p, buttons & kAllModifiers);
      if (result == kMouseHandled) {
        return kMouseHandled;
      }
    }
  }
  return result;
}

CMouseResult CFrame::onMouseExited(CPoint& where, const CButtonState& buttons) {
  if (mouseDownView) {
    return kMouseHandled;
  }
  clearMouseViews(where, buttons, true);
  if (tooltips_) {
    tooltips_->hideTooltip();
  }
  return kMouseHandled;
}

bool CFrame::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) {
  return onWheel(where, kMouseWheelAxisY, distance, buttons);
}

bool CFrame::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                     const CButtonState& buttons) {
  if (mouseDownView) {
    return false;
  }
  CView* view = getViewAt(where, false);
  if (view == nullptr) {
    return false;
  }
  view->remember();
  const bool result = view->onWheel(where, axis, distance, buttons);
  view->forget();
  checkMouseViews(where, buttons);
  return result;
}

int32_t CFrame::onKeyDown(QxmKeyCode& keyCode) {
  if (pKeyboardHook_) {
    const int32_t r = pKeyboardHook_->onKeyDown(keyCode, this);
    if (r != -1) {
      return r;
    }
  }
  if (pFocusView_) {
    CView* focus = pFocusView_;
    focus->remember();
    int32_t r = -1;
    if (focus->getMouseEnabled()) {
      r = focus->onKeyDown(keyCode);
    }
    if (r == -1) {
      for (CView* p = focus->getParentView(); p && p != this; p = p->getParentView()) {
        if (p->getMouseEnabled()) {
          r = p->onKeyDown(keyCode);
          if (r != -1) {
            break;
          }
        }
      }
    }
    focus->forget();
    if (r != -1) {
      return r;
    }
  }
  if (pModalView_) {
    CView* modal = pModalView_;
    modal->remember();
    const int32_t r = modal->onKeyDown(keyCode);
    modal->forget();
    if (r != -1) {
      return r;
    }
  }
  if (keyCode.virtualKey == kVirtualKeyTab) {
    return advanceNextFocusView(pFocusView_, (keyCode.modifiers & kKeyModifierShift) != 0) ? 1 : -1;
  }
  return -1;
}

int32_t CFrame::onKeyUp(QxmKeyCode& keyCode) {
  if (pKeyboardHook_) {
    const int32_t r = pKeyboardHook_->onKeyUp(keyCode, this);
    if (r != -1) {
      return r;
    }
  }
  if (pFocusView_) {
    int32_t r = -1;
    if (pFocusView_->getMouseEnabled()) {
      r = pFocusView_->onKeyUp(keyCode);
    }
    if (r == -1) {
      for (CView* p = pFocusView_->getParentView(); p && p != this; p = p->getParentView()) {
        if (p->getMouseEnabled()) {
          r = p->onKeyUp(keyCode);
          if (r != -1) {
            break;
          }
        }
      }
    }
    if (r != -1) {
      return r;
    }
  }
  if (pModalView_) {
    CView* modal = pModalView_;
    modal->remember();
    const int32_t r = modal->onKeyUp(keyCode);
    modal->forget();
    return r;
  }
  return -1;
}

bool CFrame::removeView(CView* pView, const bool& withForget) {
  if (pView && pView == pModalView_) {
    pModalView_ = nullptr;
  }
  return CViewContainer::removeView(pView, withForget);
}

bool CFrame::removeAll(const bool& withForget) {
  setModalView(nullptr);
  pFocusView_ = nullptr;
  pActiveFocusView_ = nullptr;
  clearMouseViews(CPoint(0, 0), 0, false);
  return CViewContainer::removeAll(withForget);
}

CView* CFrame::getViewAt(const CPoint& where, bool deep) const {
  if (pModalView_) {
    if (!pointInsideEdges(pModalView_->getViewSize(), where)) {
      return nullptr;
    }
    if (deep) {
      if (auto* container = dynamic_cast<CViewContainer*>(pModalView_)) {
        return container->getViewAt(where, true);
      }
    }
    return pModalView_;
  }
  return CViewContainer::getViewAt(where, deep);
}

CViewContainer* CFrame::getContainerAt(const CPoint& where, bool deep) const {
  if (pModalView_) {
    auto* container = dynamic_cast<CViewContainer*>(pModalView_);
    if (container == nullptr || !pointInsideEdges(pModalView_->getViewSize(), where)) {
      return nullptr;
    }
    return deep ? container->getContainerAt(where, true) : container;
  }
  return CViewContainer::getContainerAt(where, deep);
}

bool CFrame::advanceNextFocusView(CView* oldFocus, bool reverse) {
  if (pModalView_) {
    if (auto* container = dynamic_cast<CViewContainer*>(pModalView_)) {
      return container->advanceNextFocusView(oldFocus, reverse);
    }
    if (oldFocus != pModalView_) {
      setFocusView(pModalView_);
      return true;
    }
    return false;
  }
  if (oldFocus == nullptr) {
    if (pFocusView_ == nullptr) {
      return CViewContainer::advanceNextFocusView(nullptr, reverse);
    }
    oldFocus = pFocusView_;
  }
  if (isChild(oldFocus, false)) {
    if (CViewContainer::advanceNextFocusView(oldFocus, reverse)) {
      return true;
    }
    setFocusView(nullptr);
    return false;
  }
  CView* child = oldFocus;
  for (CView* parent = oldFocus->getParentView(); parent; parent = parent->getParentView()) {
    auto* container = dynamic_cast<CViewContainer*>(parent);
    if (container) {
      const bool moved = container == this ? CViewContainer::advanceNextFocusView(child, reverse)
                                           : container->advanceNextFocusView(child, reverse);
      if (moved) {
        return true;
      }
    }
    if (parent == this) {
      break;
    }
    child = parent;
  }
  return CViewContainer::advanceNextFocusView(oldFocus, reverse);
}

void CFrame::exitMouseView(CView* view, const CPoint& where, const CButtonState& buttons) {
  CPoint p(where);
  view->frameToLocal(p);
  view->onMouseExited(p, buttons);
  callMouseObserverMouseExited(view);
  view->forget();
}

void CFrame::enterMouseView(CView* view, const CPoint& where, const CButtonState& buttons) {
  CPoint p(where);
  view->frameToLocal(p);
  view->onMouseEntered(p, buttons);
  callMouseObserverMouseEntered(view);
}

void CFrame::checkMouseViews(const CPoint& where, const CButtonState& buttons) {
  if (mouseDownView) {
    return;
  }
  CView* target = getViewAt(where, true);
  if (target == nullptr) {
    target = getContainerAt(where, true);
  }
  CView* current = pMouseViews_.empty() ? nullptr : pMouseViews_.back();
  if (target == current) {
    return;
  }
  if (tooltips_) {
    if (current) {
      tooltips_->onMouseExited(current);
    }
    if (target && target != this) {
      tooltips_->onMouseEntered(target);
    }
  }
  if (target == nullptr || target == this) {
    clearMouseViews(where, buttons, true);
    return;
  }
  if (current && dynamic_cast<CViewContainer*>(current) == nullptr) {
    pMouseViews_.remove(current);
    exitMouseView(current, where, buttons);
  }
  while (!pMouseViews_.empty()) {
    CView* last = pMouseViews_.back();
    if (last == target) {
      return;
    }
    auto* container = dynamic_cast<CViewContainer*>(last);
    if (container && container->isChild(target, true)) {
      break;
    }
    pMouseViews_.pop_back();
    exitMouseView(last, where, buttons);
  }
  if (pMouseViews_.empty()) {
    std::list<CView*> chain;
    for (CView* v = target; v && v != this; v = v->getParentView()) {
      chain.push_front(v);
      v->remember();
    }
    pMouseViews_ = chain;
    for (CView* v : chain) {
      enterMouseView(v, where, buttons);
    }
    return;
  }
  CView* outer = pMouseViews_.back();
  std::list<CView*> missing;
  for (CView* v = target; v && v != outer && v != this; v = v->getParentView()) {
    missing.push_front(v);
  }
  for (CView* v : missing) {
    v->remember();
    pMouseViews_.push_back(v);
  }
  for (CView* v : missing) {
    enterMouseView(v, where, buttons);
  }
}

void CFrame::clearMouseViews(const CPoint& where, const CButtonState& buttons, bool callMouseExit) {
  std::list<CView*> views;
  views.swap(pMouseViews_);
  for (CView* v : views) {
    if (callMouseExit) {
      CPoint p(where);
      v->frameToLocal(p);
      v->onMouseExited(p, buttons);
    }
    if (tooltips_) {
      tooltips_->onMouseExited(v);
    }
    callMouseObserverMouseExited(v);
    v->forget();
  }
}

void CFrame::removeFromMouseViews(CView* view) {
  auto it = std::find(pMouseViews_.begin(), pMouseViews_.end(), view);
  if (it == pMouseViews_.end()) {
    return;
  }
  std::list<CView*> removedViews;
  removedViews.splice(removedViews.begin(), pMouseViews_, it, pMouseViews_.end());
  for (CView* v : removedViews) {
    if (tooltips_) {
      tooltips_->onMouseExited(v);
    }
    callMouseObserverMouseExited(v);
    v->forget();
  }
}

bool CFrame::platformDrawRect(CDrawContext* context, const CRect& rect) {
  drawRect(context, rect);
  return true;
}

namespace {

// Holds the frame for the length of a platform callback: a handler may close it.
class FrameGuard {
public:
  explicit FrameGuard(CFrame* f) : frame_(f) { frame_->remember(); }
  ~FrameGuard() { frame_->forget(); }
  FrameGuard(const FrameGuard&) = delete;
  FrameGuard& operator=(const FrameGuard&) = delete;

private:
  CFrame* frame_;
};

} // namespace

CMouseResult CFrame::platformOnMouseDown(CPoint& where, const CButtonState& buttons) {
  FrameGuard guard(this);
  return onMouseDown(where, buttons);
}

CMouseResult CFrame::platformOnMouseMoved(CPoint& where, const CButtonState& buttons) {
  FrameGuard guard(this);
  return onMouseMoved(where, buttons);
}

CMouseResult CFrame::platformOnMouseUp(CPoint& where, const CButtonState& buttons) {
  FrameGuard guard(this);
  return onMouseUp(where, buttons);
}

CMouseResult CFrame::platformOnMouseExited(CPoint& where, const CButtonState& buttons) {
  FrameGuard guard(this);
  return onMouseExited(where, buttons);
}

bool CFrame::platformOnMouseWheel(const CPoint& where, const CMouseWheelAxis& axis,
                                  const float& distance, const CButtonState& buttons) {
  FrameGuard guard(this);
  return onWheel(where, axis, distance, buttons);
}

bool CFrame::platformOnDrop(CDragContainer* drag, const CPoint& where) {
  FrameGuard guard(this);
  return onDrop(drag, where);
}

void CFrame::platformOnDragEnter(CDragContainer* drag, const CPoint& where) {
  FrameGuard guard(this);
  onDragEnter(drag, where);
}

void CFrame::platformOnDragLeave(CDragContainer* drag, const CPoint& where) {
  FrameGuard guard(this);
  onDragLeave(drag, where);
}

void CFrame::platformOnDragMove(CDragContainer* drag, const CPoint& where) {
  FrameGuard guard(this);
  onDragMove(drag, where);
}

bool CFrame::platformOnKeyDown(QxmKeyCode& key) {
  FrameGuard guard(this);
  return onKeyDown(key) == 1;
}

bool CFrame::platformOnKeyUp(QxmKeyCode& key) {
  FrameGuard guard(this);
  return onKeyUp(key) == 1;
}

void CFrame::platformOnActivate(bool state) {
  if (pParentFrame == this) {
    onActivate(state);
  }
}

} // namespace qxmgui
