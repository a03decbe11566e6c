/*
 * Implements check boxes and radio buttons on one base that handles the mouse, the space key, the
 * title and the size, while the derived classes draw the mark. The state is the value itself: at
 * its minimum the button is off, anywhere else it is on. A press sets the kActiveLook flag and
 * redraws, and only a release over the button reaches toggle, which changes the value and
 * notifies. Drawing runs from drawSubviews to the class's drawMark and then to the title, placed
 * to the right of the mark width. The bitmap classes replace the drawn mark with one frame of a
 * bitmap.
 */
#include "UCheckBox.h"
#include "UKeyCode.h"
#include "FClass.h"
#include "UBitmap.h"
#include "UControlDrawing.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UPhysicalDrawDevice.h"
#include "UScheme.h"
#include "UWindow.h"
#include <cmath>
#include <new>

namespace {
CmObject* newCheckBoxBase() { return new (std::nothrow) UCheckBoxBase; }
CmObject* newCustomCheckBox() { return new (std::nothrow) UCustomCheckBox; }
CmObject* newCheckBox() { return new (std::nothrow) UCheckBox; }
CmObject* newCustomRadioButton() { return new (std::nothrow) UCustomRadioButton; }
CmObject* newRadioButton() { return new (std::nothrow) URadioButton; }

constexpr int32 kCheckBoxLabelFont = 1;
constexpr int32 kCheckBoxLabelColour = 20;
constexpr int32 kCheckBoxLabelColourInactive = 21;
constexpr int32 kCheckBoxFieldBrush = 12;
// Used both as a colour index, for the cross, and as a brush index, for the radio button's dot.
constexpr int32 kMarkColour = 13;
constexpr int32 kMarkPen = 13;
constexpr int32 kCheckBoxFramePen = 8;
constexpr int32 kLightPen = 7;
constexpr int32 kCheckBoxTitleGap = 5;

UScheme* checkBoxScheme() { return UScheme::getCurrent(); }
} // namespace

CM_DEFINE_CLASS(UCheckBoxBase, UControl, newCheckBoxBase, 0)
CM_DEFINE_CLASS(UCustomCheckBox, UCheckBoxBase, newCustomCheckBox, 0)
CM_DEFINE_CLASS(UCheckBox, UCustomCheckBox, newCheckBox, 0)
CM_DEFINE_CLASS(UCustomRadioButton, UCheckBoxBase, newCustomRadioButton, 0)
CM_DEFINE_CLASS(URadioButton, UCustomRadioButton, newRadioButton, 0)

UCheckBoxBase::UCheckBoxBase(const URect& frame, UValue* value, const char* title)
    : UControl(frame, title, value) {
  // Without this the button would not ask for the keyboard focus that onKeyDown and the focus
  // frame depend on.
  setWantsFocus(true);
  fitBoundsToFrame();
}

UCheckBox::UCheckBox(const URect& frame, UValue* value, const char* title)
    : UCustomCheckBox(frame, value, title) {
  sizeToFit(0, 0);
}

void UCheckBoxBase::setFont(const UFont& font) {
  font_ = font;
  checkFlags_ |= kOwnFont;
}

// A font set by setFont keeps its own colour while the value is enabled; a disabled value gets the
// scheme's inactive colour in either case.
UFont UCheckBoxBase::titleFont() const {
  UFont f = (checkFlags_ & kOwnFont) ? font_ : checkBoxScheme()->getFont(kCheckBoxLabelFont);
  if (!getValue()->isEnabled())
    f.setColor(checkBoxScheme()->getColor(kCheckBoxLabelColourInactive));
  else if (!(checkFlags_ & kOwnFont))
    f.setColor(checkBoxScheme()->getColor(kCheckBoxLabelColour));
  return f;
}

// A value between the ends counts as on, so a check box with range 0 to 2 at 1 goes to 0. A radio
// button that is on stays on: a click can only switch it on, and switching it off is left to
// whatever else changes the value.
void UCheckBoxBase::toggle() {
  UValue* v = getValue();
  const bool atMinimum = v->getValue() == v->getMin();
  if (isRadio() && !atMinimum) return;
  v->setValueNotifying(atMinimum ? v->getMax() : v->getMin());
}

