// Windows bodies of the edit controller: the frame of a sizable captioned window.
#include "GEditController.h"
#include <windows.h>

bool GetFrameMetrics(URect& borders) {
  const int frameWidth = GetSystemMetrics(SM_CXSIZEFRAME);
  const int frameHeight = GetSystemMetrics(SM_CYSIZEFRAME);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  borders = URect(frameWidth, frameHeight + caption, frameWidth, frameHeight);
  return true;
}
