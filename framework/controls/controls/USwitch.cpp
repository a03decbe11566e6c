/*
 * Implements the push, toggle, menu and notify behaviour of the switch controls and the ways they
 * draw themselves. A mouse press is handled in a nested loop inside onMouseDown, which sets the
 * pressed flag, redraws and then changes the UValue. The look is not stored: each draw derives it
 * from the pressed and hilite flags and the value. Switch bitmaps hold frames stacked from top to
 * bottom, grouped by value state, and frameIndex joins group and offset to pick one. Bitmaps,
 * icons and text values are shared by reference count, while blinking and text editing rely on
 * dependents and messages.
 */
#include "USwitch.h"
#include "UKeyCode.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "UIEventCollection.h"
#include "UBitmap.h"
#include "UControlDrawing.h"
#include "UControlTracking.h"
#include "UOptionMenu.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UPen.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextEdit.h"
#include "UWindow.h"
#include <algorithm>

namespace {
CmObject* newSwitchBase() { return new (std::nothrow) USwitchBase; }
CmObject* newSwitch() { return new (std::nothrow) USwitch; }
CmObject* newIconSwitch() { return new (std::nothrow) UIconSwitch; }
CmObject* newBlinkSwitch() { return new (std::nothrow) UBlinkSwitch; }
CmObject* newCustomSwitch() { return new (std::nothrow) UCustomSwitch; }
CmObject* newTextSwitch() { return new (std::nothrow) UTextSwitch; }
CmObject* newStateTextSwitch() { return new (std::nothrow) UStateTextSwitch; }

constexpr uint32 kBlinkPeriodMs = 500;
constexpr uint32 kBlinkOffMs = 250;

// A plain boolean value of the switch's own (the base takes its reference).
struct OwnBoolean {
  OwnBoolean() : value(new (std::nothrow) UValue) {}
  // The temporary lives until the UControl base has been constructed, so this reference goes only
  // after the base has taken its own.
  ~OwnBoolean() {
    if (value) value->dropReference();
  }
  UValue* value;
};

// The scheme's one-pixel button bevel on the bounds less one pixel at the right and bottom;
// lit swaps which pen draws the top-left edges.
void drawBevel(UDrawDevice& port, UScheme* scheme, const URect& r, bool lit) {
  if (!scheme) return;
  URect b = r;
  b.right -= 1;
  b.bottom -= 1;
  scheme->drawButtonBevel(port, b, lit);
}

// The roll-over face colour: the default scheme's "rolloverButton", else the fallback.
UColor rolloverColor(const UColor& fallback) {
  UColor c = fallback;
  if (UScheme* scheme = UScheme::getDefault()) scheme->lookupColor("rolloverButton", c);
  return c;
}
} // namespace

// Gives each class its record with its parent and factory function. UTransparentButton has none
// here and answers isA and isTypeOf itself.
CM_DEFINE_CLASS(USwitchBase, UControl, newSwitchBase, 0)
CM_DEFINE_CLASS(USwitch, USwitchBase, newSwitch, 0)
CM_DEFINE_CLASS(UIconSwitch, USwitch, newIconSwitch, 0)
CM_DEFINE_CLASS(UBlinkSwitch, USwitch, newBlinkSwitch, 0)
CM_DEFINE_CLASS(UCustomSwitch, USwitch, newCustomSwitch, 0)
CM_DEFINE_CLASS(UTextSwitch, USwitch, newTextSwitch, 0)
CM_DEFINE_CLASS(UStateTextSwitch, USwitch, newStateTextSwitch, 0)

// ---- USwitchBase ------------------------------------------------------------------------

USwitchBase::USwitchBase() = default;

USwitchBase::USwitchBase(const URect& frame, UBitmap* bitmap, int32 style)
    : UControl(frame, nullptr, OwnBoolean().value), style_(style), bitmap_(bitmap) {
  if (bitmap_) bitmap_->addReference();
}

// A null value is replaced by a private one, because the methods below use getValue() without
// testing it.
USwitchBase::USwitchBase(const URect& frame, UValue* value, UBitmap* bitmap, int32 style)
    : UControl(frame, nullptr, value ? value : OwnBoolean().value), style_(style), bitmap_(bitmap) {
  if (bitmap_) bitmap_->addReference();
}

// A copy shares the bitmap with the original and holds its own reference, which its destructor
// drops.
USwitchBase::USwitchBase(const USwitchBase& other)
    : UControl(other), style_(other.style_), bitmap_(other.bitmap_) {
  if (bitmap_) bitmap_->addReference();
}

USwitchBase::~USwitchBase() {
  if (bitmap_) bitmap_->dropReference();
}

void USwitchBase::setBitmap(UBitmap* bitmap) {
  // The new bitmap is referenced before the old one is dropped, so setting the same bitmap again
  // cannot free it in between.
  if (bitmap) bitmap->addReference();
  if (bitmap_) bitmap_->dropReference();
  bitmap_ = bitmap;
  invalidate();
}

bool USwitchBase::onMouseEnter(const UPoint&) {
  // Without the roll-over bit the hilite flag is never set here, so the hovered frame and face
  // stay unused.
  if (!(style_ & kRollover)) return false;
  setHilite(true);
  return true;
}

