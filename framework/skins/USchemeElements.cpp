// The standard elements both platforms draw with the scheme's pens and brushes: the element
// dispatch, bevels, field borders, value bars, sort markers, check marks and crosses.
#include "FClass.h"
#include "UDrawDevice.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "USchemeDrawing.h"
#include "UView.h"
#include <algorithm>

using namespace schemedraw;

// Draws the standard elements from lines and filled rects in the scheme's colours, with
// drawElement choosing the routine for an element number. It calls the routines as virtual
// methods, so a derived scheme that overrides one changes that element here too. The plain frame
// and solid rect kinds set no pen or brush and draw with what the caller left on the device.
// Several routines rely on the device's current position carrying over from one line to the next.
bool UScheme::drawElement(UDrawDevice& device, const URect& r, int32 kind, const char* param) {
  switch (kind) {
    case kFrameRectElement: device.frameRect(r); break;
    case kSolidRectElement: device.fillRect(r); break;
    case kWorkAreaElement: drawSunkenFrame(device, r, false); break;
    case kNotchedFrameElement: drawSunkenFrame(device, r, true); break;
    case kDialogFrameElement: drawDialogFrame(device, r, param); break;
    case kGroupFrameElement: drawGroupFrame(device, r, param); break;
    case kButtonElement: drawButton(device, r, param); break;
    case kPressedButtonElement: drawPressedButton(device, r, param, false); break;
    case kHighlightedButtonElement: drawPressedButton(device, r, param, true); break;
    case kDataFieldElement: drawDataField(device, r); break;
    case kSunkenPanelElement: drawSunkenPanel(device, r); break;
    case kRaisedPanelElement: drawRaisedPanel(device, r); break;
    case kFlatButtonElement: drawFlatButton(device, r); break;
    case kTopPaneElement:
    case kBottomPaneElement: drawPlainDialogFrame(device, r, kind == kTopPaneElement); break;
    case kFrontTopTabElement: drawTopTab(device, r, true, 0); break;
    case kTopTabElement: drawTopTab(device, r, false, 0); break;
    case kFrontBottomTabElement: drawBottomTab(device, r, true, 0); break;
    case kBottomTabElement: drawBottomTab(device, r, false, 0); break;
    case kSeparatorElement: drawSeparator(device, r); break;
    default: break;
  }
  return true;
}

// Sunken and raised swap the two pens between the top-left and bottom-right edges; the sunken top
// line also runs one unit further right.
void UScheme::drawButtonBevel(UDrawDevice& device, const URect& r, bool sunken) {
  // On the rect's own edges: the right and bottom lines lie on R and B.
  device.setPen(getPen(sunken ? kButtonBottom : kButtonTop2));
  chain(device, r.left, r.bottom - 1, r.left, r.top, sunken ? r.right : r.right - 1, r.top);
  device.setPen(getPen(sunken ? kButtonTop2 : kButtonBottom));
  chain(device, r.left, r.bottom, r.right, r.bottom, r.right, r.top);
}

void UScheme::drawDataFieldBorder(UDrawDevice& device, const URect& r, bool openTop) {
  device.setPen(getPen(kDataFieldBottom));
  if (openTop) {
    line(device, r.left, r.top, r.left, r.bottom - 1);
  } else {
    chain(device, r.left, r.bottom - 2, r.left, r.top, r.right, r.top);
    // The chain ended at the top right, so the position goes back to the bottom left. The open
    // branch already ends there, and the two lines below start from that point in both cases.
    device.moveTo(UPoint(r.left, r.bottom - 1));
  }
  device.setPen(getPen(kDataFieldTop));
  device.lineTo(UPoint(r.right - 1, r.bottom - 1));
  device.lineTo(UPoint(r.right - 1, r.top + 1));
}

void UScheme::drawValueBar(UDrawDevice& device, const URect& r, float fraction, const char* text) {
  // A copy, so the colour and mode set below leave the scheme's font table unchanged.
  UFont font = getFont(kDataFont);
  font.setColor(getColor(kDataFieldFore));
  font.setMode(0);
  device.setFont(font);
  drawValueBarWith(device, r, fraction, text, UBrush(UColor::standard(kValueBarColor)), font);
}

void UScheme::drawValueBarWith(UDrawDevice& device, const URect& r, float fraction,
                               const char* text, const UBrush& brush, const UFont& font) {
  // A fraction that is no number fails this test and goes on to the bar code.
  if (fraction < 0.0f) {
    device.setBrush(getBrush(kWindowBack));
    device.fillRect(r);
    return;
  }
  // The fraction of the right coordinate (not of the width), not limited to 1, but the bar
  // never paints outside its rect; a fraction that is no number counts as 0.
  const double product = fraction == fraction ? static_cast<double>(fraction) * r.right : 0.0;
  // Converting a double outside the int32 range is undefined in C++, so products beyond either end
  // are pinned before the cast.
  int32 x = 0;
  if (product >= 2147483647.0)
    x = 2147483647;
  else if (product <= -2147483648.0)
    x = -2147483647 - 1;
  else
    x = static_cast<int32>(product);
  // For a rect from 10 to 110, fraction 0.5 gives 55, so 45 of the 100 pixels are filled; 0.05
  // gives 5, which is raised to 10 and fills none.
  x = std::max(r.left, std::min(x, r.right));
  device.setBrush(getBrush(kDataFieldBack));
  device.fillRect(URect(x, r.top, r.right, r.bottom));
  device.setBrush(brush);
  device.fillRect(URect(r.left, r.top, x, r.bottom));
  if (text) {
    device.setFont(font);
    device.drawStringInRect(text, r, 0, 0);
  }
}

