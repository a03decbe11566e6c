/*
 * Toggles a modal splash view from a click and takes it away again when that view reports a click
 * of its own. onMouseDown() hands the view to the frame; the default view's onMouseDown() calls
 * back through its listener into CSplashScreen::valueChanged(), which runs the virtual unSplash().
 * In the animated class both directions pass through createAnimation(), and after a fade-out it is
 * notify() that finally removes the view from the frame. The control's value follows along:
 * maximum on opening, minimum on closing.
 */
#include "CSplashScreen.h"

#include "../CBitmap.h"
#include "../CFrame.h"
#include "../animation/AnimationTargets.h"
#include "../animation/Animator.h"
#include "../animation/TimingFunctions.h"

namespace qxmgui {

// Takes over the caller's reference to splashView, which the destructor releases. The view's
// listener is not set here: to be closed by its own click, it must be a control that reports to
// this object.
CSplashScreen::CSplashScreen(const CRect& s, CControlListener* l, int32_t t, CView* splashView)
    : CControl(s, l, t, nullptr), modalView(splashView) {}

// The same bitmap serves as this control's background and as the picture of the splash view, but
// draw() of this class paints neither.
CSplashScreen::CSplashScreen(const CRect& s, CControlListener* l, int32_t t, CBitmap* background,
                             const CRect& display, const CPoint& o)
    : CControl(s, l, t, background), toDisplay(display), offset(o) {
  modalView = new CDefaultSplashScreenView(toDisplay, this, background, offset);
}

CSplashScreen::CSplashScreen(const CSplashScreen& v)
    : CControl(v), CControlListener(), toDisplay(v.toDisplay), offset(v.offset) {
  // The view is cloned rather than shared, because each screen releases its own view in the
  // destructor.
  if (v.modalView) {
    modalView = static_cast<CView*>(v.modalView->newCopy());
    // A copied default splash view reports to this copy, not to the original screen.
    if (auto* control = dynamic_cast<CDefaultSplashScreenView*>(modalView)) {
      control->setListener(this);
    }
  }
}

CSplashScreen::~CSplashScreen() {
  if (modalView) {
    modalView->forget();
  }
}

bool CSplashScreen::isTypeOf(const char* className) const {
  return isName(className, "CSplashScreen") || CControl::isTypeOf(className);
}

// Paints nothing, so the control is an invisible click area; clearing the dirty flag still marks
// the redraw as done.
void CSplashScreen::draw(CDrawContext*) { setDirty(false); }

bool CSplashScreen::hitTest(const CPoint& where, const CButtonState& buttons) {
  return (buttons & kLButton) && CView::hitTest(where, buttons);
}

CMouseResult CSplashScreen::onMouseDown(CPoint&, const CButtonState& buttons) {
  if (!(buttons & kLButton)) {
    return kMouseNotHandled;
  }
  value = (value == getMax()) ? getMin() : getMax();
  // The order of the tests matters: the frame is asked to show the view only when the value has
  // just gone to maximum and both view and frame exist. The listener is told only if the frame
  // accepts.
  if (value == getMax() && modalView && getFrame() && getFrame()->setModalView(modalView)) {
    CControl::valueChanged();
  }
  return kMouseHandledNoMoreEvents;
}

// Called by the splash view as its listener; calls from other controls are ignored. unSplash()
// runs first, so this control's own listener already finds the value at minimum.
void CSplashScreen::valueChanged(CControl* pControl) {
  if (pControl != modalView) {
    return;
  }
  unSplash();
  CControl::valueChanged();
}

void CSplashScreen::unSplash() {
  value = getMin();
  // Comparing with the frame's current modal view keeps this from removing a modal view that
  // belongs to someone else. invalid() comes before the removal, while the view still has its
  // place in the frame.
  if (getFrame() && modalView && getFrame()->getModalView() == modalView) {
    modalView->invalid();
    getFrame()->setModalView(nullptr);
  }
}

CAnimationSplashScreen::CAnimationSplashScreen(const CRect& s, int32_t t, CBitmap* background,
                                               CBitmap* splashBitmap)
    : CSplashScreen(s, nullptr, t, splashBitmap, CRect(), CPoint(0, 0)) {
  // The base constructor gave splashBitmap to both the control and the splash view; this replaces
  // it on the control only. The view starts with an empty rectangle, so setSplashRect() or
  // sizeToFit() has to give it an area.
  setBackground(background);
  setDirty(true);
}

CAnimationSplashScreen::CAnimationSplashScreen(const CAnimationSplashScreen& v)
    : CSplashScreen(v), animationIndex_(v.animationIndex_), animationTime_(v.animationTime_) {}

void CAnimationSplashScreen::draw(CDrawContext* context) {
  if (pBackground) {
    pBackground->draw(context, size, CPoint(0, 0), 1.f);
  }
  setDirty(false);
}

CMouseResult CAnimationSplashScreen::onMouseDown(CPoint& where, const CButtonState& buttons) {
  const CMouseResult result = CSplashScreen::onMouseDown(where, buttons);
  // The base class has already passed the view to the frame, so the fade-in starts on a view in
  // place. A click that set the value to minimum starts no fade.
  if (modalView && value == getMax()) {
    createAnimation(animationIndex_, animationTime_, modalView, false);
  }
  return result;
}

void CAnimationSplashScreen::unSplash() {
  value = getMin();
  if (getFrame() && modalView && getFrame()->getModalView() == modalView) {
    // With a fade-out running, the view must stay in the frame until notify() removes it. If no
    // animation was started, it is removed at once.
    if (!createAnimation(animationIndex_, animationTime_, modalView, true)) {
      modalView->invalid();
      getFrame()->setModalView(nullptr);
    }
  }
}

bool CAnimationSplashScreen::createAnimation(uint32_t index, uint32_t time, CView* splashView,
                                             bool remove) {
  // Index 0 is the only built-in effect; false tells the caller that nothing was started.
  if (index != 0) {
    return false;
  }
  float alpha = 1.f;
  CBaseObject* told = nullptr;
  if (remove) {
    // A view that is fading out takes no more clicks, so it cannot ask to be closed a second time;
    // notify() enables the mouse again for the next showing.
    splashView->setMouseEnabled(false);
    alpha = 0.f;
    told = this;
  } else {
    // The view starts fully transparent and rises to 1. told stays null in this direction, so the
    // end of a fade-in does not reach notify() and cannot close the view.
    splashView->setAlphaValue(0.f);
  }
  splashView->addAnimation("AnimationSplashScreenAnimation",
                           new Animation::AlphaValueAnimation(alpha, false),
                           new Animation::PowerTimingFunction(time, 2.f), told);
  return true;
}

CMessageResult CAnimationSplashScreen::notify(CBaseObject*, CMessage message) {
  if (message != Animation::kMsgAnimationFinished) {
    return kNotifyUnhandled;
  }
  if (modalView) {
    modalView->invalid();
    modalView->setMouseEnabled(true);
  }
  if (getFrame()) {
    getFrame()->setModalView(nullptr);
  }
  return kNotifyHandled;
}

void CAnimationSplashScreen::setSplashBitmap(CBitmap* bitmap) {
  if (modalView) {
    modalView->setBackground(bitmap);
  }
}

CBitmap* CAnimationSplashScreen::getSplashBitmap() const {
  return modalView ? modalView->getBackground() : nullptr;
}

void CAnimationSplashScreen::setSplashRect(const CRect& splashRect) {
  if (modalView) {
    modalView->setViewSize(splashRect, true);
    // The clickable area is stored apart from the view size and has to be moved along with it.
    modalView->setMouseableArea(splashRect);
  }
}

CRect CAnimationSplashScreen::getSplashRect() const {
  return modalView ? modalView->getViewSize() : size;
}

bool CAnimationSplashScreen::sizeToFit() {
  if (modalView && modalView->getBackground()) {
    CRect r(modalView->getViewSize());
    r.setWidth(modalView->getBackground()->getWidth());
    r.setHeight(modalView->getBackground()->getHeight());
    // Centring needs a frame; without one the view keeps its top left corner. In a frame of 800 by
    // 600 at the origin, a bitmap of 200 by 100 lands at left 300, top 250.
    if (getFrame()) {
      r.centerInside(getFrame()->getViewSize());
    }
    modalView->setViewSize(r, true);
    modalView->setMouseableArea(r);
  }
  if (pBackground) {
    CRect r(size);
    r.setWidth(pBackground->getWidth());
    r.setHeight(pBackground->getHeight());
    setViewSize(r, true);
    setMouseableArea(r);
  }
  return true;
}

CDefaultSplashScreenView::CDefaultSplashScreenView(const CRect& s, CControlListener* l,
                                                   CBitmap* bitmap, const CPoint& o)
    : CControl(s, l, 0, bitmap), offset_(o) {}

bool CDefaultSplashScreenView::isTypeOf(const char* className) const {
  return isName(className, "CDefaultSplashScreenView") || CControl::isTypeOf(className);
}

void CDefaultSplashScreenView::draw(CDrawContext* context) {
  if (pBackground) {
    pBackground->draw(context, size, offset_, 1.f);
  }
  setDirty(false);
}

CMouseResult CDefaultSplashScreenView::onMouseDown(CPoint&, const CButtonState& buttons) {
  // Masking with kAllButtons makes this accept the left button alone, not a combination with
  // another button. valueChanged() then leads to the splash screen, which closes this view.
  if ((buttons & kAllButtons) == kLButton) {
    valueChanged();
    return kMouseHandledNoMoreEvents;
  }
  return kMouseNotHandled;
}

} // namespace qxmgui