bool USwitchBase::onMouseLeave(const UPoint&) {
  if (style_ & kRollover) setHilite(false);
  return true;
}

// Passes the press to the value's command object, with the value's tag and this control, and
// answers what the command answers. Without a command, or with a disabled value, nothing is sent
// and the answer is 0.
int32 USwitchBase::sendSwitchMouseDown() {
  UValue* value = getValue();
  CmObject* command = value->getCommand();
  if (!command || !value->isEnabled()) return 0;
  FMessage message("Switch Mouse Down");
  message.setInt("Tag", value->getTag());
  message.setObject("Control", this, false);
  return command->handleMessage(message);
}

// Follows the mouse in a nested loop and answers whether it was released inside. The pressed look
// goes on and off as the pointer crosses the edge, with a redraw only at a crossing. The flag is
// cleared at the end without a redraw; onMouseDown redraws itself after a release outside.
bool USwitchBase::trackPress() {
  setPressed(true);
  redrawAll();
  while (UControlTracking::step()) {
    UPoint m = UControlTracking::mousePosition();
    screenToView(m);
    const bool inside = hitTest(m);
    if (inside != isPressed()) {
      setPressed(inside);
      redrawAll();
    }
  }
  // The last position decides (the release may come before a move was seen).
  UPoint m = UControlTracking::mousePosition();
  screenToView(m);
  const bool inside = hitTest(m);
  setPressed(false);
  return inside;
}

// Keeps control until step() reports the end of the press. With repeat, the maximum is set again
// once more than kRepeatFirstMs have passed since the start, then each time more than
// kRepeatNextMs have passed since the last repeat. The unsigned differences stay right when the
// millisecond counter wraps.
void USwitchBase::holdUntilRelease(bool repeat) {
  UValue* value = getValue();
  const uint32 start = IViewServices::getMilliseconds();
  uint32 last = start;
  bool repeated = false;
  while (UControlTracking::step()) {
    if (!repeat) continue;
    const uint32 now = IViewServices::getMilliseconds();
    if ((!repeated && now - start > kRepeatFirstMs) || (repeated && now - last > kRepeatNextMs)) {
      value->setValueNotifying(value->getMax());
      repeated = true;
      last = now;
    }
  }
}

bool USwitchBase::onMouseDown(const UPoint&) {
  UValue* value = getValue();
  if (!value->isEnabled()) return true;
  const bool wrapped = value->isEditWrapped();
  const int32 kind = getKind();
  // Tracked kinds act on the release, so the user can cancel by releasing outside. The others act
  // at the press itself: menus open, repeats and notifications run while the button is down, and a
  // wrapped edit has to span the whole hold.
  const bool tracks = !(style_ & kImmediate) && !wrapped && kind != kMenu && kind != kCommandMenu &&
                      kind != kRepeat && kind != kNotify;
  if (tracks && !trackPress()) {
    redrawAll();
    return true;
  }
  switch (kind) {
    case kOnOff:
      notifyCommandClick();
      // In a wrapped edit the unchanged value is set again just after beginEdit, before the
      // toggle; the new value is set again after endEdit.
      if (wrapped) {
        value->beginEdit();
        value->setValueNotifying(value->getValue());
      }
      // Anything other than the minimum counts as on: a value of 3 in a range of 0 to 5 goes back
      // to 0. The event is fired before the value changes, so its receivers still find the old
      // value.
      if (value->getValue() == value->getMin()) {
        UIEventCollection::get().fire(this, UIEventEntry::kSwitchOn);
        value->setValueNotifying(value->getMax());
      } else {
        UIEventCollection::get().fire(this, UIEventEntry::kSwitchOff);
        value->setValueNotifying(value->getMin());
      }
      if (wrapped) {
        redrawAll();
        // The edit stays open until the button is released, so the whole hold lies between
        // beginEdit and endEdit.
        holdUntilRelease(false);
        value->endEdit();
        value->setValueNotifying(value->getValue());
      }
      return true;
    // A kOn switch goes only to the maximum here; clicking it again does not turn it off.
    case kOn:
      notifyCommandClick();
      UIEventCollection::get().fire(this, UIEventEntry::kSwitchOn);
      value->setValueNotifying(value->getMax());
      redrawAll();
      return true;
    case kMenu:
    case kCommandMenu:
      setPressed(true);
      redrawAll();
      notifyCommandClick();
      {
        // The menu's top-left corner at the switch's bottom-left corner. The switch reads
        // the option menu's menu-break bit of its style word.
        UPoint where(0, getHeight());
        localToScreen(where);
        UOptionMenu::popupValueMenu(where, value, (style_ & UOptionMenu::kMenuBreak) != 0,
                                    kind == kCommandMenu);
      }
      // A command menu keeps no choice: its value goes back to 0, through setValue rather than the
      // notifying setter.
      if (kind == kCommandMenu) value->setValue(0);
      setPressed(false);
      redrawAll();
      return true;
    // This kind leaves its own value alone. The command hears of the press at once, and the
    // pressed look stays until the release.
    case kNotify:
      setPressed(true);
      redrawAll();
      notifyCommandClick();
      sendSwitchMouseDown();
      holdUntilRelease(false);
      setPressed(false);
      redrawAll();
      return true;
    default: break;
  }
  // Kinds without a case above pulse the value: to the maximum, then back to the minimum.
  setPressed(true);
  redrawAll();
  notifyCommandClick();
  if (wrapped) value->beginEdit();
  value->setValueNotifying(value->getMax());
  // A tracked press has already ended in trackPress, so there is nothing left to hold. The button
  // state is read again because it may have been released while the new value was being handled.
  if (!tracks && UControlTracking::mouseButtons() != 0) holdUntilRelease(kind == kRepeat);
  if (wrapped) value->endEdit();
  // A kButton returns to its minimum through setValue, while the other kinds use the notifying
  // setter for the way back as well.
  if (kind == kButton)
    value->setValue(value->getMin());
  else
    value->setValueNotifying(value->getMin());
  setPressed(false);
  redrawAll();
  return true;
}