bool UCheckBoxBase::drawSubviews(const URect&) {
  UDrawPort port(this);
  drawMark(port);
  if (titleString().isEmpty()) return true;
  const UFont f = titleFont();
  port.setFont(f);
  UDrawDevice::FontMetrics m;
  port.getFontMetrics(m);
  // Centres the line of text by its ascent and descent: with ascent 11, descent 3 and a height of
  // 20 the baseline is at 11 + 6 / 2 = 14.
  const int32 baseline = m.ascent + (getHeight() - m.descent - m.ascent) / 2;
  port.drawString(titleString().text(), UPoint(getMarkWidth() + kCheckBoxTitleGap, baseline));
  return true;
}

bool UCheckBoxBase::redrawRect(const URect& r) {
  if (!isAttached()) return true;
  if (isDrawingSuspended()) return invalidateRect(r);
  invalidateRect(r);
  // Painting is asked for at once, since onMouseDown redraws from inside its loop and the pressed
  // look must show before that loop ends.
  if (UWindow* w = getWindow()) w->paint(false);
  return true;
}

void UCheckBoxBase::setPressedLook(bool on) {
  // The mouse loop calls this on each pass, so an unchanged look must not cause a redraw.
  if (isPressed() == on) return;
  setFlag(kActiveLook, on);
  redrawRect(getSizeRect());
}

bool UCheckBoxBase::onMouseDown(const UPoint&) {
  if (!getValue()->isEnabled()) return true;
  setFlag(kActiveLook, true);
  redrawRect(getSizeRect());
  IViewServices& c = IViewServices::get();
  // Starts as true so that a button released before the first pass of the loop still counts as a
  // click.
  bool inside = true;
  while (mouseStillDown()) {
    inside = hitTest(trackedMouseLocation());
    setPressedLook(inside);
    c.yield();
  }
  // Cleared before toggle, so that a redraw set off by the value's notification already shows the
  // button released.
  setFlag(kActiveLook, false);
  if (inside) toggle();
  redrawRect(getSizeRect());
  return true;
}

// Space on a disabled button is used up without effect. On an enabled one it toggles only inside a
// modal dialog; elsewhere the key is reported as not handled.
bool UCheckBoxBase::onKeyDown(int32 event) {
  if (keyCode(event) != UKeyCode::kKeySpace) return false;
  if (!getValue()->isEnabled()) return true;
  UWindow* w = getWindow();
  if (!w || !w->isTypeOf("UModalDialog")) return false;
  toggle();
  return true;
}

bool UCheckBoxBase::onActivate(bool activate) {
  if (activate)
    stateFlags_ |= kWindowActive;
  else
    stateFlags_ &= static_cast<uint16>(~kWindowActive);
  return UControl::onActivate(activate);
}

void UCheckBoxBase::onFocusGained() { invalidate(); }

void UCheckBoxBase::onFocusLost() {
  invalidate();
  UWindow* w = getWindow();
  if (w && !isDrawingSuspended()) w->paint(false);
}

// Draws the dotted frame around the title and does nothing when switched off. drawSubviews never
// draws this frame, so the repaint asked for by onFocusLost is what takes it away.
void UCheckBoxBase::setFocusLook(bool on) {
  if (!on || !getValue()->isEnabled() || titleString().isEmpty()) return;
  UDrawPort port(this);
  port.setFont(titleFont());
  URect r;
  port.getStringBounds(titleString().text(), r);
  URect box(0, 0, r.getWidth(), r.getHeight());
  // Lines the frame up with the title: with a mark 13 wide, a view 20 high and text 14 high it
  // starts at (18, 3).
  box.offset(getMarkWidth() + kCheckBoxTitleGap, (getHeight() - r.getHeight()) / 2);
  UPen pen(0);
  pen.dotted = 10;
  pen.width = 1;
  port.setPen(pen);
  port.moveTo(UPoint(box.left, box.top));
  port.lineTo(UPoint(box.right, box.top));
  port.lineTo(UPoint(box.right, box.bottom));
  port.lineTo(UPoint(box.left, box.bottom));
  port.lineTo(UPoint(box.left, box.top));
}

