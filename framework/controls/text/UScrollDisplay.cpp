/*
 * A timer message reaches tick(), which advances one position value, and the scroll view that
 * shares this value moves the two copies of the text. layout() measures the text and sets the
 * repeat offset, the position at which the second copy stands exactly where the first one began,
 * so that going back to 0 looks seamless. Ticks and drags wrap at this offset, so layout() has to
 * run again whenever the text or its font changes. A changed text or mode arrives through
 * update(), which repositions the text and restarts the timer.
 */
#include "UScrollDisplay.h"
#include "FClass.h"
#include "FMessage.h"
#include "IViewServices.h"
#include "UControlDrawing.h"
#include "UScrollValue.h"
#include "UScrollView.h"
#include "UStringValue.h"
#include "UTextDisplay.h"
#include "UTimer.h"
#include "UWindow.h"
#include <limits>

namespace {
CmObject* newScrollDisplayDef() { return new (std::nothrow) UScrollDisplayDef; }
CmObject* newScrollDisplay() { return new (std::nothrow) UScrollDisplay; }

// A value of the display's own, handed to the control base (which takes its reference).
struct OwnText {
  OwnText() : value(new (std::nothrow) UStringValue) {}
  // The temporary lives until the UControl constructor returns, so the base has its reference
  // before this one is dropped.
  ~OwnText() {
    if (value) value->dropReference();
  }
  UValue* value;
};
} // namespace

CM_DEFINE_CLASS(UScrollDisplayDef, CmObject, newScrollDisplayDef, 0)
CM_DEFINE_CLASS(UScrollDisplay, UControl, newScrollDisplay, 0)

UView* UScrollDisplayDef::createTextDisplay(const URect& frame, UValue* value) {
  return new (std::nothrow) UFullTextDisplay(frame, UTextDisplay::kTransparent, value, nullptr, -1);
}

int32 UScrollDisplayDef::measureText(UView* display) {
  if (!display || !display->isTypeOf("UTextDisplay")) return 0;
  auto* text = static_cast<UTextDisplay*>(display);
  FString s;
  text->getText(s);
  return UFont::getStringWidth(text->getTextFont(), s.text());
}

UScrollDisplay::UScrollDisplay()
    : UScrollDisplay(URect(0, 0, 100, 20), nullptr, 0, nullptr, nullptr, nullptr) {}

UScrollDisplay::UScrollDisplay(const URect& frame, UValue* text, uint32 scrollStyle,
                               UScrollDisplayDef* def, UIntValue* mode, const char* title)
    : UControl(frame, title, text ? text : OwnText().value),
      def_(def ? def : new (std::nothrow) UScrollDisplayDef) {
  if (mode) {
    mode->addReference();
    mode_ = mode;
  } else {
    mode_ = new (std::nothrow) UIntValue(0, 1);
  }
  if (mode_) mode_->addDependent(this);
  const URect inside(0, 0, getWidth(), getHeight());
  UView* client = new (std::nothrow) UView(inside, nullptr);
  if (client && def_) {
    first_ = def_->createTextDisplay(inside, getValue());
    second_ = def_->createTextDisplay(inside, getValue());
    if (first_) client->addView(first_);
    if (second_) client->addView(second_);
  }
  // The scroll view adopts the client's reference.
  scrollView_ = new (std::nothrow) UScrollView(inside, scrollStyle | 0x480, client, 16);
  position_ = new (std::nothrow) UScrollValue;
  // A provisional limit, which layout() narrows to the real extent once both displays exist.
  if (position_) position_->setMax(std::numeric_limits<int32>::max());
  if (scrollView_) {
    scrollView_->setHorizontalValue(position_);
    addView(scrollView_);
  }
  // Must come before runOutStart(), which reads the width that layout() gives the first display.
  layout();
  startTimer();
  if (getMode() == 1) setPosition(runOutStart());
}

UScrollDisplay::~UScrollDisplay() {
  // Done first, so that no timer is left pointing at a display being torn down.
  stopTimer();
  if (mode_) {
    mode_->removeDependent(this);
    mode_->dropReference();
  }
  if (position_) position_->dropReference();
  if (def_) def_->dropReference();
}

int32 UScrollDisplay::getMode() const { return mode_ ? mode_->getValue() : 0; }

UIntValue* UScrollDisplay::getPositionValue() const { return position_; }

int32 UScrollDisplay::getPosition() const { return position_ ? position_->getValue() : 0; }

void UScrollDisplay::setPosition(int32 v) {
  if (position_ && position_->getValue() != v) position_->setValueNotifying(v);
}

// The position at which the end of the text plus the gap touches the right edge. A text of 200
// with a gap of 10 in a display 100 wide gives 110; a text of 50 would give -40 and starts at 0.
int32 UScrollDisplay::runOutStart() const {
  const int32 w = first_ ? first_->getFrame().getWidth() : 0;
  const int32 start = gap_ + w - getWidth();
  return start > 0 ? start : 0;
}

