// The Mac colour dialog: the system's Color Picker, modal and movable, centred on the main
// screen and opened on the selector's colour. A chosen colour becomes a direct RGB colour.
#include "HIToolbox/ColorPicker.h"
#include "UColorSelector.h"
#include <cstring>

bool UColorSelector::runNative() {
  NColorPickerInfo request;
  std::memset(&request, 0, sizeof request);
  color_.getColorRef(request.theColor);
  request.flags = kColorPickerDialogIsMoveable | kColorPickerDialogIsModal;
  request.placeWhere = kCenterOnMainScreen;
  // An error counts as a cancel: nothing changes and nobody is told.
  if (NPickColor(&request) != noErr || !request.newColorChosen) return false;
  UColor chosen;
  chosen.setColorRef(request.theColor);
  setColor(chosen);
  return true;
}