// Return is the one key a switch takes; others get false. A disabled switch swallows Return
// without acting, and so do kinds that have no case below, such as the menus.
bool USwitchBase::onKeyDown(int32 event) {
  if (keyCode(event) != UKeyCode::kKeyReturn) return false;
  UValue* value = getValue();
  if (!value->isEnabled()) return true;
  const bool wrapped = value->isEditWrapped();
  const int32 kind = getKind();
  switch (kind) {
    case kPush:
    case kOn:
    case kButton:
    case kRepeat:
      setPressed(true);
      redrawAll();
      if (wrapped) value->beginEdit();
      value->setValueNotifying(value->getMax());
      // There is no release to wait for here, so the pressed look and the maximum are held for
      // kKeyPressMs to make the press visible.
      UControlTracking::sleep(kKeyPressMs);
      if (wrapped) value->endEdit();
      if (kind == kButton)
        value->setValue(value->getMin());
      else
        value->setValueNotifying(value->getMin());
      setPressed(false);
      redrawAll();
      return true;
    case kOnOff:
      notifyCommandClick();
      if (wrapped) {
        value->beginEdit();
        value->setValueNotifying(value->getValue());
      }
      value->setValueNotifying(value->getValue() == value->getMin() ? value->getMax()
                                                                    : value->getMin());
      if (wrapped) {
        redrawAll();
        UControlTracking::sleep(kKeyPressMs);
        value->endEdit();
        value->setValueNotifying(value->getValue());
      }
      return true;
    case kNotify: {
      setPressed(true);
      redrawAll();
      const uint32 start = IViewServices::getMilliseconds();
      sendSwitchMouseDown();
      // Time spent in the command counts towards the visible press, so a slow command adds no
      // further delay. The test also keeps the unsigned subtraction from wrapping.
      const uint32 spent = IViewServices::getMilliseconds() - start;
      if (spent < kKeyPressMs) UControlTracking::sleep(kKeyPressMs - spent);
      setPressed(false);
      redrawAll();
      return true;
    }
    default: return true;
  }
}

// Shows the focus as a dotted frame drawn over the face. Taking it away therefore means redrawing
// the whole face, and the focus must already be gone by then, or drawSubviews would put the frame
// back.
void USwitchBase::setFocusLook(bool show) {
  UValue* value = getValue();
  if (!value->isEnabled()) return;
  if (!show) {
    drawSubviews(getSizeRect());
    return;
  }
  UDrawPort port(this);
  URect r(3, 3, getWidth() - 4, getHeight() - 4);
  // The frame moves one pixel right and down while the switch is pressed or its value is not 0, in
  // step with a face drawn as pushed in.
  if (isPressed() || value->getValue() != 0) r.offset(1, 1);
  UPen pen(0);
  pen.dotted = 10;
  pen.width = 1;
  port.setPen(pen);
  port.moveTo(UPoint(r.left, r.top));
  port.lineTo(UPoint(r.right, r.top));
  port.lineTo(UPoint(r.right, r.bottom));
  port.lineTo(UPoint(r.left, r.bottom));
  port.lineTo(UPoint(r.left, r.top));
}

// ---- USwitch ----------------------------------------------------------------------------

USwitch::USwitch(const URect& frame, UBitmap* bitmap, int32 style)
    : USwitchBase(frame, bitmap, style) {
  sizeToFrame();
}

USwitch::USwitch(const URect& frame, UValue* value, UBitmap* bitmap, int32 style)
    : USwitchBase(frame, value, bitmap, style) {
  sizeToFrame();
}

// With a bitmap, the right and bottom edges given by the caller give way to the size of one frame.
// A strip 20 wide and 120 high for an on/off switch with roll-over has 6 frames, so a frame at 10,
// 10 ends at 30, 30. Without a bitmap the caller's size stays.
void USwitch::sizeToFrame() {
  if (!getBitmap()) return;
  frame_ = URect(frame_.left, frame_.top, frame_.left + getBitmap()->getWidth(),
                 frame_.top + frameHeight());
  fitBoundsToFrame();
}

// The order within a group is normal, pressed and, with roll-over, hovered. offsetInGroup answers
// numbers in this same order, so the two must change together.
int32 USwitch::framesPerGroup() const { return (getStyleWord() & kRollover) ? 3 : 2; }

