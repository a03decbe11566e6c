// A one-line text display whose text scrolls sideways like a ticker: two text displays (the
// text and its repetition, one gap apart) in a plain view shown through a scroll view whose
// horizontal position a timer advances. Mode 0 runs endlessly; mode 1 runs the text out
// once, quickly, and stops at the start. A click switches the ticker on or off; a drag moves
// the text by hand. UScrollDisplayDef makes and measures the two text displays.
// User-interface thread only.
#pragma once
#include "UControl.h"
#include <new>

class UFont;
class UBrush;
class UScrollView;
class UScrollValue;
class UTimer;

class UScrollDisplayDef : public CmObject {
public:
  UScrollDisplayDef() = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UScrollDisplayDef(*this); }
  // A full-text display, transparent, no title, value width from the text.
  virtual UView* createTextDisplay(const URect& frame, UValue* value);
  // The width of the display's text in its font; 0 for a view that is no text display.
  virtual int32 measureText(UView* display);
};

class UScrollDisplay : public UControl {
public:
  static constexpr int32 kDefaultGap = 10;
  static constexpr int32 kDefaultStep = 1;
  static constexpr int32 kDefaultPeriodMs = 150;

  UScrollDisplay();
  // Null text value: an own string value; null definition: a plain one; null mode value:
  // an own 0..1 value at 0. The definition is owned; the mode value is shared.
  UScrollDisplay(const URect& frame, UValue* text, uint32 scrollStyle, UScrollDisplayDef* def,
                 UIntValue* mode, const char* title);
  UScrollDisplay(const UScrollDisplay&) = delete;
  UScrollDisplay& operator=(const UScrollDisplay&) = delete;
  ~UScrollDisplay() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;
  bool redrawRect(const URect& r) override;
  bool onMouseDown(const UPoint& p) override;
  bool offersValueUnderMouse() const override { return false; }

  void setPeriod(int32 ms);
  void setMode(int32 mode);
  void setTextFont(const UFont& font);
  void setBackBrush(const UBrush& brush);
  void setGap(int32 gap) { gap_ = gap; }
  void setStep(int32 step) { step_ = step; }

  int32 getGap() const { return gap_; }
  int32 getStep() const { return step_; }
  int32 getPeriod() const { return period_; }
  int32 getMode() const;
  bool isRunning() const { return running_; }
  // The timer's interval: the period, a tenth of it in mode 1.
  int32 timerInterval() const;
  int32 getPosition() const;
  // Where the repetition starts (r): the text's width plus the gap, at least the width.
  int32 repeatOffset() const { return repeat_; }
  UView* getFirstDisplay() const { return first_; }
  UView* getSecondDisplay() const { return second_; }
  UScrollView* getScrollView() const { return scrollView_; }
  UIntValue* getPositionValue() const;

  // One timer step (what message 1001 does).
  void tick();
  void layout();
  void startTimer();
  void stopTimer();

private:
  void setPosition(int32 v);
  int32 runOutStart() const;

  int32 gap_ = kDefaultGap;
  int32 step_ = kDefaultStep;
  int32 period_ = kDefaultPeriodMs;
  bool running_ = false;
  int32 repeat_ = 0;
  UIntValue* mode_ = nullptr;
  UScrollView* scrollView_ = nullptr;
  UScrollValue* position_ = nullptr;
  UView* first_ = nullptr;
  UView* second_ = nullptr;
  UTimer* timer_ = nullptr;
  UScrollDisplayDef* def_ = nullptr;
};
