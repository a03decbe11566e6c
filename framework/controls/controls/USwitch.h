// Switches: controls that show one frame of a bitmap strip chosen from the value, the
// pressed look and the mouse-over look, and that change the value on a click, on Return or
// while held. USwitchBase carries the style word (low byte: the kind; above: flags), the
// bitmap and the mouse and key behaviour; USwitch adds the frame arithmetic and drawing;
// the others vary the look (icon, texts, a caller's drawing function, blinking, a flat
// button). Each holds one reference on its bitmap, icon and text value.
// User-interface thread only.
#pragma once
#include "UControl.h"
#include "UFont.h"

class UBitmap;
class UDrawPort;
class UStringValue;
class UTextEdit;

class USwitchBase : public UControl {
public:
  // Kinds (the style's low byte).
  static constexpr int32 kPush = 0;
  static constexpr int32 kOnOff = 1;
  static constexpr int32 kOn = 2;
  static constexpr int32 kButton = 3;
  static constexpr int32 kMenu = 4;
  static constexpr int32 kCommandMenu = 5;
  static constexpr int32 kRepeat = 6;
  static constexpr int32 kMultiple = 7;
  static constexpr int32 kNotify = 8;
  // Flags.
  static constexpr int32 kImmediate = 0x100;
  static constexpr int32 kNoTextWhenDisabled = 0x200;
  static constexpr int32 kRollover = 0x400;
  static constexpr int32 kNoDraw = 0x800;
  static constexpr int32 kSchemeLook = 0x1000;
  static constexpr int32 kEditable = 0x2000;
  // The pressed look (a view flag).
  static constexpr uint32 kPressed = UView::kActiveLook;
  // Timing of the Return key's press and of the repeat kind.
  static constexpr uint32 kKeyPressMs = 130;
  static constexpr uint32 kRepeatFirstMs = 250;
  static constexpr uint32 kRepeatNextMs = 50;

  USwitchBase();
  USwitchBase(const URect& frame, UBitmap* bitmap, int32 style);
  USwitchBase(const URect& frame, UValue* value, UBitmap* bitmap, int32 style);
  USwitchBase(const USwitchBase& other);
  ~USwitchBase() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) USwitchBase(*this); }

  bool onMouseDown(const UPoint& p) override;
  bool onMouseMove(const UPoint&) override { return true; }
  bool onMouseEnter(const UPoint& p) override;
  bool onMouseLeave(const UPoint& p) override;
  bool onKeyDown(int32 event) override;
  void setFocusLook(bool show) override;

  virtual void setStyle(int32 style) { style_ = style; }
  virtual int32 getStyle() const { return style_ & 0xFFFF; }
  virtual void setBitmap(UBitmap* bitmap);
  UBitmap* getBitmap() const { return bitmap_; }
  int32 getKind() const { return style_ & 0xFF; }
  int32 getStyleWord() const { return style_; }
  bool isPressed() const { return (getFlags() & kPressed) != 0; }
  // Sends "Switch Mouse Down" to the value's command; its answer (0 without a command).
  int32 sendSwitchMouseDown();

protected:
  void setPressed(bool on) { setFlag(kPressed, on); }
  void redrawAll() { redrawRect(getSizeRect()); }

private:
  // Follows the mouse with the pressed look until release; true when released inside.
  bool trackPress();
  // Waits in the tracking step until the buttons are up (the repeat kind repeats).
  void holdUntilRelease(bool repeat);

  int32 style_ = 0;
  UBitmap* bitmap_ = nullptr;
};

class USwitch : public USwitchBase {
public:
  USwitch() = default;
  USwitch(const URect& frame, UBitmap* bitmap, int32 style);
  USwitch(const URect& frame, UValue* value, UBitmap* bitmap, int32 style);
  USwitch(const USwitch& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) USwitch(*this); }

  int32 handleMessage(FMessage& message) override;
  bool drawSubviews(const URect& update) override;
  bool redrawRect(const URect& r) override;

  // Frame arithmetic. The frame index is kept inside the strip (a value outside its
  // groups shows the nearest frame), and the counts are at least 1.
  int32 framesPerGroup() const;
  int32 groupCount() const;
  int32 groupIndex() const;
  int32 offsetInGroup() const;
  int32 frameIndex() const;
  int32 frameHeight() const;

protected:
  void drawFrame(UDrawPort& port, int32 mode);
  void sizeToFrame();
};

class UIconSwitch : public USwitch {
public:
  UIconSwitch() = default;
  UIconSwitch(const URect& frame, UBitmap* bitmap, UBitmap* icon, int32 style);
  UIconSwitch(const URect& frame, UBitmap* bitmap, UBitmap* icon, int32 style, UValue* value);
  UIconSwitch(const UIconSwitch& other);
  ~UIconSwitch() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UIconSwitch(*this); }

  bool drawSubviews(const URect& update) override;
  virtual void setIcon(UBitmap* icon);
  virtual UBitmap* getIcon() const { return icon_; }

