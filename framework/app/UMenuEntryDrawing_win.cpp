// Windows: owner-drawn menu entries, shared by the frame window and the windows with a
// menu bar of their own.
#include "UMenuEntryDrawing_win.h"
#include "UBitmap.h"
#include "UColor.h"
#include "UMenu.h"
#include "UScreen.h"

namespace qxmapp {
// Gives Windows the size of an owner-drawn entry; drawMenuEntry paints within it, so both must
// accept the same object types and margins. On false, m is left unchanged.
bool measureMenuEntry(HWND window, MEASUREITEMSTRUCT* m) {
  if (!m || m->CtlType != ODT_MENU || !m->itemData) return false;
  // The item data is a bare number, so whoever adds the entry must have stored a CmObject pointer
  // in it.
  auto* object = reinterpret_cast<CmObject*>(m->itemData);
  if (object->isTypeOf("UBitmap")) {
    auto* bitmap = static_cast<UBitmap*>(object);
    m->itemWidth = static_cast<UINT>(bitmap->getWidth());
    m->itemHeight = static_cast<UINT>(bitmap->getHeight());
    return true;
  }
  if (!object->isTypeOf("UMenuItem")) return false;
  const FString& title = static_cast<UMenuItem*>(object)->getTitle();
  HDC dc = GetDC(window);
  SIZE size{0, 0};
  if (dc) {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = 340;
    HFONT font = SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &metrics, 0)
                     ? CreateFontIndirectA(&metrics.lfMenuFont)
                     : nullptr;
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    GetTextExtentPoint32A(dc, title.text(), title.length(), &size);
    // A font must not be deleted while it is selected into a device context.
    if (old) SelectObject(dc, old);
    if (font) DeleteObject(font);
    ReleaseDC(window, dc);
  }
  // Drawing insets the text by 4 on the left, which leaves 4 on the right: a 50 by 16 title gives
  // 58 by 20. Without a device context the entry is 8 by 4.
  m->itemWidth = static_cast<UINT>(size.cx + 8);
  m->itemHeight = static_cast<UINT>(size.cy + 4);
  return true;
}

bool drawMenuEntry(HWND window, DRAWITEMSTRUCT* d) {
  if (!d || d->CtlType != ODT_MENU || !d->itemData) return false;
  auto* object = reinterpret_cast<CmObject*>(d->itemData);
  const bool selected = (d->itemState & ODS_SELECTED) != 0;
  const bool greyed = (d->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  if (object->isTypeOf("UBitmap")) {
    UColor menu, highlight;
    menu.setColorRef(GetSysColor(COLOR_MENU));
    highlight.setColorRef(GetSysColor(COLOR_HIGHLIGHT));
    const UColor back = selected ? UColor(menu, highlight, 0.25f) : menu;
    RECT r = d->rcItem;
    // Together the two calls turn left 10, right 50 into 8, 50 and top 5, bottom 25 into 4, 26.
    InflateRect(&r, 1, 1);
    OffsetRect(&r, -1, 0);
    HBRUSH brush = CreateSolidBrush(back.getColorRef());
    if (brush) {
      FillRect(d->hDC, &r, brush);
      DeleteObject(brush);
    }
    UScreen device(window, d->hDC);
    device.drawBitmapAt(object, UPoint(d->rcItem.left, d->rcItem.top),
                        greyed ? UBitmap::kModeDisabled : UBitmap::kModeTransparent);
    return true;
  }
  if (!object->isTypeOf("UMenuItem")) return false;
  const FString& title = static_cast<UMenuItem*>(object)->getTitle();
  // A system colour brush belongs to Windows and is not deleted, unlike the brush created for
  // bitmaps.
  HBRUSH brush = GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
  FillRect(d->hDC, &d->rcItem, brush);
  SetBkMode(d->hDC, TRANSPARENT);
  // Greyed is tested first, so a selected but disabled entry shows grey text on the highlight
  // colour.
  SetTextColor(d->hDC, GetSysColor(greyed ? COLOR_GRAYTEXT
                                          : (selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT)));
  RECT r = d->rcItem;
  r.left += 4;
  DrawTextA(d->hDC, title.text(), title.length(), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  return true;
}
} // namespace qxmapp
