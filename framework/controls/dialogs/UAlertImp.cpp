/*
 * Forwards alert requests made through the interface to UAlert's static functions. The registered
 * create function returns the same object each time, and queryInterface answers for IAlert and
 * FUnknown only.
 */
#include "UAlertImp.h"
#include "FHostClassEntry.h"
#include "UAlert.h"

const FUID IID_IAlert(0xC0FD6F81, 0x9CA111D5, 0xBECC00A0, 0xC9A636BC);

namespace {
FHostClassInit gAlertHostClass(&UAlertImp::registerHostClass);
} // namespace

UAlertImp& UAlertImp::get() {
  // Built on the first call, so a caller running during static initialisation still gets a
  // constructed object.
  static UAlertImp imp;
  return imp;
}

FUnknown* UAlertImp::create() { return &get(); }

void UAlertImp::registerHostClass() { FHostClasses::registerHostClass(IID_IAlert, &create); }

tresult UAlertImp::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IID_IAlert.equals(iid) || IID_FUnknown.equals(iid)) {
    addRef();
    *obj = static_cast<IAlert*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  // The caller's pointer is null by now, so a refused request leaves no stale value.
  return kNoInterface;
}

int32 UAlertImp::show(const char* text, const char* button1, const char* button2,
                      const char* button3) {
  return UAlert::show(text, button1, button2, button3);
}

int32 UAlertImp::showWithDontAsk(const char* text, const char* button1, const char* button2,
                                 const char* button3, bool* dontAsk) {
  return UAlert::showWithDontAsk(text, button1, button2, button3, dontAsk);
}
