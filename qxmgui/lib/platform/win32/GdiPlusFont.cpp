/*
 * Makes a GDI+ font from a family name, a pixel size and style bits, then measures and draws
 * UTF-16 text with it. The constructor alone sets the font; if it ends without one, the metrics
 * answer -1, the width is 0 and drawing does nothing. Text arrives as a toolkit string whose
 * platform form must be a WinString, and drawing needs a GdiplusDrawContext; both are checked by
 * type name before the casts. WinString turns UTF-8 into the wide buffer that the GDI+ text calls
 * read.
 */
#include "GdiPlusFont.h"

#include "../../CString.h"
#include "GdiplusDrawContext.h"

#include <windows.h>
#include <gdiplus.h>

#include <cstdlib>
#include <cstring>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace qxmgui {

GdiPlusFont::GdiPlusFont(const char* name, CCoord size, int32_t style) {
  // The style bits start at bit 1: a style of 6 (bits 1 and 2) gives bold and italic. Bit 0 is not
  // read.
  if (style & (1 << 1)) gdiplusStyle_ |= FontStyleBold;
  if (style & (1 << 2)) gdiplusStyle_ |= FontStyleItalic;
  if (style & (1 << 3)) gdiplusStyle_ |= FontStyleUnderline;
  if (style & (1 << 4)) gdiplusStyle_ |= FontStyleStrikeout;
  // A name that does not fit the buffer is refused, not cut to another family's name.
  const char* family = name ? name : "";
  if (std::strlen(family) >= kMaxNameLength) return;
  // mbstowcs decodes by the current C locale, and bytes invalid there leave the object without a
  // font. At most 199 characters are written, so the zero filling terminates the name.
  wchar_t wideName[kMaxNameLength + 1] = {};
  if (std::mbstowcs(wideName, family, kMaxNameLength) == static_cast<size_t>(-1)) return;
  GpFontFamily* fontFamily = nullptr;
  if (GdipCreateFontFamilyFromName(wideName, nullptr, &fontFamily) != Ok || !fontFamily) {
    fontFamily = nullptr;
    GdipGetGenericFontFamilySansSerif(&fontFamily);
  }
  if (!fontFamily) return;
  // Creation can fail even for a family that exists, for example when it lacks the style, so the
  // generic sans serif family gets one more try with the same size and style.
  if (GdipCreateFont(fontFamily, static_cast<REAL>(size), gdiplusStyle_, UnitPixel, &font_) != Ok) {
    font_ = nullptr;
    GdipDeleteFontFamily(fontFamily);
    fontFamily = nullptr;
    GdipGetGenericFontFamilySansSerif(&fontFamily);
    if (fontFamily &&
        GdipCreateFont(fontFamily, static_cast<REAL>(size), gdiplusStyle_, UnitPixel, &font_) != Ok)
      font_ = nullptr;
  }
  // The family is needed only to create the font; metric() asks the font for it again.
  if (fontFamily) GdipDeleteFontFamily(fontFamily);
}

GdiPlusFont::~GdiPlusFont() {
  if (font_) GdipDeleteFont(font_);
}

bool GdiPlusFont::isTypeOf(const char* className) const {
  return isName(className, "GdiPlusFont") || IPlatformFont::isTypeOf(className);
}

// Scales a value in the family's design units to the font's size: size 12, ascent 1854 and an em
// height of 2048 give 12 * 1854 / 2048, about 10.86. Without a font, a family or an em height the
// answer is -1.
double GdiPlusFont::metric(Metric which) const {
  if (!font_) return -1;
  GpFontFamily* family = nullptr;
  if (GdipGetFamily(font_, &family) != Ok || !family) return -1;
  UINT16 value = 0, em = 0;
  if (which == Metric::kAscent)
    GdipGetCellAscent(family, gdiplusStyle_, &value);
  else if (which == Metric::kDescent)
    GdipGetCellDescent(family, gdiplusStyle_, &value);
  else
    GdipGetLineSpacing(family, gdiplusStyle_, &value);
  GdipGetEmHeight(family, gdiplusStyle_, &em);
  // GdipGetFamily hands out a family object that the caller has to delete.
  GdipDeleteFontFamily(family);
  REAL size = 0;
  GdipGetFontSize(font_, &size);
  return em ? static_cast<double>(size) * value / em : -1;
}

double GdiPlusFont::getAscent() const { return metric(Metric::kAscent); }
double GdiPlusFont::getDescent() const { return metric(Metric::kDescent); }
// This is the full distance from one line to the next, not just the extra gap between lines.
double GdiPlusFont::getLeading() const { return metric(Metric::kLineSpacing); }

