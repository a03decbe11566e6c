// The physical device on a GDI device context. The selected record remembers what the
// context holds so that native objects are made and selected only when the wanted state
// differs; its reset values (all -1) make the first realisation of anything reach the
// context.
#include "FString.h"
#include "UBitmap.h"
#include "UColorSpace.h"
#include "UPalette.h"
#include "UPhysicalDrawDevice.h"
#include "UScreen.h"
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <vector>

// Draws lines, shapes, text and paths on a GDI device context. A drawing method such as fillRect
// first calls a select method, which brings the context up to the wanted pen, brush or font and
// ends in applyClip; a false result there means no context or an empty clip. Objects made on the
// way belong to the record until they are replaced or releaseRealized puts the context's own ones
// back. setContext releases nothing, so releaseRealized has to run before a context is deleted or
// exchanged.
struct UNativeDevice {
  uint32 backgroundColor, brushColor, penColor;
  int32 penWidth;
  int16 penStyle, rasterMode, backgroundMode, fontFamily;
  FString fontFace;
  int32 fontSize;
  int16 fontStyle, textAlign;
  uint32 textColor;
  void* pattern;
  bool paletteSelected;
  URect selectedClip;
  // The objects the context held at first. They are needed again at release, because GDI objects
  // should not be deleted while selected.
  HGDIOBJ initialBrush = nullptr, initialPen = nullptr, initialFont = nullptr;
  // Owned by the record. Null means that nothing of this kind has been selected by this record
  // yet.
  HGDIOBJ createdBrush = nullptr, createdPen = nullptr, createdFont = nullptr;

  UNativeDevice() { reset(); }
  // Forgets the remembered values but leaves the object handles alone, so the next selection still
  // finds the created object and deletes it.
  void reset() {
    backgroundColor = brushColor = penColor = textColor = 0xFFFFFFFFu;
    penWidth = fontSize = -1;
    penStyle = rasterMode = backgroundMode = fontFamily = fontStyle = textAlign = -1;
    fontFace = "";
    pattern = nullptr;
    paletteSelected = false;
    // A device clip equal to these bounds counts as already applied, which fits a context without
    // a clip region.
    selectedClip.set(-299999, -299999, 299999, 299999);
  }
};

namespace {
HDC dcOf(const UPhysicalDrawDevice& d) { return static_cast<HDC>(d.getContext()); }

// Selects a newly created object of one kind, keeping the context's initial object the
// first time and deleting the device's previous one otherwise.
void selectCreated(HDC dc, HGDIOBJ object, HGDIOBJ& initial, HGDIOBJ& created) {
  // The new object goes in before the old one is deleted, since the old one is still selected
  // until then.
  HGDIOBJ previous = SelectObject(dc, object);
  if (!created)
    initial = previous;
  else
    DeleteObject(created);
  created = object;
}

// Background colour and mode as the font's mode asks (opaque text on the brush colour).
void selectBackground(HDC dc, UNativeDevice& n, const UFont& font, const UBrush& brush) {
  // In transparent mode the background colour is left as it is, because GDI uses it only when the
  // mode is opaque.
  const bool opaque = font.getMode() == UFont::kModeOpaque;
  if (opaque) {
    const uint32 color = brush.color.getColorRef();
    if (n.backgroundColor != color) {
      SetBkColor(dc, color);
      n.backgroundColor = color;
    }
  }
  const int16 mode = opaque ? OPAQUE : TRANSPARENT;
  if (n.backgroundMode != mode) {
    SetBkMode(dc, mode);
    n.backgroundMode = mode;
  }
}

// The horizontal range in which drawString hands text to GDI: a position of 40000 makes it return
// false.
bool inShortRange(int32 h) { return h >= -32768 && h <= 32767; }
} // namespace

// The record is built in memory that the caller provides, and the assertion stops the build when
// it outgrows that room. For the same reason deleteNative runs only the destructor and frees
// nothing.
UNativeDevice* UPhysicalDrawDevice::newNative(void* room) {
  static_assert(sizeof(UNativeDevice) <= kNativeRoom && alignof(UNativeDevice) <= 16,
                "the device's record fits its room");
  return new (room) UNativeDevice;
}

