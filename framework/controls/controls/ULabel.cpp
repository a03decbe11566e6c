/*
 * Draws a title in the label's own font and, with kSizeToText, keeps the frame fitted to it:
 * construction, setTitle and setFont then go through sizeToFit, which measures the text and moves
 * the edges the alignment leaves free. While the program loads, a maker of message labels is
 * registered with the pop-up window class. Blinking rests on the idle list: the idle message
 * derives the visibility from the tick count, so no phase is kept between calls.
 */
#include "ULabel.h"
#include "FClass.h"
#include "FMessage.h"
#include "IViewServices.h"
#include "UController.h"
#include "UDrawPort.h"
#include "UPopupWindow.h"
#include "UScheme.h"
#include <new>

namespace {
CmObject* newLabel() { return new (std::nothrow) ULabel; }
constexpr int32 kLabelLabelFont = 1;
constexpr int32 kLabelLabelColour = 20;
constexpr int32 kLabelMessageFont = 6;
constexpr int32 kMessageColour = 13;

// The label of the pop-up's text messages: the scheme's large data font in the data field
// colour, sized to the text.
UView* makeMessageLabel(const char* text) {
  auto* label = new (std::nothrow) ULabel(URect(0, 0, 1, 1), text, 0, ULabel::kSizeToText);
  if (!label) return nullptr;
  UScheme* scheme = UScheme::getCurrent();
  UFont font = scheme->getFont(kLabelMessageFont);
  font.setColor(scheme->getColor(kMessageColour));
  label->setFont(font);
  return label;
}

// The comma expression makes the registration run during static initialisation; the scheme is not
// asked for anything until a label is made.
const bool gMessageLabelInstalled = (UPopupWindow::setTextViewMaker(&makeMessageLabel), true);
} // namespace

CM_DEFINE_CLASS(ULabel, UView, newLabel, 0)

ULabel::ULabel(const URect& frame, const char* text, int32 alignment, int32 options)
    : UView(frame, text), alignment_(alignment), options_(options) {
  UScheme* scheme = UScheme::getCurrent();
  font_ = scheme->getFont(kLabelLabelFont);
  font_.setColor(scheme->getColor(kLabelLabelColour));
  if (options_ & kSizeToText) sizeToFit(0, 0);
}

ULabel::ULabel(const ULabel& other)
    : UView(other), font_(other.font_), alignment_(other.alignment_), options_(other.options_) {}

bool ULabel::drawSubviews(const URect&) {
  UDrawPort port(this);
  port.setFont(font_);
  if (font_.getMode() == UFont::kModeOpaque) port.setBrush(getBackgroundBrush());
  port.drawStringInRect(titleString().text(), getSizeRect(), alignment_, 0);
  return true;
}

void ULabel::setTitle(const char* title) {
  // Null counts as empty text. An unchanged text returns here without a new measurement or
  // repaint.
  if (titleString().compare(title ? title : "", 0) == 0) return;
  UView::setTitle(title);
  if (options_ & kSizeToText) sizeToFit(0, 0);
  invalidate();
}

void ULabel::setFont(const UFont& font) {
  font_ = font;
  if (options_ & kSizeToText) sizeToFit(0, 0);
}

void ULabel::onResized(const URect& oldBounds) {
  const bool widthChanged = oldBounds.getWidth() != getWidth();
  const bool heightChanged = oldBounds.getHeight() != getHeight();
  const int32 a = alignment_;
  // Text held at the left and top edges keeps its place when the far edges move, so kLeft with
  // kTop asks for no repaint. kRight alone does for either change: the width moves its edge and,
  // without a vertical bit, the height moves its middle.
  const bool needed = (widthChanged && ((a & kRight) != 0 || a == kTop || a == kBottom)) ||
                      (heightChanged && ((a & kBottom) != 0 || a == kLeft || a == kRight)) ||
                      a == 0;
  if (needed) invalidate();
  UView::onResized(oldBounds);
}

bool ULabel::sizeToFit(int32, int32) {
  if (titleString().isEmpty()) return true;
  URect measured;
  UFont::measureText(font_, titleString().text(), measured);
  const int32 w = measured.getWidth() + 2;
  const int32 h = measured.getHeight();
  const URect& f = getFrame();
  if (f.getWidth() == w && f.getHeight() == h) return true;
  URect r = f;
  // For a frame from 10 to 110 and w 40, kLeft gives 10 to 50, kRight 70 to 110, and neither 40 to
  // 80, since (110 + 10 - 40) / 2 is 40.
  if (alignment_ & kLeft) {
    r.right = f.left + w;
  } else if (alignment_ & kRight) {
    r.left = f.right - w;
  } else {
    r.left = (f.right + f.left - w) / 2;
    r.right = r.left + w;
  }
  if (alignment_ & kTop) {
    r.bottom = f.top + h;
  } else if (alignment_ & kBottom) {
    r.top = f.bottom - h;
  } else {
    r.top = (f.bottom - h + f.top) / 2;
    r.bottom = r.top + h;
  }
  if (getParent())
    getParent()->setSubviewFrame(this, r, isAttached());
  else
    setFrame(r, false);
  return true;
}

UBlinkLabel::~UBlinkLabel() {
  // The idle list was given this object, so it has to leave the list before it is destroyed.
  if (blinking_) IViewServices::get().removeIdleHandler(this);
}

void UBlinkLabel::setBlinking(bool on) {
  if (on == blinking_) return;
  blinking_ = on;
  if (on) {
    IViewServices::get().addIdleHandler(this);
  } else {
    IViewServices::get().removeIdleHandler(this);
    show();
  }
}

bool UBlinkLabel::shownAt(uint32 milliseconds, int32 period) {
  // Also keeps the remainder below from dividing by zero.
  if (period <= 0) return true;
  const uint32 p = static_cast<uint32>(period);
  // With a period of 500, remainders 0 to 250 hide the label and 251 to 499 show it.
  return milliseconds % p > p / 2;
}

int32 UBlinkLabel::handleMessage(FMessage& message) {
  if (!message.isMessage(static_cast<uint32>(IViewServices::kIdleMessage))) return 0;
  // The system's tick count (GetTickCount on Windows), so that labels blink in step with
  // the system's own clock.
  if (shownAt(UController::tickCount(), period_))
    show();
  else
    hide();
  return 1;
}
