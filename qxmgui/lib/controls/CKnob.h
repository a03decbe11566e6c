#pragma once
// The rotary control: a background bitmap with a handle that turns with the value over an
// arc (a handle bitmap, or drawn lines, dot and corona), turned by dragging circularly or
// linearly, by the wheel and by the arrow keys; and the film-strip knob that draws one image
// of a vertical strip chosen by the value. Angles are in radians, 0 to the right, growing
// clockwise (y down). The knob holds one reference to its handle bitmap.

#include "CControl.h"

namespace qxmgui {

class CKnob : public CControl {
public:
  enum DrawStyle : int32_t {
    kHandleCircleStyle = 1 << 0,
    kCoronaStyle = 1 << 1,
    kCoronaFromCenterStyle = 1 << 2,
    kCoronaInvertedStyle = 1 << 3,
    kCoronaDashedStyle = 1 << 4,
    kCoronaOutlineStyle = 1 << 5
  };

  CKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
        CBitmap* handle, const CPoint& offset = CPoint(0, 0), int32_t drawStyle = 0);
  CKnob(const CKnob& knob);
  ~CKnob() override;

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CKnob(*this); }
  void draw(CDrawContext* context) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  using CControl::onWheel;
  bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
  int32_t onKeyDown(QxmKeyCode& keyCode) override;
  void setViewSize(const CRect& rect, bool invalid = true) override;
  bool sizeToFit() override;
  void setMin(float val) override;
  void setMax(float val) override;

  virtual void setStartAngle(float val);
  virtual float getStartAngle() const { return startAngle; }
  virtual void setRangeAngle(float val);
  virtual float getRangeAngle() const { return rangeAngle; }
  virtual void valueToPoint(CPoint& point) const;
  virtual float valueFromPoint(CPoint& point) const;
  virtual CCoord getInsetValue() const { return inset; }
  virtual void setInsetValue(CCoord val) { inset = val; }
  virtual int32_t getDrawStyle() const { return drawStyle; }
  virtual void setDrawStyle(int32_t style);
  virtual CColor getCoronaColor() const { return coronaColor; }
  virtual void setCoronaColor(CColor color);
  virtual CCoord getCoronaInset() const { return coronaInset; }
  virtual void setCoronaInset(CCoord val);
  virtual CColor getColorShadowHandle() const { return colorShadowHandle; }
  virtual void setColorShadowHandle(CColor color);
  virtual CColor getColorHandle() const { return colorHandle; }
  virtual void setColorHandle(CColor color);
  virtual CCoord getHandleLineWidth() const { return handleLineWidth; }
  virtual void setHandleLineWidth(CCoord width);
  virtual CBitmap* getHandleBitmap() const { return pHandle; }
  virtual void setHandleBitmap(CBitmap* bitmap);
  virtual void setZoomFactor(float val) { zoomFactor = val; }
  virtual float getZoomFactor() const { return zoomFactor; }
  virtual void drawHandle(CDrawContext* context);

protected:
  void compute() { setDirty(true); }
  // One wheel notch or arrow key of the given size: a gesture of its own.
  void stepValue(float delta);

  CPoint offset;
  int32_t drawStyle;
  CColor colorHandle = kWhiteCColor;
  CColor colorShadowHandle = kGreyCColor;
  CColor coronaColor = CColor(255, 255, 255, 255);
  CCoord handleLineWidth = 1.;
  CCoord inset = 3.;
  CCoord coronaInset = 0;
  CBitmap* pHandle = nullptr;
  float startAngle = 0;
  float rangeAngle = 0;
  float zoomFactor = 1.5f;

private:
  CPoint firstPoint_;
  CPoint lastPoint_;
  float startValue_ = 0;
  float entryValue_ = 0;
  float range_ = 0;
  float coef_ = 0;
  CButtonState oldButton_ = 0;
  bool modeLinear_ = false;
};

class CAnimKnob : public CKnob, public IMultiBitmapControl {
public:
  CAnimKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
            CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));
  CAnimKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
            const CPoint& offset = CPoint(0, 0));
  CAnimKnob(const CAnimKnob& knob);

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CAnimKnob(*this); }
  void draw(CDrawContext* context) override;
  bool sizeToFit() override;
  void setBackground(CBitmap* background) override;
  void setHeightOfOneImage(const CCoord& height) override;
  void setNumSubPixmaps(const int32_t& numSubPixmaps) override;

  void setInverseBitmap(bool val) { bInverseBitmap_ = val; }
  bool getInverseBitmap() const { return bInverseBitmap_; }

private:
  bool bInverseBitmap_ = false;
};

} // namespace qxmgui