int32 USwitch::groupCount() const {
  switch (getKind()) {
    case kOnOff:
    case kOn:
    case kMenu:
    case kCommandMenu: return 2;
    // At least one group, so that frameHeight does not divide by zero when the maximum is 0.
    case kMultiple: return std::max(1, getValue()->getMax());
    default: return 1;
  }
}

// Chooses the group from the value. A disabled switch uses the first group whatever its value, and
// drawSubviews adds the disabled drawing mode.
int32 USwitch::groupIndex() const {
  UValue* value = getValue();
  if (!value->isEnabled()) return 0;
  switch (getKind()) {
    case kOnOff:
    case kOn: return value->getValue() == value->getMin() ? 0 : 1;
    case kMultiple: return value->getValue();
    default: return 0;
  }
}

// A press wins over hovering, and hovering wins over the value. Push-like kinds also show the
// pressed frame while the value is off its minimum, so a change made elsewhere is visible too.
int32 USwitch::offsetInGroup() const {
  if (isPressed()) return 1;
  if ((getStyleWord() & kRollover) && (getFlags() & kHilite)) return 2;
  UValue* value = getValue();
  switch (getKind()) {
    case kPush:
    case kButton:
    case kRepeat: return value->getValue() != value->getMin() ? 1 : 0;
    case kMenu: return value->getValue() > value->getMin() ? 1 : 0;
    default: return 0;
  }
}

// An on/off switch with roll-over that is on and hovered gives 3 * 1 + 2 = 5, the last of its 6
// frames. The clamp keeps a value outside the expected range from reading beyond the strip.
int32 USwitch::frameIndex() const {
  const int32 frames = framesPerGroup() * groupCount();
  const int32 index = framesPerGroup() * groupIndex() + offsetInGroup();
  return std::max(0, std::min(index, frames - 1));
}

int32 USwitch::frameHeight() const {
  UBitmap* bitmap = getBitmap();
  if (!bitmap) return getHeight();
  return bitmap->getHeight() / (framesPerGroup() * groupCount());
}

// Source and destination are both the size of the control, so the frame is copied without scaling;
// only the source's top moves with the frame index.
void USwitch::drawFrame(UDrawPort& port, int32 mode) {
  UBitmap* bitmap = getBitmap();
  if (!bitmap) return;
  const int32 h = frameHeight();
  const int32 top = h * frameIndex();
  port.drawImage(bitmap, URect(0, top, getWidth(), top + getHeight()), getSizeRect(), mode);
}

// Wheel messages are answered with 0 here and do not reach the base class.
int32 USwitch::handleMessage(FMessage& message) {
  if (message.isMessage("Wheel")) return 0;
  return USwitchBase::handleMessage(message);
}

bool USwitch::drawSubviews(const URect&) {
  const bool enabled = getValue()->isEnabled();
  {
    // The inner scope ends this port before setFocusLook opens its own on the same control.
    UDrawPort port(this);
    drawFrame(port, enabled ? UBitmap::kModeNormal : UBitmap::kModeDisabled);
  }
  if (enabled && hasFocus()) setFocusLook(true);
  return true;
}

// Draws straight to the screen only when the face covers what was there: no transparent colour, an
// enabled value and a control that can draw now. Otherwise the area is invalidated and the window
// paints at once, so what lies behind is painted first. While drawing is suspended, the area is
// only marked.
bool USwitch::redrawRect(const URect& r) {
  if (!isAttached()) return false;
  if (isDrawingSuspended()) {
    invalidateRect(r);
    return true;
  }
  UBitmap* bitmap = getBitmap();
  if ((!bitmap || !bitmap->hasTransparentColor()) && getValue()->isEnabled() &&
      UControlDrawing::canDrawNow(this)) {
    drawSubviews(r);
    return true;
  }
  invalidateRect(r);
  if (UWindow* window = getWindow()) window->paint(true);
  return true;
}

// ---- UIconSwitch ------------------------------------------------------------------------

UIconSwitch::UIconSwitch(const URect& frame, UBitmap* bitmap, UBitmap* icon, int32 style)
    : USwitch(frame, bitmap, style), icon_(icon) {
  if (icon_) icon_->addReference();
}

UIconSwitch::UIconSwitch(const URect& frame, UBitmap* bitmap, UBitmap* icon, int32 style,
                         UValue* value)
    : USwitch(frame, value, bitmap, style), icon_(icon) {
  if (icon_) icon_->addReference();
}

// The icon is shared like the bitmap, with a reference for each switch that holds it.
UIconSwitch::UIconSwitch(const UIconSwitch& other) : USwitch(other), icon_(other.icon_) {
  if (icon_) icon_->addReference();
}

UIconSwitch::~UIconSwitch() {
  if (icon_) icon_->dropReference();
}

