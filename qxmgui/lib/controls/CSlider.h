/*
 * Declares a slider that shows its value as the position of a handle and turns mouse, wheel and
 * key input back into a value. Two independent sets of bits steer it: the style picks the axis and
 * the direction, the draw style picks the extras painted around the handle. The protected helpers
 * answer the questions of axis and direction from the style bits, so that code in this class and
 * in derived ones need not test the bits itself. The horizontal and vertical classes at the end
 * add nothing but constructors.
 */
#pragma once
// The linear control: a handle bitmap that travels along one axis over a background, with
// an optional drawn frame, back and value bar; dragged (anywhere with free click, else on
// the handle), turned by the wheel or stepped by the arrow keys; the zoom modifier makes a
// drag finer. Holds one reference to its handle bitmap.

#include "CControl.h"

namespace qxmgui {

class CSlider : public CControl {
public:
  // One axis bit is meant to be combined with a side bit: the constructor default kLeft |
  // kHorizontal is 8 + 1 = 9.
  enum Style : int32_t {
    kHorizontal = 1 << 0,
    kVertical = 1 << 1,
    kLeft = 1 << 3,
    kRight = 1 << 4,
    kTop = 1 << 5,
    kBottom = 1 << 6
  };
  // Independent bits that can be added up, held apart from Style in drawStyle: frame, back and
  // value together give 1 + 2 + 4 = 7. The default of 0 asks for none of them.
  enum DrawStyle : int32_t {
    kDrawFrame = 1 << 0,
    kDrawBack = 1 << 1,
    kDrawValue = 1 << 2,
    kDrawValueFromCenter = 1 << 3,
    kDrawInverted = 1 << 4
  };

  // Takes the handle's travel as an offset point and a range; the overload below takes a minimum
  // and a maximum position instead. The type of the fourth argument, CPoint or int32_t, decides
  // which one is called.
  CSlider(const CRect& size, CControlListener* listener, int32_t tag, const CPoint& offsetHandle,
          int32_t rangeHandle, CBitmap* handle, CBitmap* background,
          const CPoint& offset = CPoint(0, 0), const int32_t style = kLeft | kHorizontal);
  CSlider(const CRect& size, CControlListener* listener, int32_t tag, int32_t iMinPos,
          int32_t iMaxPos, CBitmap* handle, CBitmap* background,
          const CPoint& offset = CPoint(0, 0), const int32_t style = kLeft | kHorizontal);
  // A memberwise copy would duplicate the raw pHandle pointer without adding a reference, so
  // copying is written out; newCopy() relies on it.
  CSlider(const CSlider& slider);
  ~CSlider() override;

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CSlider(*this); }
  void draw(CDrawContext* context) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  using CControl::onWheel;
  // The using line above keeps the other onWheel() overloads of CControl callable, which this
  // override would otherwise hide.
  bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
  int32_t onKeyDown(QxmKeyCode& keyCode) override;
  void setViewSize(const CRect& rect, bool invalid = true) override;
  bool sizeToFit() override;

  virtual void setDrawTransparentHandle(bool val) { bDrawTransparentEnabled = val; }
  virtual bool getDrawTransparentHandle() const { return bDrawTransparentEnabled; }
  virtual void setFreeClick(bool val) { bFreeClick = val; }
  virtual bool getFreeClick() const { return bFreeClick; }
  virtual void setOffsetHandle(const CPoint& val);
  virtual CPoint getOffsetHandle() const { return offsetHandle; }
  virtual void setOffset(const CPoint& val) { offset = val; }
  virtual CPoint getOffset() const { return offset; }
  // Only stores the bits, as setOffset() does with its point: neither setter recomputes a position
  // or asks for a redraw, so the caller has to see to that.
  virtual void setStyle(int32_t val) { style = val; }
  virtual int32_t getStyle() const { return style; }
  virtual void setHandle(CBitmap* pHandle);
  virtual CBitmap* getHandle() const { return pHandle; }
  virtual void setZoomFactor(float val) { zoomFactor = val; }
  virtual float getZoomFactor() const { return zoomFactor; }
  virtual void setDrawStyle(int32_t val);
  virtual void setFrameColor(CColor color);
  virtual void setBackColor(CColor color);
  virtual void setValueColor(CColor color);

  int32_t getDrawStyle() const { return drawStyle; }
  // The range and both end positions have getters but no setters, so code outside the class
  // hierarchy can only read them.
  CCoord getHandleRange() const { return rangeHandle; }
  CCoord getMinPos() const { return minPos; }
  CCoord getMaxPos() const { return maxPos; }
  // The handle's rectangle for the current value, in the parent's coordinates.
  CRect getHandleRect() const;

protected:
  // Tests kHorizontal alone: a style without that bit counts as vertical even if kVertical is
  // missing too, and a style with both bits counts as horizontal.
  bool isHorizontal() const { return (style & kHorizontal) != 0; }
  // Right and bottom styles run the other way. The default 9 shares no bit with kRight | kBottom
  // (16 + 64 = 80) and is not inverted, while kBottom (64) is. The kDrawInverted bit plays no part
  // here.
  bool isInverted() const { return (style & (kRight | kBottom)) != 0; }
  bool isStepReversed() const;
  void stepValue(float steps, bool zoom);

  CPoint offset;
  CPoint offsetHandle;
  CBitmap* pHandle = nullptr;
  int32_t style;
  CCoord widthOfSlider = 1.;
  CCoord heightOfSlider = 1.;
  CCoord rangeHandle = 0;
  CCoord minPos = 0;
  CCoord maxPos = 0;
  CCoord minTmp = 0;
  CCoord widthControl = 0;
  CCoord heightControl = 0;
  float zoomFactor = 10.f;
  bool bDrawTransparentEnabled = true;
  bool bFreeClick = true;
  int32_t drawStyle = 0;
  CColor frameColor = CColor(255, 255, 255, 255);
  CColor backColor = CColor(255, 255, 255, 255);
  CColor valueColor = CColor(255, 255, 255, 255);

private:
  void initHandle(CBitmap* handle);

  CCoord delta_ = 0;
  float oldVal_ = 0;
  CButtonState oldButton_ = 0;
};

class CHorizontalSlider : public CSlider {
public:
  // The default style names only the side, since the class itself implies the axis; the vertical
  // class does the same with kBottom.
  CHorizontalSlider(const CRect& size, CControlListener* listener, int32_t tag,
                    const CPoint& offsetHandle, int32_t rangeHandle, CBitmap* handle,
                    CBitmap* background, const CPoint& offset = CPoint(0, 0),
                    const int32_t style = kLeft);
  CHorizontalSlider(const CRect& size, CControlListener* listener, int32_t tag, int32_t iMinPos,
                    int32_t iMaxPos, CBitmap* handle, CBitmap* background,
                    const CPoint& offset = CPoint(0, 0), const int32_t style = kLeft);
};

class CVerticalSlider : public CSlider {
public:
  CVerticalSlider(const CRect& size, CControlListener* listener, int32_t tag,
                  const CPoint& offsetHandle, int32_t rangeHandle, CBitmap* handle,
                  CBitmap* background, const CPoint& offset = CPoint(0, 0),
                  const int32_t style = kBottom);
  CVerticalSlider(const CRect& size, CControlListener* listener, int32_t tag, int32_t iMinPos,
                  int32_t iMaxPos, CBitmap* handle, CBitmap* background,
                  const CPoint& offset = CPoint(0, 0), const int32_t style = kBottom);
};

} // namespace qxmgui
