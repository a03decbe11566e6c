/*
 * Adds a second text and bar to the progress dialog to count whole steps, and blends both bars
 * into one fraction for the estimate. The constructor either places both views or marks the dialog
 * incomplete and clears both pointers. The step methods use those pointers unchecked, so an owner
 * must test isComplete before calling them, as UPlugProgress::start does.
 */
#include "UMultiStepProgressDialog.h"
#include "FClass.h"
#include "UProgressBar.h"
#include "UProgressEvents.h"
#include "UTextView.h"
#include "UValue.h"
#include <new>

namespace {
CmObject* newMultiStepProgressDialog() { return new (std::nothrow) UMultiStepProgressDialog; }

} // namespace

CM_DEFINE_CLASS(UMultiStepProgressDialog, UProgressDialog, newMultiStepProgressDialog, 0)

UMultiStepProgressDialog::UMultiStepProgressDialog()
    : UMultiStepProgressDialog(nullptr, nullptr, 0) {}

UMultiStepProgressDialog::UMultiStepProgressDialog(const char* title, bool* abortFlag, int32 style)
    : UProgressDialog(title, abortFlag, style, kHeight) {
  if (!isComplete()) return;
  const int32 m = metric(kMetricMargin), w = getWidth();
  getTextView()->setTextFlags(0x2000);
  stepText_ = new (std::nothrow) UTextView(URect(m, 110, w - m, 130), "", 1, nullptr);
  // The time-estimate flag is masked out here; the base class has already received the style with
  // it.
  stepBar_ = new (std::nothrow)
      UProgressBar(URect(m, 130, w - m, 155), (style & ~kTimeEstimate) | UProgressBar::kFramed);
  if (!stepText_ || !stepBar_) {
    // Not shown; its owner lets it go (isComplete answers false).
    if (stepText_) stepText_->dropReference();
    if (stepBar_) stepBar_->dropReference();
    stepText_ = nullptr;
    stepBar_ = nullptr;
    setIncomplete();
    return;
  }
  stepBar_->setMaximum(100);
  // A view the dialog finds no room for is let go; the dialog is then not shown.
  const bool textPlaced = AddMadeView(*this, stepText_);
  // Both views are placed before either result is tested, so the bar too is either adopted or let
  // go when the text has failed.
  const bool barPlaced = AddMadeView(*this, stepBar_);
  if (!textPlaced || !barPlaced) {
    stepText_ = nullptr;
    stepBar_ = nullptr;
    setIncomplete();
  }
}

void UMultiStepProgressDialog::setStepText(const char* text) {
  Hold hold(this);
  // Text that has not changed is not set again, but progress events are still processed below.
  if (stepText_->titleString().compare(text ? text : "", 0) != 0) stepText_->setTitle(text);
  processProgressEvents();
}

void UMultiStepProgressDialog::setStepValue(int32 v) {
  Hold hold(this);
  stepBar_->setControlValue(v);
  updateEstimate();
}

void UMultiStepProgressDialog::setStepMinimum(int32 m) { stepBar_->setMinimum(m); }

void UMultiStepProgressDialog::setStepMaximum(int32 m) { stepBar_->setMaximum(m); }

int32 UMultiStepProgressDialog::getStepValue() const { return stepBar_->getControlValue(); }

float UMultiStepProgressDialog::getFractionDone() const {
  const UValue* inner = getBar()->getValue();
  // An empty range counts as no progress within the step. With 2 of 4 steps done and the upper bar
  // half full, the result is (2 + 0.5) / 4 = 0.625.
  const float f = inner->getMin() == inner->getMax() ? 0.0f : inner->getNormalized();
  const int32 steps = stepBar_->getMaximum();
  return (static_cast<float>(stepBar_->getControlValue()) + f) /
         static_cast<float>(steps == 0 ? 1 : steps);
}
