/*
 * Builds a modal progress window and keeps it responsive while an operation reports to it. The
 * constructors lead to build, which makes the text line, the bar and, on request, a time line,
 * then adds the Abort button when there is a flag. Reports change a view and handle pending
 * messages, while the button, Escape and a close request meet in signalAbort. An owner checks
 * isComplete first, because the reporting methods use the views without testing them.
 */
#include "UProgressDialog.h"
#include "UKeyCode.h"
#include "FClass.h"
#include "UController.h"
#include "UProgressBar.h"
#include "UProgressEvents.h"
#include "UTextView.h"
#include "UTranslator.h"
#include "UValue.h"
#include <new>

namespace {
CmObject* newProgressDialog() { return new (std::nothrow) UProgressDialog; }

UTranslatableString kProgress = {"Progress", 0};
UTranslatableString kAbort = {"Abort", 0};
UTranslatableString kDisabled = {"Application Disabled", 0};

// The application's own progress dialog ("Application Disabled" phases): busy, with an
// Abort button that sets the controller's cancel flag.
UWindow* makeApplicationProgress(const char* text, bool* cancelled) {
  auto* d = new (std::nothrow)
      UProgressDialog(UTranslatableString::get(kDisabled), cancelled, UProgressBar::kBusy);
  if (!d) return nullptr;
  if (!d->isComplete()) {
    d->dropReference();
    return nullptr;
  }
  d->setText(text ? text : UTranslatableString::get(kDisabled));
  d->show();
  return d;
}

// The comma expression installs the maker during static initialization and then yields true; the
// constructor names the constant so that it counts as used.
const bool gMakerInstalled = (UController::setProgressDialogMaker(&makeApplicationProgress), true);

} // namespace

CM_DEFINE_CLASS(UProgressDialog, UModalDialog, newProgressDialog, 0)

UProgressDialog::UProgressDialog() : UProgressDialog(nullptr, nullptr, 0) {}

UProgressDialog::UProgressDialog(const char* title, bool* abortFlag, int32 style)
    : UProgressDialog(title, abortFlag, style, kHeight) {}

UProgressDialog::UProgressDialog(const char* title, bool* abortFlag, int32 style, int32 height)
    : UModalDialog(URect(0, 0, kWidth, height), kPlainStyle,
                   title ? title : UTranslatableString::get(kProgress)),
      abortFlag_(abortFlag) {
  (void)gMakerInstalled;
  // A flag left true by an earlier run would look like an abort at the operation's first check.
  if (abortFlag_) *abortFlag_ = false;
  build(style);
  centerOnScreen();
}

// A dialog released while still modal ends the modal state here; otherwise the controller would go
// on naming a destroyed window.
UProgressDialog::~UProgressDialog() {
  if (UController::get().getModalWindow() == this) UController::get().endModalWindow(this);
}

void UProgressDialog::build(int32 style) {
  const int32 m = metric(kMetricMargin), w = getWidth();
  textView_ = new (std::nothrow) UTextView(URect(m, 30, w - m, 50), "", 0x2001, nullptr);
  bar_ = new (std::nothrow) UProgressBar(URect(m, 50, w - m, 75), style | UProgressBar::kFramed);
  if (style & kTimeEstimate)
    timeView_ = new (std::nothrow) UTextView(URect(m, 85, w - m, 105), "", 1, nullptr);
  // All views are made before any is added, so after a failed allocation the others can be
  // released directly, with no view tree involved.
  if (!textView_ || !bar_ || ((style & kTimeEstimate) && !timeView_)) {
    // Not shown; its owner lets it go (isComplete answers false).
    for (UView* made : {static_cast<UView*>(textView_), static_cast<UView*>(bar_),
                        static_cast<UView*>(timeView_)})
      if (made) made->dropReference();
    textView_ = nullptr;
    bar_ = nullptr;
    timeView_ = nullptr;
    setIncomplete();
    return;
  }
  bar_->setMaximum(100);
  // A view the dialog finds no room for is let go; the dialog is then not shown.
  bool placed = true;
  // An added view belongs to the view tree and must not be dropped here. The loop goes on after a
  // failure so that each refused view is released.
  for (UView* view :
       {static_cast<UView*>(textView_), static_cast<UView*>(bar_), static_cast<UView*>(timeView_)})
    if (view && !addView(view)) {
      view->dropReference();
      placed = false;
    }
  if (!placed) {
    textView_ = nullptr;
    bar_ = nullptr;
    timeView_ = nullptr;
    setIncomplete();
    return;
  }
  if (timeView_) estimate_.start();
  if (abortFlag_) addAbortButton();
}

