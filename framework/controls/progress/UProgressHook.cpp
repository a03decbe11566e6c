/*
 * Forwards progress calls to the values the owner has bound; a call whose value is not set changes
 * nothing. The bound values must outlive their use here, since the hook owns just its cancel
 * value.
 */
#include "UProgressHook.h"
#include "IValue.h"
#include "UValue.h"

// Without memory for the cancel state the hook is never cancelled.
UProgressHook::UProgressHook() : cancel_(new (std::nothrow) UValue) {}

UProgressHook::~UProgressHook() {
  if (cancel_) cancel_->dropReference();
}

void UProgressHook::setText(const char* text) {
  if (text_) text_->getInterface()->setText(text ? text : "");
}

void UProgressHook::setMinimum(int32 m) {
  if (progress_) progress_->setMin(m);
}

void UProgressHook::setMaximum(int32 m) {
  if (progress_) progress_->setMax(m);
}

void UProgressHook::setValue(int32 v) {
  if (progress_) progress_->setValue(v);
}

int32 UProgressHook::getValue() const { return progress_ ? progress_->getValue() : 0; }

void UProgressHook::increment(int32 n) {
  if (progress_) progress_->setValue(progress_->getValue() + n);
}

void UProgressHook::setCancelled(bool on) {
  if (cancel_) cancel_->setValue(on ? 1 : 0);
}

bool UProgressHook::isCancelled() const { return cancel_ && cancel_->getValue() != 0; }

// The abort flag and the cancel value are separate, so isCancelled does not change here.
void UProgressHook::signalAbort() {
  if (abortFlag_) *abortFlag_ = true;
}
