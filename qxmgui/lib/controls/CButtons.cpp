/*
 * Implements four clickable controls: a two-state button, a momentary button, a check box and a
 * text button built on the momentary one. Input handlers change value and report it through
 * valueChanged between the start and end of an edit, and draw picks the picture or colours from
 * value. Mouse gestures run from press to release, with the edit held open in between, except for
 * the on/off button, which finishes at the press. Keyboard edits use their own flag in the
 * momentary button, so a key release closes just what a key press opened.
 */
#include "CButtons.h"
#include "../TextCopy.h"

#include "../CBitmap.h"
#include "../CDrawContext.h"
#include "../CFontDesc.h"
#include "../CFrame.h"
#include "../CGraphicsPath.h"
#include "../CString.h"
#include "../platform/IPlatformFont.h"

#include "qxmeffectx.h"

#include <cmath>
#include <cstring>

namespace qxmgui {

namespace {

constexpr uint8_t kVirtualKeyReturn = 4;
constexpr uint8_t kVirtualKeyEnter = 19;

// Return with a modifier held is refused, which leaves such combinations to other handlers.
bool isPlainReturn(const QxmKeyCode& key) {
  return key.virtualKey == kVirtualKeyReturn && key.modifiers == 0;
}

} // namespace

// On/off button

COnOffButton::COnOffButton(const CRect& s, CControlListener* l, int32_t t, CBitmap* background,
                           int32_t st)
    : CControl(s, l, t, background), style_(st) {
  setWantsFocus(true);
}

COnOffButton::COnOffButton(const COnOffButton& b) : CControl(b), style_(b.style_) {
  setWantsFocus(true);
}

bool COnOffButton::isTypeOf(const char* className) const {
  return isName(className, "COnOffButton") || CControl::isTypeOf(className);
}

void COnOffButton::toggle() {
  // A value between the limits counts as off, so it goes to the maximum.
  value = (value == getMax()) ? getMin() : getMax();
  invalid();
  beginEdit();
  valueChanged();
  endEdit();
}

CMouseResult COnOffButton::onMouseDown(CPoint&, const CButtonState& buttons) {
  if (!(buttons & kLButton)) {
    return kMouseNotHandled;
  }
  toggle();
  // The edit is already complete, so no move or release is asked for.
  return kMouseHandledNoMoreEvents;
}

int32_t COnOffButton::onKeyDown(QxmKeyCode& keyCode) {
  if (!isPlainReturn(keyCode)) {
    return -1;
  }
  toggle();
  return 1;
}

void COnOffButton::draw(CDrawContext* context) {
  if (pBackground) {
    // The bitmap holds two pictures stacked vertically, off above on: with a height of 40, the on
    // state is drawn from row 20.
    const CCoord off = value == getMax() ? pBackground->getHeight() / 2. : 0;
    pBackground->draw(context, size, CPoint(0, off), 1.f);
  }
  setDirty(false);
}

bool COnOffButton::sizeToFit() {
  if (pBackground == nullptr) {
    return false;
  }
  return resizeKeepingTopLeft(pBackground->getWidth(), pBackground->getHeight() / 2.);
}

// Kick button

CKickButton::CKickButton(const CRect& s, CControlListener* l, int32_t t, CBitmap* background,
                         const CPoint& o)
    : CControl(s, l, t, background), offset(o) {
  // Without an explicit height, one picture is taken to be as tall as the view; the other
  // constructor is for bitmaps where they differ.
  heightOfOneImage = s.getHeight();
  setWantsFocus(true);
}

CKickButton::CKickButton(const CRect& s, CControlListener* l, int32_t t, CCoord height,
                         CBitmap* background, const CPoint& o)
    : CControl(s, l, t, background), offset(o) {
  heightOfOneImage = height;
  setWantsFocus(true);
}

CKickButton::CKickButton(const CKickButton& b)
    : CControl(b), IMultiBitmapControl(b), offset(b.offset) {
  setWantsFocus(true);
}

bool CKickButton::isTypeOf(const char* className) const {
  return isName(className, "CKickButton") || CControl::isTypeOf(className);
}

void CKickButton::setNumSubPixmaps(const int32_t& numSubPixmaps) {
  IMultiBitmapControl::setNumSubPixmaps(numSubPixmaps);
  invalid();
}

CMouseResult CKickButton::onMouseDown(CPoint& where, const CButtonState& buttons) {
  return beginPressEdit(where, buttons, fEntryState);
}

CMouseResult CKickButton::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (buttons & kLButton) {
    // Dragging out lifts the button and dragging back presses it again. Listeners hear nothing of
    // this until the release, since valueChanged is not called here.
    value = pointInsideEdges(size, where) ? getMax() : getMin();
    if (isDirty()) {
      invalid();
    }
  }
  return kMouseHandled;
}