// Places the button in the lower right corner: with width 400, height 140, a margin of 10 and a
// button height of 20 it spans 290 to 390 across and 110 to 130 down. Its command is this dialog
// with kAbortTag, which is how a press reaches update.
void UProgressDialog::addAbortButton() {
  const int32 m = metric(kMetricMargin), bh = metric(kMetricButtonHeight);
  const int32 w = getWidth(), h = getHeight();
  // Style 0: the Abort button never takes the default, so Return does not abort.
  UView* button = newButton(URect(w - m - 100, h - m - bh, w - m, h - m), nullptr,
                            UTranslatableString::get(kAbort), 0);
  if (!button) return;
  if (auto* control = static_cast<UControl*>(CmObjectCast("UControl", button)))
    control->setCommand(this, kAbortTag);
  addView(button);
}

void UProgressDialog::signalAbort() {
  // Without a flag nothing is recorded, so isAborted stays false.
  if (!abortFlag_) return;
  *abortFlag_ = true;
  aborted_ = true;
}

void UProgressDialog::update(CmObject* changedObject, int32 message) {
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (value && value->getTag() == kAbortTag && value->getValue() != 0) {
    signalAbort();
    return;
  }
  UModalDialog::update(changedObject, message);
}

bool UProgressDialog::show() {
  // A second call must not begin the modal state again.
  if (isVisible()) return true;
  Hold hold(this);
  UWindow::show();
  UController::get().beginModalWindow(this);
  resetProgressEvents(true);
  processProgressEvents();
  return true;
}

bool UProgressDialog::close() {
  Hold hold(this);
  if (isVisible() && UController::get().getModalWindow() == this)
    UController::get().endModalWindow(this);
  return UModalDialog::close();
}

bool UProgressDialog::onKeyDown(int32 event) {
  if (keyCode(event) == UKeyCode::kKeyEscape) signalAbort();
  return true;
}

bool UProgressDialog::requestClose() {
  signalAbort();
  return false;
}

void UProgressDialog::setText(const char* text) {
  Hold hold(this);
  // An unchanged text is not set again, but messages are still handled.
  if (textView_->titleString().compare(text ? text : "", 0) != 0) textView_->setTitle(text);
  processProgressEvents();
}

// The new flag is not cleared here, unlike in the constructor, so the caller sets it to false
// first.
void UProgressDialog::setAbortFlag(bool* flag) {
  if (!abortFlag_ && flag) {
    abortFlag_ = flag;
    addAbortButton();
  }
  abortFlag_ = flag;
}

void UProgressDialog::setBarStyle(int32 style) { bar_->setStyle(style | UProgressBar::kFramed); }

void UProgressDialog::setValue(int32 v) {
  // Setting the bar may let a handler release the dialog; the hold keeps it alive for the estimate
  // that follows.
  Hold hold(this);
  bar_->setControlValue(v);
  updateEstimate();
}

void UProgressDialog::setMinimum(int32 m) { bar_->setMinimum(m); }

void UProgressDialog::setMaximum(int32 m) { bar_->setMaximum(m); }

float UProgressDialog::getFractionDone() const {
  const UValue* v = bar_->getValue();
  // An empty range counts as nothing done, and the resulting 0 also restarts the timing in the
  // estimate.
  return v->getMin() == v->getMax() ? 0.0f : v->getNormalized();
}

void UProgressDialog::updateEstimate() { updateTimeRemaining(getFractionDone()); }

void UProgressDialog::updateTimeRemaining(float f) {
  if (!timeView_) return;
  FString text;
  if (estimate_.update(f, text)) timeView_->setTitle(text.text());
}