UNativeDevice* UPhysicalDrawDevice::copyNative(void* room, const UNativeDevice* other) {
  UNativeDevice* n = new (room) UNativeDevice;
  if (other) {
    *n = *other;
    // The copy shares the context's objects without owning them.
    n->initialBrush = n->initialPen = n->initialFont = nullptr;
    // Otherwise releaseRealized on the copy would delete objects that the first record still owns.
    n->createdBrush = n->createdPen = n->createdFont = nullptr;
  }
  return n;
}

void UPhysicalDrawDevice::deleteNative(UNativeDevice* n) {
  if (n) n->~UNativeDevice();
}

void UPhysicalDrawDevice::fontChanged() {}

void UPhysicalDrawDevice::setContext(void* c) {
  context = c;
  // The record describes one context, so nothing it remembers holds for the new one.
  // UOffscreen::closeContext shows the order: release, delete the context, then set null here.
  native->reset();
}

void UPhysicalDrawDevice::releaseRealized() {
  HDC dc = dcOf(*this);
  UNativeDevice& n = *native;
  // Holds references, so clearing a handle in the loop clears the field in the record itself.
  struct Kind {
    HGDIOBJ& initial;
    HGDIOBJ& created;
  };
  for (Kind k : {Kind{n.initialBrush, n.createdBrush}, Kind{n.initialPen, n.createdPen},
                 Kind{n.initialFont, n.createdFont}}) {
    if (!k.created) continue;
    // The context's own object goes back first, which leaves the created one unselected and ready
    // to delete.
    if (dc && k.initial) SelectObject(dc, k.initial);
    DeleteObject(k.created);
    k.created = nullptr;
    k.initial = nullptr;
  }
  n.reset();
}

static void selectPalette(UPhysicalDrawDevice& d, UNativeDevice& n) {
  if (n.paletteSelected) return;
  // Set before the lookup, so a display without a palette costs one lookup per reset and not one
  // per drawing call. A palette that appears later is taken up after the next reset.
  n.paletteSelected = true;
  UColorSpace* space = UColorSpace::get();
  if (!space || !space->getPalette()) return;
  HPALETTE palette = static_cast<HPALETTE>(space->getPalette()->getHandle());
  if (!palette) return;
  SelectPalette(dcOf(d), palette, TRUE);
  RealizePalette(dcOf(d));
}

bool UPhysicalDrawDevice::applyClip() {
  UNativeDevice& n = *native;
  HDC dc = dcOf(*this);
  // SelectClipRgn works on a copy of the region, so the region can be deleted at once. An
  // unchanged clip costs only the comparison.
  if (dc && n.selectedClip != clip) {
    HRGN region = CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
    SelectClipRgn(dc, region);
    DeleteObject(region);
    n.selectedClip = clip;
  }
  // An empty clip gives false, which lets callers leave out drawing that could not show.
  return dc && !n.selectedClip.isEmpty();
}

bool UPhysicalDrawDevice::prepareImage() {
  if (context) selectPalette(*this, *native);
  return applyClip();
}

bool UPhysicalDrawDevice::selectFont() {
  HDC dc = dcOf(*this);
  if (!dc) return false;
  UNativeDevice& n = *native;
  const uint32 textColor = font.getColor().getColorRef();
  if (n.textColor != textColor) {
    SetTextColor(dc, textColor);
    n.textColor = textColor;
  }
  selectBackground(dc, n, font, brush);
  if (font.hasFace() &&
      (n.fontFace.compare(font.getFaceName(), 1) != 0 || n.fontFamily != font.getFamily() ||
       n.fontSize != font.getSize() || n.fontStyle != font.getStyle())) {
    HFONT created = static_cast<HFONT>(font.createNativeFont());
    // When creation fails the record keeps its old values, so the earlier font stays selected and
    // the next call tries again.
    if (created) {
      selectCreated(dc, created, n.initialFont, n.createdFont);
      n.fontFace = font.getFaceName();
      n.fontFamily = font.getFamily();
      n.fontSize = font.getSize();
      n.fontStyle = font.getStyle();
    }
  }
  if (n.textAlign != TA_BOTTOM) {
    SetTextAlign(dc, TA_BOTTOM);
    n.textAlign = TA_BOTTOM;
  }
  selectPalette(*this, n);
  return applyClip();
}

