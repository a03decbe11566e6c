/*
 * Adds stepping arrows, a value bar, a title and text entry to a text display. bounds_ is the text
 * field alone; the arrows, the bar and the title are placed around it within or beside the frame.
 * Clicks on those outer parts arrive at onFrameMouseDown and clicks on the field at onMouseDown,
 * which picks text entry, a popup slider or stepping from the buttons, the modifiers and the
 * shared mouse mode. Runs of steps are bracketed by beginJump and endJump. While the cell edits,
 * it replaces the normal drawing of the text.
 */
#include "UValueBox.h"
#include "UKeyCode.h"
#include "UPopupSlider.h"
#include "FClass.h"
#include "FMessage.h"
#include "GPreference.h"
#include "GPreferenceManager.h"
#include "UControlDrawing.h"
#include "UControlTracking.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UTranslatedFormat.h"
#include "USlider.h"
#include "UTextLayout.h"
#include "UUpDownBox.h"
#include "UWindow.h"
#include <cmath>
#include <new>

namespace {
CmObject* newValueBox() { return new (std::nothrow) UValueBox; }

// One mode for all value boxes, changed through setMouseMode.
int32 gMouseMode = UValueBox::kTextInputMode;

constexpr int32 kValueBoxLabelFont = 1;
constexpr int32 kValueBoxSmallLabelFont = 2;
constexpr int32 kValueBoxFieldBorder = 5;
constexpr int32 kValueBoxFaceBrush = 0;
constexpr int32 kBarOutline = 12;
constexpr int32 kValueBoxLabelColour = 20;
constexpr int32 kValueBoxLabelColourInactive = 21;
constexpr int32 kDisabledArrowPen = 21;
constexpr int32 kLedLineColour = 7;
constexpr int32 kBarFallbackColour = 15;
constexpr int32 kValueBoxLedTitleColour = 3;
constexpr uint32 kViewFlag8 = 0x8;
constexpr int32 kPageSteps = 10;

UScheme* valueBoxScheme() { return UScheme::getCurrent(); }

UColor namedColour(const char* name) {
  UColor colour;
  valueBoxScheme()->getNamedColor(name, kBarFallbackColour, colour);
  return colour;
}

// The right and bottom edges are outside, so two rectangles that share an edge never both contain
// a point.
bool contains(const URect& r, const UPoint& p) {
  return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

// The normalised value in 0 ... 1 (an empty range or NaN reads as 0).
float normalised(const UValue* v) {
  const float x = v->getNormalized();
  // Written as a negated comparison because NaN fails every comparison; x < 0 would let it
  // through.
  if (!(x >= 0.0f)) return 0.0f;
  return x > 1.0f ? 1.0f : x;
}
} // namespace

CM_DEFINE_CLASS(UValueBox, UTextDisplay, newValueBox, 0)

int32 UValueBox::getMouseMode() { return gMouseMode; }
void UValueBox::setMouseMode(int32 mode) {
  // A number outside the range of modes leaves the current mode as it is.
  if (mode >= kTextInputMode && mode <= kDragStepMode) gMouseMode = mode;
}

namespace {
// Phase 0: the preference's value takes the mode; phase 1: the mode takes the value.
void syncMouseMode(UValue* value, int32 phase) {
  if (!value) return;
  if (phase == 0)
    value->setValue(gMouseMode);
  else
    UValueBox::setMouseMode(value->getValue());
}
} // namespace

bool UValueBox::registerMouseModePreference(GPreferenceManager* manager) {
  if (!manager) manager = GPreferenceManager::global();
  if (!manager) return false;
  // The order must follow the mode numbers, since syncMouseMode hands the list's value to
  // setMouseMode unconverted.
  const char* texts[] = {translateText("Textinput on Left-Click"),
                         translateText("Increment/Decrement on Left/Right-Click"),
                         translateText("Increment/Decrement on Left-Click and Drag"), nullptr};
  UStringListValue* modes = new (std::nothrow) UStringListValue(texts);
  if (!modes) return false;
  auto* preference = new (std::nothrow)
      GPreferenceValue(GPreferenceValue::kOptionMenu, translateText("Valuebox/TimeControl Mode"),
                       syncMouseMode, kMouseModePreferenceTag, modes);
  if (!preference) {
    // Without a preference nothing else holds the list, so its reference is given up here.
    modes->dropReference();
    return false;
  }
  preference->setDefaultsKey("UValueBox", "Mouse Mode");
  // The manager translates the page names.
  const char* path[] = {"Editing", "Controls", nullptr};
  return manager->addPreference(preference, path, nullptr);
}

// The wait before step n, counted from 1: none before the first, 300 ms before the second, 100
// before the third, then 30. A short click therefore gives one step, and a held button speeds up.
uint32 UValueBox::clickStepDelayMs(int32 n) {
  if (n <= 1) return 0;
  if (n == 2) return 300;
  return n == 3 ? 100 : 30;
}

uint32 UValueBox::arrowStepDelayMs(int32 n) { return UUpDownBox::stepDelayMs(n); }

// The first movement gives one step at once, whatever its size; after that 3 pixels make a step
// and the rest is carried over. move(1) returns 1; move(5) then makes the distance 6, returns 2
// and leaves 0. Division and remainder both round towards zero, so downward movement mirrors this
// with negative steps.
int32 UValueBox::DragSteps::move(int32 upward) {
  if (upward == 0) return 0;
  distance += upward;
  if (!moved) {
    moved = true;
    return upward > 0 ? 1 : -1;
  }
  const int32 steps = distance / 3;
  if (steps != 0) distance %= 3;
  return steps;
}

UValueBox::UValueBox() { cell_.attach(this, getValue()); }

UValueBox::UValueBox(const URect& frame, int32 style, UValue* value, const char* title,
                     int32 valueWidth)
    : UTextDisplay(frame, style,
                   value ? value : UValue::orStandIn(new (std::nothrow) UIntValue(0, 100)), title,
                   valueWidth) {
  // A caller's value keeps the caller's reference; the default one gives up its creation
  // reference, as the base holds its own.
  if (!value) getValue()->dropReference();
  setUp();
}

UValueBox::UValueBox(const URect& frame, int32 style, int32 initial, int32 minimum, int32 maximum,
                     const char* title, int32 valueWidth)
    : UTextDisplay(
          frame, style,
          [&] {
            UIntValue* v = new (std::nothrow) UIntValue(minimum, maximum);
            if (v) v->setValue(initial);
            return UValue::orStandIn(v);
          }(),
          title, valueWidth) {
  getValue()->dropReference();
  setUp();
}

UValueBox::UValueBox(const UValueBox& other)
    : UTextDisplay(other), grownForBar_(other.grownForBar_) {
  // The editing cell is not copied: the new box gets a fresh one tied to its own value.
  // grownForBar_ is copied, since the copied frame already includes the bar's height.
  cell_.attach(this, getValue());
}

// An edit still open is ended while the box and its members still exist.
UValueBox::~UValueBox() { cell_.endEdit(); }

void UValueBox::setUp() {
  fitBoundsToFrame();
  if (!titleString().isEmpty() && !(style_ & kSizeDisplay)) sizeToFit(0, 0);
  // bounds_ is derived from the frame, which sizeToFit may just have changed, so it is fitted
  // again before the cell is attached.
  fitBoundsToFrame();
  cell_.attach(this, getValue());
  setWantsFocus(true);
  setFlag(kViewFlag8, true);
}

// Zero without arrows, so that callers can add it without a test.
int32 UValueBox::arrowWidth() const {
  if (style_ & kNoUpDown) return 0;
  return (style_ & kLed) ? kLedArrowWidth : kArrowWidth;
}

bool UValueBox::isReversed() const { return getValue()->getStyle() == UValue::kReversed; }

// Cuts the arrows' column from the right of the base's rectangle and the bar from its bottom. The
// other geometry methods start from bounds_.right and bounds_.bottom, so this must run after a
// change of frame or style.
void UValueBox::fitBoundsToFrame() {
  UTextDisplay::fitBoundsToFrame();
  bounds_.right -= arrowWidth();
  if (style_ & kHorizValueBar) bounds_.bottom -= kValueBarHeight;
}

bool UValueBox::sizeToFit(int32, int32) {
  if (titleString().isEmpty()) return true;
  const bool led = (style_ & kLed) != 0;
  const UFont& f = valueBoxScheme()->getFont(led ? kValueBoxSmallLabelFont : kValueBoxLabelFont);
  // A title 40 wide on a box 60 wide gives 104, to which the arrows and, without kLed, both
  // borders are added.
  int32 width = UFont::getStringWidth(f, titleString().text()) + getWidth() + 4;
  width +=
      led ? kLedArrowWidth : 2 * valueBoxScheme()->getMetric(kValueBoxFieldBorder) + kArrowWidth;
  const bool bar = (style_ & kHorizValueBar) != 0;
  const URect& old = getFrame();
  // An unchanged width is not enough to stop here: the bar may still need its height added to the
  // frame.
  if (old.getWidth() == width && !(bar && !grownForBar_)) return true;
  URect r(old.left, old.top, old.left + width, old.bottom);
  // The bar's 5 pixels are added once, however often the box is sized.
  if (bar && !grownForBar_) {
    r.bottom += kValueBarHeight;
    grownForBar_ = true;
  }
  if (getParent())
    getParent()->setSubviewFrame(this, r, isAttached());
  else
    setFrame(r, false);
  return true;
}

// The column runs down beside the value bar too. With a border it also covers the frame at the
// top, right and bottom by the metric less 1, so a metric of 3 gives 2 pixels. The left side
// stays, as it joins the field.
URect UValueBox::arrowColumn() const {
  URect c(bounds_.right, bounds_.top, bounds_.right + arrowWidth(), bounds_.bottom);
  if (style_ & kHorizValueBar) c.bottom += kValueBarHeight;
  if (style_ & kBorder) {
    const int32 d = valueBoxScheme()->getMetric(kValueBoxFieldBorder) - 1;
    c.top -= d;
    c.right += d;
    c.bottom += d;
  }
  return c;
}

URect UValueBox::upZone() const {
  return URect(bounds_.right, 0, bounds_.right + kArrowWidth, getFrame().getHeight() / 2);
}

// The two zones split the frame's height without gap or overlap: of 17 rows, 0 to 7 belong to the
// up zone and 8 to 16 to this one.
URect UValueBox::downZone() const {
  const int32 h = getFrame().getHeight();
  return URect(bounds_.right, h / 2, bounds_.right + kArrowWidth, h);
}

// The answers 1 for up, 2 for down and 0 for neither are the numbers that drawArrows and stepArrow
// expect.
int32 UValueBox::zoneAt(const UPoint& p) const {
  if (style_ & kNoUpDown) return 0;
  if (contains(upZone(), p)) return 1;
  if (contains(downZone(), p)) return 2;
  return 0;
}

URect UValueBox::valueBarRect() const {
  URect bar(bounds_.left, bounds_.bottom, bounds_.right, bounds_.bottom + kValueBarHeight);
  if (style_ & kBorder) {
    const int32 d = valueBoxScheme()->getMetric(kValueBoxFieldBorder) - 1;
    bar.left -= d;
    // The right side grows by one pixel less than the left: with a metric of 3, left and bottom
    // grow by 2 and right by 1.
    bar.right += d - 1;
    bar.bottom += d;
  }
  return bar;
}

URect UValueBox::valueBarClickRect() const {
  URect bar(1, bounds_.bottom, getWidth() - 1, bounds_.bottom + kValueBarHeight);
  if (style_ & kBorder) bar.inset(-(valueBoxScheme()->getMetric(kValueBoxFieldBorder) - 1));
  return bar;
}

// The marker's left edge travels over the bar's width less the marker's own, so at 1 it ends flush
// with the bar. Adding 0.5 rounds to the nearest pixel: a span of 90 at 0.25 gives 23. On a bar
// narrower than the marker it stays at the left.
URect UValueBox::markerRect(const URect& bar) const {
  int32 span = bar.getWidth() - kMarkerWidth;
  if (span < 0) span = 0;
  const int32 left =
      bar.left + static_cast<int32>(normalised(getValue()) * static_cast<float>(span) + 0.5f);
  return URect(left, bar.top, left + kMarkerWidth, bar.bottom);
}

// Opens one edit around a run of steps, for values that ask for it; the rest are left alone. The
// current number is sent through the value's interface after beginEdit, and endJump sends the
// final one after endEdit. The two must come in pairs, or the edit stays open.
void UValueBox::beginJump() {
  UValue* v = getValue();
  if (!v->isEditWrapped()) return;
  v->beginEdit();
  v->getInterface()->setValue(v->getValue());
}

void UValueBox::endJump() {
  UValue* v = getValue();
  if (!v->isEditWrapped()) return;
  v->endEdit();
  v->getInterface()->setValue(v->getValue());
}

void UValueBox::step(int32 n) {
  UValue* v = getValue();
  // Taken in 64 bits, because the full int32 range would overflow a 32-bit difference.
  const int64 range = static_cast<int64>(v->getMax()) - v->getMin();
  if (!v->isStepped() && range > kNarrowRange) {
    // On a wide range without steps of its own, single increments would hardly move the value, so
    // it moves by a fraction of the range per step and stops at either end.
    float x = normalised(v) + static_cast<float>(n) * kWideStep;
    if (!(x >= 0.0f)) x = 0.0f;
    if (x > 1.0f) x = 1.0f;
    v->setNormalized(x);
    // setNormalized is followed by an explicit notice, so that the command hears of the change.
    v->notifyCommand();
    return;
  }
  // Elsewhere the value moves by its own unit: n = -3 makes three decrements.
  for (int32 i = 0; i < (n < 0 ? -n : n); ++i) {
    if (n < 0)
      v->decrement();
    else
      v->increment();
  }
}

// The horizontal slider opens below the box, past the bar; the vertical one to its right, past the
// arrows. The point is returned in screen coordinates.
UPoint UValueBox::popupSliderPoint(bool horizontal) const {
  UPoint p = horizontal ? UPoint(getWidth() / 2, getHeight() + kValueBarHeight)
                        : UPoint(getWidth() + kArrowWidth, getHeight() / 2);
  localToScreen(p);
  return p;
}

void UValueBox::showPopupSlider(bool horizontal) {
  UPopupSlider::show(this, popupSliderPoint(horizontal), getValue(),
                     horizontal ? UPopupSlider::kHorizontal : UPopupSlider::kVertical);
}

// Drawing ------------------------------------------------------------------------------

void UValueBox::drawArrows(UDrawPort& port, int32 pressed) {
  if (style_ & kNoUpDown) return;
  const URect c = arrowColumn();
  const int32 mid = (c.top + c.bottom) / 2;
  const URect upper(c.left, c.top, c.right, mid);
  const URect lower(c.left, mid, c.right, c.bottom);
  UColor ink;
  // With kLed the arrows have no raised or pressed face: they are drawn in the text's colour on
  // the box's brush, or straight on the background when transparent.
  if (style_ & kLed) {
    if (!(style_ & kTransparent)) {
      port.setBrush(brush_);
      port.fillRect(c);
    }
    ink = getTextFont().getColor();
  } else {
    port.setBrush(valueBoxScheme()->getBrush(kValueBoxFaceBrush));
    port.fillRect(c);
    UUpDownBox::drawElement(port, pressed == 1 ? UUpDownBox::kPressed : UUpDownBox::kRaised, upper);
    UUpDownBox::drawElement(port, pressed == 2 ? UUpDownBox::kPressed : UUpDownBox::kRaised, lower);
    ink = getValue()->isEnabled() ? UColor::standard(0)
                                  : valueBoxScheme()->getPen(kDisabledArrowPen).color;
  }
  port.setBrush(UBrush(ink));
  const int32 x = c.left + c.getWidth() / 2;
  const int32 upTop = c.top + upper.getHeight() / 2 - 2;
  const int32 downTop = mid + lower.getHeight() / 2 - 1;
  // Each arrow is three rows of pixels centred on x: the upper one is 1, 3 and 5 wide from the top
  // down, the lower one 5, 3 and 1.
  for (int32 row = 0; row < 3; ++row) {
    port.fillRect(URect(x - row, upTop + row, x + row + 1, upTop + row + 1));
    port.fillRect(URect(x - (2 - row), downTop + row, x + (2 - row) + 1, downTop + row + 1));
  }
}

void UValueBox::drawValueBar(UDrawPort& port) {
  const URect bar = valueBarRect();
  if (bar.getWidth() <= 0) return;
  port.setPen(UPen(valueBoxScheme()->getColor(kBarOutline)));
  port.frameRect(bar);
  // Leaves the outline visible at the left, right and bottom; the top row is painted over, where
  // the bar meets the field.
  const URect inside(bar.left + 1, bar.top, bar.right - 1, bar.bottom - 1);
  port.setBrush(UBrush(namedColour("valuebarback")));
  port.fillRect(inside);
  const URect marker = markerRect(bar);
  port.setBrush(UBrush(namedColour("valuebar")));
  if (style_ & kBilinear) {
    // m is the marker's left edge at half value, and the fill runs between it and the marker. On a
    // bar from 0 to 100 with a marker 10 wide, m is 45: a marker at 60 fills 45 to 60, one at 20
    // fills 30 to 45.
    const int32 m = bar.left + (marker.left + bar.right - marker.right - bar.left) / 2;
    if (m < marker.left)
      port.fillRect(URect(m, bar.top, marker.left, bar.bottom));
    else
      port.fillRect(URect(marker.right, bar.top, m, bar.bottom));
  } else {
    port.fillRect(URect(bar.left, bar.top, marker.left, bar.bottom));
  }
  // The marker comes last, so that it lies on top of the fill.
  port.setBrush(UBrush(namedColour("valuebarhandle")));
  port.fillRect(marker);
}

void UValueBox::drawTitle(UDrawPort& port, const URect& field) {
  const bool led = (style_ & kLed) != 0;
  // A copy of the scheme's font, so the colour and mode set below do not reach other users of it.
  UFont f = valueBoxScheme()->getFont(led ? kValueBoxSmallLabelFont : kValueBoxLabelFont);
  if (led)
    f.setColor(UColor::standard(kValueBoxLedTitleColour));
  else
    f.setColor(valueBoxScheme()->getColor(getValue()->isEnabled() ? kValueBoxLabelColour
                                                                  : kValueBoxLabelColourInactive));
  f.setMode(0);
  port.setFont(f);
  // The title lies beside the whole field, arrows included; it is never cut.
  const int32 tw = UFont::getStringWidth(f, titleString().text());
  const int32 h = getFrame().getHeight();
  // With kTitleRight the title stands to the left of the field and is aligned towards it;
  // otherwise it stands to the right, after a gap of 3.
  if (style_ & kTitleRight)
    port.drawStringInRect(titleString().text(), URect(field.left - tw - 3, 0, field.left, h),
                          UTextLayout::kRight, 0);
  else
    port.drawStringInRect(titleString().text(), URect(field.right, 0, field.right + tw + 3, h),
                          UTextLayout::kLeft, 3);
}

bool UValueBox::draw(const URect&) {
  const bool arrows = !(style_ & kNoUpDown);
  const bool bar = (style_ & kHorizValueBar) != 0;
  // Without arrows, border, bar or title there is nothing to draw around the text.
  if (!arrows && !(style_ & kBorder) && !bar && titleString().isEmpty()) return true;
  UDrawPort port(this);
  port.open();
  const bool led = (style_ & kLed) != 0;
  URect r = bounds_;
  if (bar) r.bottom += kValueBarHeight;
  r.right += arrowWidth();
  // These arrows fill their background, so they come before the border lines, which would
  // otherwise be covered.
  if (led && arrows) drawArrows(port, pressedZone_);
  if (style_ & kBorder) {
    if (led) {
      port.setPenColor(kLedLineColour);
      port.moveTo(UPoint(r.left, r.bottom));
      port.lineTo(UPoint(r.right, r.bottom));
      port.lineTo(UPoint(r.right, r.top));
    } else {
      // The negative inset grows r by the border, and the grown rectangle also goes to drawTitle,
      // which keeps the title clear of the frame.
      r.inset(-valueBoxScheme()->getMetric(kValueBoxFieldBorder));
      UUpDownBox::drawElement(
          port, getValue()->isEnabled() ? UUpDownBox::kFieldFrame : UUpDownBox::kFieldFrameDisabled,
          r);
    }
  }
  // Drawn after the field's frame, because arrowColumn reaches into the frame's pixels.
  if (arrows && !led) drawArrows(port, pressedZone_);
  if (bar) drawValueBar(port);
  if (!titleString().isEmpty()) drawTitle(port, r);
  return true;
}

void UValueBox::redrawFrameParts(int32 pressed) {
  // Remembered even while detached, so the next full draw shows the same pressed arrow.
  pressedZone_ = pressed;
  if (!isAttached()) return;
  if (UControlDrawing::canDrawNow(this)) {
    UDrawPort port(this);
    port.open();
    drawArrows(port, pressed);
    return;
  }
  URect c = arrowColumn();
  // arrowColumn is in frame coordinates; subtracting the origin of bounds_ makes it relative to
  // the field. With the field at 3, 2, a column starting at 63, 2 is painted from 60, 0.
  c.offset(-bounds_.left, -bounds_.top);
  UControlDrawing::paintNow(this, c);
}

bool UValueBox::drawSubviews(const URect& update) {
  // The cell shows the text during an edit, so the field gets its background alone; drawing the
  // value as well would put two texts on top of each other.
  if (cell_.isEditing()) {
    UDrawPort port(this);
    port.setBrush(cell_.getBrush());
    port.fillRect(getSizeRect());
    return true;
  }
  return UTextDisplay::drawSubviews(update);
}

bool UValueBox::redrawRect(const URect& r) {
  // refreshFromValue is called for its effect; the answer is true whatever it returns.
  if (cell_.isEditing()) return cell_.refreshFromValue() || true;
  return UTextDisplay::redrawRect(r);
}

void UValueBox::update(CmObject* changedObject, int32 message) {
  // The bar lies outside the text field, so a new value needs it redrawn separately before the
  // base handles the message. When drawing at once is not possible, the whole frame is
  // invalidated.
  if (changedObject == getValue() && message == UValue::kChanged && (style_ & kHorizValueBar) &&
      isAttached()) {
    if (UControlDrawing::canDrawNow(this)) {
      UDrawPort port(this);
      port.open();
      drawValueBar(port);
    } else {
      invalidateFrame();
    }
  }
  UTextDisplay::update(changedObject, message);
}

void UValueBox::bindValue(UValue* value) {
  // The cell leaves the old value before the base replaces it. It is then given the value that the
  // base really holds, which need not be the argument.
  cell_.setValue(value);
  UTextDisplay::bindValue(value);
  cell_.setValue(getValue());
}

// Focus ---------------------------------------------------------------------------------

bool UValueBox::wantsFocus() const {
  // Focus means text entry here, since onFocusGained opens the cell's edit. The stepping modes and
  // the popup styles use a click for something else and so refuse it.
  if (!UTextDisplay::wantsFocus() || gMouseMode != kTextInputMode || hasPopupStyle()) return false;
  if (style_ & kHorizValueBar) {
    IViewServices& c = IViewServices::get();
    // No point is passed in, so the mouse is asked directly; the test is for the left button
    // alone.
    if (c.getLastMouseButtons() == IViewServices::kLeftButton) {
      UPoint p;
      c.getMousePosition(p);
      screenToView(p);
      // A left click in the bottom 5 rows is the value bar's, not text entry's.
      if (p.v >= getHeight() - kValueBarHeight) return false;
    }
  }
  return true;
}

void UValueBox::onFocusGained() {
  // Set before the edit begins, so that the cell starts with the navigation rule of the current
  // style.
  cell_.setFlag(UTextEditCell::kNoNavigation, (style_ & kNoNavigation) != 0);
  cell_.beginEdit(getTextFont(), brush_, alignment_);
}
void UValueBox::onFocusLost() { cell_.endEdit(); }

void UValueBox::setFocusLook(bool on) {
  if (!(style_ & kBorder) || (style_ & kLed) || titleString().isEmpty()) return;
  const int32 m = valueBoxScheme()->getMetric(kValueBoxFieldBorder);
  // Rebuilds the rectangle that draw passes to drawTitle, with arrows and bar included. The two
  // must agree, or the dotted frame would miss the title.
  URect field = bounds_;
  field.inset(-m);
  if (!(style_ & kNoUpDown)) field.right += kArrowWidth;
  if (style_ & kHorizValueBar) field.bottom += kValueBarHeight;
  const UFont& f = valueBoxScheme()->getFont(kValueBoxLabelFont);
  const int32 tw = UFont::getStringWidth(f, titleString().text());
  URect t(-1, 0, tw + 1, getFrame().getHeight() - 1);
  t.offset((style_ & kTitleRight) ? field.left - tw - 5 : field.right + 3, 0);
  UDrawPort port(this);
  port.open();
  const UBrush& back = getParent() ? getParent()->getBackgroundBrush() : getBackgroundBrush();
  // The frame is first drawn in the background colour, which wipes out earlier dots. With on false
  // that is all that happens.
  port.setPen(UPen(back.getColor()));
  port.frameRect(t);
  if (!on) return;
  UPen dotted(0);
  dotted.dotted = 10;
  dotted.width = 1;
  port.setPen(dotted);
  port.frameRect(t);
}

// Input ---------------------------------------------------------------------------------

int32 UValueBox::handleMessage(FMessage& message) {
  if (!message.isMessage("Wheel")) return UTextDisplay::handleMessage(message);
  // A disabled box answers as if it had used the wheel, but changes nothing.
  if (!getValue()->isEnabled()) return 1;
  int64 d = message.getInt("Distance");
  if (isReversed()) d = -d;
  beginJump();
  // The sign alone counts: distances of 3 and 120 both give one step.
  step(d <= 0 ? -1 : 1);
  endJump();
  return 1;
}

bool UValueBox::onKeyDown(int32 event) {
  const int32 code = keyCode(event);
  const int32 modifiers = keyModifiers(event);
  const char character = static_cast<char>(event & 0xFF);
  UValue* v = getValue();
  // Needs Ctrl and no other modifier; the character is the low byte of the event.
  if (modifiers == IViewServices::kCtrl && (character == '+' || character == '-')) {
    beginJump();
    character == '+' ? v->increment() : v->decrement();
    endJump();
    return true;
  }
  if (modifiers == 0) {
    int32 n = 0;
    if (code == UKeyCode::kKeyUp) n = 1;
    if (code == UKeyCode::kKeyDown) n = -1;
    if (code == UKeyCode::kKeyPageUp) n = kPageSteps;
    if (code == UKeyCode::kKeyPageDown) n = -kPageSteps;
    if (n != 0) {
      beginJump();
      // Calls the value's own increment and decrement, not step, so the fraction for wide ranges
      // does not apply to keys. The ten steps of a page key lie within one beginJump and endJump.
      for (int32 i = 0; i < (n < 0 ? -n : n); ++i) n < 0 ? v->decrement() : v->increment();
      endJump();
      return true;
    }
  }
  return cell_.keyDown(event);
}

void UValueBox::stepArrow(int32 zone) {
  // A reversed value swaps the arrows: zone 1 then decrements and zone 2 increments.
  const bool up = (zone == 1) != isReversed();
  beginJump();
  up ? getValue()->increment() : getValue()->decrement();
  endJump();
}

bool UValueBox::onFrameMouseDown(const UPoint& p) {
  if (!getValue()->isEnabled()) return true;
  if (resetToDefaultOnClick()) return false;
  if (!(style_ & kNoUpDown) && zoneAt(p) != 0) {
    const bool showPressed = !(style_ & kLed);
    int32 shown = 0, steps = 0;
    // Set to the present time, so the first step comes at once.
    uint32 next = IViewServices::getMilliseconds();
    UPoint where = p;
    bool held = true;
    while (held) {
      const int32 zone = zoneAt(where);
      // Repaints when the pointer changes zone, not on each pass. Off the arrows the stepping
      // pauses, and it goes on when the pointer returns with the button still held.
      if (zone != shown) {
        shown = zone;
        if (showPressed) redrawFrameParts(zone);
      }
      const uint32 now = IViewServices::getMilliseconds();
      // The signed difference stays right when the millisecond counter wraps: now 0x10 and next
      // 0xFFFFFFF0 give 32, so the step is due.
      if (zone != 0 && static_cast<int32>(now - next) >= 0) {
        stepArrow(zone);
        // After the first step this asks for the delay before the second, so the count must rise
        // before the call.
        next = now + arrowStepDelayMs(++steps + 1);
      }
      held = UControlTracking::step();
      if (held) {
        where = UControlTracking::mousePosition();
        screenToFrame(where);
      }
    }
    if (showPressed) redrawFrameParts(0);
    return true;
  }
  if (style_ & kHorizValueBar) {
    const URect bar = valueBarClickRect();
    const bool touch = USlider::getSliderMode() == USlider::kModeTouch;
    // In touch mode a press must hit the marker itself; otherwise the whole bar opens the slider.
    if (contains(touch ? markerRect(bar) : bar, p)) {
      showPopupSlider(true);
      return true;
    }
  }
  return false;
}

bool UValueBox::startTextEntry(const UPoint& p) { return cell_.clickToEdit(p); }

bool UValueBox::onMouseDown(const UPoint& p) {
  if (!getValue()->isEnabled()) return true;
  if (resetToDefaultOnClick()) return true;
  IViewServices& c = IViewServices::get();
  const int32 buttons = c.getLastMouseButtons();
  const bool left = buttons == IViewServices::kLeftButton;
  const bool right = (buttons & IViewServices::kRightButton) != 0;
  // The special cases come before the mouse mode and so work in every mode: the bar, then Alt
  // alone, then the middle button.
  if ((style_ & kHorizValueBar) && left && p.v >= getHeight() - kValueBarHeight) {
    if (USlider::getSliderMode() == USlider::kModeTouch) return false;
    showPopupSlider(true);
    return true;
  }
  if (c.getModifierFlags() == IViewServices::kAlt && !(style_ & kNoSlider)) {
    showPopupSlider(false);
    return true;
  }
  if (buttons & IViewServices::kMiddleButton) {
    trackMiddleButton(p);
    return true;
  }
  switch (gMouseMode) {
    case kTextInputMode:
      // In text input mode a plain box enters text on the left button and refuses the right one. A
      // popup style opens its slider on the left button and leaves text entry to the right one.
      if (!hasPopupStyle()) return right ? false : startTextEntry(p);
      if (right) return startTextEntry(p);
      showPopupSlider(!(style_ & kPopupVertiSlider));
      return true;
    case kDragStepMode:
      if (right) return startTextEntry(p);
      break;
    default: break;
  }
  if (gMouseMode != kClickStepMode && gMouseMode != kDragStepMode) return false;
  // A double click moves the focus here and does not start another run of steps.
  if (c.detectDoubleClick()) {
    if (!hasFocus()) c.setFocusView(this);
    return true;
  }
  if (gMouseMode == kClickStepMode) {
    int32 n = right ? 1 : -1;
    if (isReversed()) n = -n;
    trackClickSteps(n);
  } else {
    trackDragSteps(p);
  }
  return true;
}

void UValueBox::trackMiddleButton(const UPoint& start) {
  // Shift is read once at the press: it doubles the steps per pass for the whole drag, even if
  // released midway.
  const bool shift = (IViewServices::get().getModifierFlags() & IViewServices::kShift) != 0;
  int32 direction = 1;
  beginJump();
  while (UControlTracking::step()) {
    const UPoint now = trackedMouseLocation();
    // The direction depends on the side of the press point: above it counts up, below it down. At
    // the same height the last direction holds, which is up at the start.
    if (now.v < start.v) direction = 1;
    if (now.v > start.v) direction = -1;
    for (int32 i = 0; i < (shift ? 2 : 1); ++i)
      direction > 0 ? getValue()->increment() : getValue()->decrement();
  }
  endJump();
}

void UValueBox::trackClickSteps(int32 n) {
  beginJump();
  int32 steps = 0;
  bool held = true;
  while (held) {
    // The step comes before the wait, so even the shortest click changes the value once.
    step(n);
    const uint32 delay = clickStepDelayMs(++steps + 1);
    const uint32 from = IViewServices::getMilliseconds();
    // Sleeps between steps, handling paint and timer messages while the button is held.
    while ((held = UControlTracking::step()) && IViewServices::getMilliseconds() - from < delay)
      UControlTracking::sleep(5);
  }
  endJump();
}

void UValueBox::trackDragSteps(const UPoint& press) {
  const int32 sign = isReversed() ? -1 : 1;
  beginJump();
  DragSteps drag;
  // Measured from the press, so that movements made before the handler runs count too.
  UPoint start = press;
  localToScreen(start);
  int32 lastV = start.v;
  while (UControlTracking::step()) {
    const int32 v = UControlTracking::mousePosition().v;
    if (v == lastV) continue;
    // Screen rows grow downwards, so lastV - v is positive for upward movement. From a press at
    // 200, moving to 199 gives 1 step and moving on to 194 gives 2 more. Sideways movement never
    // gets here.
    const int32 steps = drag.move(lastV - v);
    lastV = v;
    if (steps != 0) step(sign * steps);
  }
  endJump();
}