void UScheme::drawRaisedBevel(UDrawDevice& device, const URect& r, bool) {
  drawBevel(device, r, true);
}

void UScheme::drawBevel(UDrawDevice& device, const URect& r, bool raised) {
  // Right and bottom lie just outside the rect, so the bevel is drawn one unit in. For a rect of
  // 0, 0, 10, 10 the first pen goes (0,9), (0,0), (8,0) and the second (1,9), (9,9), (9,0), which
  // keeps the two colours off each other's corners.
  const int32 r1 = r.right - 1, b1 = r.bottom - 1;
  device.setPen(getPen(raised ? kFrameTop : kFrameBottom));
  chain(device, r.left, b1, r.left, r.top, r1 - 1, r.top);
  device.setPen(getPen(raised ? kFrameBottom : kFrameTop));
  chain(device, r.left + 1, b1, r1, b1, r1, r.top);
}

void UScheme::drawSortMarker(UDrawDevice& device, const URect& r, bool down) {
  // Only the rect's top left corner counts; its size neither scales nor centres the marker.
  const int32 x = r.left + 1, y = r.top + 1;
  const UPen& dark = getPen(kFrameBottom);
  const UPen& light = getPen(kFrameTop);
  if (down) {
    device.setPen(dark);
    line(device, x, y, x + 4, y + 7);
    line(device, x, y + 1, x + 3, y + 6);
    device.setPen(light);
    line(device, x + 7, y, x + 4, y + 6);
    line(device, x + 8, y - 1, x + 5, y + 5);
    device.setPen(dark);
    // The top edge comes last, so its dark line lies over the upper ends of the light strokes.
    line(device, x, y, x + 7, y);
  } else {
    device.setPen(dark);
    line(device, x, y + 6, x + 4, y - 1);
    line(device, x, y + 5, x + 3, y);
    device.setPen(light);
    line(device, x + 7, y + 6, x + 4, y);
    line(device, x + 8, y + 7, x + 5, y + 1);
    line(device, x, y + 6, x + 7, y + 6);
  }
}

void UScheme::drawCheckMark(UDrawDevice& device, const URect& r, const UColor& color) {
  device.setPen(UPen(color));
  // Integer division truncates toward zero, so a rect smaller than 7 starts before it.
  const int32 x = r.left + (r.getWidth() - 7) / 2;
  const int32 y = r.top + (r.getHeight() - 7) / 2;
  // Three copies of the same stroke, each one unit lower, give the mark its thickness. In a 15 by
  // 15 rect at 0, 0 the first runs (4,7), (6,9), (11,4).
  for (int32 i = 0; i < 3; ++i) chain(device, x, y + 3 + i, x + 2, y + 5 + i, x + 7, y + i);
}

void UScheme::drawCross(UDrawDevice& device, const URect& r, const UColor& color) {
  UPen pen(color);
  pen.width = 2;
  pen.antialias = true;
  device.setPen(pen);
  URect s = r;
  // The cross is drawn in a square whose side is the shorter side of the rect, centred along the
  // longer one.
  if (r.getWidth() > r.getHeight()) {
    s = URect(0, 0, r.getHeight(), r.getHeight());
    s.offset(0, r.top);
    s.centerH(r);
  } else if (r.getHeight() > r.getWidth()) {
    s = URect(0, 0, r.getWidth(), r.getWidth());
    s.offset(r.left, 0);
    s.centerV(r);
  }
  // Rounds both sides down to an even number: a side of 9 becomes 8, a side of 8 stays.
  s.right = s.left + 2 * (s.getWidth() / 2);
  s.bottom = s.top + 2 * (s.getHeight() / 2);
  line(device, s.left, s.top, s.right, s.bottom);
  line(device, s.right, s.top, s.left, s.bottom);
}

void UScheme::drawCrossBox(UDrawDevice& device, const URect& r, bool crossed, const UColor& color,
                           int32 size) {
  URect box(r.left, r.top, r.left + size, r.top + size);
  // A size of 12 in a rect 20 wide moves the box 4 to the right. A size larger than the rect gives
  // a negative offset, so the box reaches out on both sides.
  box.offset((r.getWidth() - size) / 2, (r.getHeight() - size) / 2);
  drawElement(device, box, kDataFieldElement, nullptr);
  if (!crossed) return;
  // Keeps the cross clear of the field's border: a box of 12 leaves a square of 6.
  box.inset(3);
  drawCross(device, box, color);
}
