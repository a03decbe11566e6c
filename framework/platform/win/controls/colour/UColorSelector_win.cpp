// The Windows colour dialog: the standard colours as its custom colours, opened where it
// was last closed.
#include "UColorSelector.h"
#include "UDesktop.h"
#include "UWindow.h"
#include <windows.h>
#include <commdlg.h>

namespace {
UINT_PTR CALLBACK keepPosition(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    const UPoint where = UColorSelector::getWindowLocation();
    SetWindowPos(dialog, nullptr, where.h, where.v, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  } else if (message == WM_DESTROY) {
    RECT r;
    if (GetWindowRect(dialog, &r)) UColorSelector::setWindowLocation(UPoint(r.left, r.top));
  }
  return 0;
}

HWND ownerWindow() {
  UDesktop& desktop = UDesktop::get();
  UWindow* owner = desktop.getFrontWindowOfPlane1();
  if (!owner) owner = desktop.getFrontDocumentWindow();
  return owner ? static_cast<HWND>(owner->getNativeHandle()) : nullptr;
}
} // namespace

bool UColorSelector::runNative() {
  // The dialog shows the first 16 of them.
  COLORREF custom[UColor::kStandardCount];
  for (int32 i = 0; i < UColor::kStandardCount; ++i) {
    const UColor c = UColor::standard(i);
    custom[i] = RGB(c.red8(), c.green8(), c.blue8());
  }
  CHOOSECOLORA record = {};
  record.lStructSize = sizeof(record);
  record.hwndOwner = ownerWindow();
  record.rgbResult = RGB(color_.red8(), color_.green8(), color_.blue8());
  record.lpCustColors = custom;
  record.Flags = CC_RGBINIT | CC_ENABLEHOOK | CC_ANYCOLOR;
  record.lpfnHook = keepPosition;
  if (!ChooseColorA(&record)) return false;
  // The 8-bit channels take the framework's form, where 255 is white's channel.
  UColor chosen;
  chosen.setColorRef(static_cast<uint32>(record.rgbResult & 0xFFFFFF));
  setColor(chosen);
  return true;
}