namespace {

const WinString* winStringOf(CString* string) {
  IPlatformString* platform = string ? string->getPlatformString() : nullptr;
  return platform && platform->isTypeOf("WinString") ? static_cast<const WinString*>(platform)
                                                     : nullptr;
}

GdiplusDrawContext* gdiplusContextOf(CDrawContext* context) {
  return context && context->isTypeOf("GdiplusDrawContext")
             ? static_cast<GdiplusDrawContext*>(context)
             : nullptr;
}

} // namespace

void GdiPlusFont::drawString(CDrawContext* context, CString* string, const CPoint& point,
                             bool antialias) {
  GdiplusDrawContext* gdiplus = gdiplusContextOf(context);
  const WinString* text = winStringOf(string);
  if (!gdiplus || !gdiplus->getGraphics() || !gdiplus->getFontBrush() || !font_ || !text) return;
  GpGraphics* graphics = gdiplus->getGraphics();
  GdipSetTextRenderingHint(
      graphics, antialias ? TextRenderingHintClearTypeGridFit : TextRenderingHintSystemDefault);
  REAL dpi = 96, height = 0;
  GdipGetDpiY(graphics, &dpi);
  GdipGetFontHeightGivenDPI(font_, dpi, &height);
  const CPoint& offset = context->getOffset();
  // The text is placed by its bottom: with a font height of 15, y = 20 and no offset, the layout
  // starts at 20 + 1 - 15 = 6. The zero width and height mean no wrapping and no clipping.
  RectF layout(static_cast<REAL>(point.x + offset.x),
               static_cast<REAL>(point.y + offset.y + 1 - height), 0, 0);
  GdipDrawString(graphics, text->getWideString(), -1, font_, &layout, nullptr,
                 reinterpret_cast<GpBrush*>(gdiplus->getFontBrush()));
}

CCoord GdiPlusFont::getStringWidth(CDrawContext* context, CString* string, bool) {
  const WinString* text = winStringOf(string);
  if (!text || !font_) return 0;
  GdiplusDrawContext* gdiplus = gdiplusContextOf(context);
  GpGraphics* graphics = gdiplus ? gdiplus->getGraphics() : nullptr;
  HDC memory = nullptr;
  GpGraphics* own = nullptr;
  // Without a GDI+ context a temporary memory device context serves for measuring. A GDI+ context
  // that has no graphics does not take this way and gives 0.
  if (!gdiplus) {
    memory = CreateCompatibleDC(nullptr);
    if (memory && GdipCreateFromHDC(memory, &own) == Ok) graphics = own;
  }
  CCoord width = 0;
  if (graphics) {
    RectF layout(0, 0, 0, 0), box(0, 0, 0, 0);
    if (GdipMeasureString(graphics, text->getWideString(), -1, font_, &layout, nullptr, &box,
                          nullptr, nullptr) == Ok)
      width = box.Width;
  }
  // The graphics was made on the device context, so it goes first.
  if (own) GdipDeleteGraphics(own);
  if (memory) DeleteDC(memory);
  return width;
}

WinString::~WinString() { std::free(buffer_); }

bool WinString::isTypeOf(const char* className) const {
  return isName(className, "WinString") || IPlatformString::isTypeOf(className);
}

// The buffer holds the n UTF-16 units of the text, its terminator counted in n: 2n bytes,
// at least 256. It never shrinks, so texts that change on every idle tick reuse it.
void WinString::setUTF8String(const char* utf8String) {
  // Null empties the text but keeps the buffer for the next one.
  if (!utf8String) {
    if (buffer_) buffer_[0] = 0;
    return;
  }
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8String, -1, nullptr, 0);
  // "abc" gives n = 4 and 8 bytes. A failed conversion gives n = 0, which still needs 2 bytes for
  // the terminator written below.
  const int32_t needed = n > 0 ? 2 * n : 2;
  if (capacity_ < needed) {
    // The old text is about to be replaced, so it is freed rather than copied. If malloc fails,
    // the zero capacity makes the next call allocate again.
    std::free(buffer_);
    capacity_ = needed > 256 ? needed : 256;
    buffer_ = static_cast<wchar_t*>(std::malloc(static_cast<size_t>(capacity_)));
    if (!buffer_) {
      capacity_ = 0;
      return;
    }
  }
  if (n <= 0 || MultiByteToWideChar(CP_UTF8, 0, utf8String, -1, buffer_, capacity_ / 2) <= 0)
    buffer_[0] = 0;
}

} // namespace qxmgui