namespace {
// A solid brush of the brush colour, made and selected when the colour changed.
void realizeSolidBrush(HDC dc, UNativeDevice& n, const UBrush& brush) {
  const uint32 color = brush.color.getColorRef();
  // The colour alone is not enough: a copied record has the colour but no brush of its own, and
  // fillRect fills with the createdBrush handle.
  if (n.brushColor == color && n.createdBrush) return;
  LOGBRUSH lb = {BS_SOLID, color, 0};
  HBRUSH created = CreateBrushIndirect(&lb);
  if (!created) return;
  selectCreated(dc, created, n.initialBrush, n.createdBrush);
  n.brushColor = color;
}
} // namespace

bool UPhysicalDrawDevice::selectBrush() {
  HDC dc = dcOf(*this);
  if (!dc) return false;
  realizeSolidBrush(dc, *native, brush);
  CmObject* pattern = brush.getPattern();
  // Only a UBitmap counts as a pattern. Its handle makes fillRect tile the bitmap; the other fills
  // use the solid brush, which is therefore selected in either case.
  native->pattern = pattern && pattern->isTypeOf("UBitmap")
                        ? static_cast<UBitmap*>(pattern)->getHandle()
                        : nullptr;
  selectPalette(*this, *native);
  return applyClip();
}

bool UPhysicalDrawDevice::selectBackgroundBrush() {
  HDC dc = dcOf(*this);
  if (!dc) return false;
  realizeSolidBrush(dc, *native, brush);
  selectPalette(*this, *native);
  return applyClip();
}

bool UPhysicalDrawDevice::selectPen() {
  HDC dc = dcOf(*this);
  if (!dc) return false;
  UNativeDevice& n = *native;
  const int16 style = pen.dotted ? PS_DOT : PS_SOLID;
  const uint32 color = pen.color.getColorRef();
  if (n.penColor != color || n.penWidth != pen.width || n.penStyle != style) {
    HPEN created;
    // Simple solid pens wider than one pixel have round ends that reach past the end points. From
    // width 3 a geometric pen with flat ends is used instead.
    if (pen.dotted || pen.width < 3) {
      LOGPEN lp = {static_cast<UINT>(style), {pen.width, 0}, color};
      created = CreatePenIndirect(&lp);
    } else {
      LOGBRUSH lb = {BS_SOLID, color, 0};
      created = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT,
                             static_cast<DWORD>(pen.width), &lb, 0, nullptr);
    }
    if (created) {
      selectCreated(dc, created, n.initialPen, n.createdPen);
      n.penColor = color;
      n.penWidth = pen.width;
      n.penStyle = style;
    }
  }
  // The gaps of a dotted pen follow the background mode too, so the font's mode decides whether
  // they are filled.
  selectBackground(dc, n, font, brush);
  // Mode 2 undoes itself when the same line is drawn twice: a black pen turns 0x30 into 0xCF, and
  // the second pass gives 0x30 again.
  const int16 rop = pen.mode == 1 ? R2_MERGEPEN : (pen.mode == 2 ? R2_NOTXORPEN : R2_COPYPEN);
  if (n.rasterMode != rop) {
    SetROP2(dc, rop);
    n.rasterMode = rop;
  }
  selectPalette(*this, n);
  return applyClip();
}

void UPhysicalDrawDevice::resetState() {
  resetStyles();
  font.setFamily(0);
  // Nothing is sent to the context here; forgetting the values makes the next select calls send
  // them again.
  native->reset();
}

void UPhysicalDrawDevice::setShadow(const UShadow*) {}
void UPhysicalDrawDevice::saveState() {}
void UPhysicalDrawDevice::restoreState() {}

// ---- Lines

