// The Color Picker of the HIToolbox stand-in: NPickColor shows a small movable window with a
// swatch of the colour (the starting colour until the user types one), a field holding its
// 8-bit channels as six hexadecimal digits ("RRGGBB", chosen whole at the start, so that the
// first digit typed replaces it), and the "Cancel" and "OK" buttons. Hex digits and
// BackSpace edit the field (a seventh digit is refused), Return or OK accept once six digits
// stand there, Escape or Cancel cancel. An accepted colour comes back with 16-bit channels
// (an 8-bit value v as v * 257, so FF is 65535); accepted unchanged, the starting colour
// comes back exactly. The request's colour is a plain 16-bit RGB colour here (no colour
// profile). Timers keep firing while it runs. Main thread only.
#pragma once
#include "HIToolbox.h"
#include "QuickDraw/QuickDraw.h"
#include <string>

enum : UInt32 { kColorPickerDialogIsMoveable = 1, kColorPickerDialogIsModal = 2 };
typedef int16_t DialogPlacementSpec;
enum : DialogPlacementSpec {
  kAtSpecifiedOrigin = 0,
  kDeepestColorScreen = 1,
  kCenterOnMainScreen = 2
};

struct NColorPickerInfo {
  RGBColor theColor;
  void* dstProfile;
  UInt32 flags;
  DialogPlacementSpec placeWhere;
  Point dialogOrigin;
  OSType pickerType;
  void* eventProc;
  void* colorProc;
  UInt32 colorProcData;
  unsigned char prompt[256];
  Boolean newColorChosen;
};

// Runs the picker; noErr with newColorChosen telling whether the user chose a colour
// (theColor then holds it); an error without a display.
OSErr NPickColor(NColorPickerInfo* info);

// The stand-in's own, for tests: the picker that runs now, once it is on the screen.
// Rectangles in global coordinates.
struct QxmColorPickerState {
  Rect window{0, 0, 0, 0};
  Rect swatch{0, 0, 0, 0};
  Rect field{0, 0, 0, 0};
  Rect ok{0, 0, 0, 0};
  Rect cancel{0, 0, 0, 0};
  std::string text;
};
bool QxmRunningColorPicker(QxmColorPickerState* out);
