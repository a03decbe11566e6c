/*
 * Draws a value or a fixed string as text over a bitmap or coloured background. In the base class,
 * draw() formats the value through an optional callback, then calls drawBack() and drawText();
 * derived controls reuse those two with text of their own. The setters mark the control dirty when
 * its look changes, and drawing clears that mark. The label keeps a private copy of its string and
 * can widen itself to fit it.
 */
#include "CParamDisplay.h"

#include "../CBitmap.h"
#include "../CFontDesc.h"
#include "../CString.h"
#include "../platform/IPlatformFont.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qxmgui {

CParamDisplay::CParamDisplay(const CRect& s, CBitmap* background, const int32_t st)
    : CControl(s, nullptr, -1, background), style(st), fontID(kNormalFont) {
  backOffset = CPoint(0, 0);
  // The default font is a shared object, so a reference is taken to balance the forget() in the
  // destructor.
  fontID->remember();
  // draw() returns early in this style and would not clear the dirty mark, so it is cleared here.
  if (style & kNoDrawStyle) {
    setDirty(false);
  }
}

// The font and the callback's user data are shared with the source; the font gets a further
// reference, while the user data must outlive both displays.
CParamDisplay::CParamDisplay(const CParamDisplay& v)
    : CControl(v),
      valueToStringProc(v.valueToStringProc),
      valueToStringProcSized(v.valueToStringProcSized),
      valueToStringUserData(v.valueToStringUserData),
      horiTxtAlign(v.horiTxtAlign),
      style(v.style),
      fontID(v.fontID),
      fontColor(v.fontColor),
      backColor(v.backColor),
      frameColor(v.frameColor),
      shadowColor(v.shadowColor),
      textInset(v.textInset),
      bTextTransparencyEnabled(v.bTextTransparencyEnabled),
      bAntialias(v.bAntialias) {
  fontID->remember();
}

CParamDisplay::~CParamDisplay() {
  if (fontID) {
    fontID->forget();
  }
}

bool CParamDisplay::isTypeOf(const char* className) const {
  return isName(className, "CParamDisplay") || CControl::isTypeOf(className);
}

void CParamDisplay::setFont(CFontDesc* font) {
  setDirty(true);
  exchangeReference(fontID, font);
}

// Marks the control dirty only on a real change, so setting the same colour again costs no redraw.
// The other colour setters, setHoriAlign() and setStyle() follow this pattern.
void CParamDisplay::setFontColor(CColor color) {
  if (color != fontColor) {
    setDirty(true);
  }
  fontColor = color;
}

void CParamDisplay::setBackColor(CColor color) {
  if (color != backColor) {
    setDirty(true);
  }
  backColor = color;
}

void CParamDisplay::setFrameColor(CColor color) {
  if (color != frameColor) {
    setDirty(true);
  }
  frameColor = color;
}

void CParamDisplay::setShadowColor(CColor color) {
  if (color != shadowColor) {
    setDirty(true);
  }
  shadowColor = color;
}

void CParamDisplay::setHoriAlign(CHoriTxtAlign hAlign) {
  if (hAlign != horiTxtAlign) {
    setDirty(true);
  }
  horiTxtAlign = hAlign;
}

void CParamDisplay::setStyle(int32_t val) {
  if (val != style) {
    setDirty(true);
  }
  style = val;
}

// The two callback forms exclude each other: setting one clears the other, because they share a
// single user data pointer.
void CParamDisplay::setValueToStringProc(CParamDisplayValueToStringProc proc, void* userData) {
  valueToStringProc = proc;
  valueToStringProcSized = nullptr;
  valueToStringUserData = userData;
}

void CParamDisplay::setValueToStringProc(CParamDisplayValueToStringProcSized proc, void* userData) {
  valueToStringProcSized = proc;
  valueToStringProc = nullptr;
  valueToStringUserData = userData;
}

// The buffer must hold at least kTextBufferSize bytes, since the last of them is written whatever
// the text length. A callback that returns true without writing leaves an empty string; one that
// returns false has its output replaced, so 0.5 becomes "0.50".
void CParamDisplay::getValueText(char* buffer) const {
  buffer[0] = 0;
  bool done = false;
  if (valueToStringProcSized) {
    done = valueToStringProcSized(value, buffer, kTextBufferSize, valueToStringUserData);
  } else if (valueToStringProc) {
    done = valueToStringProc(value, buffer, valueToStringUserData);
  }
  // Whatever the function wrote, the text ends inside the buffer.
  buffer[kTextBufferSize - 1] = 0;
  if (!done) {
    std::snprintf(buffer, kTextBufferSize, "%2.2f", value);
  }
}

void CParamDisplay::draw(CDrawContext* context) {
  if (style & kNoDrawStyle) {
    return;
  }
  char text[kTextBufferSize];
  getValueText(text);
  drawBack(context);
  drawText(context, text);
  setDirty(false);
}

