// Windows bodies of the scheme's frames, buttons, panels, tabs and separators, drawn with the
// scheme's pens and brushes, and the native frame controls.
#include "FClass.h"
#include "UBitmap.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "USchemeDrawing.h"
#include "UView.h"
#include <windows.h>

using namespace schemedraw;

namespace {
// (L, B1-1) -> (L, T) -> (x, T): the top-left edges of a frame.
void topLeft(UDrawDevice& d, const URect& r, int32 x) {
  // Starts one pixel above the bottom row, which belongs to bottomRight.
  chain(d, r.left, r.bottom - 2, r.left, r.top, x, r.top);
}
// (L, B1) -> (R1, B1) -> (R1, y): the bottom-right edges of a frame.
void bottomRight(UDrawDevice& d, const URect& r, int32 y) {
  // A rect's right and bottom lie just outside it, so the last column and row are right - 1 and
  // bottom - 1.
  chain(d, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, r.right - 1, y);
}
// The bottom-right edges of a sunken frame, with or without the notch of side m.
void sunkenBottomRight(UDrawDevice& d, const URect& r, bool notch, int32 m) {
  const int32 r1 = r.right - 1, b1 = r.bottom - 1;
  if (!notch) {
    bottomRight(d, r, r.top);
    return;
  }
  // The notch leaves a square of side m free in the corner. For a rect (0, 0, 100, 80) with m = 16
  // the path is (0, 79), (83, 79), (83, 63), (99, 63), (99, 0). Each lineTo goes on from where the
  // last one ended, so the order matters.
  line(d, r.left, b1, r1 - m, b1);
  d.lineTo(UPoint(r1 - m, b1 - m));
  d.lineTo(UPoint(r1, b1 - m));
  d.lineTo(UPoint(r1, r.top));
}
void drawTitle(UDrawDevice& d, const char* title, const URect& box) {
  d.drawStringInRect(title, box, 0, 0);
}
} // namespace

// Two nested rings, each with one pen for top and left and another for bottom and right. The outer
// ring uses the frame pens the opposite way round from drawDialogFrame, which makes it look
// sunken.
void UScheme::drawSunkenFrame(UDrawDevice& device, const URect& rect, bool notch) {
  const int32 m = getMetric(kScrollBarWidth);
  URect r = rect;
  device.setPen(getPen(kFrameBottom));
  topLeft(device, r, r.right - 1);
  device.setPen(getPen(kFrameTop));
  sunkenBottomRight(device, r, notch, m);
  // The inner ring uses the same m on the smaller rect, so its notch runs one pixel inside the
  // outer one.
  r.inset(1);
  device.setPen(getPen(kFrame));
  topLeft(device, r, r.right - 1);
  device.setPen(getPen(kFrameBottom));
  sunkenBottomRight(device, r, notch, m);
}

void UScheme::drawDialogFrame(UDrawDevice& device, const URect& r, const char* title) {
  int32 top = r.top;
  URect box;
  if (title) {
    device.setFont(getFont(kLabelFont));
    URect bounds;
    device.getStringBounds(title, bounds);
    const int32 margin = getMetric(kMargin);
    box = URect(r.left + margin, 0, r.left + margin + bounds.getWidth() + margin,
                bounds.getHeight() + 4);
    // The top line is lowered to run through the middle of the title. With r.top 0 and text 12
    // high, the box covers 0 to 16 and the line lies at 8.
    top = r.top + (bounds.getHeight() + 4) / 2;
  }
  device.setPen(getPen(kFrameTop));
  chain(device, r.left, r.bottom - 1, r.left, top, r.right - 2, top);
  device.setPen(getPen(kFrameBottom));
  chain(device, r.left + 1, r.bottom - 1, r.right - 1, r.bottom - 1, r.right - 1, top + 1);
  if (title) {
    // The fill comes after the frame lines, because it wipes out the part of the top line behind
    // the title.
    device.setBrush(getBrush(kDialogBack));
    device.fillRect(box);
    drawTitle(device, title, box);
  }
}

void UScheme::drawPlainDialogFrame(UDrawDevice& device, const URect& r, bool) {
  drawDialogFrame(device, r, nullptr);
}

