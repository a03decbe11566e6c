// The rational value box: edits a fraction. A text field in the middle shows and parses
// the fraction; an up/down box at the left steps the numerator (0 to 10000) and one at the
// right the denominator (1 to 10000). The parts are subviews; the box is the command
// object of the two step values (tags 6 and 7) and turns their steps into changes of the
// fraction. User-interface thread only.
#pragma once
#include "UTextDisplay.h"

class UTextEdit;
class UUpDownBox;

class URationalValueBox : public UTextDisplay {
public:
  static constexpr int32 kNumeratorTag = 6;
  static constexpr int32 kDenominatorTag = 7;
  static constexpr int32 kStepMaximum = 10000;

  URationalValueBox();
  // The shared value (null: a new fraction of its own).
  URationalValueBox(const URect& frame, int32 style, const char* title, UValue* value);
  URationalValueBox(const URationalValueBox&) = delete;
  URationalValueBox& operator=(const URationalValueBox&) = delete;
  CM_DECLARE_CLASS
  // A new box of the same frame, style and title over the same value.
  CmObject* clone() const override;

  void update(CmObject* changedObject, int32 message) override;
  bool drawSubviews(const URect& update) override;
  bool redrawRect(const URect&) override { return true; }
  void setTextFont(const UFont& font) override;
  void setAlignment(int32 alignment) override;
  void setBackBrush(const UBrush& brush) override;
  void setStyle(int32 style) override;

  UTextEdit* getTextField() const { return field_; }
  UUpDownBox* getNumeratorBox() const { return numerator_; }
  UUpDownBox* getDenominatorBox() const { return denominator_; }

private:
  void buildParts();
  void refreshSteps();
  UTextEdit* field_ = nullptr;
  UUpDownBox* numerator_ = nullptr;
  UUpDownBox* denominator_ = nullptr;
};