CMouseResult CKickButton::onMouseUp(CPoint&, const CButtonState&) {
  // A release inside reports twice, first the pressed value and then the minimum, so listeners see
  // a full pulse. After dragging out, value is already at the minimum, and with a minimum of 0
  // just the second report is sent.
  if (value != 0.f) {
    valueChanged();
  }
  value = getMin();
  valueChanged();
  if (isDirty()) {
    invalid();
  }
  // Comes after both reports, so that they fall inside the edit opened by the press.
  closeMouseEdit();
  return kMouseHandled;
}

int32_t CKickButton::onKeyDown(QxmKeyCode& keyCode) {
  if (!isPlainReturn(keyCode)) {
    return -1;
  }
  // The value stays at the maximum while the key is held, so repeated key events are swallowed
  // without opening another edit.
  if (value == getMax()) {
    return 1; // key repeat
  }
  beginEdit();
  // Tells onKeyUp that this press has an edit to close.
  keyEditOpen = true;
  value = getMax();
  invalid();
  valueChanged();
  return 1;
}

int32_t CKickButton::onKeyUp(QxmKeyCode& keyCode) {
  if (!isPlainReturn(keyCode)) {
    return -1;
  }
  // A release whose press began no edit (a text button completes its gesture at the
  // press) must not send a second endEdit.
  if (!keyEditOpen) {
    return 1;
  }
  keyEditOpen = false;
  value = getMin();
  invalid();
  valueChanged();
  endEdit();
  return 1;
}

void CKickButton::draw(CDrawContext* context) {
  CPoint where(offset);
  bounceValue();
  if (value == getMax()) {
    where.y += heightOfOneImage;
  }
  if (pBackground) {
    pBackground->draw(context, size, where, 1.f);
  }
  setDirty(false);
}

bool CKickButton::sizeToFit() {
  if (pBackground == nullptr) {
    return false;
  }
  return resizeKeepingTopLeft(pBackground->getWidth(), heightOfOneImage);
}

// Check box

CCheckBox::CCheckBox(const CRect& s, CControlListener* l, int32_t t, const char* txt,
                     CBitmap* bitmap, int32_t st)
    : CControl(s, l, t, bitmap), style_(st) {
  title_ = copyText(txt);
  font_ = kSystemFont;
  font_->remember();
  setBoxFillColor(kWhiteCColor);
  setBoxFrameColor(kBlackCColor);
  setCheckMarkColor(kRedCColor);
  setWantsFocus(true);
  // Has to follow the title and font, as sizeToFit measures the text with them.
  if (style_ & kAutoSizeToFit) {
    sizeToFit();
  }
}

CCheckBox::CCheckBox(const CCheckBox& c)
    : CControl(c),
      style_(c.style_),
      fontColor_(c.fontColor_),
      boxFrameColor_(c.boxFrameColor_),
      boxFillColor_(c.boxFillColor_),
      checkMarkColor_(c.checkMarkColor_),
      font_(c.font_) {
  // Each check box frees its own title, so the copy needs its own characters; sharing the pointer
  // would free them twice.
  title_ = copyText(c.title_);
  if (font_) {
    font_->remember();
  }
  setWantsFocus(true);
}

