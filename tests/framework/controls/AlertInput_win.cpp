/*
 * Finds the alert through the controller's front modal window and copies its texts and screen
 * rectangles. The icon's kind is not asked of the alert: its pixels are read and compared with
 * those of the system icons. An alert counts as shown only once it is visible and painted; before
 * that the result is left untouched.
 */
#include "AlertInput.h"
#include "UAlert.h"
#include "UController.h"
#include "UIconBitmap.h"
#include "UImage.h"
#include <vector>
#include <windows.h>

namespace controltest {
namespace {
// The colour bits of an icon, empty when they cannot be read.
std::vector<uint32> iconBits(HICON icon) {
  ICONINFO info = {};
  if (!icon || !GetIconInfo(icon, &info)) return {};
  std::vector<uint32> bits;
  BITMAP bitmap = {};
  if (info.hbmColor && GetObjectA(info.hbmColor, sizeof bitmap, &bitmap)) {
    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = bitmap.bmWidth;
    // A negative height asks for the rows from top to bottom. At 32 bits a pixel the rows need no
    // padding, so width times height elements hold the image exactly.
    header.bmiHeader.biHeight = -bitmap.bmHeight;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    bits.resize(static_cast<size_t>(bitmap.bmWidth) * bitmap.bmHeight);
    HDC dc = GetDC(nullptr);
    if (!GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(bitmap.bmHeight), bits.data(), &header,
                   DIB_RGB_COLORS))
      bits.clear();
    ReleaseDC(nullptr, dc);
  }
  // GetIconInfo makes both bitmaps for the caller, who has to delete them.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return bits;
}

// Which system icon the alert shows (its icon view is its first subview): the one of
// IDI_EXCLAMATION, IDI_QUESTION and IDI_ASTERISK whose bits it holds.
int iconKind(UAlert* alert) {
  auto* image = static_cast<UImage*>(CmObjectCast("UImage", alert->getSubview(0)));
  auto* bitmap = image ? dynamic_cast<UIconBitmap*>(image->getCurrent()) : nullptr;
  const std::vector<uint32> shown =
      bitmap ? iconBits(static_cast<HICON>(bitmap->getIcon())) : std::vector<uint32>();
  // This has to come before the loop: an empty result would equal that of a system icon that could
  // not be read either.
  if (shown.empty()) return -1;
  // In the order of the kinds: exclamation is 0, question 1, asterisk 2.
  const int ids[3] = {32515, 32514, 32516};
  for (int kind = 0; kind < 3; ++kind) {
    HANDLE icon = LoadImageA(nullptr, MAKEINTRESOURCEA(ids[kind]), IMAGE_ICON, 0, 0,
                             LR_SHARED | LR_DEFAULTSIZE);
    if (iconBits(static_cast<HICON>(icon)) == shown) return kind;
  }
  return -1;
}
} // namespace

bool shownAlert(ShownAlert* out) {
  UWindow* w = UController::get().getFrontModalWindow();
  auto* alert = static_cast<UAlert*>(CmObjectCast("UAlert", w));
  if (!alert || !alert->isVisible() || !(alert->getStateFlags() & UWindow::kPainted)) return false;
  out->text = alert->getText() ? alert->getText() : "";
  for (int32 i = 0; i < 3; ++i) {
    UView* b = alert->getButton(i);
    out->buttons[i] = b && alert->getButtonText(i) ? alert->getButtonText(i) : "";
    // Clears the rectangle first, so an absent button leaves nothing from an earlier call in a
    // reused result.
    out->frames[i] = URect();
    if (!b) continue;
    UPoint topLeft(0, 0);
    b->localToScreen(topLeft);
    out->frames[i] =
        URect(topLeft.h, topLeft.v, topLeft.h + b->getWidth(), topLeft.v + b->getHeight());
  }
  out->window = alert->getFrame();
  out->kind = iconKind(alert);
  return true;
}
} // namespace controltest