// Draws an etched line: the same frame twice, one pixel apart, with the second partly covering the
// first.
void UScheme::drawGroupFrame(UDrawDevice& device, const URect& r, const char* title) {
  URect f = r;
  URect box;
  if (title) {
    device.setFont(getFont(kLabelFont));
    URect bounds;
    device.getStringBounds(title, bounds);
    const int32 margin = getMetric(kMargin);
    box =
        URect(r.left + margin, 0, r.left + margin + bounds.getWidth() + margin, bounds.getHeight());
    // Half the title's height, so that the top line meets the text at its middle.
    f.top += bounds.getHeight() / 2;
  }
  // The light frame a pixel to the right and below, the dark one on the outer line.
  f.left += 1;
  f.top += 1;
  device.setPen(getPen(kFrameTop));
  device.frameRect(f);
  // For an untitled (0, 0, 100, 60) the light frame is (1, 1, 100, 60) and the dark one, drawn
  // last, (0, 0, 99, 59); together they fill the rect exactly.
  f.offset(-1, -1);
  device.setPen(getPen(kFrameBottom));
  device.frameRect(f);
  if (title) {
    // Only a UDrawPort knows its view. The patch behind the title then takes the view's own
    // background and blends in; on another device the window brush stands in.
    auto* port = static_cast<UDrawPort*>(CmObjectCast("UDrawPort", &device));
    UView* view = port ? port->getView() : nullptr;
    device.setBrush(view ? view->getBackgroundBrush() : getBrush(kWindowBack));
    device.fillRect(box);
    drawTitle(device, title, box);
  }
}

// A button's face with its title and two bevel rings, the outer one on the rect's edges:
// each ring's top-left pen runs to endInset before the right edge.
static void drawButtonRings(UScheme& scheme, UDrawDevice& device, const URect& rect,
                            int32 faceBrush, const char* title, const int32 (&pens)[4],
                            int32 endInset) {
  device.setBrush(scheme.getBrush(faceBrush));
  device.fillRect(rect);
  // The title is drawn before the rings, so a text that fills the rect cannot cover the bevel.
  if (title) {
    device.setFont(scheme.getFont(UScheme::kMessageFont));
    drawTitle(device, title, rect);
  }
  URect r = rect;
  for (int32 ring = 0; ring < 2; ++ring) {
    // Pens come in pairs, top-left then bottom-right: entries 0 and 1 for the outer ring, 2 and 3
    // for the inner.
    device.setPen(scheme.getPen(pens[2 * ring]));
    // For a button from 0 to 50 the top line is drawn to x = 48 with an inset of 2 and to 49 with
    // 1.
    topLeft(device, r, r.right - endInset);
    device.setPen(scheme.getPen(pens[2 * ring + 1]));
    bottomRight(device, r, r.top);
    r.inset(1);
  }
}

void UScheme::drawButton(UDrawDevice& device, const URect& rect, const char* title) {
  static constexpr int32 kPens[4] = {kButtonTop2, kButtonBottom2, kButtonTop, kButtonBottom};
  drawButtonRings(*this, device, rect, kButtonFace, title, kPens, 2);
}

void UScheme::drawPressedButton(UDrawDevice& device, const URect& rect, const char* title,
                                bool highlighted) {
  // Bottom pens now draw the top-left edges and top pens the bottom-right ones, which turns the
  // bevel inwards.
  static constexpr int32 kPens[4] = {kButtonBottom, kButtonTop2, kButtonBottom2, kButtonTop};
  drawButtonRings(*this, device, rect, highlighted ? kButtonHilight : kButtonFace, title, kPens, 1);
}

void UScheme::drawDataField(UDrawDevice& device, const URect& r) {
  device.setBrush(getBrush(kDataFieldBack));
  // The fill covers the whole rect, so the frame has to be drawn after it.
  device.fillRect(r);
  drawSunkenFrame(device, r, false);
}

void UScheme::drawSunkenPanel(UDrawDevice& device, const URect& r) {
  device.setBrush(getBrush(kDialogBack));
  device.fillRect(r);
  drawSunkenFrame(device, r, false);
}

void UScheme::drawFlatButton(UDrawDevice& device, const URect& r) {
  device.setBrush(getBrush(kButtonFace));
  device.fillRect(r);
  device.setPen(getPen(kButtonBottom2));
  device.frameRect(r);
}

