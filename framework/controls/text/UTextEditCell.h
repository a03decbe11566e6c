// The in-place text editor of a view: a native single-line edit field that exists only
// while the owning view has the keyboard focus. The cell moves the text between the field
// and a value: the value takes the text when the edit ends (or on every change with the
// immediate flag). Return and Enter commit, Escape drops what was typed. A maximum length
// refuses typed characters and pasted texts that would go beyond it (nothing is cut).
// User-interface thread only.
#pragma once
#include "FString.h"
#include "UPen.h"
#include "URect.h"
#include "UValue.h"

class UFont;
class UView;

class UTextEditCell : public CmObject {
public:
  static constexpr int32 kNoNavigation = 0x1;
  static constexpr int32 kPassword = 0x2;
  static constexpr int32 kEnding = 0x4;
  static constexpr int32 kImmediate = 0x8;
  static constexpr int32 kAlwaysNotify = 0x10;

  UTextEditCell() = default;
  UTextEditCell(const UTextEditCell&) = delete;
  UTextEditCell& operator=(const UTextEditCell&) = delete;
  ~UTextEditCell() override;
  CM_DECLARE_CLASS

  // The owner is not referenced; the value is referenced only when the cell made it.
  void attach(UView* owner, UValue* value);
  void attachText(UView* owner, const char* text);
  void setValue(UValue* value);
  UValue* getValue() const { return value_; }
  UView* getOwner() const { return owner_; }

  // While editing the field's whole text, otherwise the stored text.
  void getText(FString& out) const;
  // While editing only the field's text changes; otherwise the text is stored and handed
  // to the enabled value, and the cell shows what the value accepted.
  void setText(const char* text);
  void setSelection(int32 start, int32 end);
  // The value's text into the cell (and into the open field); true while editing.
  bool refreshFromValue();
  // The value takes the field's text (immediate edits, "SyncValue").
  void takeNativeText();

  void beginEdit(const UFont& font, const UBrush& brush, int32 alignment);
  void endEdit();
  bool clickToEdit(const UPoint& p);
  bool keyDown(int32 key);
  bool keyUp(int32 key);
  int32 handleMessage(FMessage& message) override;

  bool isEditing() const { return native_ != nullptr; }
  void* getNativeEdit() const { return native_; }
  // The open field is drawn again; false when no field is open.
  bool invalidate();
  int32 getFlags() const { return flags_; }
  void setFlag(int32 flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
  // Below 0: no limit.
  void setMaxLength(int32 n) { maxLength_ = n < 0 ? -1 : n; }
  int32 getMaxLength() const { return maxLength_; }
  const UBrush& getBrush() const { return brush_; }
  // Whether a typed printable character must be refused: the limit is reached and no
  // selection would be replaced.
  bool refusesCharacter() const;
  // Whether a text of that many bytes may replace the selection.
  bool acceptsLength(int32 length) const;
  // Return or Enter is ending the edit at the moment.
  static bool isCommittedByKey();

private:
  // Platform bodies.
  bool openNative(const URect& windowRect, const UFont& font, int32 alignment);
  void closeNative(FString& text);
  void readNative(FString& out) const;
  void writeNative(const char* text);
  void selectNative(int32 start, int32 end);
  int32 nativeSelectionLength() const;
  void focusNative();

  void restoreFocus();
  void releaseValue();

  UView* owner_ = nullptr;
  UValue* value_ = nullptr;
  bool ownsValue_ = false;
  UBrush brush_;
  UColor textColor_;
  void* native_ = nullptr;
  void* fontHandle_ = nullptr;
  void* brushHandle_ = nullptr;
  int32 flags_ = 0;
  FString text_;
  int32 maxLength_ = -1;
};
