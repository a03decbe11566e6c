// The combo box: a text field (a UTextEdit or any view given to it) bound to a text value,
// beside a string-list value whose strings are offered for choice. A click on the arrow
// button at its right edge (a change of the arrow's value, tag 100) or the Down-arrow key
// drops a list of the strings down under the control as a pop-up selector; the chosen
// string becomes the text. showAsMenu offers the strings as a pop-up menu instead. Holds
// one reference on the list value.
// User-interface thread only.
#pragma once
#include "UControl.h"

class UFont;
class UStringListValue;
class UUpDownBox;

class UComboBox : public UControl {
public:
  // The right part of the control kept for the arrow.
  static constexpr int32 kArrowWidth = 13;
  static constexpr int32 kArrowTag = 100;
  static constexpr int32 kListHeight = 100;
  // Flags: the text value's command hears a choice.
  static constexpr uint8 kUpdateTargetOnSelect = 0x1;

  // A new text field (UTextEdit) over the text value, with the edit style, the name as its
  // title and the value width.
  UComboBox(const URect& frame, int32 editStyle, UValue* textValue, UStringListValue* list,
            const char* name, int32 valueWidth = 0);
  // The given view as the text part.
  UComboBox(const URect& frame, UValue* textValue, UStringListValue* list, UView* editView);
  UComboBox(const UComboBox&) = delete;
  UComboBox& operator=(const UComboBox&) = delete;
  ~UComboBox() override;
  // Not made by name: its class record is the control's.
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UComboBox"; }
  bool isTypeOf(const char* className) const override;

  void update(CmObject* changedObject, int32 message) override;
  bool onKeyDown(int32 event) override;
  void onFocusGained() override;

  // The text part's font, when it is a text display.
  void setFont(const UFont& font);
  void setEditView(UView* view);
  UView* getEditView() const { return edit_; }
  // The arrow button at the right edge.
  UUpDownBox* getArrow() const { return arrow_; }
  void setList(UStringListValue* list);
  UStringListValue* getList() const { return list_; }
  void setJustification(int32 justification);
  void setListHeight(int32 height) { listHeight_ = height; }
  void setFlags(uint8 flags) { flags_ = flags; }
  uint8 getComboFlags() const { return flags_; }

  // Drops the list down under the control; the chosen row, or -1 (also without a list).
  int32 dropDown();
  // Offers the strings as a pop-up menu; the chosen index, or -1.
  int32 showAsMenu();

private:
  // Sets the list to the state and the text value to its text.
  void choose(int32 state);
  void makeArrow();

  UStringListValue* list_ = nullptr;
  UView* edit_ = nullptr;
  UUpDownBox* arrow_ = nullptr;
  int32 listHeight_ = kListHeight;
  uint8 flags_ = kUpdateTargetOnSelect;
};