CCheckBox::~CCheckBox() {
  delete[] title_;
  title_ = nullptr;
  if (font_) {
    font_->forget();
    font_ = nullptr;
  }
}

bool CCheckBox::isTypeOf(const char* className) const {
  return isName(className, "CCheckBox") || CControl::isTypeOf(className);
}

void CCheckBox::setTitle(const char* newTitle) {
  // Copied before the old text is freed, so passing the control's own title works.
  char* copy = copyText(newTitle);
  delete[] title_;
  title_ = copy;
  if (style_ & kAutoSizeToFit) {
    sizeToFit();
  }
}

void CCheckBox::setFont(CFontDesc* newFont) {
  exchangeReference(font_, newFont);
  if (style_ & kAutoSizeToFit) {
    sizeToFit();
  }
}

void CCheckBox::setFontColor(const CColor& color) {
  fontColor_ = color;
  invalid();
}

void CCheckBox::setBoxFrameColor(const CColor& color) {
  boxFrameColor_ = color;
  invalid();
}

void CCheckBox::setBoxFillColor(const CColor& color) {
  boxFillColor_ = color;
  invalid();
}

void CCheckBox::setCheckMarkColor(const CColor& color) {
  checkMarkColor_ = color;
  invalid();
}

void CCheckBox::setStyle(int32_t newStyle) {
  if (style_ != newStyle) {
    style_ = newStyle;
    if (style_ & kAutoSizeToFit) {
      sizeToFit();
    }
    invalid();
  }
}

void CCheckBox::setBackground(CBitmap* background) {
  CControl::setBackground(background);
  if (style_ & kAutoSizeToFit) {
    sizeToFit();
  }
}

// The box comes from the bitmap if there is one, otherwise from the font. Drawing and the focus
// outline both use this result, so they stay aligned.
CRect CCheckBox::getCheckBoxRect() const {
  if (pBackground) {
    // The bitmap is a column of six pictures, so one picture is a sixth of its height.
    return CRect(size.left, size.top, size.left + pBackground->getWidth(),
                 size.top + pBackground->getHeight() / 6.);
  }
  // Capital height is preferred so the box matches the letters, then the ascent; the nominal font
  // size remains when neither is positive or there is no platform font.
  CCoord h = font_ ? font_->getSize() : 0;
  IPlatformFont* pf = font_ ? font_->getPlatformFont() : nullptr;
  if (pf) {
    if (pf->getCapHeight() > 0) {
      h = pf->getCapHeight();
    } else if (pf->getAscent() > 0) {
      h = pf->getAscent();
    }
  }
  CRect box(size.left, size.top, size.left + h + 2, size.top + h + 2);
  // Centres the box vertically and rounds to a whole offset: capitals of 9 make a box of 11, and
  // in a view 20 high it moves down by 4.5, rounded up to 5.
  box.offset(1, std::ceil((size.getHeight() - (h + 2)) / 2.));
  return box;
}