namespace {
// Every second pixel of a dotted line with SetPixel, following the rules of the device:
// the line is drawn within 0..hi only, starting on a pixel of the same parity as its end.
void dottedLine(HDC dc, UPoint a, UPoint b, int32 hi, COLORREF color) {
  if (a.h > b.h) std::swap(a, b);
  // Keeps the rhythm of the dots when a line starts before 0: a start of -4 becomes 0 and gives 0,
  // 2, 4, while -5 becomes -1 and gives 1, 3, 5 inside the area.
  auto firstFrom = [](int32 start) { return start >= 0 ? start : (start % 2 == 0 ? 0 : -1); };
  if (a.h == b.h) {
    const int32 top = std::min(a.v, b.v), bottom = std::max(a.v, b.v);
    if (a.h < 0 || a.h > hi || bottom < 0 || top > hi) return;
    for (int32 v = firstFrom(top), end = std::min(bottom, hi); v <= end; v += 2)
      SetPixel(dc, a.h, v, color);
    return;
  }
  if (a.v == b.v) {
    if (a.v < 0 || a.v > hi || b.h < 0 || a.h > hi) return;
    for (int32 h = firstFrom(a.h), end = std::min(b.h, hi); h <= end; h += 2)
      SetPixel(dc, h, a.v, color);
    return;
  }
  if (!URect(0, 0, hi, hi).clipLine(a, b)) return;
  if (a.h > b.h) std::swap(a, b);
  const double m = static_cast<double>(b.v - a.v) / (b.h - a.h);
  const double off = a.v - m * a.h;
  // Steps along the longer axis, so the dots stay close together on steep lines as well. From
  // (0,0) to (10,30) m is 3, and v of 0, 2, 4 gives h of 0, 0, 1.
  if (m >= -1 && m <= 1) {
    for (int32 h = a.h; h <= b.h; h += 2) SetPixel(dc, h, static_cast<int32>(m * h + off), color);
  } else {
    const int32 top = std::min(a.v, b.v), bottom = std::max(a.v, b.v);
    for (int32 v = top; v <= bottom; v += 2)
      SetPixel(dc, static_cast<int32>((v - off) / m), v, color);
  }
}
} // namespace

bool UPhysicalDrawDevice::lineTo(const UPoint& p) {
  const UPoint from = penPosition;
  // The position moves on even when nothing gets drawn, so the next line starts at p all the same.
  penPosition = p;
  if (!selectPen()) return false;
  HDC dc = dcOf(*this);
  const int32 lo = getMinCoordinate(), hi = getMaxCoordinate();
  if (pen.dotted) {
    dottedLine(dc, from, p, hi, pen.color.getColorRef());
    return true;
  }
  const bool thin = pen.width <= 1;
  if (from.h == p.h) {
    if (p.h < lo || p.h > hi) return true;
    // Without this test both ends would be clamped to the same edge: with hi at 1000, a thin line
    // from 1200 to 1500 would leave a pixel at 1000. Having nothing to draw counts as success.
    if ((from.v < lo && p.v < lo) || (from.v > hi && p.v > hi)) return true;
    int32 top = std::min(std::max(std::min(from.v, p.v), lo), hi);
    int32 bottom = std::min(std::max(std::max(from.v, p.v), lo), hi);
    // LineTo leaves out its end pixel. A thin line from 10 to 20 therefore runs to 21 and covers
    // 10 to 20.
    if (thin) ++bottom;
    MoveToEx(dc, p.h, top, nullptr);
    LineTo(dc, p.h, bottom);
    return true;
  }
  if (from.v == p.v) {
    if (p.v < lo || p.v > hi) return true;
    if ((from.h < lo && p.h < lo) || (from.h > hi && p.h > hi)) return true;
    int32 left = std::min(std::max(std::min(from.h, p.h), lo), hi);
    int32 right = std::min(std::max(std::max(from.h, p.h), lo), hi);
    if (thin) ++right;
    MoveToEx(dc, left, p.v, nullptr);
    LineTo(dc, right, p.v);
    return true;
  }
  UPoint a = from, b = p;
  // Sloping lines are cut to the square from 0 to hi before GDI gets them.
  if (!URect(0, 0, hi, hi).clipLine(a, b)) return true;
  // The end pixel that LineTo leaves out is then at the right-hand end, whichever way the line was
  // drawn.
  if (a.h > b.h) std::swap(a, b);
  MoveToEx(dc, a.h, a.v, nullptr);
  LineTo(dc, b.h, b.v);
  return true;
}

