// Alerts and modal dialogs for threads other than the main thread: the request is posted
// to a UThreadUI through the messenger, whose queue the main thread's loop delivers, and
// the calling thread waits on the object's event until the main thread has done the work.
// The wait ends too when the request is dropped undelivered (the messenger is cleared at
// shut-down, or there is no messenger); an alert then answers 0. Never call these while
// the main thread waits for the calling thread.
#pragma once
#include "CmObject.h"
#include "FEvent.h"
#include <atomic>

class UModalDialog;

class UThreadUI : public CmObject {
public:
  UThreadUI();
  UThreadUI(const UThreadUI&) = delete;
  ~UThreadUI() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  // "alert" runs the alert of its "params" and stores the answer; "runModal" runs the
  // modal dialog of "dlg". Both release the waiting thread and answer 1; any other
  // message answers 0 and releases nobody.
  int32 handleMessage(FMessage& message) override;

  static int32 showAlert(const char* text, const char* button1, const char* button2,
                         const char* button3);
  static int32 showAlertWithDontAsk(const char* text, const char* button1, const char* button2,
                                    const char* button3, bool* dontAsk);
  // Runs the dialog on the main thread and returns when it has closed; at once for null.
  static void runModal(UModalDialog* dialog);

  // Releases the waiting thread (once; later calls do nothing).
  void signalDone();
  int32 getResult() const { return result_.load(); }

private:
  // Posts the message and waits; the message's own records hold references on this.
  void postAndWait(FMessage* message);
  // Posts an alert of the kind to the main thread and waits for its answer (0 when it
  // cannot be posted).
  [[nodiscard]] static int32 postAlert(int32 kind, const char* text, const char* button1,
                                       const char* button2, const char* button3, bool* dontAsk);

  FEvent done_;
  std::atomic<bool> signalled_{false};
  std::atomic<int32> result_{0};
};
