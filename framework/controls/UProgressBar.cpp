/*
 * Draws a value's position within its range as a filled bar with a label, or as a running
 * animation in the busy style. getFraction reduces style and value to one number, and both the
 * fill and the percentage follow from it. The animation is made by the first busy draw and ended
 * through stopAnimation by the next plain draw, by detaching or by destruction.
 */
#include "UProgressBar.h"
#include "FClass.h"
#include "UColor.h"
#include "UDrawPort.h"
#include "UPen.h"
#include "UProgressAnimation.h"
#include "UProgressIntValue.h"
#include <new>

namespace {
CmObject* newProgressBar() { return new (std::nothrow) UProgressBar; }

UValue* newBarValue() {
  auto* v = new UProgressIntValue(0, 1);
  return v;
}
} // namespace

CM_DEFINE_CLASS(UProgressBar, UControl, newProgressBar, 0)

UProgressBar::UProgressBar() : UProgressBar(URect(0, 0, 100, 20), 0) {}

UProgressBar::UProgressBar(const URect& frame, int32 style)
    : UControl(frame, nullptr, newBarValue()), style_(style) {
  // The control holds its own reference on the value.
  getValue()->dropReference();
}

UProgressBar::UProgressBar(const UProgressBar& other)
    : UControl(other), style_(other.style_), text_(other.text_) {}

UProgressBar::~UProgressBar() { stopAnimation(); }

void UProgressBar::stopAnimation() {
  if (!animation_) return;
  animation_->stop();
  animation_->dropReference();
  animation_ = nullptr;
}

bool UProgressBar::onDetached(UView* parent) {
  stopAnimation();
  return UControl::onDetached(parent);
}

CmObject* UProgressBar::clone() const { return new (std::nothrow) UProgressBar(*this); }

void UProgressBar::setText(const char* text) {
  text_ = text ? text : "";
  if (getWindow()) invalidate();
}

void UProgressBar::setStyle(int32 style) {
  style_ = style;
  invalidate();
}

URect UProgressBar::getBarArea() const {
  URect r = getSizeRect();
  if (style_ & kFramed) r.inset(2);
  return r;
}

// Gives -1 for a bar without a measurable position: busy style, an empty range or a disabled
// value. Callers test the sign, so such a bar gets neither fill nor percentage.
float UProgressBar::getFraction() const {
  if (style_ & kBusy) return -1.0f;
  const UValue* v = getValue();
  if (v->getMin() == v->getMax() || !v->isEnabled()) return -1.0f;
  return v->getNormalized();
}

FString UProgressBar::getLabel() const {
  const float f = getFraction();
  FString label(text_);
  if (f < 0.0f || (style_ & kNoPercentage)) return label;
  FString percent;
  // The cast truncates, so 0.999 still shows 99 %. At 0.5 the text "Copy" becomes "Copy (50 %)",
  // and an empty text gives "50 %".
  percent.printf(text_.isEmpty() ? "%d %%" : " (%d %%)", static_cast<int32>(f * 100.0f));
  label.append(percent);
  return label;
}

bool UProgressBar::drawSubviews(const URect&) {
  UDrawPort port(this);
  const URect area = getBarArea();
  if (style_ & kFramed) {
    port.setPen(UPen(UColor(0x808080)));
    // The bar area lies 2 pixels inside the view, so growing it by 1 puts the frame just around
    // the bar, 1 pixel from the view's edge.
    URect frame = area;
    frame.inset(-1);
    port.frameRect(frame);
  }
  if (style_ & kBusy) {
    if (!animation_) {
      animation_ = new UProgressAnimation(this);
      animation_->start();
    }
    animation_->drawBusy(port, area, kEmptyColor, kFillColor);
  } else {
    stopAnimation();
    port.setBrush(UBrush(UColor(kEmptyColor)));
    port.fillRect(area);
  }
  const float f = getFraction();
  if (f > 0.0f) {
    URect filled = area;
    filled.right = area.left + static_cast<int32>(static_cast<float>(area.getWidth()) * f);
    port.setBrush(UBrush(UColor(kFillColor)));
    port.fillRect(filled);
  }
  const FString label = getLabel();
  if (!label.isEmpty()) port.drawStringInRect(label.text(), area, 0, 0);
  return true;
}
