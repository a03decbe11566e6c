// The one implementation of IAlert: a single static object whose reference count does
// nothing; a static registration puts it into the host classes, so that a component
// asking the host for IAlert gets it. Any thread (the alerts go to the main thread).
#pragma once
#include "IAlert.h"

class UAlertImp : public IAlert {
public:
  static UAlertImp& get();
  static FUnknown* create();
  static void registerHostClass();

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return 1; }
  int32 release() override { return 1; }
  int32 show(const char* text, const char* button1, const char* button2,
             const char* button3) override;
  int32 showWithDontAsk(const char* text, const char* button1, const char* button2,
                        const char* button3, bool* dontAsk) override;

private:
  UAlertImp() = default;
};
