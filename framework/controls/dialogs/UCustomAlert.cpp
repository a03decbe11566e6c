/*
 * Runs an alert that carries an extra view. The view's single reference travels from the custom
 * alert through takeView to insertView, which gives it to the alert or drops it when there is no
 * place for it. The alert writes its answer into a local of runWithDontAsk, which returns it.
 */
#include "UCustomAlert.h"
#include "UAlert.h"
#include "IViewServices.h"
#include "UScheme.h"
#include "UView.h"
#include <new>
#include <vector>

UCustomAlert::UCustomAlert(UView* customView) : customView_(customView) {}

UCustomAlert::UCustomAlert(const char* descriptionText, const char* templateName)
    : descriptionText_(descriptionText ? descriptionText : ""),
      templateName_(templateName ? templateName : "") {}

// Only a view that no run has taken is still held here.
UCustomAlert::~UCustomAlert() {
  if (customView_) customView_->dropReference();
}

UView* UCustomAlert::takeView() {
  // Views from templates need the UI-description builder, which this build does not have:
  // the alert then shows without a view of its own.
  UView* view = customView_;
  // Giving up the pointer keeps the destructor from dropping the view again; a second run
  // therefore shows no custom view.
  customView_ = nullptr;
  return view;
}

void UCustomAlert::insertView(UAlert* alert, UView* view) {
  if (!alert || !view) return;
  std::vector<UView*> buttons;
  alert->collectViews("UTextSwitch", buttons, true);
  alert->collectViews("UTextButton", buttons, true);
  UView* frame = alert->getTextFrame();
  if (buttons.empty() || !frame) {
    view->dropReference();
    return;
  }
  const int32 m = UModalDialog::getDialogScheme()->getMetric(UModalDialog::kMetricMargin);
  // With a view 40 high and a margin of 10, the buttons move down by 50.
  const int32 drop = view->getFrame().getHeight() + m;
  for (UView* b : buttons) {
    URect f = b->getFrame();
    f.offset(0, drop);
    b->setFrame(f, false);
  }
  const URect textFrame = frame->getFrame();
  if (!alert->getText() || !*alert->getText()) frame->hide();
  URect f = view->getFrame();
  f.moveTo(textFrame.getTopLeft());
  // A view narrower than the text frame is widened to it; a wider one keeps its width.
  if (f.getWidth() < textFrame.getWidth()) f.right = f.left + textFrame.getWidth();
  view->setFrame(f, false);
  view->fitBoundsToFrame();
  alert->addView(view);
  alert->fitToSubviews(m, m);
}

int32 UCustomAlert::run(const char* text, const char* button1, const char* button2,
                        const char* button3) {
  return runWithDontAsk(text, button1, button2, button3, nullptr);
}

int32 UCustomAlert::runWithDontAsk(const char* text, const char* button1, const char* button2,
                                   const char* button3, bool* dontAsk) {
  int32 result = 0;
  if (dontAsk) *dontAsk = false;
  alert_ = new (std::nothrow) UAlert(&result, text, button1, button2, button3, dontAsk, style_);
  if (!alert_) return 0;
  insertView(alert_, takeView());
  // Set after insertView, so that the least size includes the view.
  alert_->setSizeLimits(URect(alert_->getWidth(), alert_->getHeight(), 0x7FFFFFFF, 0x7FFFFFFF));
  IViewServices& c = IViewServices::get();
  const bool idle = c.setIdleSuppressed(true);
  alert_->setTopmost(false);
  alert_->runModal();
  // Puts the earlier setting back, so idling that was already suppressed stays suppressed.
  c.setIdleSuppressed(idle);
  alert_->dropReference();
  alert_ = nullptr;
  return result;
}
