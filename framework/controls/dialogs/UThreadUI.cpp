/*
 * Lets a worker thread show an alert or run a dialog on the main thread and wait for the outcome.
 * The static functions build a UThreadUI and a message, postAndWait hands the message over and
 * blocks, and handleMessage does the work and signals. The two threads share result_, signalled_
 * and done_, so the answer has to be stored before the signal. References taken on both sides keep
 * the object alive until the last user is finished.
 */
#include "UThreadUI.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "UAlert.h"
#include "UAlertParams.h"
#include "UModalDialog.h"
#include <new>

namespace {
// Rides in a "runModal" message beside the dialog: releases the waiter when the message
// goes, delivered or not.
class ModalWaiter : public CmObject {
public:
  explicit ModalWaiter(UThreadUI* waiter) : waiter_(waiter) { waiter_->addReference(); }
  // Signals while its own reference still keeps the waiter alive; dropping the reference first
  // could destroy the object that is about to be signalled. After a normal delivery handleMessage
  // has signalled already, and this second call does nothing.
  ~ModalWaiter() override {
    waiter_->signalDone();
    waiter_->dropReference();
  }
  CmObject* clone() const override { return nullptr; }

private:
  UThreadUI* waiter_;
};
} // namespace

CM_DEFINE_CLASS(UThreadUI, CmObject, nullptr, 0)

UThreadUI::UThreadUI() = default;
UThreadUI::~UThreadUI() = default;

void UThreadUI::signalDone() {
  // The exchange lets exactly one caller through, even when two threads arrive together, so done_
  // is signalled once.
  if (!signalled_.exchange(true)) done_.signal();
}

int32 UThreadUI::handleMessage(FMessage& message) {
  if (message.isMessage("alert")) {
    if (auto* params =
            static_cast<UAlertParams*>(CmObjectCast("UAlertParams", message.getObject("params")))) {
      const int32 answer =
          params->kind == UAlertParams::kWithDontAsk
              ? UAlert::showWithDontAsk(params->text, params->buttons[0], params->buttons[1],
                                        params->buttons[2], params->dontAsk)
              : UAlert::show(params->text, params->buttons[0], params->buttons[1],
                             params->buttons[2]);
      // Stored before signalDone, because the waiting thread reads the result as soon as it wakes.
      result_.store(answer);
    }
    // Stands outside the test, so a message without usable params still frees the waiting thread,
    // with the result left at 0.
    signalDone();
    return 1;
  }
  if (message.isMessage("runModal")) {
    if (auto* dialog =
            static_cast<UModalDialog*>(CmObjectCast("UModalDialog", message.getObject("dlg"))))
      dialog->runModal();
    signalDone();
    return 1;
  }
  return 0;
}

void UThreadUI::postAndWait(FMessage* message) {
  // Held across the wait, so the event cannot vanish while this thread is blocked on it.
  addReference();
  if (gMessenger)
    gMessenger->post(this, message, false);
  else
    message->release();
  done_.wait();
  dropReference();
}

int32 UThreadUI::postAlert(int32 kind, const char* text, const char* button1, const char* button2,
                           const char* button3, bool* dontAsk) {
  auto* ui = new (std::nothrow) UThreadUI;
  auto* params = new (std::nothrow) UAlertParams(kind, text, button1, button2, button3, dontAsk);
  auto* message = new (std::nothrow) FMessage("alert");
  int32 result = 0;
  if (ui && params && message) {
    params->setWaiter(ui);
    message->setObject("params", params, true);
    // The message owns the params from here on; clearing the pointer keeps the cleanup below from
    // releasing them a second time. The same pattern is used for the message once it is posted.
    params = nullptr;
    ui->postAndWait(message);
    message = nullptr;
    result = ui->getResult();
  }
  if (message) message->release();
  if (params) params->release();
  if (ui) ui->release();
  return result;
}

int32 UThreadUI::showAlert(const char* text, const char* button1, const char* button2,
                           const char* button3) {
  return postAlert(UAlertParams::kPlain, text, button1, button2, button3, nullptr);
}

int32 UThreadUI::showAlertWithDontAsk(const char* text, const char* button1, const char* button2,
                                      const char* button3, bool* dontAsk) {
  return postAlert(UAlertParams::kWithDontAsk, text, button1, button2, button3, dontAsk);
}

void UThreadUI::runModal(UModalDialog* dialog) {
  if (!dialog) return;
  auto* ui = new (std::nothrow) UThreadUI;
  auto* message = new (std::nothrow) FMessage("runModal");
  auto* waiter = ui ? new (std::nothrow) ModalWaiter(ui) : nullptr;
  if (ui && message && waiter) {
    message->setObject("dlg", dialog, false);
    // The message does not take over the caller's reference, so an extra one keeps the dialog
    // alive until the wait is over.
    dialog->addReference();
    message->setObject("release", waiter, true);
    waiter = nullptr;
    ui->postAndWait(message);
    message = nullptr;
    dialog->dropReference();
  }
  if (waiter) waiter->release();
  if (message) message->release();
  if (ui) ui->release();
}
