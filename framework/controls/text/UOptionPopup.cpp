#include "UOptionPopup.h"
#include "FClass.h"

CM_DEFINE_CLASS(UOptionPopup, UOptionMenu, nullptr, 0)

bool UOptionPopup::onMouseDown(const UPoint&) {
  UValue* value = getValue();
  if (value && value->getInterface()->isEnabled()) {
    // The pop-up may release the control's window: both stay until it has returned.
    addReference();
    openPopup();
    dropReference();
  }
  return true;
}
