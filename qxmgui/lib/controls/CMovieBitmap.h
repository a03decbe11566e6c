/*
 * Declares three separate controls that combine CControl, the source of the value and the
 * background, with IMultiBitmapControl, which holds the image height and count. Each can be built
 * with an explicit image height or take it from the view's height. Changing the count through
 * setNumSubPixmaps() also requests a redraw. The copy constructors pass both bases on, so
 * newCopy() keeps the strip layout.
 */
#pragma once
// Film-strip controls: the passive display whose image follows the value, the two-image
// toggle button, and the strip a client steps through while it is open. The strip's
// images lie one under the other, each heightOfOneImage tall.

#include "CControl.h"

namespace qxmgui {

// Has no mouse or key handlers of its own; the image changes when the value does.
class CMovieBitmap : public CControl, public IMultiBitmapControl {
public:
  CMovieBitmap(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
               CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));
  CMovieBitmap(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
               const CPoint& offset = CPoint(0, 0));
  CMovieBitmap(const CMovieBitmap& movieBitmap);

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CMovieBitmap(*this); }
  void draw(CDrawContext* context) override;
  bool sizeToFit() override;
  void setNumSubPixmaps(const int32_t& numSubPixmaps) override;

  int32_t getImageIndex() const;

protected:
  // Added to the strip position when drawing, so it shifts the source area inside the bitmap, not
  // the view.
  CPoint offset;
};

// The value at the maximum means on. Pressing toggles it, and leaving the view with the button
// held takes that back.
class CMovieButton : public CControl, public IMultiBitmapControl {
public:
  CMovieButton(const CRect& size, CControlListener* listener, int32_t tag, CCoord heightOfOneImage,
               CBitmap* background, const CPoint& offset = CPoint(0, 0));
  CMovieButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
               const CPoint& offset = CPoint(0, 0));
  CMovieButton(const CMovieButton& movieButton);

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CMovieButton(*this); }
  void draw(CDrawContext* context) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  int32_t onKeyDown(QxmKeyCode& keyCode) override;
  bool sizeToFit() override;
  void setNumSubPixmaps(const int32_t& numSubPixmaps) override;

protected:
  CPoint offset;
  // The value as of the last draw() or construction.
  float buttonState = 0;
  // Reference value of the current press, which onMouseMoved() toggles from or returns to.
  float fEntryState = 0;
};

// Does not run by itself: a client calls nextPixmap() or previousPixmap() and then requests the
// redraw.
class CAutoAnimation : public CControl, public IMultiBitmapControl {
public:
  CAutoAnimation(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                 CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));
  CAutoAnimation(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                 const CPoint& offset = CPoint(0, 0));
  CAutoAnimation(const CAutoAnimation& autoAnimation);

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CAutoAnimation(*this); }
  void draw(CDrawContext* context) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  bool sizeToFit() override;
  void setNumSubPixmaps(const int32_t& numSubPixmaps) override;

  virtual void openWindow() { windowOpened = true; }
  virtual void closeWindow() { windowOpened = false; }
  virtual void nextPixmap();
  virtual void previousPixmap();

  bool isWindowOpened() const { return windowOpened; }

protected:
  CPoint offset;
  // Image height times image count, worked out in the constructors; previousPixmap() needs it to
  // find the last image.
  CCoord totalHeightOfBitmap = 0;
  bool windowOpened = false;
};

} // namespace qxmgui