void CCheckBox::draw(CDrawContext* context) {
  const CRect box = getCheckBoxRect();
  const float norm = getValueNormalized();
  if (pBackground) {
    // Pictures run off, middle, on, then the same three highlighted. With a bitmap 120 high, on
    // starts at 40 and highlighted on at 100.
    CCoord y = 0;
    // Only exactly 0.5 shows the middle state; lower values draw as off and higher ones as on.
    if (norm == 0.5f) {
      y = box.getHeight();
    } else if (norm > 0.5f) {
      y = box.getHeight() * 2;
    }
    if (hilight_) {
      y += pBackground->getHeight() / 2.;
    }
    pBackground->draw(context, box, CPoint(0, y), 1.f);
  } else {
    context->setLineWidth(1);
    context->setLineStyle(kLineSolid);
    context->setDrawMode(kAliasing);
    context->setFrameColor(boxFrameColor_);
    context->setFillColor(boxFillColor_);
    context->drawRect(box, kDrawFilledAndStroked);
    if (hilight_) {
      CColor c = boxFrameColor_;
      // The pressed state adds an inner frame at half opacity, for example 127 instead of 255.
      c.alpha = static_cast<uint8_t>(c.alpha >> 1);
      context->setFrameColor(c);
      CRect inner(box);
      inner.inset(1, 1);
      context->drawRect(inner, kDrawStroked);
    }
    context->setDrawMode(kAntiAliasing);
    context->setFrameColor(checkMarkColor_);
    context->setLineWidth(2);
    const CCoord middleY = box.top + box.getHeight() / 2.;
    if (style_ & kDrawCrossBox) {
      if (norm == 0.5f) {
        context->moveTo(CPoint(box.left + 2, middleY));
        context->lineTo(CPoint(box.right - 2, middleY));
      } else if (norm > 0.5f) {
        context->moveTo(CPoint(box.left + 2, box.top + 2));
        context->lineTo(CPoint(box.right - 2, box.bottom - 2));
        context->moveTo(CPoint(box.left + 2, box.bottom - 2));
        context->lineTo(CPoint(box.right - 2, box.top + 2));
      }
    } else {
      // Shared start of the dash and the tick; in the off state no line follows, so nothing is
      // added.
      context->moveTo(CPoint(box.left + 2, middleY));
      if (norm == 0.5f) {
        context->lineTo(CPoint(box.right - 2, middleY));
      } else if (norm > 0.5f) {
        context->lineTo(CPoint(box.left + box.getWidth() / 2., box.bottom - 2));
        // The tick ends one unit outside the top right corner of the box.
        context->lineTo(CPoint(box.right + 1, box.top - 1));
      }
    }
  }
  if (title_ && font_) {
    context->setFont(font_);
    context->setFontColor(fontColor_);
    // The text starts 5 to the right of the box, the same gap that sizeToFit adds to the width.
    context->drawString(title_, CPoint(box.right + 5, box.bottom - 1), true);
  }
  setDirty(false);
}

CMouseResult CCheckBox::onMouseDown(CPoint& where, const CButtonState& buttons) {
  // Other buttons open no edit and leave previousState_ as it was.
  if ((buttons & kAllButtons) != kLButton) {
    return kMouseHandledNoMoreEvents;
  }
  beginEdit();
  mouseEditOpen = true;
  // The release decides from this stored value, either switching it or restoring it.
  previousState_ = value;
  // Run at once so the highlight appears with the press, without waiting for a movement.
  return onMouseMoved(where, buttons);
}

CMouseResult CCheckBox::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if ((buttons & kAllButtons) != kLButton) {
    return kMouseNotHandled;
  }
  const bool inside = pointInsideEdges(size, where);
  // Only the highlight follows the mouse; value stays unchanged until the release. Redrawing
  // happens just when the edge of the view is crossed.
  if (inside != hilight_) {
    hilight_ = inside;
    invalid();
  }
  return kMouseHandled;
}

CMouseResult CCheckBox::onMouseUp(CPoint& where, const CButtonState&) {
  hilight_ = false;
  if (pointInsideEdges(size, where)) {
    // Anything below the maximum switches to it, so a box in the middle state becomes checked.
    value = previousState_ >= getMax() ? getMin() : getMax();
  } else {
    // Released outside: the click is abandoned and the old value stays.
    value = previousState_;
  }
  if (isDirty()) {
    valueChanged();
    invalid();
  }
  // Reached on both paths, since the press opened an edit even if the value did not change.
  closeMouseEdit();
  return kMouseHandled;
}

int32_t CCheckBox::onKeyDown(QxmKeyCode& keyCode) {
  if (!isPlainReturn(keyCode)) {
    return -1;
  }
  value = value >= getMax() ? getMin() : getMax();
  invalid();
  beginEdit();
  valueChanged();
  endEdit();
  return 1;
}

