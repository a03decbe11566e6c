/*
 * The controls declared here turn clicks and key presses into changes of the float kept by
 * CControl, bracketed by its beginEdit and endEdit. A press that goes through beginPressEdit
 * continues at once as a virtual call to onMouseMoved, so press and drag share one handler, and
 * closeMouseEdit ends the edit on release. The text button builds on the kick button: it keeps the
 * inherited mouse handling and replaces the drawing and the key press. Clones come from newCopy,
 * which leaves it to the copy constructors what a copy takes over.
 */
#pragma once
// Two-state controls whose value moves between minimum and maximum: the toggling on/off
// bitmap button, the momentary kick button, the check box (bitmap or drawn box with a
// title) and the drawn text button. A host gesture is always balanced: every beginEdit a
// button sends is followed by exactly one endEdit. Each holds one reference to its fonts,
// bitmaps and cached outline path.

#include "CControl.h"

#include <string>

namespace qxmgui {

class CFontDesc;
class CGraphicsPath;

// Handles the press but neither the move nor the release, so an edit opened by a click has to be
// closed again inside onMouseDown.
class COnOffButton : public CControl {
public:
  COnOffButton(const CRect& size, CControlListener* listener = nullptr, int32_t tag = -1,
               CBitmap* background = nullptr, int32_t style = 0);
  COnOffButton(const COnOffButton& onOffButton);

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new COnOffButton(*this); }
  void draw(CDrawContext* context) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  int32_t onKeyDown(QxmKeyCode& keyCode) override;
  bool sizeToFit() override;

  virtual int32_t getStyle() const { return style_; }
  // Stores the flags and nothing more; no redraw is requested here.
  virtual void setStyle(int32_t newStyle) { style_ = newStyle; }

private:
  void toggle();
  int32_t style_;
};

// Deriving from both CControl and the mix-in is what lets autoComputeHeightOfOneImage find the
// view by a cast and read its height.
class CKickButton : public CControl, public IMultiBitmapControl {
public:
  CKickButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));
  // Takes the image height explicitly, for a strip whose images are not as tall as the view;
  // autoComputeHeightOfOneImage would use the view's height.
  CKickButton(const CRect& size, CControlListener* listener, int32_t tag, CCoord heightOfOneImage,
              CBitmap* background, const CPoint& offset = CPoint(0, 0));
  CKickButton(const CKickButton& kickButton);

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CKickButton(*this); }
  void draw(CDrawContext* context) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  int32_t onKeyDown(QxmKeyCode& keyCode) override;
  int32_t onKeyUp(QxmKeyCode& keyCode) override;
  bool sizeToFit() override;
  // Replaces the mix-in's setter, which stores the count and leaves heightOfOneImage as it was.
  void setNumSubPixmaps(const int32_t& numSubPixmaps) override;

protected:
  CPoint offset;
  // The value a press starts from, in the form beginPressEdit fills through its reference
  // argument.
  float fEntryState = 0;
  // An edit begun by a key press, ended by the key release.
  bool keyEditOpen = false;
};

class CCheckBox : public CControl {
public:
  // Bit flags that can be combined: 1 sizes to fit, 2 draws the cross box, 3 asks for both.
  enum Style : int32_t { kAutoSizeToFit = 1 << 0, kDrawCrossBox = 1 << 1 };

