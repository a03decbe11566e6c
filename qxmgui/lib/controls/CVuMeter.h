#pragma once
// Display controls the user does not edit: the LED meter (an on and an off image split at
// the level, falling back by a step per idle tick after a peak) and the digit display (one
// image per decimal digit out of a strip of ten). Each holds one reference to its bitmaps.

#include "CControl.h"

namespace qxmgui {

class CVuMeter : public CControl {
public:
  enum Style : int32_t { kHorizontal = 1 << 0, kVertical = 1 << 1 };

  CVuMeter(const CRect& size, CBitmap* onBitmap, CBitmap* offBitmap, int32_t nbLed,
           int32_t style = kVertical);
  CVuMeter(const CVuMeter& vuMeter);
  ~CVuMeter() override;

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CVuMeter(*this); }
  void draw(CDrawContext* context) override;
  void setDirty(const bool val = true) override;
  void setViewSize(const CRect& rect, bool invalid = true) override;
  bool sizeToFit() override;
  void onIdle() override;

  virtual void setDecreaseStepValue(float step) { decreaseValue = step; }
  virtual CBitmap* getOnBitmap() const { return getBackground(); }
  virtual CBitmap* getOffBitmap() const { return offBitmap; }
  virtual void setOnBitmap(CBitmap* bitmap) { setBackground(bitmap); }
  virtual void setOffBitmap(CBitmap* bitmap);

  int32_t getNbLed() const { return nbLed; }

private:
  CBitmap* offBitmap = nullptr;
  int32_t nbLed;
  int32_t style;
  float decreaseValue = 0.1f;
  CRect rectOn;
  CRect rectOff;
};

class CSpecialDigit : public CControl {
public:
  enum { kMaxDigits = 7 };

  CSpecialDigit(const CRect& size, CControlListener* listener, int32_t tag, int32_t dwPos,
                int32_t iNumbers, int32_t* xpos, int32_t* ypos, int32_t width, int32_t height,
                CBitmap* background);
  CSpecialDigit(const CSpecialDigit& digit);

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CSpecialDigit(*this); }
  void draw(CDrawContext* context) override;

  int32_t getNumbers() const { return iNumbers; }
  // The digits the next draw shows, first to last.
  void computeDigits(int32_t* digits) const;

private:
  int32_t iNumbers;
  int32_t xpos[kMaxDigits] = {};
  int32_t ypos[kMaxDigits] = {};
  int32_t width;
  int32_t height;
};

} // namespace qxmgui