// Fits the width to box, gap and title, and reports false without changing anything if title, font
// or painter is missing. With a bitmap the height is fitted too.
bool CCheckBox::sizeToFit() {
  if (title_ == nullptr || font_ == nullptr) {
    return false;
  }
  IFontPainter* painter = font_->getFontPainter();
  if (painter == nullptr) {
    return false;
  }
  CRect r(size);
  if (pBackground) {
    r.right = r.left + pBackground->getWidth();
    r.bottom = r.top + pBackground->getHeight() / 6.;
  } else {
    // Without a bitmap, a square as high as the view is reserved for the box: height 20 and a
    // title 60 wide give 20 + 5 + 60 = 85.
    r.right = r.left + size.getHeight();
  }
  CString text(title_);
  r.right += 5 + painter->getStringWidth(nullptr, &text, true);
  setViewSize(r, true);
  // The clickable area is set along with the view size, so that the widened title can be clicked
  // too.
  setMouseableArea(r);
  return true;
}

bool CCheckBox::getFocusPath(CGraphicsPath& outPath) {
  if (wantsFocus()) {
    const CCoord w = getFrame() ? getFrame()->getFocusWidth() : 2.;
    // Two rectangles, the box and the same box grown by the focus width, bound the ring around the
    // box; the title is left out.
    CRect box = getCheckBoxRect();
    outPath.addRect(box);
    box.inset(-w, -w);
    outPath.addRect(box);
  }
  return true;
}

// Text button

CTextButton::CTextButton(const CRect& s, CControlListener* l, int32_t t, const char* txt)
    : CKickButton(s, l, t, nullptr, CPoint(0, 0)), font_(kSystemFont), title_(txt ? txt : "") {
  font_->remember();
}

CTextButton::~CTextButton() {
  if (font_) {
    font_->forget();
  }
  invalidPath();
}

void CTextButton::setTitle(const char* txt) {
  title_ = txt ? txt : "";
  invalid();
}

void CTextButton::setFont(CFontDesc* newFont) {
  // Null is ignored, so the font set in the constructor stays and draw always has one.
  if (newFont == nullptr) {
    return;
  }
  // The new font is taken before the old one is released; if both are the same object, the reverse
  // order could destroy it.
  newFont->remember();
  if (font_) {
    font_->forget();
  }
  font_ = newFont;
  invalid();
}

void CTextButton::setTextColor(const CColor& c) {
  textColor_ = c;
  invalid();
}
void CTextButton::setTextColorHighlighted(const CColor& c) {
  textColorHighlighted_ = c;
  invalid();
}
void CTextButton::setGradientStartColor(const CColor& c) {
  gradientStartColor_ = c;
  invalid();
}
void CTextButton::setGradientStartColorHighlighted(const CColor& c) {
  gradientStartColorHighlighted_ = c;
  invalid();
}
void CTextButton::setGradientEndColor(const CColor& c) {
  gradientEndColor_ = c;
  invalid();
}
void CTextButton::setGradientEndColorHighlighted(const CColor& c) {
  gradientEndColorHighlighted_ = c;
  invalid();
}
void CTextButton::setFrameColor(const CColor& c) {
  frameColor_ = c;
  invalid();
}
void CTextButton::setFrameColorHighlighted(const CColor& c) {
  frameColorHighlighted_ = c;
  invalid();
}

void CTextButton::setFrameWidth(CCoord width) {
  frameWidth_ = width;
  // The cached outline is inset by half the frame width, so it has to be rebuilt; the radius below
  // needs the same.
  invalidPath();
  invalid();
}

void CTextButton::setRoundRadius(CCoord radius) {
  roundRadius_ = radius;
  invalidPath();
  invalid();
}

// Drops the cached outline; getPath builds a new one at the next draw. Whatever changes size,
// frame width or radius has to call this.
void CTextButton::invalidPath() {
  if (path_) {
    path_->forget();
    path_ = nullptr;
  }
}

