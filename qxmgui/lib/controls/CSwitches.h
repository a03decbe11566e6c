/*
 * Splits the work between a shared base and a self-contained rocker. CSwitchBase declares the
 * pointer, key, drawing and sizing handlers for both switch directions and takes the direction as
 * a constructor flag, so its two subclasses add only constructors, a type name and a copy
 * operation. CRockerSwitch derives from CControl directly, because it also needs a timer, key
 * release and wheel handling, and state that lasts from one event to the next.
 */
#pragma once
// Multi-position film-strip controls: the horizontal and vertical switches (N positions
// chosen by the pointer or the arrow keys) and the spring-loaded three-position rocker. A
// switch with fewer than two positions has only position 0. Each gesture begins and ends
// one edit.

#include "CControl.h"

namespace qxmgui {

class CQXMGUITimer;

// The constructors are protected, so only a subclass can be created. A change to a handler here
// affects both directions.
class CSwitchBase : public CControl, public IMultiBitmapControl {
public:
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  int32_t onKeyDown(QxmKeyCode& keyCode) override;
  void draw(CDrawContext* context) override;
  bool sizeToFit() override;
  void setNumSubPixmaps(const int32_t& numSubPixmaps) override;

  // The position the value shows, 0 to N - 1.
  int32_t getPosition() const;

protected:
  CSwitchBase(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
              CCoord heightOfOneImage, CBitmap* background, const CPoint& offset, bool horizontal);
  CSwitchBase(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
              const CPoint& offset, bool horizontal);
  // Reached through the implicit copy constructors that newCopy() uses in the two subclasses, so a
  // member added here must be handled in this constructor too.
  CSwitchBase(const CSwitchBase& other);

  // The value of position p; 0 positions or 1 have only the minimum.
  float valueOfPosition(int32_t p) const;

  CPoint offset;
  double coef = 0;
  // Has no default initialiser, so a constructor that leaves it out would leave the direction
  // undefined.
  bool horizontal;
};

class CHorizontalSwitch : public CSwitchBase {
public:
  // The base constructors have no parameter for iMaxPositions; the count they accept is
  // subPixmaps.
  CHorizontalSwitch(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                    CCoord heightOfOneImage, int32_t iMaxPositions, CBitmap* background,
                    const CPoint& offset = CPoint(0, 0));
  CHorizontalSwitch(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                    const CPoint& offset = CPoint(0, 0));
  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CHorizontalSwitch(*this); }
};

class CVerticalSwitch : public CSwitchBase {
public:
  CVerticalSwitch(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                  CCoord heightOfOneImage, int32_t iMaxPositions, CBitmap* background,
                  const CPoint& offset = CPoint(0, 0));
  CVerticalSwitch(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                  const CPoint& offset = CPoint(0, 0));
  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CVerticalSwitch(*this); }
};

class CRockerSwitch : public CControl, public IMultiBitmapControl {
public:
  enum Style : int32_t { kHorizontal = 1 << 0, kVertical = 1 << 1 };

  CRockerSwitch(const CRect& size, CControlListener* listener, int32_t tag, CCoord heightOfOneImage,
                CBitmap* background, const CPoint& offset = CPoint(0, 0),
                const int32_t style = kHorizontal);
  CRockerSwitch(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                const CPoint& offset = CPoint(0, 0), const int32_t style = kHorizontal);
  // A member this constructor does not copy starts from its initialiser: no timer and both edit
  // flags false. Copying the timer pointer as it stands would make two rockers share one timer.
  CRockerSwitch(const CRockerSwitch& rockerSwitch);
  ~CRockerSwitch() override;

  CMessageResult notify(CBaseObject* sender, CMessage message) override;
  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CRockerSwitch(*this); }
  void draw(CDrawContext* context) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  using CControl::onWheel;
  // The using-declaration above keeps the other onWheel overloads of CControl visible, which this
  // override would otherwise hide.
  bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
  int32_t onKeyDown(QxmKeyCode& keyCode) override;
  int32_t onKeyUp(QxmKeyCode& keyCode) override;
  bool sizeToFit() override;
  void setNumSubPixmaps(const int32_t& numSubPixmaps) override;

  // Midpoint of the range, worked out on each call so that it follows later changes of the limits:
  // 0 to 1 gives 0.5, -1 to 1 gives 0.
  float getCenter() const { return getMin() + (getMax() - getMin()) * 0.5f; }

private:
  void init();

  CPoint offset_;
  int32_t style_;
  CQXMGUITimer* resetValueTimer_ = nullptr;
  float fEntryState_ = 0;
  // Separate from wheelEditOpen_, so an edit opened by a key and one opened by the wheel can be
  // tracked independently.
  bool keyEditOpen_ = false;
  bool wheelEditOpen_ = false;
};

} // namespace qxmgui
