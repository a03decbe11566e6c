// The Mac bodies of the text button: a framework-drawn push button (the theme's push-button
// drawing), tracking the mouse itself; a default button pulses with a 100 ms timer.
#include "FMessage.h"
#include "HIToolbox/Controls.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UFont.h"
#include "UFontTable.h"
#include "UPhysicalDrawDevice.h"
#include "UScheme.h"
#include "UTextButton.h"
#include "UTimer.h"
#include "UTransform2D.h"
#include "UWindow.h"

// Paints a push button with the theme and follows a click in a loop of its own. The kActiveLook
// flag carries the pressed state from onMouseDown to drawSubviews, which picks the face from it
// together with active_, defaultLook_ and the focus. Attaching starts the timer whose messages
// come back through handleMessage and repaint a default button; detaching stops it. Changes that
// must show at once go through redrawRect, which paints the window instead of only marking an
// area.
const int32 UTextButton::kCaptionMargin = 28;

namespace {
// The scheme font of the caption's measure, and the metric below which the title shrinks.
constexpr int32 kMeasureFont = 0;
constexpr int32 kButtonHeightMetric = 1;
constexpr int32 kTimerMessage = 1001;
constexpr int32 kInset = 3;

// The theme's push-button heights, read once.
SInt32 gNormalHeight = -1;
SInt32 gSmallHeight = -1;
SInt32 gMiniHeight = -1;
// The -1 in gNormalHeight means not read yet. drawSubviews calls this first because it compares
// against these heights.
void readHeights() {
  if (gNormalHeight != -1) return;
  GetThemeMetric(kThemeMetricPushButtonHeight, &gNormalHeight);
  GetThemeMetric(kThemeMetricSmallPushButtonHeight, &gSmallHeight);
  GetThemeMetric(kThemeMetricMiniPushButtonHeight, &gMiniHeight);
}
} // namespace

UTextButton::~UTextButton() {
  // The timer was added with this button as its target, so one still set must be removed before
  // the object goes.
  if (timer_) IViewServices::get().removeTimer(timer_);
  timer_ = nullptr;
}

UTextButton* UTextButton::fromNative(void*) { return nullptr; }

// A title measuring 60 needs 60 + 28 = 88; an empty title needs 0, without the margin.
int32 UTextButton::neededWidth() {
  if (titleString().isEmpty()) return 0;
  return UFont::getStringWidth(getScheme()->getFont(kMeasureFont), titleString().text()) +
         kCaptionMargin;
}

void UTextButton::update(CmObject* changedObject, int32 message) {
  UDialogControl::update(changedObject, message);
}

int32 UTextButton::handleMessage(FMessage& message) {
  if (message.isMessage(static_cast<uint32>(kTimerMessage))) {
    // The timer runs for every attached button, so a button without the default look passes the
    // message on and is not repainted.
    if (!defaultLook_) return UDialogControl::handleMessage(message);
    redrawRect(getSizeRect());
    return 1;
  }
  if (message.isMessage("Wheel")) return 0;
  return UDialogControl::handleMessage(message);
}

bool UTextButton::drawSubviews(const URect&) {
  readHeights();
  UDrawPort port(this);
  URect r = getSizeRect();
  r.inset(kInset);
  URect device = r;
  // HIThemeDrawButton draws straight on the context, past the port's transform, so the rectangle
  // is converted here.
  port.getTransform().transformRect(device);
  const HIRect rect = CGRectMake(device.left, device.top, device.getWidth(), device.getHeight());
  // The theme draws on the context itself: the port's clip (the button's visible part within
  // the paint) is realised on it first, or the face would land under whatever clip the last
  // drawing left there.
  UPhysicalDrawDevice* physical = port.getDevice();
  const bool visible = physical && physical->applyClip();
  CGContextRef context = visible ? static_cast<CGContextRef>(physical->getContext()) : nullptr;
  const bool pressed = (getFlags() & kActiveLook) != 0;
  HIThemeButtonDrawInfo info{};
  info.version = 0;
  if (isEnabled() && active_)
    info.state = pressed ? kThemeStatePressed : kThemeStateActive;
  else
    info.state = kThemeStateInactive;
  const int32 h = device.getHeight();
  // The height compared is the inset one: with theme heights of 20 and 17 and no scaling, a button
  // 24 high is inset to 18 and gets the small kind.
  info.kind = h >= gNormalHeight  ? kThemePushButton
              : h >= gSmallHeight ? kThemePushButtonSmall
                                  : kThemePushButtonMini;
  info.value = kThemeButtonOn;
  info.adornment = (defaultLook_ && !pressed) ? kThemeAdornmentDefault : kThemeAdornmentNone;
  if (hasFocus()) info.adornment |= kThemeAdornmentFocus;
  if (defaultLook_) {
    // The pulse's phase comes from the time since attaching, so each timer repaint shows a later
    // step.
    info.animation.start = attachTime_;
    info.animation.current = CFAbsoluteTimeGetCurrent();
  }
  if (context) HIThemeDrawButton(&rect, &info, context, 0, nullptr);

  // The title.
  UFontDesc* base = UFontTable::get().getDefaultFont();
  UFont font = base ? UFont(*base, 13) : UFont(getScheme()->getFont(kMeasureFont), 13);
  int32 size = 13;
  // The size starts at 13, drops to 11 below the scheme's height metric, and is then capped at the
  // height less 2: a button 12 high under the metric ends at 10.
  if (getHeight() < getScheme()->getMetric(kButtonHeightMetric)) size -= 2;
  if (size > getHeight() - 2) size = getHeight() - 2;
  font.setSize(size);
  RGBColor rgb{0, 0, 0};
  GetThemeTextColor((isEnabled() && active_) ? kThemeTextColorPushButtonActive
                                             : kThemeTextColorPushButtonInactive,
                    24, true, &rgb);
  UColor colour;
  colour.setColorRef(rgb);
  font.setColor(colour);
  port.setFont(font);
  URect text = getSizeRect();
  text.inset(kInset);
  text.top += 1;
  port.drawStringInRect(titleString().text(), text, 0, 0);
  return true;
}