bool UPhysicalDrawDevice::drawPolyline(int32* c, int32 count) {
  if (!c || count < 4 || !selectPen()) return false;
  HDC dc = dcOf(*this);
  // The array holds four numbers for each separate segment, h and v of both ends, and count is the
  // number of numbers: 8 make two segments. Up to three left over at the end are ignored.
  const int32 segments = count / 4;
  // The limit matches the table: 1024 points are 512 segments, each a polyline of two points.
  // Longer arrays are drawn segment by segment below.
  if (count / 2 <= 1024) {
    static const DWORD twos[512] = {
#define QXM_TWO2 2, 2
#define QXM_TWO8 QXM_TWO2, QXM_TWO2, QXM_TWO2, QXM_TWO2
#define QXM_TWO32 QXM_TWO8, QXM_TWO8, QXM_TWO8, QXM_TWO8
#define QXM_TWO128 QXM_TWO32, QXM_TWO32, QXM_TWO32, QXM_TWO32
        QXM_TWO128, QXM_TWO128, QXM_TWO128, QXM_TWO128
#undef QXM_TWO128
#undef QXM_TWO32
#undef QXM_TWO8
#undef QXM_TWO2
    };
    std::vector<POINT> points(static_cast<size_t>(segments) * 2);
    for (int32 i = 0; i < segments * 2; ++i) points[i] = {c[2 * i], c[2 * i + 1]};
    PolyPolyline(dc, points.data(), twos, static_cast<DWORD>(segments));
    return true;
  }
  for (int32 i = 0; i < segments; ++i) {
    MoveToEx(dc, c[4 * i], c[4 * i + 1], nullptr);
    LineTo(dc, c[4 * i + 2], c[4 * i + 3]);
  }
  return true;
}

// ---- Areas

bool UPhysicalDrawDevice::eraseRect(const URect& r) {
  if (!selectBackgroundBrush()) return false;
  const RECT rect = {r.left, r.top, r.right, r.bottom};
  // The area becomes white whatever the brush colour is; the call above serves for the clip, the
  // palette and the check of the context.
  HBRUSH white = CreateSolidBrush(0xFFFFFF);
  FillRect(dcOf(*this), &rect, white);
  DeleteObject(white);
  return true;
}

bool UPhysicalDrawDevice::frameRect(const URect& r) {
  if (r.isEmpty() || !selectPen()) return false;
  HDC dc = dcOf(*this);
  const int32 lo = getMinCoordinate(), hi = getMaxCoordinate();
  const int32 left = std::min(std::max(r.left, lo), hi);
  const int32 right = std::min(std::max(r.right, lo), hi);
  MoveToEx(dc, left, r.top, nullptr);
  // The right and bottom edges lie outside the rectangle, so one from 10 to 20 is framed on
  // columns 10 and 19. The last line returns to the start and closes the corner.
  LineTo(dc, right - 1, r.top);
  LineTo(dc, right - 1, r.bottom - 1);
  LineTo(dc, left, r.bottom - 1);
  LineTo(dc, left, r.top);
  return true;
}

bool UPhysicalDrawDevice::fillRect(const URect& r) {
  if (r.isEmpty() || !selectBrush()) return false;
  HDC dc = dcOf(*this);
  if (native->pattern) {
    CmObject* object = brush.getPattern();
    UBitmap* pattern = static_cast<UBitmap*>(object);
    const int32 w = pattern->getWidth(), h = pattern->getHeight();
    if (w <= 0 || h <= 0) return false;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, static_cast<HBITMAP>(native->pattern));
    // Tiles start at the rectangle's own corner and are cut at its far edges: a width of 100 with
    // a 40 wide pattern gives columns of 40, 40 and 20.
    for (int32 x = r.left; x < r.right; x += w)
      for (int32 y = r.top; y < r.bottom; y += h)
        BitBlt(dc, x, y, std::min(w, r.right - x), std::min(h, r.bottom - y), source, 0, 0,
               SRCCOPY);
    SelectObject(source, previous);
    DeleteDC(source);
    return true;
  }
  // selectBrush has just brought selectedClip up to date, so only the visible part is handed to
  // GDI.
  URect area(native->selectedClip);
  area.intersect(r);
  const RECT rect = {area.left, area.top, area.right, area.bottom};
  FillRect(dc, &rect, static_cast<HBRUSH>(native->createdBrush));
  return true;
}