// Picks the first available background: newBack, then the control's bitmap, then a colour fill
// unless the control is transparent. The plain frame belongs to the colour fill alone, whereas the
// 3D edges are also drawn over bitmaps.
void CParamDisplay::drawBack(CDrawContext* context, CBitmap* newBack) {
  context->setDrawMode(kAliasing);
  if (newBack) {
    newBack->draw(context, size, backOffset, 1.f);
  } else if (pBackground) {
    pBackground->draw(context, size, backOffset, 1.f);
  } else if (!getTransparency()) {
    context->setFillColor(backColor);
    context->drawRect(size, kDrawFilled);
    if (!(style & (k3DIn | k3DOut | kNoFrame))) {
      context->setLineStyle(kLineSolid);
      context->setLineWidth(1);
      context->setFrameColor(frameColor);
      context->drawRect(size, kDrawStroked);
    }
  }
  if (style & (k3DIn | k3DOut)) {
    // For a size of (0, 0, 100, 20) the edges run along x = 0 and 99 and y = 1 and 20. k3DIn
    // paints left and top in the back colour and the other two in the frame colour; k3DOut swaps
    // them. If both bits are set, k3DIn wins.
    CRect r(size);
    r.right--;
    r.top++;
    context->setLineWidth(1);
    context->setLineStyle(kLineSolid);
    context->setFrameColor((style & k3DIn) ? backColor : frameColor);
    context->moveTo(CPoint(r.left, r.bottom));
    context->lineTo(CPoint(r.left, r.top));
    context->lineTo(CPoint(r.right, r.top));
    context->setFrameColor((style & k3DIn) ? frameColor : backColor);
    context->moveTo(CPoint(r.right, r.top));
    context->lineTo(CPoint(r.right, r.bottom));
    context->lineTo(CPoint(r.left, r.bottom));
  }
}

void CParamDisplay::drawText(CDrawContext* context, const char* string) {
  if ((style & kNoTextStyle) || string == nullptr || string[0] == 0) {
    return;
  }
  // The inset applies on both sides, so an inset of 5 leaves 90 of a width of 100.
  CRect textRect(size.left + textInset.x, size.top + textInset.y, size.right - textInset.x,
                 size.bottom - textInset.y);
  CRect oldClip;
  context->getClipRect(oldClip);
  CRect clip(textRect);
  // Limits the text to the area already open for drawing, so it cannot spill outside the parent's
  // clip. The old clip is restored at the end for whatever is drawn next.
  clip.bound(oldClip);
  context->setClipRect(clip);
  context->setFont(fontID, 0, -1);
  // The shadow goes first, one unit right and down, so the text covers it.
  if (style & kShadowText) {
    CRect shadow(textRect);
    shadow.offset(1, 1);
    context->setFontColor(shadowColor);
    context->drawString(string, shadow, horiTxtAlign, bAntialias);
  }
  context->setFontColor(fontColor);
  context->drawString(string, textRect, horiTxtAlign, bAntialias);
  context->setClipRect(oldClip);
}

CTextLabel::CTextLabel(const CRect& s, const char* txt, CBitmap* background, const int32_t st)
    : CParamDisplay(s, background, st) {
  setText(txt);
}

// The base copy knows nothing of the text pointer, so setText() gives this label its own array.
CTextLabel::CTextLabel(const CTextLabel& v) : CParamDisplay(v) { setText(v.getText()); }

CTextLabel::~CTextLabel() { delete[] text; }

bool CTextLabel::isTypeOf(const char* className) const {
  return isName(className, "CTextLabel") || CParamDisplay::isTypeOf(className);
}

// Null is stored as an empty string, so text is non-null once a constructor has finished. An equal
// text returns early without a redraw. The copy is made before the old array is freed because txt
// may point into it.
void CTextLabel::setText(const char* txt) {
  if (text && txt && std::strcmp(text, txt) == 0) {
    return;
  }
  const char* source = txt ? txt : "";
  char* copy = new char[std::strlen(source) + 1];
  std::strcpy(copy, source);
  delete[] text;
  text = copy;
  setDirty(true);
}

void CTextLabel::draw(CDrawContext* context) {
  drawBack(context);
  drawText(context, text);
  setDirty(false);
}

// Fits the width only: the left edge and height stay. A text 50 wide with an inset of 4 gives a
// width of 58. Returns false, changing nothing, when no font painter exists or the measured width
// is not positive.
bool CTextLabel::sizeToFit() {
  if (fontID == nullptr || fontID->getPlatformFont() == nullptr) {
    return false;
  }
  IFontPainter* painter = fontID->getPlatformFont()->getPainter();
  if (painter == nullptr) {
    return false;
  }
  CString string(text);
  const CCoord width = painter->getStringWidth(nullptr, &string, true);
  if (!(width > 0)) {
    return false;
  }
  CRect r(size);
  r.right = r.left + width + 2 * textInset.x;
  setViewSize(r, true);
  // The mouse area is separate from the view size, so it has to be moved along or the added part
  // would not react to clicks.
  setMouseableArea(r);
  return true;
}

} // namespace qxmgui
