// A control that shows the choices of its value (a string list value, or any ranged
// integer value) as the rows of a table and writes the clicked row back into the value;
// the skin builder makes it for the "listbox" tag. Its one subview is the table, which
// covers the control; a row set by a click does not redraw the whole control again.
// User-interface thread only.
#pragma once
#include "FString.h"
#include "UControl.h"
#include "UMatrixDef.h"

class UListBox;
class UMatrixView;

class UListBoxDef : public UMatrixDef {
public:
  explicit UListBoxDef(UListBox* listBox) : listBox_(listBox) {}
  CmObject* clone() const override { return new (std::nothrow) UListBoxDef(*this); }
  bool drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) override;
  bool onRowSelected(int32 row) override;
  const char* getRowText(int32 row) override;
  void setListBox(UListBox* listBox) { listBox_ = listBox; }

private:
  UListBox* listBox_;
  FString textBuffer_;
};

class UListBox : public UControl {
public:
  static constexpr int32 kWidthPadding = 6;

  // The factory's bare control, without a table.
  UListBox();
  // The table gets the view flags plus type-ahead; a name gives it a one-column list of
  // that title.
  UListBox(const URect& frame, uint32 viewFlags, const char* name, UValue* value);
  UListBox(const UListBox& other);
  ~UListBox() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UListBox(*this); }

  void update(CmObject* changedObject, int32 message) override;
  // Rows, selection and column width from the value.
  void syncFromValue();
  // The number of choices of the value.
  int32 countChoices() const;
  UMatrixView* getTable() const;
  bool isSelfUpdate() const { return selfUpdate_ != 0; }
  void setSelfUpdate(bool on) { selfUpdate_ = on ? 1 : 0; }

private:
  uint8 selfUpdate_ = 0;
};
