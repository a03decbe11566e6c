/*
 * Splits the work between a control that opens the splash and a view that closes it. The default
 * view is itself a control with the splash screen as its listener, so its click arrives in
 * valueChanged(CControl*) and from there in unSplash(). The animated class overrides unSplash()
 * and, when a fade-out is started, leaves the removal to notify().
 */
#pragma once
// A control that, when clicked, shows a splash view over the editor as the frame's modal
// view; a click on the splash view closes it. The animated form fades the splash view in
// and out with the frame's animator. The splash screen owns its splash view.

#include "CControl.h"

namespace qxmgui {

class CSplashScreen : public CControl, public CControlListener {
public:
  CSplashScreen(const CRect& size, CControlListener* listener, int32_t tag, CView* splashView);
  CSplashScreen(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                const CRect& toDisplay, const CPoint& offset = CPoint(0, 0));
  CSplashScreen(const CSplashScreen& splashScreen);
  ~CSplashScreen() override;

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CSplashScreen(*this); }
  void draw(CDrawContext* context) override;
  // The default of -1 has every button bit set, so a call without buttons passes the left-button
  // test in the implementation.
  bool hitTest(const CPoint& where, const CButtonState& buttons = -1) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

  virtual void unSplash();
  virtual void setDisplayArea(const CRect& rect) { toDisplay = rect; }
  virtual CRect& getDisplayArea(CRect& rect) const {
    rect = toDisplay;
    return rect;
  }
  // Listener side of the class, called by the splash view. The using line below keeps CControl's
  // valueChanged() without arguments visible, which this overload would hide.
  void valueChanged(CControl* pControl) override;
  using CControl::valueChanged;

  // Lends the pointer without adding a reference; it can be null.
  CView* getSplashView() const { return modalView; }

protected:
  CRect toDisplay;
  CPoint offset;
  CView* modalView = nullptr;
};

class CAnimationSplashScreen : public CSplashScreen {
public:
  CAnimationSplashScreen(const CRect& size, int32_t tag, CBitmap* background,
                         CBitmap* splashBitmap);
  CAnimationSplashScreen(const CAnimationSplashScreen& splashScreen);

  CMessageResult notify(CBaseObject* sender, CMessage message) override;
  void draw(CDrawContext* context) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  bool sizeToFit() override;
  void unSplash() override;

  virtual void setSplashBitmap(CBitmap* bitmap);
  virtual void setSplashRect(const CRect& splashRect);
  virtual void setAnimationIndex(uint32_t index) { animationIndex_ = index; }
  virtual void setAnimationTime(uint32_t time) { animationTime_ = time; }
  // Returns false if it started no animation, in which case unSplash() removes the view itself. An
  // override that returns true for a removal must see to it that kMsgAnimationFinished reaches
  // notify(), or the view stays in the frame.
  virtual bool createAnimation(uint32_t animationIndex, uint32_t animationTime, CView* splashView,
                               bool removeViewAnimation);

  CBitmap* getSplashBitmap() const;
  CRect getSplashRect() const;

private:
  uint32_t animationIndex_ = 0;
  // Length handed to the timing function, the same for fading in and out.
  uint32_t animationTime_ = 500;
};

class CDefaultSplashScreenView : public CControl {
public:
  CDefaultSplashScreenView(const CRect& size, CControlListener* listener, CBitmap* bitmap,
                           const CPoint& offset);
  // The memberwise copy suffices for the view's own field, offset_; the copy constructor of
  // CSplashScreen then points the listener to the new screen.
  CDefaultSplashScreenView(const CDefaultSplashScreenView& view) = default;

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CDefaultSplashScreenView(*this); }
  void draw(CDrawContext* context) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

private:
  CPoint offset_;
};

} // namespace qxmgui
