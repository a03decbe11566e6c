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

  virtual void setDecreaseStepValue(float step) { decreaseValue_ = step; }
  virtual CBitmap* getOnBitmap() const { return getBackground(); }
  virtual CBitmap* getOffBitmap() const { return offBitmap_; }
  virtual void setOnBitmap(CBitmap* bitmap) { setBackground(bitmap); }
  virtual void setOffBitmap(CBitmap* bitmap);

  int32_t getNbLed() const { return nbLed_; }

private:
  CBitmap* offBitmap_ = nullptr;
  int32_t nbLed_;
  int32_t style_;
  float decreaseValue_ = 0.1f;
  CRect rectOn_;
  CRect rectOff_;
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

  int32_t getNumbers() const { return iNumbers_; }
  // The digits the next draw shows, first to last.
  void computeDigits(int32_t* digits) const;

private:
  int32_t iNumbers_;
  int32_t xpos_[kMaxDigits] = {};
  int32_t ypos_[kMaxDigits] = {};
  int32_t width_;
  int32_t height_;
};

} // namespace qxmgui
