#pragma once
// The distance editor's own controls: a spinner with up and down arrows that repeats while
// held, a label that changes another control's value when dragged vertically, a
// three-position switch stepping forward or back by the half clicked, and a slider that
// draws only its bitmaps.

#include "CQXMGUITimer.h"
#include "controls/CParamDisplay.h"
#include "controls/CSlider.h"
#include "controls/CSwitches.h"

namespace qxmgui {

class CUpDownSpin : public CControl {
public:
  CUpDownSpin(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
              double arrowWidth, bool wrap);
  CUpDownSpin(const CUpDownSpin& other);
  ~CUpDownSpin() override;

  CMessageResult notify(CBaseObject* sender, CMessage message) override;
  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CUpDownSpin(*this); }
  void draw(CDrawContext* context) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  using CControl::onWheel;
  bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;

  bool isSpinning() const { return spinning_; }
  bool hasTimer() const { return timer_ != nullptr; }
  float getStep() const { return step_; }

private:
  // The wheel increment, a tenth of it with Shift, negated in the lower half.
  float stepAt(const CPoint& where, const CButtonState& buttons) const;
  void applyStep(float delta);
  void tellListener();

  double arrowWidth_;
  bool wrap_;
  bool spinning_ = false;
  float step_ = 0;
  CQXMGUITimer* timer_ = nullptr;
};

class CTextLabelScroll : public CTextLabel {
public:
  CTextLabelScroll(const CRect& size, CControlListener* listener);

  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  void setSlaveControl(CControl* control) { slave_ = control; }

private:
  CControl* slave_ = nullptr; // not owned
  bool dragging_ = false;
  CPoint pressPoint_;
  float startValue_ = 0;
  double dragRange_ = 500;
};

class CHorizontalLRSwitch : public CHorizontalSwitch {
public:
  CHorizontalLRSwitch(const CRect& size, CControlListener* listener, int32_t tag, int32_t images,
                      CCoord imageHeight, CBitmap* background);
  CBaseObject* newCopy() const override { return new CHorizontalLRSwitch(*this); }
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  int32_t onKeyDown(QxmKeyCode& keyCode) override;
};

class CSlider2 : public CSlider {
public:
  using CSlider::CSlider;
  CBaseObject* newCopy() const override { return new CSlider2(*this); }
  void draw(CDrawContext* context) override;
};

} // namespace qxmgui