bool UPhysicalDrawDevice::fillRoundRect(const URect& r, int32 corner) {
  if (r.isEmpty() || !selectBrush()) return false;
  RoundRect(dcOf(*this), r.left, r.top, r.right, r.bottom, corner, corner);
  return true;
}

bool UPhysicalDrawDevice::invertRect(const URect& r) {
  // DSTINVERT uses neither pen nor brush, so the clip is all that has to be set. Inverting twice
  // restores the pixels.
  if (r.isEmpty() || !applyClip()) return false;
  PatBlt(dcOf(*this), r.left, r.top, r.getWidth(), r.getHeight(), DSTINVERT);
  return true;
}

bool UPhysicalDrawDevice::frameEllipse(const URect& r) {
  if (!selectPen()) return false;
  // Equal start and end points make Arc draw the whole ellipse, without filling it.
  Arc(dcOf(*this), r.left, r.top, r.right, r.bottom, 0, 0, 0, 0);
  return true;
}

bool UPhysicalDrawDevice::fillEllipse(const URect& r) {
  if (!selectBrush() || !selectPen()) return false;
  HDC dc = dcOf(*this);
  if (fillEllipseUsesPen) {
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    return true;
  }
  // Ellipse draws its outline with the selected pen. A pen in the brush colour makes the edge part
  // of the fill, and as the previous pen goes back afterwards, the record stays true.
  HPEN outline = CreatePen(PS_SOLID, 1, brush.color.getColorRef());
  HGDIOBJ previous = SelectObject(dc, outline);
  Ellipse(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, previous);
  DeleteObject(outline);
  return true;
}

namespace {
std::vector<POINT> pointsOf(const UPolygon& polygon) {
  std::vector<POINT> points(static_cast<size_t>(polygon.getPointCount()));
  const int32* c = polygon.getPoints();
  for (size_t i = 0; i < points.size(); ++i) points[i] = {c[2 * i], c[2 * i + 1]};
  return points;
}
} // namespace

bool UPhysicalDrawDevice::framePolygon(const UPolygon& polygon) {
  if (!selectPen()) return false;
  HDC dc = dcOf(*this);
  const std::vector<POINT> points = pointsOf(polygon);
  if (points.empty()) return true;
  // Polygon fills as well as outlines, so the empty brush keeps the inside untouched. It is a
  // stock object and needs no deletion.
  HGDIOBJ previous = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Polygon(dc, points.data(), static_cast<int>(points.size()));
  SelectObject(dc, previous);
  return true;
}

bool UPhysicalDrawDevice::fillPolygon(const UPolygon& polygon) {
  if (!selectBrush()) return false;
  HDC dc = dcOf(*this);
  const std::vector<POINT> points = pointsOf(polygon);
  if (points.empty()) return true;
  // The null pen leaves only the fill. The record does not know this pen, so the previous one has
  // to go back.
  HPEN none = CreatePen(PS_NULL, 0, 0);
  HGDIOBJ previous = SelectObject(dc, none);
  Polygon(dc, points.data(), static_cast<int>(points.size()));
  SelectObject(dc, previous);
  DeleteObject(none);
  return true;
}

bool UPhysicalDrawDevice::drawPolygonLine(const UPolygon& polygon) {
  if (!selectPen()) return false;
  const std::vector<POINT> points = pointsOf(polygon);
  // Unlike Polygon, Polyline does not join the last point to the first.
  if (!points.empty()) Polyline(dcOf(*this), points.data(), static_cast<int>(points.size()));
  return true;
}

// ---- Text

bool UPhysicalDrawDevice::drawString(const char* text, const UPoint& p) {
  if (!text || !selectFont()) return false;
  HDC dc = dcOf(*this);
  // selectFont has set bottom alignment; with this change p.v is the baseline of the text.
  if (native->textAlign != TA_BASELINE) {
    SetTextAlign(dc, TA_BASELINE);
    native->textAlign = TA_BASELINE;
  }
  if (!inShortRange(p.h)) return false;
  TextOutA(dc, p.h, p.v, text, static_cast<int>(std::strlen(text)));
  return true;
}