// Changes only the width and ignores both arguments. Text 60 wide beside a mark of 13 gives 83:
// the mark, the gap of 5, the text and 5 spare pixels at the right. A button with a parent is
// resized through the parent, one without sets its own frame.
bool UCheckBoxBase::sizeToFit(int32, int32) {
  int32 width = getMarkWidth() + 1;
  if (!titleString().isEmpty())
    width =
        UFont::getStringWidth(checkBoxScheme()->getFont(kCheckBoxLabelFont), titleString().text()) +
        getMarkWidth() + 10;
  if (getFrame().getWidth() == width) return true;
  URect r = getFrame();
  r.right = r.left + width;
  if (getParent())
    getParent()->setSubviewFrame(this, r, isAttached());
  else
    setFrame(r, false);
  return true;
}

namespace {
// The 13 x 13 box is the scheme's data field, its sunken panel while pressed or disabled.
constexpr int32 kBoxElement = UScheme::kDataFieldElement;
constexpr int32 kPlainBoxElement = UScheme::kSunkenPanelElement;

void drawBox(UDrawPort& port, const URect& box, bool plain) {
  checkBoxScheme()->drawElement(port, box, plain ? kPlainBoxElement : kBoxElement, nullptr);
}

// Halves go up for negative numbers too, as floor is used and not a plain cast: 4.5 gives 5 and
// -2.5 gives -2.
int32 roundHalfUp(double x) { return static_cast<int32>(std::floor(x + 0.5)); }

// While a radio mark draws, filled ellipses are outlined with the current pen.
struct EllipsesOutlinedWithPen {
  // The switch is shared by all drawing, so it is held only for this object's scope, which also
  // covers the early return in drawMark. The end sets false and not the earlier state, so these
  // objects must not be nested.
  EllipsesOutlinedWithPen() { UPhysicalDrawDevice::fillEllipseUsesPen = true; }
  ~EllipsesOutlinedWithPen() { UPhysicalDrawDevice::fillEllipseUsesPen = false; }
  EllipsesOutlinedWithPen(const EllipsesOutlinedWithPen&) = delete;
  EllipsesOutlinedWithPen& operator=(const EllipsesOutlinedWithPen&) = delete;
};
} // namespace

void UCustomCheckBox::drawMark(UDrawPort& port) {
  const int32 t = markTop(kMarkSize);
  const URect box(0, t, kMarkSize, t + kMarkSize);
  drawBox(port, box, !getValue()->isEnabled() || isPressed());
  if (getValue()->getValue() == getValue()->getMin()) return;
  URect r = box;
  r.inset(3);
  port.setPen(checkBoxScheme()->getPen(kMarkPen));
  // The tick's lowest point lies a quarter of the way from the left. For a box at the top of the
  // view r runs from 3 to 10, so x is 5, q is 7 and y is 5.
  const int32 x = roundHalfUp((3.0 * r.left + r.right) / 4.0);
  const int32 q = r.bottom - 3;
  const int32 y = roundHalfUp((r.top + q - 1) / 2.0);
  // Three strokes, each one pixel lower than the last, make the tick thick; the first goes from
  // (10, 2) through (5, 7) to (3, 5).
  for (int32 i = 0; i < 3; ++i) {
    port.moveTo(UPoint(r.right, r.top + i - 1));
    port.lineTo(UPoint(x, q + i));
    port.lineTo(UPoint(r.left, y + i));
  }
}

// Uses the same box and inset as the tick, with a cross as the mark.
void UCrossBox::drawMark(UDrawPort& port) {
  const int32 t = markTop(kMarkSize);
  const URect box(0, t, kMarkSize, t + kMarkSize);
  drawBox(port, box, !getValue()->isEnabled() || isPressed());
  if (getValue()->getValue() == getValue()->getMin()) return;
  URect r = box;
  r.inset(3);
  UScheme::drawCross(port, r, checkBoxScheme()->getColor(kMarkColour));
}

