// The text field: a text display of its value that edits the text in place through an
// embedded edit cell (a native field open only while the field has the keyboard focus);
// while no edit is open the text display draws it. UPasswordDisplay shows and edits its
// text masked. User-interface thread only.
#pragma once
#include "UTextDisplay.h"
#include "UTextEditCell.h"

class UTextEdit : public UTextDisplay {
public:
  UTextEdit();
  // Over a new own text value holding the text.
  UTextEdit(const URect& frame, int32 style, const char* text, const char* title, int32 valueWidth);
  // Over a shared value.
  UTextEdit(const URect& frame, int32 style, UValue* value, const char* title, int32 valueWidth);
  UTextEdit(const UTextEdit&) = delete;
  ~UTextEdit() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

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
  bool offersValueUnderMouse() const override { return true; }

  void setStyle(int32 style) override;
  // The text shown: empty for a disabled value with "hide-inactive", else the cell's.
  void getText(FTypes::String& out) const override;
  void setText(const char* text) override { cell_.setText(text); }
  const UBrush& getBackBrush() const { return brush_; }
  // The horizontal inset of the text: 0 when transparent, 3 left-aligned, else 1.
  int32 getTextInset() const;
  UTextEditCell& getCell() { return cell_; }
  void setSelection(int32 start, int32 end) { cell_.setSelection(start, end); }

protected:
  // While drawing, a password display masks its text.
  bool drawing_ = false;

private:
  void setUp();

  UTextEditCell cell_;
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
  void getText(FTypes::String& out) const override;
  void drawText(UDrawPort& port, const URect& r) override;
};