  CCheckBox(const CRect& size, CControlListener* listener = nullptr, int32_t tag = -1,
            const char* title = nullptr, CBitmap* bitmap = nullptr, int32_t style = 0);
  CCheckBox(const CCheckBox& checkbox);
  ~CCheckBox() override;

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CCheckBox(*this); }
  void draw(CDrawContext* context) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  int32_t onKeyDown(QxmKeyCode& keyCode) override;
  bool sizeToFit() override;
  // The CControl constructor also calls setBackground, but while the base is being built that call
  // cannot reach this override. A bitmap passed down to the base therefore bypasses whatever is
  // done here.
  void setBackground(CBitmap* background) override;
  bool getFocusPath(CGraphicsPath& outPath) override;

  virtual void setTitle(const char* title);
  virtual void setFont(CFontDesc* font);
  virtual void setFontColor(const CColor& color);
  virtual void setBoxFrameColor(const CColor& color);
  virtual void setBoxFillColor(const CColor& color);
  virtual void setCheckMarkColor(const CColor& color);
  virtual int32_t getStyle() const { return style_; }
  virtual void setStyle(int32_t newStyle);

  const char* getTitle() const { return title_; }
  CFontDesc* getFont() const { return font_; }
  bool isHighlighted() const { return hilight_; }
  // The box in the parent's coordinates.
  CRect getCheckBoxRect() const;

private:
  // Starts as null, and getTitle hands out this very pointer, so callers have to allow for null.
  char* title_ = nullptr;
  int32_t style_;
  CColor fontColor_ = kWhiteCColor;
  CColor boxFrameColor_ = kBlackCColor;
  CColor boxFillColor_ = kWhiteCColor;
  CColor checkMarkColor_ = kRedCColor;
  // getFont returns this pointer without adding a reference; a caller that keeps it must take its
  // own.
  CFontDesc* font_ = nullptr;
  float previousState_ = 0;
  bool hilight_ = false;
};

class CTextButton : public CKickButton {
public:
  CTextButton(const CRect& size, CControlListener* listener = nullptr, int32_t tag = -1,
              const char* title = nullptr);
  ~CTextButton() override;

  void draw(CDrawContext* context) override;
  // onKeyUp is not overridden, so an edit opened here is ended by the kick button's handler. Both
  // have to agree on keyEditOpen.
  int32_t onKeyDown(QxmKeyCode& keyCode) override;
  void setViewSize(const CRect& rect, bool invalid = true) override;
  bool removed(CView* parent) override;
  bool getFocusPath(CGraphicsPath& outPath) override;

  virtual void setTitle(const char* title);
  virtual void setFont(CFontDesc* font);
  virtual void setTextColor(const CColor& color);
  virtual void setTextColorHighlighted(const CColor& color);
  virtual void setGradientStartColor(const CColor& color);
  virtual void setGradientStartColorHighlighted(const CColor& color);
  virtual void setGradientEndColor(const CColor& color);
  virtual void setGradientEndColorHighlighted(const CColor& color);
  virtual void setFrameColor(const CColor& color);
  virtual void setFrameColorHighlighted(const CColor& color);
  virtual void setFrameWidth(CCoord width);
  virtual void setRoundRadius(CCoord radius);

  // A reference to the member, so its text changes with the next setTitle and it must not outlive
  // the button.
  const std::string& getTitle() const { return title_; }
  CGraphicsPath* getPath(CDrawContext* context);
  // An outline fits only the size and corner radius it was built from, so a change to either makes
  // the cached path stale.
  void invalidPath();

private:
  CFontDesc* font_ = nullptr;
  CGraphicsPath* path_ = nullptr;
  CColor textColor_ = kBlackCColor;
  CColor gradientStartColor_ = CColor(220, 220, 220, 255);
  CColor gradientEndColor_ = CColor(180, 180, 180, 255);
  CColor frameColor_ = kBlackCColor;
  CColor textColorHighlighted_ = kWhiteCColor;
  // By default the highlighted gradient starts at 180, the grey where the normal one ends, and
  // runs down to 100.
  CColor gradientStartColorHighlighted_ = CColor(180, 180, 180, 255);
  CColor gradientEndColorHighlighted_ = CColor(100, 100, 100, 255);
  CColor frameColorHighlighted_ = kBlackCColor;
  CCoord frameWidth_ = 1.;
  CCoord roundRadius_ = 6.;
  std::string title_;
};

} // namespace qxmgui
