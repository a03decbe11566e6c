/*
 * Implements the platform-independent half of drawing: line styles, rotation, the current state
 * with its save stack, and text placement. Most setters just write into currentState, which a
 * platform context reads when it draws. Fonts are the one counted resource in that state, so the
 * current state and each saved one hold their own reference. Text goes through one reusable string
 * object to the font's painter, with the clip narrowed to the target rectangle for the call when
 * one is given. A context needs init or setFont before it can draw text.
 */
#include "CDrawContext.h"

#include "CFontDesc.h"
#include "CGraphicsPath.h"
#include "CString.h"
#include "platform/IPlatformFont.h"

#include <algorithm>
#include <cmath>

namespace qxmgui {

const CCoord kDefaultOnOffDashLength[2] = {1., 1.};
const CLineStyle kLineSolid;
// The count of 2 must match the length of the array above, since the constructor copies that many
// values from it.
const CLineStyle kLineOnOffDash(CLineStyle::kLineCapButt, CLineStyle::kLineJoinMiter, 0, 2,
                                kDefaultOnOffDashLength);

CLineStyle::CLineStyle(LineCap c, LineJoin j, CCoord phase, int32_t count, const CCoord* lengths) {
  assign(c, j, phase, count, lengths);
}

// Copies the dash array rather than the pointer, so that each style can delete its own.
CLineStyle::CLineStyle(const CLineStyle& o) {
  assign(o.cap_, o.join_, o.dashPhase_, o.dashCount_, o.dashLengths_);
}

CLineStyle& CLineStyle::operator=(const CLineStyle& o) {
  // Without this test, assigning a style to itself would delete the array it is about to copy
  // from.
  if (this != &o) {
    delete[] dashLengths_;
    dashLengths_ = nullptr;
    assign(o.cap_, o.join_, o.dashPhase_, o.dashCount_, o.dashLengths_);
  }
  return *this;
}

CLineStyle::~CLineStyle() { delete[] dashLengths_; }

// Overwrites the array pointer without freeing it. Callers must hold no array at this point: the
// constructors start with null and operator= deletes first.
void CLineStyle::assign(LineCap c, LineJoin j, CCoord phase, int32_t count, const CCoord* lengths) {
  cap_ = c;
  join_ = j;
  dashPhase_ = phase;
  // A negative count is treated as none: it would give no sensible array.
  if (count > 0 && lengths) {
    dashCount_ = count;
    dashLengths_ = new CCoord[count];
    std::copy(lengths, lengths + count, dashLengths_);
  } else {
    // A positive count with null lengths also ends here, so a nonzero dashCount_ goes with an
    // array of that size.
    dashCount_ = 0;
    dashLengths_ = nullptr;
  }
}

bool CLineStyle::operator==(const CLineStyle& o) const {
  // Comparing the counts first keeps the loop below within both arrays.
  if (cap_ != o.cap_ || join_ != o.join_ || dashPhase_ != o.dashPhase_ ||
      dashCount_ != o.dashCount_) {
    return false;
  }
  for (int32_t i = 0; i < dashCount_; i++) {
    if (dashLengths_[i] != o.dashLengths_[i]) {
      return false;
    }
  }
  return true;
}

// Multiplies the existing 2x2 part by a rotation and leaves dx and dy alone, so an earlier
// translation is not rotated. From the identity, 90 degrees gives m12 = 1 and m21 = -1, with the
// other two about 0, and the point (1, 0) maps to about (0, -1). All four results are computed
// before any is stored, because each needs old values from both rows.
CGraphicsTransform& CGraphicsTransform::rotate(double angleDegrees) {
  const double a = angleDegrees * 3.141592653589793 / 180.;
  const double cs = std::cos(a);
  const double sn = std::sin(a);
  const double n11 = cs * m11 + sn * m21;
  const double n12 = cs * m12 + sn * m22;
  const double n21 = cs * m21 - sn * m11;
  const double n22 = cs * m22 - sn * m12;
  m11 = n11;
  m12 = n12;
  m21 = n21;
  m22 = n22;
  return *this;
}

CDrawContext::CDrawContext(const CRect& surface) : surfaceRect(surface) {
  currentState.lineStyle = kLineOnOffDash;
}

CDrawContext::~CDrawContext() {
  while (!globalStatesStack.empty()) {
    CDrawContextState* state = globalStatesStack.back();
    globalStatesStack.pop_back();
    // The state struct has no destructor that releases its font, so the reference taken by
    // saveGlobalState is given back by hand.
    if (state->font) {
      state->font->forget();
    }
    delete state;
  }
  if (currentState.font) {
    currentState.font->forget();
  }
  if (drawStringHelper) {
    drawStringHelper->forget();
  }
}

bool CDrawContext::isTypeOf(const char* className) const {
  return isName(className, "CDrawContext") || CBaseObject::isTypeOf(className);
}

// Runs the virtual setters so that platform overrides see the starting values too. It therefore
// has to be called on a finished object, as a base constructor would not reach those overrides.
void CDrawContext::init() {
  setFrameColor(kWhiteCColor);
  setLineStyle(kLineSolid);
  setLineWidth(1);
  setFillColor(kBlackCColor);
  setFontColor(kWhiteCColor);
  setFont(kSystemFont, 0, -1);
  setDrawMode(kAliasing);
  setClipRect(surfaceRect);
}

void CDrawContext::moveTo(const CPoint& point) { currentState.penLoc = point; }

void CDrawContext::setLineStyle(const CLineStyle& style) { currentState.lineStyle = style; }

void CDrawContext::setLineWidth(CCoord width) { currentState.frameWidth = width; }

void CDrawContext::setDrawMode(CDrawMode mode) { currentState.drawMode = mode; }

// Stores the clip moved by the offset in force now: with offset (10, 20), a left edge of 5 is kept
// as 15. A later setOffset does not move the stored clip, so getClipRect then reports different
// user coordinates for the same area.
void CDrawContext::setClipRect(const CRect& clip) {
  currentState.clipRect = clip;
  currentState.clipRect.offset(currentState.offset.x, currentState.offset.y);
}

// No offset is added, because the surface rectangle is already in surface coordinates.
void CDrawContext::resetClipRect() { currentState.clipRect = surfaceRect; }

CRect& CDrawContext::getClipRect(CRect& clip) const {
  clip = currentState.clipRect;
  clip.offset(-currentState.offset.x, -currentState.offset.y);
  return clip;
}

void CDrawContext::setFillColor(const CColor& color) { currentState.fillColor = color; }

void CDrawContext::setFrameColor(const CColor& color) { currentState.frameColor = color; }

void CDrawContext::setFontColor(const CColor& color) { currentState.fontColor = color; }

void CDrawContext::setFont(CFontDesc* font, const CCoord& size, const int32_t& style) {
  if (font == nullptr) {
    return;
  }
  // Take the new font first: it may be the current one, held only by this state.
  CFontDesc* chosen = nullptr;
  // Size 0 or less and style -1 mean "as the font has it". A copy is made only for a real
  // difference, so the caller's shared font is never altered: a 12 point font asked for at 14 is
  // copied, at 12 it is just referenced.
  if ((size > 0 && size != font->getSize()) || (style != -1 && style != font->getStyle())) {
    chosen = static_cast<CFontDesc*>(font->newCopy());
    if (size > 0) {
      chosen->setSize(size);
    }
    if (style != -1) {
      chosen->setStyle(style);
    }
  } else {
    chosen = font;
    chosen->remember();
  }
  if (currentState.font) {
    currentState.font->forget();
  }
  currentState.font = chosen;
}

void CDrawContext::setGlobalAlpha(float newAlpha) { currentState.globalAlpha = newAlpha; }

void CDrawContext::saveGlobalState() {
  CDrawContextState* state = new CDrawContextState(currentState);
  // The struct copy duplicates only the pointer, so the saved state needs a reference of its own.
  if (state->font) {
    state->font->remember();
  }
  globalStatesStack.push_back(state);
}

void CDrawContext::restoreGlobalState() {
  // A restore without a matching save changes nothing.
  if (globalStatesStack.empty()) {
    return;
  }
  CDrawContextState* state = globalStatesStack.back();
  globalStatesStack.pop_back();
  if (currentState.font) {
    currentState.font->forget();
  }
  // The saved state's font reference passes to the current state along with the pointer, so it is
  // neither remembered again nor forgotten when the struct is deleted.
  currentState = *state;
  delete state;
}

void CDrawContext::setOffset(const CPoint& offset) { currentState.offset = offset; }

// Returns the context's own string object, created on first use. The next call replaces its text,
// so the result must not be kept or released.
CString* CDrawContext::getDrawString(const char* string) {
  if (drawStringHelper == nullptr) {
    drawStringHelper = new CString(string);
  } else {
    drawStringHelper->setUTF8String(string);
  }
  return drawStringHelper;
}

void CDrawContext::clearDrawString() {
  if (drawStringHelper) {
    drawStringHelper->setUTF8String(nullptr);
  }
}

void CDrawContext::drawString(const char* string, const CRect& rect, const CHoriTxtAlign hAlign,
                              bool antialias) {
  if (string == nullptr || currentState.font == nullptr) {
    return;
  }
  IFontPainter* painter = currentState.font->getFontPainter();
  if (painter == nullptr) {
    return;
  }
  CString* text = getDrawString(string);
  CPoint point;
  IPlatformFont* platformFont = currentState.font->getPlatformFont();
  const double capHeight = platformFont ? platformFont->getCapHeight() : -1;
  if (capHeight > 0) {
    // Puts the baseline half a cap height below the middle, which centres capitals. With top 10,
    // bottom 30 and cap height 8, y is 10 + 10 + 4 = 24, and the capitals reach from 16 to 24.
    point.y = rect.top + (rect.bottom - rect.top) / 2 + capHeight / 2;
  } else {
    // Without a usable cap height, half the font size less one stands in: for size 12 in the same
    // rectangle, y is 25.
    point.y = rect.top + (rect.bottom - rect.top) / 2 + currentState.font->getSize() / 2 - 1;
  }
  if (hAlign == kLeftText) {
    point.x = rect.left;
  } else {
    // Left-aligned text skips this measurement, as it needs no width.
    const CCoord width = painter->getStringWidth(this, text, antialias);
    if (hAlign == kRightText) {
      point.x = rect.right - width;
    } else {
      point.x = rect.left + (rect.right - rect.left) / 2 - width / 2;
    }
  }
  CRect oldClip;
  getClipRect(oldClip);
  // Intersects in user coordinates, which both rectangles share, so text can't spill outside
  // either the target rectangle or the clip already set.
  CRect newClip(std::max(oldClip.left, rect.left), std::max(oldClip.top, rect.top),
                std::min(oldClip.right, rect.right), std::min(oldClip.bottom, rect.bottom));
  // Rectangles that do not overlap would give negative extents; collapsing them leaves an empty
  // clip instead.
  if (newClip.right < newClip.left) newClip.right = newClip.left;
  if (newClip.bottom < newClip.top) newClip.bottom = newClip.top;
  setClipRect(newClip);
  painter->drawString(this, text, point, antialias);
  setClipRect(oldClip);
  clearDrawString();
}

void CDrawContext::drawString(const char* string, const CPoint& point, bool antialias) {
  if (string == nullptr || currentState.font == nullptr) {
    return;
  }
  IFontPainter* painter = currentState.font->getFontPainter();
  if (painter == nullptr) {
    return;
  }
  painter->drawString(this, getDrawString(string), point, antialias);
  clearDrawString();
}

// Returns -1 when nothing can be measured: a null string, no font or no painter. Callers should
// check for it before using the width in arithmetic.
CCoord CDrawContext::getStringWidth(const char* string) {
  if (string == nullptr || currentState.font == nullptr) {
    return -1;
  }
  IFontPainter* painter = currentState.font->getFontPainter();
  if (painter == nullptr) {
    return -1;
  }
  const CCoord width = painter->getStringWidth(this, getDrawString(string), true);
  clearDrawString();
  return width;
}

// A null result from the platform is passed on, so callers must test it.
CGraphicsPath* CDrawContext::createRoundRectGraphicsPath(const CRect& size, CCoord radius) {
  CGraphicsPath* path = createGraphicsPath();
  if (path) {
    path->addRoundRect(size, radius);
  }
  return path;
}

} // namespace qxmgui