// The face keeps its normal mode even when disabled; only the icon changes. The icon is centred,
// so one 16 wide on a switch 40 wide starts at 12.
bool UIconSwitch::drawSubviews(const URect&) {
  const bool enabled = getValue()->isEnabled();
  UDrawPort port(this);
  drawFrame(port, UBitmap::kModeNormal);
  if (!icon_) return true;
  URect r(0, 0, icon_->getWidth(), icon_->getHeight());
  r.offset((getWidth() - r.getWidth()) / 2, (getHeight() - r.getHeight()) / 2);
  port.drawBitmapAt(icon_, r.getTopLeft(),
                    enabled ? UBitmap::kModeTransparent : UBitmap::kModeDisabledTransparent);
  return true;
}

void UIconSwitch::setIcon(UBitmap* icon) {
  if (icon) icon->addReference();
  if (icon_) icon_->dropReference();
  icon_ = icon;
  // Outside a window there is nothing to redraw, and the new icon simply appears at the next draw.
  if (!hasWindow() || !isAttached()) return;
  if (UControlDrawing::canDrawNow(this))
    drawSubviews(getSizeRect());
  else
    UControlDrawing::paintNow(this, getSizeRect());
}

// ---- UBlinkSwitch -----------------------------------------------------------------------

UBlinkSwitch::UBlinkSwitch(const URect& frame, UBitmap* bitmap, UValue* value, UValue* condition)
    : USwitch(frame, value, bitmap, kOnOff | kImmediate), condition_(condition) {
  if (condition_) condition_->addDependent(this);
  evaluate();
}

UBlinkSwitch::UBlinkSwitch(const UBlinkSwitch& other)
    : USwitch(other), condition_(other.condition_) {
  if (condition_) condition_->addDependent(this);
}

// The idle list and the condition both know this switch by pointer, so both registrations must end
// before it does.
UBlinkSwitch::~UBlinkSwitch() {
  if (blinking_) IViewServices::get().removeIdleHandler(this);
  if (condition_) condition_->removeDependent(this);
}

// Blinks while the switch is on but the condition is still at its minimum: with both ranging from
// 0 to 1, value 1 and condition 0 blink, value 1 and condition 1 do not.
bool UBlinkSwitch::shouldBlink() const {
  UValue* value = getValue();
  return condition_ && value->getValue() != value->getMin() &&
         condition_->getValue() == condition_->getMin();
}

void UBlinkSwitch::stopBlinking() {
  if (!blinking_) return;
  blinking_ = false;
  IViewServices::get().removeIdleHandler(this);
  // Blinking works through the pressed flag and may stop in its lit half, so the flag is cleared
  // to bring back the steady look.
  setPressed(false);
  redrawAll();
}

// Acts only when the wanted state differs from the current one, so the idle handler is added once
// and removed once however often this is called.
void UBlinkSwitch::evaluate() {
  if (!blinking_ && shouldBlink()) {
    IViewServices::get().addIdleHandler(this);
    blinking_ = true;
  } else if (blinking_ && !shouldBlink()) {
    stopBlinking();
  }
}

void UBlinkSwitch::update(CmObject* changedObject, int32 message) {
  // The condition is going away: the pointer is cleared first, so that later calls find no
  // condition, and then the blinking stops.
  if (condition_ && changedObject == condition_ && message == UValue::kDestroyed) {
    condition_->removeDependent(this);
    condition_ = nullptr;
    stopBlinking();
    return;
  }
  // Evaluated for a change message from whichever object, since the switch's own value and the
  // condition both decide the answer.
  if (condition_ && message == UValue::kChanged) evaluate();
  USwitch::update(changedObject, message);
}

int32 UBlinkSwitch::handleMessage(FMessage& message) {
  if (message.isMessage(static_cast<uint32>(IViewServices::kIdleMessage))) {
    // The phase comes from the clock, not from a counter: at 1100 ms the remainder is 100 and the
    // switch looks released, at 1400 ms it is 400 and it looks pressed. Switches reading the same
    // clock therefore blink in step.
    const bool on = IViewServices::getMilliseconds() % kBlinkPeriodMs > kBlinkOffMs;
    if (on != isPressed()) {
      setPressed(on);
      redrawAll();
    }
    return 1;
  }
  if (message.isMessage("Wheel")) return 0;
  return USwitch::handleMessage(message);
}

// ---- UCustomSwitch ----------------------------------------------------------------------

UCustomSwitch::UCustomSwitch(const URect& frame, DrawFunction function, int32 style,
                             UBitmap* bitmap)
    : USwitch(frame, bitmap, style), function_(function) {}

UCustomSwitch::UCustomSwitch(const URect& frame, UValue* value, DrawFunction function, int32 style,
                             UBitmap* bitmap)
    : USwitch(frame, value, bitmap, style), function_(function) {}

// The function draws on top of the bitmap, if there is one. It is told only whether the pressed
// frame applies; a hovered switch has offset 2 and so counts as not pressed.
bool UCustomSwitch::drawSubviews(const URect& update) {
  if (getBitmap()) USwitch::drawSubviews(update);
  if (function_) {
    UDrawPort port(this);
    function_(port, getSizeRect(), offsetInGroup() == 1, getValue());
  }
  return true;
}

// ---- UTextSwitch ------------------------------------------------------------------------

UTextSwitch::UTextSwitch() : textValue_(new (std::nothrow) UStringValue) {}