int32 UPhysicalDrawDevice::getStringWidth(const char* text) {
  // The result is ignored because false can simply mean an empty clip, and measuring needs only
  // the context.
  selectFont();
  HDC dc = dcOf(*this);
  SIZE size = {0, 0};
  if (!dc || !text || !GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size))
    return 0;
  return size.cx;
}

void UPhysicalDrawDevice::getFontMetrics(FontMetrics& out) {
  selectFont();
  HDC dc = dcOf(*this);
  TEXTMETRICA tm;
  // On failure the caller's values stay as they were.
  if (!dc || !GetTextMetricsA(dc, &tm)) return;
  out.height = tm.tmHeight;
  out.ascent = tm.tmAscent;
  out.descent = tm.tmDescent;
  out.leading = tm.tmExternalLeading;
}

bool UPhysicalDrawDevice::drawStringInRect(const char* text, const URect& r, int32 alignment,
                                           int32 margin) {
  if (!text) return false;
  const int32 w = getStringWidth(text);
  FontMetrics m;
  getFontMetrics(m);
  int32 h;
  // The low four bits choose the horizontal place, the next four the vertical one: 0x12 is right
  // and top. Right-aligned text 30 wide with a margin of 4 in a rectangle ending at 100 starts at
  // 65.
  switch (alignment & 0x0F) {
    case 1: h = r.left + margin; break;
    case 2: h = r.right - w - margin - 1; break;
    default: h = r.left + (r.getWidth() - w) / 2; break;
  }
  int32 v;
  switch ((alignment >> 4) & 0x0F) {
    case 1: v = r.top + m.ascent - m.descent; break;
    case 2: v = r.bottom; break;
    // Centres ascent plus descent and then goes down to the baseline. With height 40, ascent 12
    // and descent 4 that is 12 + 12, or 24 below the top.
    default: v = r.top + (r.getHeight() - m.ascent - m.descent) / 2 + m.ascent; break;
  }
  return drawString(text, UPoint(h, v));
}

// ---- Scrolling and paths

bool UPhysicalDrawDevice::scrollRect(const URect& r, const UPoint& delta) {
  HDC dc = dcOf(*this);
  if (!dc) return false;
  const RECT rect = {r.left, r.top, r.right, r.bottom};
  // What the move uncovers, and what it brought in from covered parts of a window.
  HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
  // The rectangle is also the clip, so pixels pushed over its edge are lost. Moving by 10 to the
  // right uncovers the 10 leftmost columns; off a window nothing is invalidated, and the caller
  // has to draw them.
  const bool moved = ScrollDC(dc, delta.h, delta.v, &rect, &rect, uncovered, nullptr) != 0;
  // On a window that region is painted again; the views paint it whole, so no erase.
  HWND window = isTypeOf("UScreen")
                    ? static_cast<HWND>(static_cast<UScreen*>(this)->getNativeWindow())
                    : nullptr;
  if (moved && uncovered && window) InvalidateRgn(window, uncovered, FALSE);
  if (uncovered) DeleteObject(uncovered);
  return moved;
}

bool UPhysicalDrawDevice::strokePath(UDrawPath* path, bool replay) {
  if (!path || !context) return false;
  // Without a replay the context must already hold a finished path. StrokePath uses the path up,
  // so filling the same outline afterwards needs a replay.
  if (replay) path->replay(*this);
  if (!selectPen()) return false;
  return StrokePath(dcOf(*this)) != 0;
}

bool UPhysicalDrawDevice::fillPath(UDrawPath* path, bool replay) {
  if (!path || !context) return false;
  if (replay) path->replay(*this);
  // Selected after the replay, so the fill takes the device's brush as it stands then.
  if (!selectBrush()) return false;
  return FillPath(dcOf(*this)) != 0;
}

bool UPhysicalDrawDevice::clipToPath(UDrawPath* path) {
  if (!path || !context) return false;
  path->replay(*this);
  HRGN region = PathToRegion(dcOf(*this));
  if (!region) return false;
  // selectedClip is not changed, so applyClip leaves the path's clip in place until the clip
  // rectangle and the record differ.
  SelectClipRgn(dcOf(*this), region);
  DeleteObject(region);
  return true;
}
void UPhysicalDrawDevice::releasePlatformDrawing() {}