// Builds the outline on first use and keeps ownership of it, so callers must not release it. The
// result is null if there is no cached path and the context is missing or cannot create one.
CGraphicsPath* CTextButton::getPath(CDrawContext* context) {
  if (path_ == nullptr && context) {
    path_ = context->createGraphicsPath();
    if (path_) {
      CRect r(size);
      // A stroke covers half its width on either side of the path, so a frame 2 wide needs an
      // inset of 1 to stay inside the view.
      r.inset(frameWidth_ / 2., frameWidth_ / 2.);
      path_->addRoundRect(r, roundRadius_);
    }
  }
  return path_;
}

void CTextButton::setViewSize(const CRect& rect, bool invalidate) {
  // The outline is stored in the coordinates of the view, so even a plain move makes it stale.
  invalidPath();
  CKickButton::setViewSize(rect, invalidate);
}

bool CTextButton::removed(CView* parent) {
  invalidPath();
  return CKickButton::removed(parent);
}

void CTextButton::draw(CDrawContext* context) {
  const bool highlight = value > 0.5f;
  context->setDrawMode(kAntiAliasing);
  context->setLineWidth(frameWidth_);
  context->setLineStyle(CLineStyle(CLineStyle::kLineCapRound, CLineStyle::kLineJoinRound));
  context->setFrameColor(highlight ? frameColorHighlighted_ : frameColor_);
  const CColor start = highlight ? gradientStartColorHighlighted_ : gradientStartColor_;
  const CColor end = highlight ? gradientEndColorHighlighted_ : gradientEndColor_;
  CGraphicsPath* outline = getPath(context);
  // Without path support the button falls back to a plain rectangle in the start colour.
  if (outline == nullptr) {
    context->setFillColor(start);
    context->drawRect(size, kDrawFilledAndStroked);
  } else {
    if (CGradient* gradient = outline->createGradient(0.2, 1.0, start, end)) {
      // Both points share the same x, so the gradient runs straight down between the inner edges
      // of the frame.
      const CPoint from(size.left + frameWidth_ / 2., size.top + frameWidth_ / 2.);
      const CPoint to(size.left + frameWidth_ / 2., size.bottom - frameWidth_ / 2.);
      context->fillLinearGradient(outline, *gradient, from, to, false);
      // The gradient is created anew for each draw and released here, unlike the cached outline.
      gradient->forget();
    } else {
      context->setFillColor(start);
      context->drawGraphicsPath(outline, CDrawContext::kPathFilled);
    }
    // Stroked after the fill, so the frame is not covered by it.
    context->drawGraphicsPath(outline, CDrawContext::kPathStroked);
  }
  context->setFont(font_);
  context->setFontColor(highlight ? textColorHighlighted_ : textColor_);
  context->drawString(title_.c_str(), size, kCenterText, true);
  setDirty(false);
}

// Adds the view grown by the focus width and then the button's own outline, which together bound
// the focus ring. The outer shape is closed first so the inner one starts separately.
bool CTextButton::getFocusPath(CGraphicsPath& outPath) {
  const CCoord w = getFrame() ? getFrame()->getFocusWidth() : 2.;
  CRect outer(size);
  outer.inset(-w, -w);
  outPath.addRoundRect(outer, roundRadius_);
  outPath.closeSubpath();
  CRect inner(size);
  inner.inset(frameWidth_ / 2., frameWidth_ / 2.);
  outPath.addRoundRect(inner, roundRadius_);
  return true;
}

// Accepts Enter as well as Return, with or without modifiers, but requires this button to hold the
// frame's focus.
int32_t CTextButton::onKeyDown(QxmKeyCode& keyCode) {
  if ((keyCode.virtualKey == kVirtualKeyEnter || keyCode.virtualKey == kVirtualKeyReturn) &&
      getFrame() && getFrame()->getFocusView() == this) {
    // The whole click happens at the press: listeners are told 1, then value drops back to 0
    // before the edit ends. keyEditOpen stays false, so the inherited onKeyUp has nothing to
    // close.
    beginEdit();
    value = 1.f;
    valueChanged();
    value = 0.f;
    endEdit();
    return 1;
  }
  return -1;
}

} // namespace qxmgui