UTextSwitch::UTextSwitch(const URect& frame, UBitmap* bitmap, const char* text, int32 style)
    : USwitch(frame, bitmap, style), textValue_(new (std::nothrow) UStringValue(text)) {
  setUpText(text);
}

UTextSwitch::UTextSwitch(const URect& frame, UBitmap* bitmap, const char* text, int32 style,
                         UValue* value)
    : USwitch(frame, value, bitmap, style), textValue_(new (std::nothrow) UStringValue(text)) {
  setUpText(text);
}

// Shares the caller's text value and takes a reference, which the destructor drops as it does for
// a text value made by the other constructors.
UTextSwitch::UTextSwitch(const URect& frame, UBitmap* bitmap, int32 style, UValue* value,
                         UStringValue* textValue)
    : USwitch(frame, value, bitmap, style), textValue_(textValue) {
  if (textValue_) textValue_->addReference();
  setUpText(textValue_ ? textValue_->getString().text() : "");
}

// The text value is shared, so editing the text in one copy changes it for the other. An open edit
// field is not taken over.
UTextSwitch::UTextSwitch(const UTextSwitch& other)
    : USwitch(other),
      font_(other.font_),
      textOffset_(other.textOffset_),
      textValue_(other.textValue_),
      alignment_(other.alignment_) {
  if (textValue_) textValue_->addReference();
}

UTextSwitch::~UTextSwitch() {
  // A posted kRemoveEditMessage may still be waiting, and it must not be delivered to a destroyed
  // switch.
  if (gMessenger) gMessenger->cancelMessages(this);
  // An edit field still open stays with the view tree; the switch lets its own hold go.
  if (edit_) {
    edit_->removeDependent(this);
    edit_->dropReference();
    edit_ = nullptr;
  }
  if (textValue_) textValue_->dropReference();
}

void UTextSwitch::setUpText(const char* text) {
  setTitle(text);
  if (UScheme* scheme = UScheme::getCurrent()) font_ = scheme->getFont(1);
  font_.setColor(UColor::standard(0));
}

void UTextSwitch::setTitle(const char* title) {
  const char* t = title ? title : "";
  // An unchanged title causes no redraw. A null title counts as an empty one.
  if (titleString() == FString(t)) return;
  USwitch::setTitle(t);
  redrawRect(getSizeRect());
}

// For kOnOff and kOn a press inverts the look, which previews the toggle: an on switch goes dark
// while pressed and an off one lights up. Other kinds are lit when pressed or at the maximum.
bool UTextSwitch::isLit() const {
  UValue* value = getValue();
  const bool atMax = value->getValue() == value->getMax();
  const int32 kind = getKind();
  if (kind == kOnOff || kind == kOn) return atMax != isPressed();
  return atMax || isPressed();
}

int32 UTextSwitch::handleMessage(FMessage& message) {
  if (message.isMessage(kRemoveEditMessage)) {
    removeEditField();
    return 1;
  }
  if (message.isMessage("Wheel")) return 0;
  return USwitch::handleMessage(message);
}

void UTextSwitch::update(CmObject* changedObject, int32 message) {
  if (edit_ && changedObject == edit_) {
    // Not inside the field's own notification: the field goes after it, by the messenger.
    if (gMessenger) gMessenger->post(this, new (std::nothrow) FMessage(kRemoveEditMessage), true);
    return;
  }
  USwitch::update(changedObject, message);
}

// Takes the edit field out of the view and shows the edited text as the title. edit_ is cleared
// first, so a notification from the field during its removal is not taken as another request to
// remove it.
void UTextSwitch::removeEditField() {
  if (!edit_) return;
  UTextEdit* edit = edit_;
  edit_ = nullptr;
  edit->removeDependent(this);
  removeView(edit);
  edit->dropReference();
  setTitle(textValue_ ? textValue_->getString().text() : "");
}

bool UTextSwitch::onMouseDown(const UPoint& p) {
  IViewServices& controller = IViewServices::get();
  // A double click opens an edit field over the whole switch, provided none is open, the value is
  // enabled and there is a text value to edit. Other clicks work the switch as usual.
  if (!edit_ && textValue_ && getValue()->isEnabled() && (getStyle() & kEditable) &&
      controller.detectDoubleClick()) {
    auto* edit =
        new (std::nothrow) UTextEdit(getSizeRect(), UTextEdit::kLed, textValue_, nullptr, -1);
    if (!edit) return true;
    edit->setTextFont(font_);
    edit->setBackBrush(UBrush(UColor::standard(1)));
    edit->setAlignment(1);
    edit->addDependent(this);
    // The switch keeps its own reference to the field in edit_, apart from the view tree's hold,
    // until removeEditField or the destructor drops it.
    edit_ = edit;
    addView(edit);
    controller.setFocusView(edit);
    return true;
  }
  return USwitch::onMouseDown(p);
}

