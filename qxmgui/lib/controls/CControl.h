#pragma once
// The base of every view that carries a value: a float inside a range with a default, a
// tag naming the parameter, a listener (not owned) told of changes, and the edit protocol
// that brackets a user gesture (beginEdit, value changes, endEdit) for the host. A value set
// from outside is not drawn at once: the control turns dirty and the frame's idle redraws
// it. Dependents (not owned) receive the change messages below. User-interface thread only.

#include "../CBaseObject.h"
#include "../CView.h"
#include "../IFocusDrawing.h"

#include <cstdint>

struct QxmKeyCode;

namespace qxmgui {

class CControl;

extern const char* const kMessageTagWillChange;
extern const char* const kMessageTagDidChange;
extern const char* const kMessageValueChanged;
extern const char* const kMessageBeginEdit;
extern const char* const kMessageEndEdit;

class CControlListener {
public:
  virtual ~CControlListener() = default;
  virtual void valueChanged(CControl* pControl) = 0;
  virtual int32_t controlModifierClicked(CControl* /*pControl*/, CButtonState /*button*/) {
    return 0;
  }
  virtual void controlBeginEdit(CControl* /*pControl*/) {}
  virtual void controlEndEdit(CControl* /*pControl*/) {}
  virtual void controlTagWillChange(CControl* /*pControl*/) {}
  virtual void controlTagDidChange(CControl* /*pControl*/) {}
};

class CControl : public CView, public IFocusDrawing, public IDependency {
public:
  static int32_t kZoomModifier;
  static int32_t kDefaultValueModifier;

  CControl(const CRect& size, CControlListener* listener = nullptr, int32_t tag = 0,
           CBitmap* pBackground = nullptr);
  CControl(const CControl& c);
  ~CControl() override;

  bool isTypeOf(const char* className) const override;
  void draw(CDrawContext* pContext) override = 0;
  CBaseObject* newCopy() const override = 0;
  bool isDirty() const override;
  void setDirty(const bool val = true) override;

  virtual void setValue(float val);
  virtual float getValue() const { return value; }
  virtual void setValueNormalized(float val);
  virtual float getValueNormalized() const;
  virtual void setMin(float val) { vmin = val; }
  virtual float getMin() const { return vmin; }
  virtual void setMax(float val) { vmax = val; }
  virtual float getMax() const { return vmax; }
  virtual void setOldValue(float val) { oldValue = val; }
  virtual float getOldValue() const { return oldValue; }
  virtual void setDefaultValue(float val) { defaultValue = val; }
  virtual float getDefaultValue() const { return defaultValue; }
  virtual void bounceValue();
  virtual bool checkDefaultValue(CButtonState button);
  virtual void valueChanged();
  virtual void setTag(int32_t val);
  virtual int32_t getTag() const { return tag; }
  virtual void beginEdit();
  virtual void endEdit();
  virtual CControlListener* getListener() const { return listener; }
  virtual void setListener(CControlListener* l) { listener = l; }
  virtual void setBackOffset(const CPoint& offset) { backOffset = offset; }
  virtual const CPoint& getBackOffset() const { return backOffset; }
  virtual void copyBackOffset();
  virtual void setWheelInc(float val) { wheelInc = val; }
  virtual float getWheelInc() const { return wheelInc; }
  virtual void doIdleStuff();
  bool drawFocusOnTop() override { return false; }
  bool getFocusPath(CGraphicsPath& outPath) override;

  static int32_t mapQxmKeyModifier(int32_t keyModifier);

protected:
  // Keeps the top-left corner, takes the given size as view size and mouseable area;
  // answers true. The bitmap-sized controls' sizeToFit.
  bool resizeKeepingTopLeft(CCoord width, CCoord height);
  // The two-state controls' press: a left press remembers the value it starts from in
  // entryState, opens the edit and goes on as a move; any other press is not handled.
  CMouseResult beginPressEdit(CPoint& where, const CButtonState& buttons, float& entryState);
  // Ends the edit a handled press opened. Only a release that follows such a press ends
  // it, so a stray or repeated release sends no endEdit.
  void closeMouseEdit();

public:
protected:
  CControlListener* listener;
  int32_t tag;
  float oldValue = 1.f;
  float defaultValue = 0.5f;
  float value = 0.f;
  float vmin = 0.f;
  float vmax = 1.f;
  float wheelInc = 0.1f;
  CPoint backOffset;
  // True between the press that opened an edit and the release that closes it.
  bool mouseEditOpen = false;
};

// Mix-in for controls that draw one image out of a vertical strip of equally tall images.
class IMultiBitmapControl {
public:
  virtual ~IMultiBitmapControl() = default;
  virtual void setHeightOfOneImage(const CCoord& height) { heightOfOneImage = height; }
  virtual CCoord getHeightOfOneImage() const { return heightOfOneImage; }
  virtual void setNumSubPixmaps(const int32_t& numSubPixmaps) { subPixmaps = numSubPixmaps; }
  virtual int32_t getNumSubPixmaps() const { return subPixmaps; }
  void autoComputeHeightOfOneImage();

protected:
  CCoord heightOfOneImage = 0;
  int32_t subPixmaps = 0;
};

} // namespace qxmgui