bool UTextButton::draw(const URect&) { return true; }

bool UTextButton::invalidateRect(const URect& r) { return UView::invalidateRect(r); }

// Paints before returning, so a new look is visible while the loop in onMouseDown is still
// running. With drawing suspended the area is only marked invalid.
bool UTextButton::redrawRect(const URect& r) {
  if (!isAttached()) return true;
  UView::invalidateRect(r);
  UWindow* w = getWindow();
  if (w && !isDrawingSuspended()) w->paint();
  return true;
}

bool UTextButton::onActivate(bool activate) {
  active_ = activate;
  invalidate();
  return UDialogControl::onActivate(activate);
}

void UTextButton::setPressedLook(bool on) {
  // The tracking loop calls this on every pass; only a real change repaints.
  if (((getFlags() & kActiveLook) != 0) == on) return;
  setFlag(kActiveLook, on);
  redrawRect(getSizeRect());
}

bool UTextButton::onMouseDown(const UPoint&) {
  if (!getValue()->isEnabled()) return true;
  setFlag(kActiveLook, true);
  redrawRect(getSizeRect());
  IViewServices& c = IViewServices::get();
  // Dragging off the button lifts the pressed look and dragging back restores it, until the mouse
  // button is released.
  while (getMouseButtonState() != 0) {
    setPressedLook(hitTest(getMouseLocation()));
    c.yield();
  }
  // The look at release decides, so it is read before the flag is cleared: letting go outside does
  // not press. press() runs last, after the button is redrawn as released.
  const bool fire = (getFlags() & kActiveLook) != 0;
  setFlag(kActiveLook, false);
  redrawRect(getSizeRect());
  if (fire) press();
  return true;
}

void UTextButton::onFocusGained() {
  invalidate();
  if (UWindow* w = getWindow()) w->paint();
}

void UTextButton::onFocusLost() {
  invalidate();
  if (UWindow* w = getWindow()) w->paint();
}

void UTextButton::setTitle(const char* title) {
  UView::setTitle(title);
  redrawRect(getSizeRect());
}

bool UTextButton::setFrame(const URect& frame, bool invalidate) {
  UWindow* w = getWindow();
  // The theme can draw outside the frame, as with the focus ring. The area covered at the old
  // place is invalidated before the base class changes the frame, or remains of it could stay
  // behind.
  if (!(frame == getFrame()) && isAttached() && w) {
    const URect& f = getFrame();
    Rect current{static_cast<short>(f.top), static_cast<short>(f.left),
                 static_cast<short>(f.bottom), static_cast<short>(f.right)};
    ThemeButtonDrawInfo info{};
    const bool pressed = (getFlags() & kActiveLook) != 0;
    info.state =
        isEnabled() ? (pressed ? kThemeStatePressed : kThemeStateActive) : kThemeStateInactive;
    info.value = kThemeButtonOn;
    info.adornment = hasFocus() ? kThemeAdornmentFocus : kThemeAdornmentNone;
    Rect covered;
    if (GetThemeButtonBackgroundBounds(&current, kThemePushButton, &info, &covered) == noErr) {
      // The frame is in the parent's coordinates: the parent's offset in the window.
      UPoint offset;
      if (getParent()) getParent()->getOffsetInWindow(offset);
      URect area(covered.left + offset.h, covered.top + offset.v, covered.right + offset.h,
                 covered.bottom + offset.v);
      w->invalidateRect(area);
    }
  }
  return UView::setFrame(frame, invalidate);
}

void UTextButton::onMoved() { UDialogControl::onMoved(); }

void UTextButton::onResized(const URect&) {}

bool UTextButton::onAttached(UView* parent) {
  attachTime_ = CFAbsoluteTimeGetCurrent();
  // Attaching again without a detach would otherwise leave the earlier timer running with its
  // handle lost.
  if (timer_) IViewServices::get().removeTimer(timer_);
  timer_ = IViewServices::get().addTimer(this, 0, 100);
  UView::onAttached(parent);
  return true;
}

bool UTextButton::onDetached(UView* parent) {
  if (timer_) IViewServices::get().removeTimer(timer_);
  timer_ = nullptr;
  setNativeControl(nullptr);
  return UView::onDetached(parent);
}

// Nothing is redrawn here; once the look is on, the next timer message repaints an attached
// button.
void UTextButton::setDefaultLook(bool on) { defaultLook_ = on; }

void UTextButton::setControlEnabled(bool enabled) {
  UDialogControl::setControlEnabled(enabled);
  // The wish for focus follows the enabled state, so a disabled button does not ask for it.
  setWantsFocus(enabled);
}
