/*
 * Carries one alert's arguments and a counted waiter, signalled when it is replaced or the object
 * is destroyed.
 */
#include "UAlertParams.h"
#include "FClass.h"
#include "UThreadUI.h"

CM_DEFINE_CLASS(UAlertParams, CmObject, nullptr, 0)

UAlertParams::UAlertParams(int32 kindOfAlert, const char* message, const char* button1,
                           const char* button2, const char* button3, bool* dontAskOut)
    : kind(kindOfAlert), text(message), buttons{button1, button2, button3}, dontAsk(dontAskOut) {}

UAlertParams::~UAlertParams() { setWaiter(nullptr); }

void UAlertParams::setWaiter(UThreadUI* waiter) {
  if (waiter) waiter->addReference();
  if (waiter_) {
    // Signalled while the reference is still held, since dropping it may destroy the waiter.
    waiter_->signalDone();
    waiter_->dropReference();
  }
  waiter_ = waiter;
}
