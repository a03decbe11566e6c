// Windows: owner-drawn menu entries, shared by the frame window and the windows with a
// menu bar of their own.
#include "UMenuEntryDrawing_win.h"
#include "UBitmap.h"
#include "UColor.h"
#include "UMenu.h"
#include "UScheme.h"
#include "UScreen.h"

namespace qxmapp {
// Both functions work on the object whose pointer travels as item data. They reject a null
// structure, another control type or empty data, then ask the object for its type before casting
// further, so a false answer leaves the structure untouched. Measuring sets the size that drawing
// later gets as its rectangle, so both must accept the same kinds of object, and the object must
// outlive the menu entry.
bool measureMenuEntry(HWND, MEASUREITEMSTRUCT* m) {
  if (!m || m->CtlType != ODT_MENU || !m->itemData) return false;
  auto* object = reinterpret_cast<CmObject*>(m->itemData);
  if (object->isTypeOf("UBitmap")) {
    auto* bitmap = static_cast<UBitmap*>(object);
    m->itemWidth = static_cast<UINT>(bitmap->getWidth());
    m->itemHeight = static_cast<UINT>(bitmap->getHeight());
    return true;
  }
  if (!object->isTypeOf("UMenuItem")) return false;
  UPoint size;
  UScheme::getActive()->measureMenuItem(static_cast<UMenuItem*>(object), size);
  m->itemWidth = static_cast<UINT>(size.h);
  m->itemHeight = static_cast<UINT>(size.v);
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
    // Growing by one and shifting left moves the left edge by two and leaves the right edge in
    // place: 10,20,26,36 becomes 8,19,26,37.
    InflateRect(&r, 1, 1);
    OffsetRect(&r, -1, 0);
    HBRUSH brush = CreateSolidBrush(back.getColorRef());
    // Without a brush only the background is skipped; the bitmap is still drawn.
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
  // The system's bits are translated one by one into the scheme's own, so a selected and checked
  // entry carries both.
  int32 state = 0;
  if (d->itemState & ODS_SELECTED) state |= UScheme::kMenuSelected;
  if (d->itemState & ODS_GRAYED) state |= UScheme::kMenuGreyed;
  if (d->itemState & ODS_DISABLED) state |= UScheme::kMenuDisabled;
  if (d->itemState & ODS_DEFAULT) state |= UScheme::kMenuDefault;
  if (d->itemState & ODS_CHECKED) state |= UScheme::kMenuChecked;
  const RECT& r = d->rcItem;
  UScreen device(window, d->hDC);
  UScheme::getActive()->drawMenuItem(static_cast<UMenuItem*>(object), device,
                                     URect(r.left, r.top, r.right, r.bottom), state);
  return true;
}
} // namespace qxmapp
