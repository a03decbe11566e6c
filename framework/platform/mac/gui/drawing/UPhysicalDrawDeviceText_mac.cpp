// Text on the Mac device: ATSUI layouts drawn on the device's Quartz context. The context
// is flipped back to y-up around each ATSUI call, so the baseline point's y is negated.
#include "UFontMetrics_mac.h"
#include "UNativeDevice_mac.h"
#include "UPhysicalDrawDevice.h"
#include <cstring>

namespace {

// Attaches the context to the layout and flips it for ATSUI; undone by endText.
void beginText(CGContextRef c, ATSUTextLayout layout) {
  if (!c) return;
  CGContextSetShouldAntialias(c, true);
  // ATSUI draws on the context named in the layout's controls. Layouts are cached by font and
  // shared between devices, so the context is set anew for each use.
  const ATSUAttributeTag tags[1] = {kATSUCGContextTag};
  const ByteCount sizes[1] = {sizeof(CGContextRef)};
  const ATSUAttributeValuePtr values[1] = {&c};
  ATSUSetLayoutControls(layout, 1, tags, sizes, values);
  CGContextScaleCTM(c, 1, -1);
}

void endText(CGContextRef c, const UDrawState* state) {
  if (!c) return;
  // A second flip cancels the first, so no graphics state has to be saved. Antialiasing goes back
  // to what the state record claims; otherwise the select operations would compare against a wrong
  // value.
  CGContextScaleCTM(c, 1, -1);
  CGContextSetShouldAntialias(c, state && state->antialias);
}
} // namespace

// Prepares clip, layout and shadow for text. The layout is fetched again only after a font change
// or while there is none. False for an empty clip or a missing state record.
bool UPhysicalDrawDevice::selectFont() {
  if (!applyClip()) return false;
  if (native->fontChanged || !native->layout) {
    native->layout = static_cast<ATSUTextLayout>(font.getLayout());
    native->fontChanged = 0;
  }
  if (CGContextRef c = cgOf(*this)) applyShadowStep(c, *native);
  return true;
}

bool UPhysicalDrawDevice::drawString(const char* text, const UPoint& p) {
  if (!text || !selectFont()) return false;
  if (font.getMode() == UFont::kModeOpaque) {
    FontMetrics m;
    getFontMetrics(m);
    const int32 w = getStringWidth(text);
    // Erases from one unit above the ascent to one below the descent. With baseline 20, ascent 9
    // and descent 3 the height is 12, and the rectangle runs from 20 + 3 - 12 - 1 = 10 to 24.
    eraseRect(URect(p.h, p.v + m.descent - m.height - 1, p.h + w, p.v + m.descent + 1));
  }
  ATSUTextLayout layout = native->layout;
  const UniChar* units = nullptr;
  UniCharCount count = 0;
  // Converted only after the background is done, because getStringWidth uses the same shared
  // buffer.
  if (!layout || !convertMacText(font, text, units, count)) return false;
  CGContextRef c = cgOf(*this);
  ATSUSetTextPointerLocation(layout, units, 0, count, count);
  beginText(c, layout);
  ATSUDrawText(layout, 0, count, Long2Fix(p.h), Long2Fix(c ? -p.v : p.v));
  // Takes the layout off the shared buffer, which the next conversion may overwrite or move.
  ATSUSetTextPointerLocation(layout, units, 0, 0, 0);
  endText(c, native->state);
  return true;
}

// Measures with the same layout and conversion as drawString, so the width fits what is drawn. 0
// for a null text, a missing layout or a failed conversion.
int32 UPhysicalDrawDevice::getStringWidth(const char* text) {
  selectFont();
  ATSUTextLayout layout = native->layout;
  const UniChar* units = nullptr;
  UniCharCount count = 0;
  if (!text || !layout || !convertMacText(font, text, units, count)) return 0;
  CGContextRef c = cgOf(*this);
  beginText(c, layout);
  ATSUSetTextPointerLocation(layout, units, 0, count, count);
  Fixed before = 0, after = 0, ascent = 0, descent = 0;
  ATSUGetUnjustifiedBounds(layout, 0, kATSUToTextEnd, &before, &after, &ascent, &descent);
  ATSUSetTextPointerLocation(layout, units, 0, 0, 0);
  endText(c, native->state);
  return static_cast<int32>(FixRound(after));
}

void UPhysicalDrawDevice::getFontMetrics(FontMetrics& out) {
  selectFont();
  const UFontMetrics* m = static_cast<const UFontMetrics*>(font.getMetrics());
  if (!m) return;
  const float s = static_cast<float>(font.getSize());
  // Only sizes are wanted, so signs are dropped: a descent of -0.25 at size 12 gives 3. Fractions
  // are cut off, and the height is the sum of the cut values.
  auto magnitude = [](float v) { return v < 0 ? -v : v; };
  out.ascent = static_cast<int32>(magnitude(m->ascent()) * s);
  out.descent = static_cast<int32>(magnitude(m->descent()) * s);
  out.height = out.ascent + out.descent;
  out.leading = static_cast<int32>(magnitude(m->leading()) * s);
}

bool UPhysicalDrawDevice::drawStringInRect(const char* text, const URect& r, int32 alignment,
                                           int32 margin) {
  if (!text) return false;
  FontMetrics m;
  getFontMetrics(m);
  const int32 w = getStringWidth(text);
  int32 x;
  switch (alignment & 0x0F) {
    case 1: x = r.left + margin; break;
    case 2: x = r.right - w - margin; break;
    // Centres the text and ignores the margin: in a rectangle from 0 to 100 a width of 40 starts
    // at 30.
    default: x = r.left + (r.getWidth() - w) / 2; break;
  }
  int32 y;
  switch (alignment & 0xF0) {
    case 0x10: y = r.top + m.ascent - m.descent + 1; break;
    case 0x20: y = r.bottom; break;
    // Centres ascent plus descent, then steps down to the baseline: height 20, ascent 9 and
    // descent 3 give (20 - 12) / 2 + 9 = 13 below the top.
    default: y = r.top + (r.getHeight() - (m.ascent + m.descent)) / 2 + m.ascent; break;
  }
  return drawString(text, UPoint(x, y));
}
void UPhysicalDrawDevice::releasePlatformDrawing() { releaseMacTextConversion(); }
