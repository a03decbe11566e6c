/*
 * Keeps the state of a progress bar and derives its fill and label from the bound value. The
 * fraction from getFraction feeds getLabel, with -1 meaning that there is no position to show. The
 * busy animation belongs to the bar and ends on detach or destruction.
 */
#include "UProgressBar.h"
#include "FClass.h"
#include "UProgressAnimation.h"
#include "UProgressIntValue.h"
#include <new>

namespace {
CmObject* newProgressBar() { return new (std::nothrow) UProgressBar; }

UValue* newBarValue() { return UValue::orStandIn(new (std::nothrow) UProgressIntValue(0, 1)); }
} // namespace

CM_DEFINE_CLASS(UProgressBar, UProgressBarBase, newProgressBar, 0)

UProgressBar::UProgressBar() : UProgressBar(URect(0, 0, 100, 20), 0) {}

UProgressBar::UProgressBar(const URect& frame, int32 style)
    : UProgressBarBase(frame, nullptr, newBarValue()), style_(style) {
  // The control holds its own reference on the value.
  getValue()->dropReference();
}

// The animation pointer is deliberately not copied, since both bars would otherwise drop the same
// reference.
UProgressBar::UProgressBar(const UProgressBar& other)
    : UProgressBarBase(other), style_(other.style_), text_(other.text_) {}

UProgressBar::~UProgressBar() { stopAnimation(); }

void UProgressBar::stopAnimation() {
  if (!animation_) return;
  // Stopped before the reference is dropped, because another holder could keep the animation
  // ticking.
  animation_->stop();
  animation_->dropReference();
  animation_ = nullptr;
}

bool UProgressBar::onDetached(UView* parent) {
  stopAnimation();
  return UProgressBarBase::onDetached(parent);
}

CmObject* UProgressBar::clone() const { return new (std::nothrow) UProgressBar(*this); }

void UProgressBar::setText(const char* text) {
  text_ = text ? text : "";
  if (getWindow()) invalidate();
}

void UProgressBar::setStyle(int32 style) {
  style_ = style;
  onStyleChanged();
}

URect UProgressBar::getBarArea() const {
  URect r = getSizeRect();
  if (style_ & kFramed) r.inset(2);
  return r;
}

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
  // The cast truncates, so 0.999 shows 99 % and 100 % appears only at the full value. At 0.5 the
  // text "Copying" becomes "Copying (50 %)", and an empty text gives "50 %".
  percent.printf(text_.isEmpty() ? "%d %%" : " (%d %%)", static_cast<int32>(f * 100.0f));
  label.append(percent);
  return label;
}