bool UTextSwitch::drawSubviews(const URect& update) {
  UValue* value = getValue();
  const bool lit = isLit();
  const int32 kind = getKind();
  const bool rollover = (getStyleWord() & kRollover) != 0;
  UScheme* scheme = getScheme();
  if (getBitmap()) {
    USwitch::drawSubviews(update);
  } else {
    UDrawPort port(this);
    if (!rollover) {
      // The scheme's button face: an on/off switch shows its highlighted face while lit,
      // the other kinds the pressed one.
      const int32 element =
          kind == kOnOff ? (lit ? UScheme::kHighlightedButtonElement : UScheme::kButtonElement)
                         : UScheme::kButtonElement + (lit ? 1 : 0);
      if (scheme) scheme->drawElement(port, getSizeRect(), element, nullptr);
    } else {
      // A roll-over switch fills its face only while hovered or lit; otherwise just the bevel is
      // drawn and the background shows through.
      if ((getFlags() & kHilite) || lit) {
        port.setBrush(UBrush(rolloverColor(scheme ? scheme->getColor(0) : UColor())));
        port.fillRect(getSizeRect());
      }
      drawBevel(port, scheme, getSizeRect(), lit);
    }
  }
  if (!value->isEnabled() && (getStyleWord() & kNoTextWhenDisabled)) return true;
  UDrawPort port(this);
  URect r = getSizeRect();
  r.offsetBy(textOffset_);
  if (rollover) r.left += 3;
  // The label of a push kind moves one pixel with the pushed-in face.
  if ((kind == kPush || kind == kButton) && lit) r.offset(1, 1);
  // Works on a copy, so the grey used for a disabled switch does not stay in font_.
  UFont font = font_;
  font.setMode(0);
  if (!value->isEnabled() && scheme) font.setColor(scheme->getColor(21));
  if (textOffset_.h != 0) alignment_ |= UDrawDevice::kAlignLeft;
  if (textOffset_.v != 0) alignment_ |= UDrawDevice::kAlignTop;
  port.setFont(font);
  port.drawStringInRect(titleString().text(), r, alignment_, 0);
  // With a bitmap, USwitch::drawSubviews has already seen to the focus frame. Here it comes last,
  // so that it lies over the face and the text.
  if (!getBitmap() && !rollover && value->isEnabled() && hasFocus()) setFocusLook(true);
  return true;
}

// Differs from USwitch::redrawRect in sending roll-over switches through the window as well. Their
// idle look has no fill, so an earlier fill can only be removed by painting what lies behind.
bool UTextSwitch::redrawRect(const URect& r) {
  if (!isAttached()) return false;
  if (isDrawingSuspended()) {
    invalidateRect(r);
    return true;
  }
  UBitmap* bitmap = getBitmap();
  if ((!bitmap || !bitmap->hasTransparentColor()) && getValue()->isEnabled() &&
      !(getStyleWord() & kRollover) && UControlDrawing::canDrawNow(this)) {
    drawSubviews(r);
    return true;
  }
  invalidateRect(r);
  if (UWindow* window = getWindow()) window->paint(true);
  return true;
}

// Widens the frame until the title fits with 25 pixels to spare and never narrows it. A title 80
// wide in a frame of 80 needs 105, so the frame grows by 25.
bool UTextSwitch::sizeToFit(int32, int32) {
  if (getBitmap() || titleString().isEmpty()) return false;
  UDrawPort measure;
  measure.setFont(font_);
  const int32 needed = measure.getStringWidth(titleString().text()) + 25;
  URect f = getFrame();
  if (f.getWidth() >= needed) return true;
  const int32 grow = needed - f.getWidth();
  // A left-attached switch keeps its left edge and a right-attached one its right. In other cases
  // both edges move: a growth of 25 is split into 12 on the left and 13 on the right, so no pixel
  // is lost in the halving.
  const uint32 attachment = getFlags() & 0x500;
  if (attachment == kAttachLeft) {
    f.right += grow;
  } else if (attachment == kAttachRight) {
    f.left -= grow;
  } else {
    f.left -= grow / 2;
    f.right += grow - grow / 2;
  }
  if (getParent())
    getParent()->setSubviewFrame(this, f, true);
  else
    setFrame(f, false);
  return true;
}

// ---- UStateTextSwitch -------------------------------------------------------------------

UStateTextSwitch::UStateTextSwitch(const URect& frame, UBitmap* bitmap, const char* offText,
                                   const char* onText, int32 style)
    : USwitch(frame, bitmap, style) {
  setUpTexts(frame, offText, onText);
}

UStateTextSwitch::UStateTextSwitch(const URect& frame, UBitmap* bitmap, const char* offText,
                                   const char* onText, UValue* value, int32 style)
    : USwitch(frame, value, bitmap, style) {
  setUpTexts(frame, offText, onText);
}

void UStateTextSwitch::setUpTexts(const URect& frame, const char* offText, const char* onText) {
  offText_ = offText ? offText : "";
  onText_ = onText ? onText : "";
  // Uses the frame passed by the caller, not the one sizeToFrame has fitted to the bitmap, so the
  // text area may be larger than a bitmap frame.
  textRect_ = URect(0, 0, frame.getWidth(), frame.getHeight());
  if (UScheme* scheme = UScheme::getCurrent()) onFont_ = scheme->getFont(6);
  onFont_.setColor(UColor::standard(0));
  onFont_.setMode(0);
  offFont_ = onFont_;
}