private:
  UBitmap* icon_ = nullptr;
};

class UBlinkSwitch : public USwitch {
public:
  UBlinkSwitch() = default;
  // The switch blinks while its value is on and the condition is at its minimum; the
  // condition is not referenced (the switch is its dependent).
  UBlinkSwitch(const URect& frame, UBitmap* bitmap, UValue* value, UValue* condition);
  UBlinkSwitch(const UBlinkSwitch& other);
  ~UBlinkSwitch() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UBlinkSwitch(*this); }

  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;
  bool isBlinking() const { return blinking_; }
  UValue* getCondition() const { return condition_; }

private:
  bool shouldBlink() const;
  void evaluate();
  void stopBlinking();

  UValue* condition_ = nullptr;
  bool blinking_ = false;
};

class UCustomSwitch : public USwitch {
public:
  using DrawFunction = void (*)(UDrawPort& port, const URect& bounds, bool lit, UValue* value);
  UCustomSwitch() = default;
  UCustomSwitch(const URect& frame, DrawFunction function, int32 style, UBitmap* bitmap);
  UCustomSwitch(const URect& frame, UValue* value, DrawFunction function, int32 style,
                UBitmap* bitmap);
  UCustomSwitch(const UCustomSwitch& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UCustomSwitch(*this); }

  bool drawSubviews(const URect& update) override;
  void setDrawFunction(DrawFunction function) { function_ = function; }

private:
  DrawFunction function_ = nullptr;
};

class UTextSwitch : public USwitch {
public:
  UTextSwitch();
  UTextSwitch(const URect& frame, UBitmap* bitmap, const char* text, int32 style);
  UTextSwitch(const URect& frame, UBitmap* bitmap, const char* text, int32 style, UValue* value);
  UTextSwitch(const URect& frame, UBitmap* bitmap, int32 style, UValue* value,
              UStringValue* textValue);
  UTextSwitch(const UTextSwitch& other);
  ~UTextSwitch() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UTextSwitch(*this); }

  // The message the switch posts itself to remove its edit field.
  static constexpr const char* kRemoveEditMessage = "Remove EditControl";

  int32 handleMessage(FMessage& message) override;
  void update(CmObject* changedObject, int32 message) override;
  bool drawSubviews(const URect& update) override;
  bool redrawRect(const URect& r) override;
  // With "edit", a double click edits the title in place; otherwise the switch's click.
  bool onMouseDown(const UPoint& p) override;
  void setTitle(const char* title) override;
  bool sizeToFit(int32 rightMargin, int32 bottomMargin) override;

  // The field open while the title is edited in place, else null.
  UTextEdit* getEditField() const { return edit_; }
  UStringValue* getTextValue() const { return textValue_; }
  void setTextOffset(const UPoint& offset) { textOffset_ = offset; }
  const UFont& getTextFont() const { return font_; }
  void setTextFont(const UFont& font) { font_ = font; }
  // The alignment flags the text is drawn with (left 1, right 2, top 0x10, bottom 0x20).
  int32 getTextAlignment() const { return alignment_; }
  void setTextAlignment(int32 flags) { alignment_ = flags; }
  // Lit: for the on/off kinds exactly one of "at the maximum" and "pressed", for the
  // others either.
  bool isLit() const;

private:
  void setUpText(const char* text);

  void removeEditField();

  UFont font_;
  UPoint textOffset_;
  UStringValue* textValue_ = nullptr;
  UTextEdit* edit_ = nullptr;
  int32 alignment_ = 0;
};

class UStateTextSwitch : public USwitch {
public:
  UStateTextSwitch() = default;
  UStateTextSwitch(const URect& frame, UBitmap* bitmap, const char* offText, const char* onText,
                   int32 style);
  UStateTextSwitch(const URect& frame, UBitmap* bitmap, const char* offText, const char* onText,
                   UValue* value, int32 style);
  UStateTextSwitch(const UStateTextSwitch& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UStateTextSwitch(*this); }

  bool drawSubviews(const URect& update) override;
  // The text shown now: null for none.
  const char* currentText() const;

private:
  void setUpTexts(const URect& frame, const char* offText, const char* onText);

  FString onText_, offText_;
  UFont onFont_, offFont_;
  URect textRect_;
};

class UTransparentButton : public USwitchBase {
public:
  UTransparentButton(const URect& frame, UBitmap* bitmap, int32 style);
  UTransparentButton(const URect& frame, const char* title, int32 style);
  UTransparentButton(const URect& frame, UValue* value, UBitmap* bitmap, int32 style,
                     const char* title);
  UTransparentButton(const UTransparentButton& other) = default;
  // Its class record is USwitchBase's: it is not made by name.
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UTransparentButton"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return new (std::nothrow) UTransparentButton(*this); }

  bool drawSubviews(const URect& update) override;
  bool redrawRect(const URect& r) override;
};
