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
  const int32 m = metric(kMetricMargin), w = getWidth();
  getTextView()->setTextFlags(0x2000);
  stepText_ = new UTextView(URect(m, 110, w - m, 130), "", 1, nullptr);
  addView(stepText_);
  stepBar_ =
      new UProgressBar(URect(m, 130, w - m, 155), (style & ~kTimeEstimate) | UProgressBar::kFramed);
  stepBar_->setMaximum(100);
  addView(stepBar_);
}

void UMultiStepProgressDialog::setStepText(const char* text) {
  Hold hold(this);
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
  const float f = inner->getMin() == inner->getMax() ? 0.0f : inner->getNormalized();
  const int32 steps = stepBar_->getMaximum();
  return (static_cast<float>(stepBar_->getControlValue()) + f) /
         static_cast<float>(steps == 0 ? 1 : steps);
}
