// The scheme's owner-drawn menu items: their size and their drawing in the item's states.
#include "FClass.h"
#include "UBitmap.h"
#include "UDrawDevice.h"
#include "UKeyCode.h"
#include "UMenu.h"
#include "UScheme.h"
#include "USchemeDrawing.h"
#include <algorithm>
#include <cstring>

using namespace schemedraw;

namespace {
// Measures owner-drawn menu items and paints them. Both methods ask the same helpers whether an
// item is a separator, has a shortcut or has an icon, and both start from the label font, so the
// measured size and the drawing follow the same layout. A change to a padding or column width in
// one method needs the matching change in the other.
constexpr int32 kMarkWidth = 14;
constexpr int32 kKeyGap = 10;
// These two are built-in colour numbers, not indexes into the scheme's colour table.
constexpr int32 kSelectedText = 1;
constexpr int32 kGreyedText = 7;

bool isSeparatorTitle(const UMenuItem& item) {
  return std::strcmp(item.getTitle().text(), UMenuItem::kSeparator) == 0;
}

// The shortcut's text when the item opens no submenu and has a key with a character or a
// virtual key; false otherwise.
bool shortcutText(UMenuItem& item, FString& out) {
  // On false the output is untouched; on success the text is appended, so callers pass an empty
  // string.
  if (item.getSubMenu()) return false;
  UKeyCode key;
  if (!item.getKeyCode(key) || key.isEmpty()) return false;
  FString keyText;
  key.toString(keyText, true);
  out += keyText;
  return true;
}

UBitmap* iconOf(const UMenuItem& item) {
  return static_cast<UBitmap*>(CmObjectCast("UBitmap", item.getIcon()));
}
} // namespace

void UScheme::measureMenuItem(UMenuItem* item, UPoint& size) {
  size = UPoint(0, 0);
  if (!item) return;
  if (isSeparatorTitle(*item)) {
    size = UPoint(1, 5);
    return;
  }
  const UFont& font = getFont(kLabelFont);
  URect extent;
  UFont::measureText(font, item->getTitle().text(), extent);
  int32 w = extent.getWidth(), h = extent.getHeight();
  FString shortcut;
  // A title 60 wide with a shortcut of 30 and no icon gives 60 + 30 + 10 + 4 + 14 = 118.
  if (shortcutText(*item, shortcut)) w += UFont::getStringWidth(font, shortcut.text()) + kKeyGap;
  w += 4;
  h += 4;
  if (UBitmap* icon = iconOf(*item)) {
    w += icon->getWidth() + 4;
    h = std::max(h, icon->getHeight() + 4);
  } else {
    w += kMarkWidth;
  }
  size = UPoint(w, h);
}

void UScheme::drawMenuItem(UMenuItem* item, UDrawDevice& device, const URect& rect, int32 state) {
  if (!item) return;
  const int32 l = rect.left, t = rect.top, b = rect.bottom;
  // A disabled item is never highlighted, while one that is only greyed can be, and then takes the
  // selected text colour.
  const bool selected = (state & kMenuSelected) && !(state & kMenuDisabled);
  device.setBrush(getBrush(selected ? kSelect : kMenuBack));
  device.fillRect(rect);
  if (isSeparatorTitle(*item)) {
    device.setPenColor(kGreyedText);
    const int32 y = t + (b - t) / 2;
    line(device, l, y, rect.right, y);
    return;
  }
  URect text = rect;
  text.inset(2);
  // A copy, so the state's colour and bold style stay out of the font table.
  UFont font = getFont(kLabelFont);
  if (selected)
    font.setColor(UColor::standard(kSelectedText));
  else if (state & kMenuGreyed)
    font.setColor(UColor::standard(kGreyedText));
  if (state & kMenuDefault) font.setStyle(UFont::kBold);
  device.setFont(font);
  if (UBitmap* icon = iconOf(*item)) {
    const int32 iw = icon->getWidth();
    if (selected) {
      // A raised box behind the icon.
      device.setBrush(getBrush(kMenuBack));
      device.fillRect(URect(l, t, l + iw + 4, b + 1));
      device.setPen(getPen(kFrameTop));
      chain(device, l, b - 1, l, t, l + iw + 2, t);
      device.setPen(getPen(kFrameBottom));
      chain(device, l + 1, b - 1, l + iw + 3, b - 1, l + iw + 3, t + 1);
    }
    device.drawBitmapAt(icon, UPoint(text.left, text.top), UBitmap::kModeNormal);
    text.left += std::max(iw, kMarkWidth) + 2;
  } else {
    // The mark is drawn only in this branch, so a checked item with an icon shows just the icon.
    if (state & kMenuChecked) drawFrameControl(device, URect(l, t + 2, l + 14, b + 2), 2, 1);
    text.left += kMarkWidth;
  }
  device.drawStringInRect(item->getTitle().text(), text, UDrawDevice::kAlignLeft, 0);
  FString shortcut;
  // Title and shortcut share one rect from opposite ends; the gap added in measuring keeps them
  // apart.
  if (shortcutText(*item, shortcut))
    device.drawStringInRect(shortcut.text(), text, UDrawDevice::kAlignRight, 0);
}
