// The progress dialog of an operation in steps: below the message, the bar of the current
// step and the time estimate, a second text and bar count the steps (value = steps done,
// maximum = number of steps). The estimate takes both bars into account.
#pragma once
#include "UProgressDialog.h"

class UMultiStepProgressDialog : public UProgressDialog {
public:
  static constexpr int32 kHeight = 210;

  UMultiStepProgressDialog();
  UMultiStepProgressDialog(const char* title, bool* abortFlag, int32 style);
  CM_DECLARE_CLASS

  void setStepText(const char* text);
  void setStepValue(int32 v);
  void setStepMinimum(int32 m);
  void setStepMaximum(int32 m);
  int32 getStepValue() const;
  // (steps done + the upper bar's position) / number of steps (divided by 1 without steps).
  float getFractionDone() const override;

  UProgressBar* getStepBar() const { return stepBar_; }
  UTextView* getStepTextView() const { return stepText_; }

private:
  UProgressBar* stepBar_ = nullptr;
  UTextView* stepText_ = nullptr;
};
