// An alert request on its way to the main thread: the kind (0 with the don't-ask pointer,
// 1 plain), the text, the three button texts and the don't-ask pointer, all the caller's
// (the caller waits until the alert has run). The message that carries it holds the one
// reference. With a waiter set, destroying the record releases the waiter: a request that
// the messenger drops undelivered (it is cleared at shut-down) never leaves its thread
// waiting.
#pragma once
#include "CmObject.h"

class UThreadUI;

class UAlertParams : public CmObject {
public:
  static constexpr int32 kWithDontAsk = 0;
  static constexpr int32 kPlain = 1;

  UAlertParams(int32 kind, const char* text, const char* button1, const char* button2,
               const char* button3, bool* dontAsk);
  UAlertParams(const UAlertParams&) = delete;
  ~UAlertParams() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  // The waiter to release when the record goes (one reference held).
  void setWaiter(UThreadUI* waiter);

  int32 kind;
  const char* text;
  const char* buttons[3];
  bool* dontAsk;

private:
  UThreadUI* waiter_ = nullptr;
};
