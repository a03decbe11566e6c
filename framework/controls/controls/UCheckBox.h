// Check boxes: a control that draws a small mark at its left and its title to the right,
// and switches its value between minimum and maximum on a click (or Space in a modal
// dialog). UCheckBoxBase carries the input, focus, title and sizing; the subclasses draw
// the mark: a box with a check (UCustomCheckBox, UCheckBox), a box with a cross
// (UCrossBox), a circle with a dot (UCustomRadioButton, URadioButton, which the user can
// switch on but not off) and one of six frames of a bitmap (UBitmapCheckBox, and the radio
// form UBitmapRadioButton). All are drawn by the framework; on the Mac the boxes of
// UCheckBox and URadioButton are the system's theme check box and radio button instead.
// User-interface thread only.
#pragma once
#include "UControl.h"
#include "UFont.h"
#include <new>

class UBitmap;
class UDrawPort;

class UCheckBoxBase : public UControl {
public:
  // Flags.
  static constexpr int32 kRadio = 0x1;
  static constexpr int32 kOwnFont = 0x2;
  // The side of the drawn boxes and circles.
  static constexpr int32 kMarkSize = 13;

  UCheckBoxBase() { setWantsFocus(true); }
  UCheckBoxBase(const URect& frame, UValue* value, const char* title);
  UCheckBoxBase(const UCheckBoxBase& other)
      : UControl(other),
        font_(other.font_),
        checkFlags_(other.checkFlags_),
        stateFlags_(other.stateFlags_) {}
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UCheckBoxBase(*this); }

  bool drawSubviews(const URect& update) override;
  bool redrawRect(const URect& r) override;
  bool onMouseDown(const UPoint& p) override;
  bool onKeyDown(int32 event) override;
  // Follows the window's activation (the active look), then tells the subviews.
  bool onActivate(bool activate) override;
  void onFocusGained() override;
  void onFocusLost() override;
  void setFocusLook(bool on) override;
  bool sizeToFit(int32 rightMargin, int32 bottomMargin) override;
  virtual void setFont(const UFont& font);
  virtual void drawMark(UDrawPort&) {}
  virtual int32 getMarkWidth() const { return 0; }

  bool isRadio() const { return (checkFlags_ & kRadio) != 0; }
  bool isPressed() const { return (getFlags() & kActiveLook) != 0; }
  // Whether the control's window is active (set until the window is deactivated).
  bool isWindowActive() const { return (stateFlags_ & kWindowActive) != 0; }
  // The value's reaction to a click or Space: a radio box that is on stays on.
  void toggle();
  // The box behaves as one radio button (a UI description's "radio" option).
  void setRadio() { checkFlags_ |= kRadio; }

protected:
  // The top of a mark of the given height, centred in the view.
  int32 markTop(int32 height) const { return (getHeight() - height) / 2; }
  UFont titleFont() const;

private:
  static constexpr uint16 kWindowActive = 0x4;
  void setPressedLook(bool on);
  UFont font_;
  int32 checkFlags_ = 0;
  uint16 stateFlags_ = kWindowActive;
};

class UCustomCheckBox : public UCheckBoxBase {
public:
  UCustomCheckBox() = default;
  UCustomCheckBox(const URect& frame, UValue* value, const char* title)
      : UCheckBoxBase(frame, value, title) {}
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UCustomCheckBox(*this); }
  void drawMark(UDrawPort& port) override;
  int32 getMarkWidth() const override { return kMarkSize; }
};

class UCheckBox : public UCustomCheckBox {
public:
  UCheckBox() = default;
  // Sizes itself to its title.
  UCheckBox(const URect& frame, UValue* value, const char* title);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UCheckBox(*this); }
  void drawMark(UDrawPort& port) override;
  int32 getMarkWidth() const override;
};

// Keeps the class record of UCheckBoxBase: it reports "UCheckBoxBase", and its clone is a
// plain UCheckBoxBase.
class UCrossBox : public UCheckBoxBase {
public:
  UCrossBox(const URect& frame, UValue* value, const char* title)
      : UCheckBoxBase(frame, value, title) {}
  void drawMark(UDrawPort& port) override;
  int32 getMarkWidth() const override { return kMarkSize; }
};

class UCustomRadioButton : public UCheckBoxBase {
public:
  UCustomRadioButton() { setRadio(); }
  UCustomRadioButton(const URect& frame, UValue* value, const char* title)
      : UCheckBoxBase(frame, value, title) {
    setRadio();
  }
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UCustomRadioButton(*this); }
  void drawMark(UDrawPort& port) override;
  int32 getMarkWidth() const override { return kMarkSize; }
};

// The radio button: the circular radio mark, sized to mark and title at construction.
class URadioButton : public UCustomRadioButton {
public:
  URadioButton() = default;
  URadioButton(const URect& frame, UValue* value, const char* title);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) URadioButton(*this); }
  void drawMark(UDrawPort& port) override;
  int32 getMarkWidth() const override;
};

// Draws one of six frames stacked vertically in its bitmap: off, off pressed, off disabled,
// on, on pressed, on disabled. Holds one reference on the bitmap (may be null: no mark).
// Keeps the class record of UCheckBoxBase.
class UBitmapCheckBox : public UCheckBoxBase {
public:
  static constexpr int32 kFrameCount = 6;
  UBitmapCheckBox(const URect& frame, UValue* value, const char* title, UBitmap* bitmap);
  UBitmapCheckBox(const UBitmapCheckBox&) = delete;
  UBitmapCheckBox& operator=(const UBitmapCheckBox&) = delete;
  ~UBitmapCheckBox() override;
  bool redrawRect(const URect& r) override;
  void drawMark(UDrawPort& port) override;
  int32 getMarkWidth() const override;
  // The frame shown for the value's state and the pressed look (0 to 5).
  int32 frameIndex() const;
  // The height of one frame (0 without a bitmap).
  int32 frameHeight() const;
  UBitmap* getBitmap() const { return bitmap_; }

private:
  UBitmap* bitmap_ = nullptr;
};

// The radio form of the bitmap check box; sizes itself at construction.
class UBitmapRadioButton : public UBitmapCheckBox {
public:
  UBitmapRadioButton(const URect& frame, UValue* value, const char* title, UBitmap* bitmap);
};
