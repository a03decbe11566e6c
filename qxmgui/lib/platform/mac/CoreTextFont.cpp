/*
 * Measures and draws single lines of text with Core Text. The constructor settles one font
 * reference, including its bold and italic variants, and the other methods work from it; without a
 * font, metrics and widths are 0 and nothing is drawn. Measuring and drawing both build a
 * short-lived line from the font and the Core Foundation string held by a MacString. Underline and
 * strike-through are stroked separately after the text.
 */
#include "CoreTextFont.h"

#include "../../CFontDesc.h"
#include "../../CString.h"
#include "CGDrawContext.h"
#include "MacSupport.h"

namespace qxmgui {

namespace {
// An attributed string of the text with the font and, when given, the colour.
CTLineRef makeLine(CFStringRef text, CTFontRef font, CGColorRef color) {
  // The colour comes last in both arrays, so a count of 1 leaves it out when none is given. The
  // caller releases the returned line.
  const void* keys[] = {kCTFontAttributeName, kCTForegroundColorAttributeName};
  const void* values[] = {font, color};
  CFDictionaryRef attributes =
      CFDictionaryCreate(nullptr, keys, values, color ? 2 : 1, nullptr, nullptr);
  CFAttributedStringRef as = CFAttributedStringCreate(nullptr, text, attributes);
  CTLineRef line = as ? CTLineCreateWithAttributedString(as) : nullptr;
  if (as) CFRelease(as);
  CFRelease(attributes);
  return line;
}

// The result is borrowed from the MacString and must not be released. It is null when the string
// has another platform type or holds no text.
CFStringRef textOf(CString* string) {
  if (!string) return nullptr;
  MacString* s = dynamic_cast<MacString*>(string->getPlatformString());
  return s ? s->getCFString() : nullptr;
}
} // namespace

CoreTextFont::CoreTextFont(const char* name, CCoord size, int32_t fontStyle) : style(fontStyle) {
  CFStringRef family =
      name ? CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8) : nullptr;
  if (!family) return;
  font = CTFontCreateWithName(family, size, nullptr);
  CFRelease(family);
  if (!font) return;
  // Trait and mask name the same single bit, so other traits are kept: italic is applied to the
  // already bold font and gives bold italic. If the family has no such variant, the copy is null
  // and the font so far remains.
  if (style & kBoldFace)
    if (CTFontRef bold = CTFontCreateCopyWithSymbolicTraits(font, 0, nullptr, kCTFontBoldTrait,
                                                            kCTFontBoldTrait)) {
      CFRelease(font);
      font = bold;
    }
  if (style & kItalicFace)
    if (CTFontRef italic = CTFontCreateCopyWithSymbolicTraits(font, 0, nullptr, kCTFontItalicTrait,
                                                              kCTFontItalicTrait)) {
      CFRelease(font);
      font = italic;
    }
}

CoreTextFont::~CoreTextFont() {
  if (font) CFRelease(font);
}

bool CoreTextFont::isTypeOf(const char* className) const {
  return isName(className, "CoreTextFont") || IPlatformFont::isTypeOf(className);
}

double CoreTextFont::getAscent() const { return font ? CTFontGetAscent(font) : 0; }
double CoreTextFont::getDescent() const { return font ? CTFontGetDescent(font) : 0; }
double CoreTextFont::getLeading() const { return font ? CTFontGetLeading(font) : 0; }
double CoreTextFont::getCapHeight() const { return font ? CTFontGetCapHeight(font) : 0; }

double CoreTextFont::underlineY(double y) const {
  // The underline position is negative below the baseline, while y grows downwards here. With y
  // 100 and position -2 the line lies at 103, one unit lower than the font asks. A font must be
  // present, which drawString checks first.
  return y - (CTFontGetUnderlinePosition(font) - 1);
}

// Half the x-height above the baseline: y 100 and x-height 10 give 95.
double CoreTextFont::strikethroughY(double y) const { return y - CTFontGetXHeight(font) * 0.5; }

CCoord CoreTextFont::getStringWidth(CDrawContext*, CString* string, bool) {
  CFStringRef text = textOf(string);
  if (!font || !text || CFStringGetLength(text) == 0) return 0;
  // No colour is passed, since it does not affect the width.
  CTLineRef line = makeLine(text, font, nullptr);
  if (!line) return 0;
  const double width = CTLineGetTypographicBounds(line, nullptr, nullptr, nullptr);
  CFRelease(line);
  return width;
}

void CoreTextFont::drawString(CDrawContext* context, CString* string, const CPoint& point,
                              bool antialias) {
  CFStringRef text = textOf(string);
  CGDrawContext* quartz = dynamic_cast<CGDrawContext*>(context);
  if (!font || !text || !quartz || CFStringGetLength(text) == 0) return;
  CGFloat rgba[4];
  CGDrawContext::componentsOf(context->getFontColor(), rgba);
  CGColorRef color = CGColorCreate(GetGenericRGBColorSpace(), rgba);
  CTLineRef line = makeLine(text, font, color);
  // The context is requested only when there is a line to draw, and each successful begin is
  // matched by the release below.
  if (CGContextRef c = line ? quartz->beginCGContext(true) : nullptr) {
    CGContextSetShouldAntialias(c, antialias);
    CGContextSetShouldSmoothFonts(c, true);
    CGContextSetTextPosition(c, point.x, point.y);
    CTLineDraw(line, c);
    // Drawing moves the text position to the end of the text, which gives the right end of the
    // lines below without measuring again.
    const double endX = CGContextGetTextPosition(c).x;
    if (style & (kUnderlineFace | kStrikethroughFace)) {
      // The text took its colour from the attribute, but strokes use the context's state, so
      // colour, width and a solid dash are set here.
      CGContextSetRGBStrokeColor(c, rgba[0], rgba[1], rgba[2], rgba[3]);
      CGContextSetLineWidth(c, CTFontGetUnderlineThickness(font));
      CGContextSetLineDash(c, 0, nullptr, 0);
      for (int32_t bit :
           {static_cast<int32_t>(kUnderlineFace), static_cast<int32_t>(kStrikethroughFace)}) {
        if (!(style & bit)) continue;
        const double y = bit == kUnderlineFace ? underlineY(point.y) : strikethroughY(point.y);
        CGContextBeginPath(c);
        CGContextMoveToPoint(c, point.x, y);
        CGContextAddLineToPoint(c, endX, y);
        CGContextStrokePath(c);
      }
    }
    quartz->releaseCGContext(c);
  }
  if (line) CFRelease(line);
  // Unlike CFRelease, this accepts null, so a failed colour needs no check.
  CGColorRelease(color);
}

MacString::MacString(const char* utf8String) { setUTF8String(utf8String); }

MacString::~MacString() {
  if (string) CFRelease(string);
}

// Replaces the text and frees the old string, so a reference obtained from getCFString before this
// call must not be used afterwards. Null or invalid UTF-8 leaves no string, which measures as 0
// and draws nothing.
void MacString::setUTF8String(const char* utf8String) {
  if (string) CFRelease(string);
  string =
      utf8String ? CFStringCreateWithCString(nullptr, utf8String, kCFStringEncodingUTF8) : nullptr;
}

} // namespace qxmgui