void UCustomRadioButton::drawMark(UDrawPort& port) {
  const EllipsesOutlinedWithPen outlined;
  const int32 t = markTop(kMarkSize);
  const URect box(0, t, kMarkSize, t + kMarkSize);
  const bool plain = !getValue()->isEnabled() || isPressed();
  port.setBrush(plain ? getBackgroundBrush() : checkBoxScheme()->getBrush(kCheckBoxFieldBrush));
  port.setPen(checkBoxScheme()->getPen(kCheckBoxFramePen));
  port.fillEllipse(box);
  // The lower right part lit again.
  URect oldClip;
  port.getClipRect(oldClip);
  // Clipping to the box moved by 3 keeps the light pen off the first three columns and rows, so
  // the upper left of the ring stays dark.
  URect lit = box;
  lit.offset(3, 3);
  port.setClipRect(lit);
  port.setPen(checkBoxScheme()->getPen(kLightPen));
  port.frameEllipse(box);
  // The clip has to be restored before the dot and also for the title, which drawSubviews draws
  // later through the same port.
  port.setClipRect(oldClip);
  if (getValue()->getValue() == getValue()->getMin()) return;
  URect dot = box;
  dot.inset(4);
  port.setPen(checkBoxScheme()->getPen(kCheckBoxFramePen));
  port.setBrush(checkBoxScheme()->getBrush(isPressed() ? kCheckBoxFieldBrush : kMarkColour));
  port.fillEllipse(dot);
}

URadioButton::URadioButton(const URect& frame, UValue* value, const char* title)
    : UCustomRadioButton(frame, value, title) {
  sizeToFit(0, 0);
}

UBitmapCheckBox::UBitmapCheckBox(const URect& frame, UValue* value, const char* title,
                                 UBitmap* bitmap)
    : UCheckBoxBase(frame, value, title), bitmap_(bitmap) {
  if (bitmap_) bitmap_->addReference();
}

UBitmapCheckBox::~UBitmapCheckBox() {
  if (bitmap_) bitmap_->dropReference();
}

int32 UBitmapCheckBox::getMarkWidth() const { return bitmap_ ? bitmap_->getWidth() : 0; }

int32 UBitmapCheckBox::frameHeight() const {
  return bitmap_ ? bitmap_->getHeight() / kFrameCount : 0;
}

// Frames 0 to 2 are off and 3 to 5 are on, each group in the order normal, pressed, disabled.
// Disabled wins over pressed.
int32 UBitmapCheckBox::frameIndex() const {
  const UValue* v = getValue();
  const bool on = v->getValue() != v->getMin();
  if (!v->isEnabled()) return on ? 5 : 2;
  return (on ? 3 : 0) + (isPressed() ? 1 : 0);
}

void UBitmapCheckBox::drawMark(UDrawPort& port) {
  const int32 f = frameHeight();
  // The height is 0 when the bitmap has fewer rows than frames; nothing is drawn then.
  if (!bitmap_ || f <= 0) return;
  const int32 w = bitmap_->getWidth();
  // With frames 13 high, a disabled button that is on starts at row 65.
  const int32 top = f * frameIndex();
  const int32 t = markTop(f);
  port.drawImage(bitmap_, URect(0, top, w, top + f), URect(0, t, w, t + f), 4);
}

bool UBitmapCheckBox::redrawRect(const URect& r) {
  if (!isAttached()) return true;
  if (isDrawingSuspended()) return invalidateRect(r);
  // An opaque mark can be drawn over the old one directly. A transparent one would let the old
  // frame show through, so it goes through the window's painting.
  if ((!bitmap_ || !bitmap_->hasTransparentColor()) && UControlDrawing::canDrawNow(this)) {
    drawSubviews(r);
    return true;
  }
  invalidateRect(r);
  if (UWindow* w = getWindow()) w->paint(true);
  return true;
}

UBitmapRadioButton::UBitmapRadioButton(const URect& frame, UValue* value, const char* title,
                                       UBitmap* bitmap)
    : UBitmapCheckBox(frame, value, title, bitmap) {
  // Makes toggle one-way for this class, which otherwise behaves as a bitmap check box.
  setRadio();
  // The base constructor has already stored the bitmap, so the mark width used for the fit is the
  // real one.
  sizeToFit(0, 0);
}
