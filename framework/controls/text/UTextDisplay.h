// The control that shows a value as text: the value's text in a value field, optionally
// framed, with an optional title beside it and an optional unit after the value. The base
// of the text fields, value boxes and option menus. UFullTextDisplay draws the whole text
// without the field's filler spaces. User-interface thread only.
#pragma once
#include "UControl.h"
#include "UFont.h"
#include "UPen.h"
#include <new>

class UDrawPort;

class UTextDisplay : public UControl {
public:
  // Style bits (their description keywords in the comments).
  static constexpr int32 kBorder = 0x1;          // "border"
  static constexpr int32 kNoTitle = 0x2;         // "no-title"
  static constexpr int32 kTitleRight = 0x4;      // "title-right"
  static constexpr int32 kHideInactive = 0x8;    // "hide-inactive"
  static constexpr int32 kSizeDisplay = 0x10;    // "size-display"
  static constexpr int32 kLed = 0x20;            // "led"
  static constexpr int32 kLedMixMap = 0x40;      // "ledmixmap"
  static constexpr int32 kFitString = 0x80;      // "fit-string"
  static constexpr int32 kNoNavigation = 0x100;  // "no-navigation"
  static constexpr int32 kTransparent = 0x200;   // "transparent"
  static constexpr int32 kDoubleClick = 0x400;   // "double-click"
  static constexpr int32 kImmediate = 0x800;     // "immediate"
  static constexpr int32 kAlwaysNotify = 0x1000; // "always-notify"
  // Own-look flags.
  static constexpr int32 kOwnBrush = 0x1;
  static constexpr int32 kOwnFont = 0x2;
  // Filler spaces drawn beside the text, so that an opaque text background paints over
  // what was drawn there before.
  static constexpr int32 kFillerSpaces = 74;
  // The field draws at most this many characters of its text.
  static constexpr int32 kMaxDrawnChars = 200;

  UTextDisplay();
  // The shared value (null: an own, empty string value); a negative value width is
  // worked out from the title.
  UTextDisplay(const URect& frame, int32 style, UValue* value, const char* title, int32 valueWidth);
  UTextDisplay(const UTextDisplay& other);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UTextDisplay(*this); }

  int32 handleMessage(FMessage& message) override;
  bool drawSubviews(const URect& update) override;
  bool draw(const URect& update) override;
  bool redrawRect(const URect& r) override;
  const UBrush& getBackgroundBrush() const override { return brush_; }
  bool onMouseDown(const UPoint& p) override;
  bool setEnabled(bool enabled) override;
  void setTitle(const char* title) override;
  bool setFrame(const URect& frame, bool invalidate) override;
  void onResized(const URect& oldBounds) override;
  bool sizeToFit(int32 rightMargin, int32 bottomMargin) override;
  void fitBoundsToFrame() override;
  bool offersValueUnderMouse() const override { return false; }
  // A dotted rectangle around the title while the display has the focus (none for "led"
  // displays or without a title); erased in the parent's background otherwise.
  void setFocusLook(bool on) override;
  // Where the focus rectangle goes, in frame coordinates.
  URect focusRect() const;

  virtual void setTextFont(const UFont& font);
  virtual void setAlignment(int32 alignment) { alignment_ = alignment & 0xFF; }
  virtual void setBackBrush(const UBrush& brush);
  virtual void setStyle(int32 style) { style_ = style; }
  virtual int32 getStyle() const { return style_; }
  virtual void setValueWidth(int32 width);
  // The value's text; empty for a disabled value with "hide-inactive".
  virtual void getText(FTypes::String& text) const;
  // Parsed by the value while it is enabled.
  virtual void setText(const char* text);
  virtual void setUnit(const char* unit) { unit_ = unit ? unit : ""; }
  // The font the text is drawn in (follows the value's enabled state).
  virtual const UFont& getTextFont();
  virtual void drawText(UDrawPort& port, const URect& r);

  int32 getAlignment() const { return alignment_; }
  int32 getValueWidth() const { return valueWidth_; }
  const FString& getUnit() const { return unit_; }
  // The text with the unit as drawn.
  void getTextWithUnit(FTypes::String& text) const;

protected:
  UFont font_;
  UBrush brush_;
  int32 alignment_ = 0;
  int32 ownLook_ = 0;
  int32 style_ = 0;
  int32 valueWidth_ = 0;
  FString unit_;

private:
  void setUpLook(bool computeWidth);
  // The platform's last word on the text's font (the Mac: a double-click field whose value
  // is at its default shows it in the scheme's "datafielddefault" colour).
  void adjustTextFont(UFont& font);
  int32 titleWidth(bool labelFont) const;
  UFont textFont_;
};

class UFullTextDisplay : public UTextDisplay {
public:
  using UTextDisplay::UTextDisplay;
  UFullTextDisplay() = default;
  UFullTextDisplay(const UFullTextDisplay& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UFullTextDisplay(*this); }
  void drawText(UDrawPort& port, const URect& r) override;
};