int32 UScrollDisplay::timerInterval() const {
  // The default 150 ms becomes 15 ms in mode 1. A period below 10 divides to 0 there, so the
  // result is raised to 1.
  const int32 interval = getMode() == 1 ? period_ / 10 : period_;
  return interval > 0 ? interval : 1;
}

void UScrollDisplay::layout() {
  if (!first_ || !second_ || !def_) return;
  const int32 h = getHeight();
  const int32 w = def_->measureText(first_);
  first_->setFrame(URect(0, 0, w, h), true);
  // A text of 200 with gap 10 in a width of 100 repeats at 210. A text of 50 repeats at 100 rather
  // than 60, which keeps the second copy out of sight while the position is 0.
  repeat_ = w + gap_ > getWidth() ? w + gap_ : getWidth();
  second_->setFrame(URect(repeat_, 0, repeat_ + w, h), true);
  if (UView* client = first_->getParent()) client->setFrame(URect(0, 0, repeat_ + w, h), true);
  if (position_) position_->setMax(repeat_ + w);
}

void UScrollDisplay::startTimer() {
  // Removing the old timer first keeps at most one alive and lets callers use this as a restart
  // with a new interval.
  stopTimer();
  timer_ = IViewServices::get().addTimer(this, 0, timerInterval());
  running_ = timer_ != nullptr;
}

void UScrollDisplay::stopTimer() {
  if (timer_) IViewServices::get().removeTimer(timer_);
  timer_ = nullptr;
  running_ = false;
}

void UScrollDisplay::setPeriod(int32 ms) {
  period_ = ms;
  // A stopped ticker stays stopped and picks up the new period at its next start.
  if (running_) startTimer();
}

void UScrollDisplay::setMode(int32 mode) {
  if (mode_ && mode_->getValue() != mode) mode_->setValue(mode);
  if (timer_) startTimer();
}

void UScrollDisplay::setTextFont(const UFont& font) {
  for (UView* v : {first_, second_})
    if (v && v->isTypeOf("UTextDisplay")) static_cast<UTextDisplay*>(v)->setTextFont(font);
  layout();
}

void UScrollDisplay::setBackBrush(const UBrush& brush) {
  for (UView* v : {first_, second_})
    if (v && v->isTypeOf("UTextDisplay")) static_cast<UTextDisplay*>(v)->setBackBrush(brush);
}

// Mode 1 advances three steps per tick. With step 1 and a repeat offset of 210 it runs 110, 113
// and so on to 209; the next value, 212, is past the offset, so the position returns to 0 and the
// timer stops. Mode 0 goes on from 0.
void UScrollDisplay::tick() {
  int32 next = getPosition() + step_;
  if (getMode() == 1) next += 2 * step_;
  if (next < repeat_) {
    setPosition(next);
    return;
  }
  setPosition(0);
  if (getMode() == 1) stopTimer();
}

int32 UScrollDisplay::handleMessage(FMessage& message) {
  if (message.isMessage(static_cast<uint32>(UTimer::kTimerMessage))) {
    tick();
    return 1;
  }
  return UControl::handleMessage(message);
}

void UScrollDisplay::update(CmObject* changedObject, int32 message) {
  // A new text starts from 0 and also sets a stopped ticker running again.
  if (changedObject && changedObject == getValue() && message == UValue::kChanged) {
    layout();
    setPosition(0);
    startTimer();
  } else if (changedObject && changedObject == mode_ && message == UValue::kChanged) {
    if (getMode() == 1) setPosition(runOutStart());
    startTimer();
    return;
  }
  UControl::update(changedObject, message);
}

bool UScrollDisplay::redrawRect(const URect& r) {
  if (!isAttached()) return false;
  if (isDrawingSuspended()) {
    invalidateRect(r);
    return true;
  }
  return UControlDrawing::paintNow(this, getSizeRect());
}

bool UScrollDisplay::onMouseDown(const UPoint& p) {
  IViewServices& controller = IViewServices::get();
  // Without a drag the press counts as a click and toggles the timer.
  if (!controller.detectMouseDrag()) {
    if (running_)
      stopTimer();
    else
      startTimer();
    return true;
  }
  const bool wasRunning = running_;
  stopTimer();
  if (position_) position_->beginEdit();
  const int32 startPosition = getPosition();
  const int32 startX = p.h;
  while (mouseStillDown()) {
    const UPoint now = trackedMouseLocation();
    // Moving the mouse left raises the position, so the text follows the hand.
    int32 v = startPosition + (startX - now.h);
    if (repeat_ > 0) {
      // The remainder keeps the sign of the dividend, hence the correction: with an offset of 210,
      // -5 becomes 205, and the text can be dragged endlessly either way.
      v %= repeat_;
      if (v < 0) v += repeat_;
    } else {
      v = 0;
    }
    setPosition(v);
    controller.yield();
  }
  if (position_) position_->endEdit();
  // A ticker that was stopped before the drag stays where it was dropped.
  if (wasRunning) startTimer();
  return true;
}