const char* UStateTextSwitch::currentText() const {
  switch (getStyle()) {
    case kPush:
    case kButton: return offsetInGroup() != 0 ? onText_.text() : offText_.text();
    case kOnOff:
    case kOn: {
      // Without roll-over the frames are off, off pressed, on, on pressed. Frames 1 and 2 get the
      // on text, so a press already shows the text of the state it leads to.
      const int32 index = frameIndex();
      return index == 1 || index == 2 ? onText_.text() : offText_.text();
    }
    default: return nullptr;
  }
}

bool UStateTextSwitch::drawSubviews(const URect& update) {
  USwitch::drawSubviews(update);
  if (!getValue()->isEnabled()) return true;
  const char* text = currentText();
  if (!text) return true;
  UDrawPort port(this);
  // Compares pointers, not characters: currentText hands back the text pointer of the member it
  // chose, which tells the two fonts apart.
  port.setFont(text == onText_.text() ? onFont_ : offFont_);
  port.drawStringInRect(text, textRect_, 0, 0);
  return true;
}

// ---- UTransparentButton -----------------------------------------------------------------

UTransparentButton::UTransparentButton(const URect& frame, UBitmap* bitmap, int32 style)
    : USwitchBase(frame, bitmap, style) {}

UTransparentButton::UTransparentButton(const URect& frame, const char* title, int32 style)
    : USwitchBase(frame, nullptr, style) {
  setTitle(title);
}

UTransparentButton::UTransparentButton(const URect& frame, UValue* value, UBitmap* bitmap,
                                       int32 style, const char* title)
    : USwitchBase(frame, value, bitmap, style) {
  if (title) setTitle(title);
}

// Matches this exact class name only, whereas isTypeOf goes on to ask the base class.
bool UTransparentButton::isA(const char* className) const {
  return CmSameClassName(className, "UTransparentButton");
}

bool UTransparentButton::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UTransparentButton") || USwitchBase::isTypeOf(className);
}

bool UTransparentButton::drawSubviews(const URect&) {
  UValue* value = getValue();
  const int32 style = getStyleWord();
  const bool hover = (style & kRollover) != 0;
  const bool opaque = !(style & kNoDraw);
  // Uses the same numbers as USwitch::offsetInGroup: 1 pressed, 2 hovered with roll-over, 0
  // otherwise.
  const int32 o = isPressed() ? 1 : ((hover && (getFlags() & kHilite)) ? 2 : 0);
  const bool lit = value->getValue() > value->getMin() || o == 1;
  // A kMultiple button is not active through its value alone; it has to be pressed or hovered.
  const bool active = o > 0 || (getKind() != kMultiple && lit);
  const bool hoverFlag = (getFlags() & kHilite) != 0;
  // With kNoDraw the button stays invisible until it is hovered, and even then it needs to be
  // active or lit.
  if (!opaque && !hoverFlag) return true;
  if (!opaque && !active && !lit) return true;
  UScheme* scheme = getScheme();
  UDrawPort port(this);
  const bool titled = !titleString().isEmpty();
  if (opaque || titled) {
    // Without roll-over the face is filled each time; with it, only an active button gets the
    // roll-over colour.
    if (!hover) {
      if (scheme) port.setBrush(scheme->getBrush(0));
      port.fillRect(getSizeRect());
    } else if (active) {
      port.setBrush(UBrush(rolloverColor(UColor::standard(3))));
      port.fillRect(getSizeRect());
    }
  }
  if (!(hoverFlag && !active && !lit))
    drawBevel(port, scheme, getSizeRect(), value->getValue() != 0);
  int32 start = 0;
  if (UBitmap* bitmap = getBitmap()) {
    UPoint at;
    if (titled) {
      at = UPoint(3, (getHeight() - bitmap->getHeight()) / 2);
      // The title starts three pixels after the bitmap: one 16 wide gives 3 + 16 + 3 = 22. Without
      // a title the bitmap is centred instead.
      start = 3 + bitmap->getWidth() + 3;
    } else {
      at = UPoint((getWidth() - bitmap->getWidth()) / 2, (getHeight() - bitmap->getHeight()) / 2);
    }
    if (lit && (!hover || (style & kNoDraw))) at = UPoint(at.h + 1, at.v + 1);
    port.drawBitmapAt(
        bitmap, at,
        value->isEnabled() ? UBitmap::kModeTransparent : UBitmap::kModeDisabledTransparent);
  }
  if (titled) {
    UFont font;
    if (scheme) font = scheme->getFont(2);
    font.setMode(0);
    font.setColor(value->isEnabled() || !scheme ? UColor::standard(0) : scheme->getColor(21));
    port.setFont(font);
    port.drawStringInRect(titleString().text(), URect(start, 0, getWidth() - start, getHeight()),
                          getBitmap() ? UDrawDevice::kAlignLeft : 0, 0);
  }
  if (hasFocus()) setFocusLook(true);
  return true;
}

// Always goes through the window and never draws directly, because the face may leave parts of the
// background visible and these must be painted first.
bool UTransparentButton::redrawRect(const URect& r) {
  if (!isAttached()) return false;
  invalidateRect(r);
  if (!isDrawingSuspended())
    if (UWindow* window = getWindow()) window->paint(true);
  return true;
}
