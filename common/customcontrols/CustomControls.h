#pragma once
// Controls shared by the plug-in editors, extending the toolkit's: a film-strip knob that
// rounds to the nearest image, an N-state button stepping both ways, an on/off button that
// also answers the right button and the wheel, and a film-strip display that hands its
// clicks to another control.

#include "controls/CButtons.h"
#include "controls/CKnob.h"
#include "controls/CMovieBitmap.h"

namespace qxmgui {

class CAnimKnob2 : public CAnimKnob {
public:
  using CAnimKnob::CAnimKnob;
  CBaseObject* newCopy() const override { return new CAnimKnob2(*this); }
  void draw(CDrawContext* context) override;
  // The image a value shows among count images (image 0 for negative values).
  static int32_t imageIndex(float value, int32_t count);
};

class CNButton : public CControl {
public:
  CNButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
           int32_t style);
  CNButton(const CNButton& other);

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CNButton(*this); }
  void draw(CDrawContext* context) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  using CControl::onWheel;
  bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
  virtual int32_t getStyle() const { return style; }
  virtual void setStyle(int32_t newStyle) { style = newStyle; }

  int32_t getStateCount() const { return states; }

private:
  int32_t style;
  int32_t states;
};

class COnOffButton2 : public COnOffButton {
public:
  using COnOffButton::COnOffButton;
  CBaseObject* newCopy() const override { return new COnOffButton2(*this); }
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  using COnOffButton::onWheel;
  bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
};

class CMovieBitmapS : public CMovieBitmap {
public:
  CMovieBitmapS(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                const CPoint& offset, CControl* slave);
  CBaseObject* newCopy() const override { return new CMovieBitmapS(*this); }
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

private:
  CControl* slave; // not owned
};

} // namespace qxmgui
