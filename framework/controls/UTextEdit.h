// The text field: a control that shows its value's text and edits it in place through an
// embedded edit cell (a native field open only while the field has the keyboard focus).
// UPasswordDisplay shows and edits its text masked. User-interface thread only.
#pragma once
#include "UControl.h"
#include "UFont.h"
#include "UTextEditCell.h"

class UTextEdit : public UControl {
public:
  // Style bits.
  static constexpr int32 kBorder = 0x1;
  static constexpr int32 kHideInactive = 0x8;
  static constexpr int32 kSizeDisplay = 0x10;
  static constexpr int32 kLed = 0x20;
  static constexpr int32 kNoNavigation = 0x100;
  static constexpr int32 kTransparent = 0x200;
  static constexpr int32 kDoubleClick = 0x400;
  static constexpr int32 kImmediate = 0x800;
  static constexpr int32 kAlwaysNotify = 0x1000;

  UTextEdit();
  // Over a new own text value holding the text.
  UTextEdit(const URect& frame, int32 style, const char* text, const char* title, int32 valueWidth);
  // Over a shared value.
  UTextEdit(const URect& frame, int32 style, UValue* value, const char* title, int32 valueWidth);
  UTextEdit(const UTextEdit&) = delete;
  ~UTextEdit() override;
  CM_DECLARE_CLASS

  int32 handleMessage(FMessage& message) override;
  bool drawSubviews(const URect& update) override;
  bool redrawRect(const URect& r) override;
  bool onMouseDown(const UPoint& p) override;
  bool onMouseEnter(const UPoint&) override { return true; }
  bool onKeyDown(int32 key) override { return cell_.keyDown(key); }
  bool onKeyUp(int32 key) override { return cell_.keyUp(key); }
  void onFocusGained() override;
  void onFocusLost() override { cell_.endEdit(); }
  bool onIdle() override { return true; }
  void onMoved() override;
  bool onDetached(UView* parent) override;
  bool onAttached(UView* parent) override;
  void bindValue(UValue* value) override;

  virtual void setStyle(int32 style);
  int32 getStyle() const { return style_; }
  // The text shown: empty for a disabled value with "hide-inactive", else the cell's.
  virtual void getText(FString& out) const;
  virtual void setText(const char* text) { cell_.setText(text); }
  void setTextFont(const UFont& font) { font_ = font; }
  const UFont& getTextFont() const { return font_; }
  void setBackBrush(const UBrush& brush) { brush_ = brush; }
  const UBrush& getBackBrush() const { return brush_; }
  // Alignment code of drawStringInRect: low bits 0 centre, 1 left, 2 right.
  void setAlignment(int32 alignment) { alignment_ = alignment; }
  int32 getAlignment() const { return alignment_; }
  // The horizontal inset of the text: 0 when transparent, 3 left-aligned, else 1.
  int32 getTextInset() const;
  UTextEditCell& getCell() { return cell_; }
  void setSelection(int32 start, int32 end) { cell_.setSelection(start, end); }

protected:
  virtual void drawText(const FString& text);
  // While drawing, a password display masks its text.
  bool drawing_ = false;

private:
  void setUp();

  UTextEditCell cell_;
  UFont font_;
  UBrush brush_;
  int32 style_ = 0;
  int32 alignment_ = 1;
  int32 valueWidth_ = -1;
};

class UPasswordDisplay : public UTextEdit {
public:
  UPasswordDisplay();
  UPasswordDisplay(const URect& frame, int32 style, const char* text, const char* title,
                   int32 valueWidth);
  UPasswordDisplay(const URect& frame, int32 style, UValue* value, const char* title,
                   int32 valueWidth);
  CM_DECLARE_CLASS

  // Every character shown as "*" while the display draws.
  void getText(FString& out) const override;

protected:
  void drawText(const FString& text) override;
};
