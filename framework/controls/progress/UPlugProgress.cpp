/*
 * Turns the components' progress calls into calls on one dialog, which exists from a successful
 * start until finish. The flag multiStep_ decides the routing: the plain setters go to the step
 * bar and step text of a multi-step dialog, and to the only bar and message otherwise. The inner
 * setters and increment work on the upper bar. Without a dialog the operations answer kNotStarted,
 * so start has to come first.
 */
#include "UPlugProgress.h"
#include "FHostClassEntry.h"
#include "UMultiStepProgressDialog.h"
#include "UProgressBar.h"
#include "UProgressEvents.h"
#include <limits>
#include <new>

const FUID IID_IProgress(0xEC01E581, 0xCC4E4A06, 0xAFD4AD62, 0xBDBDBE15);

namespace {
FHostClassInit gProgressHostClass(&UPlugProgress::registerHostClass);

// An unchecked cast, valid only while multiStep_ is true, since start sets that flag just for the
// kind that creates this class.
UMultiStepProgressDialog* multiStep(UProgressDialog* d) {
  return static_cast<UMultiStepProgressDialog*>(d);
}
} // namespace

void UPlugProgress::registerHostClass() {
  FHostClasses::registerHostClass(IID_IProgress, &UPlugProgress::create);
}

FUnknown* UPlugProgress::create() {
  auto* imp = new (std::nothrow) UPlugProgress;
  // Goes through the IProgress base, so that the caller receives the pointer to that part of the
  // object. The new object's first reference passes to the caller.
  return imp ? static_cast<Plug::IProgress*>(imp) : nullptr;
}

UPlugProgress::~UPlugProgress() {
  if (dialog_) finish();
}

tresult UPlugProgress::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IProgress.equals(iid)) {
    // The reference is counted before the pointer is handed out; the caller must release it.
    addRef();
    *obj = static_cast<Plug::IProgress*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

tresult UPlugProgress::start(int32 kind, const char* title, bool* abortFlag) {
  if (dialog_) return kAlreadyStarted;
  switch (kind) {
    case kWithTimeEstimate:
      dialog_ =
          new (std::nothrow) UProgressDialog(title, abortFlag, UProgressDialog::kTimeEstimate);
      break;
    case kBusy:
      dialog_ = new (std::nothrow) UProgressDialog(title, abortFlag, UProgressBar::kBusy);
      break;
    case kMultiStep:
      dialog_ = new (std::nothrow) UMultiStepProgressDialog(title, abortFlag, 0);
      break;
    default: return kResultFalse;
  }
  // A dialog whose views could not be made is dropped here, so the other methods may rely on a
  // complete one whenever dialog_ is set. A later start can then try again.
  if (dialog_ && !dialog_->isComplete()) {
    dialog_->dropReference();
    dialog_ = nullptr;
  }
  if (!dialog_) return kInternalError;
  multiStep_ = kind == kMultiStep;
  return kResultOk;
}

tresult UPlugProgress::setMinimum(int32 value) {
  if (!dialog_) return kNotStarted;
  if (multiStep_)
    multiStep(dialog_)->setStepMinimum(value);
  else
    dialog_->setMinimum(value);
  return kResultOk;
}

tresult UPlugProgress::setMaximum(int32 value) {
  if (!dialog_) return kNotStarted;
  if (multiStep_)
    multiStep(dialog_)->setStepMaximum(value);
  else
    dialog_->setMaximum(value);
  return kResultOk;
}

tresult UPlugProgress::setValue(int32 value) {
  if (!dialog_) return kNotStarted;
  if (multiStep_)
    multiStep(dialog_)->setStepValue(value);
  else
    dialog_->setValue(value);
  return kResultOk;
}

tresult UPlugProgress::setText(const char* text) {
  if (!dialog_) return kNotStarted;
  if (multiStep_)
    multiStep(dialog_)->setStepText(text);
  else
    dialog_->setText(text);
  return kResultOk;
}

tresult UPlugProgress::setInnerMaximum(int32 value) {
  if (!dialog_) return kNotStarted;
  if (!multiStep_) return kResultFalse;
  dialog_->setMaximum(value);
  return kResultOk;
}

tresult UPlugProgress::increment(int32 n) {
  if (!dialog_) return kNotStarted;
  // Summed wide and held to the integer range, so that a large step cannot overflow.
  const int64 sum = static_cast<int64>(dialog_->getBar()->getControlValue()) + n;
  const int64 lo = std::numeric_limits<int32>::min(), hi = std::numeric_limits<int32>::max();
  // Stepping by 100 from 2147483600 gives 2147483700 in 64 bits, which is held at 2147483647; a
  // negative n moves the bar back and is held at the lower limit.
  dialog_->setValue(static_cast<int32>(sum < lo ? lo : (sum > hi ? hi : sum)));
  return kResultOk;
}

tresult UPlugProgress::setInnerText(const char* text) {
  if (!dialog_) return kNotStarted;
  if (!multiStep_) return kResultFalse;
  dialog_->setText(text);
  return kResultOk;
}

tresult UPlugProgress::show() {
  if (!dialog_) return kNotStarted;
  dialog_->show();
  return kResultOk;
}

tresult UPlugProgress::finish() {
  if (!dialog_) return kNotStarted;
  UProgressDialog* d = dialog_;
  // The fields are cleared before the dialog closes, so a call that came in during close would get
  // kNotStarted instead of reaching a dialog on its way out.
  dialog_ = nullptr;
  multiStep_ = false;
  d->close();
  d->dropReference();
  return kResultOk;
}