// A filled face with two bevel rings, the second one pixel further in.
void UScheme::drawRaisedPanel(UDrawDevice& device, const URect& rect) {
  // F's own right and bottom are the lines' R1 and B1.
  URect f(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
  device.setBrush(getBrush(kButtonFace));
  device.fillRect(f);
  for (int32 ring = 0; ring < 2; ++ring) {
    device.setPen(getPen(ring == 0 ? kButtonTop : kButtonTop2));
    chain(device, f.left, f.bottom - 1, f.left, f.top, f.right, f.top);
    device.setPen(getPen(ring == 0 ? kButtonBottom2 : kButtonBottom));
    // Here f.right and f.bottom are themselves the last column and row, so nothing is subtracted
    // as in bottomRight. For a rect (0, 0, 40, 20) the first ring runs along column 39 and row 19,
    // the second along 38 and 18.
    chain(device, f.left, f.bottom, f.right, f.bottom, f.right, f.top - 1);
    f.inset(1);
  }
}

// Draws a tab with cut upper corners and no bottom edge of its own. The last parameter is not
// used.
void UScheme::drawTopTab(UDrawDevice& device, const URect& r, bool front, int32) {
  const int32 l = r.left, t = r.top, r1 = r.right - 1, b1 = r.bottom - 1;
  device.setBrush(getBrush(kDialogBack));
  device.fillRect(r);
  device.setPen(getPen(kButtonTop2));
  // For a tab (0, 0, 60, 20) the light line goes (0, 18), (0, 2), (2, 0), (57, 0).
  line(device, l, b1 - 1, l, t + 2);
  device.lineTo(UPoint(l + 2, t));
  device.lineTo(UPoint(r1 - 2, t));
  device.setPen(getPen(kButtonBottom));
  // The right side is two lines deep: this inner one and the outer one at r1, which starts lower
  // to leave the corner cut.
  chain(device, r1 - 2, t + 1, r1 - 1, t + 2, r1 - 1, b1 - 1);
  device.setPen(getPen(kButtonBottom2));
  line(device, r1, t + 3, r1, b1 - 1);
  if (!front) {
    // The line between the tab and its page; the front tab joins its page.
    device.setPen(getPen(kButtonTop2));
    line(device, l, b1 - 1, r.right, b1 - 1);
  }
}

// The counterpart of drawTopTab: open at the top, where the page lies, with the cut corners at the
// bottom. The last parameter is not used here either.
void UScheme::drawBottomTab(UDrawDevice& device, const URect& r, bool front, int32) {
  const int32 l = r.left, t = r.top, r1 = r.right - 1, b1 = r.bottom - 1;
  device.setBrush(getBrush(kDialogBack));
  device.fillRect(r);
  device.setPen(getPen(kButtonTop2));
  line(device, l, b1 - 2, l, t + 1);
  device.setPen(getPen(kButtonBottom2));
  // The outer line runs along the bottom, cuts the corner by two pixels and climbs the right side
  // to the top.
  line(device, l + 2, b1, r1 - 2, b1);
  device.lineTo(UPoint(r1, b1 - 2));
  device.lineTo(UPoint(r1, t));
  device.setPen(getPen(kButtonBottom));
  line(device, l + 1, b1 - 2, l + 1, b1 - 1);
  device.lineTo(UPoint(r1 - 2, b1 - 1));
  device.lineTo(UPoint(r1 - 1, b1 - 2));
  chain(device, r1 - 2, b1 - 2, r1 - 1, b1 - 2, r1 - 1, t + 1);
  // Two lines across the top part a back tab from its page, the upper one starting a pixel left of
  // the tab. The front tab goes without them and stays open to the page.
  if (!front) {
    device.setPen(getPen(kButtonBottom));
    line(device, l - 1, t, r.right, t);
    device.setPen(getPen(kButtonBottom2));
    line(device, l, t + 1, r1, t + 1);
  }
}

// Two lines side by side at the rect's left or top edge. The rect gives position and length only;
// its thickness plays no part.
void UScheme::drawSeparator(UDrawDevice& device, const URect& r, bool vertical) {
  device.setPen(getPen(kFrameTop));
  if (vertical) {
    line(device, r.left, r.top, r.left, r.bottom);
    device.setPen(getPen(kFrameBottom));
    line(device, r.left + 1, r.top, r.left + 1, r.bottom);
  } else {
    line(device, r.left, r.top, r.right, r.top);
    device.setPen(getPen(kFrameBottom));
    line(device, r.left, r.top + 1, r.right, r.top + 1);
  }
}

// DrawFrameControl needs a device context, so the control is painted into a memory bitmap first
// and that is drawn on the device. type and state go to the system unchanged and must be its DFC_
// and DFCS_ values.
void UScheme::drawFrameControl(UDrawDevice& device, const URect& r, int32 type, int32 state) {
  const int32 w = r.getWidth(), h = r.getHeight();
  if (w <= 0 || h <= 0) return;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made to match the screen, not dc: a new memory context holds a monochrome bitmap, and one
  // matching it would lose the colours.
  HBITMAP native = CreateCompatibleBitmap(screen, w, h);
  ReleaseDC(nullptr, screen);
  // Either of the two may have failed alone, so each is released on its own.
  if (!dc || !native) {
    if (native) DeleteObject(native);
    if (dc) DeleteDC(dc);
    return;
  }
  HGDIOBJ old = SelectObject(dc, native);
  RECT area{0, 0, w, h};
  DrawFrameControl(dc, &area, static_cast<UINT>(type), static_cast<UINT>(state));
  // The bitmap must leave the context before others use it, since it can be selected into only one
  // at a time.
  SelectObject(dc, old);
  DeleteDC(dc);
  // The bitmap takes the native bitmap; white is its transparent colour.
  auto* bitmap = new (std::nothrow) UBitmap(native);
  // No UBitmap took the native bitmap over, so it is still ours to delete.
  if (!bitmap) {
    DeleteObject(native);
    return;
  }
  bitmap->setTransparentColor(UColor(0xFFFFFF));
  device.drawBitmapAt(bitmap, UPoint(r.left, r.top), 3);
  // Gives up the reference held here since the bitmap was created.
  bitmap->dropReference();
}
