// The Mac alerts' notice while another application is in front: the application's icon is
// marked and the alert sound plays; a one-second timer takes the request back.
#pragma once
#include "CmObject.h"

class UTimer;

// Called by the alerts before they run; the timer that will take the request back, or null
// when nothing was installed.
UTimer* notifyUserIfInBackground();

// The timer target that takes the request back at the timer's first tick.
class StopNotification : public CmObject {
public:
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override;
  // The timer's message (1001): the request is removed and the timer released.
  int32 handleMessage(FMessage& message) override;
};
