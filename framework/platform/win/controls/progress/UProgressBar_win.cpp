// The drawn bar of the Windows build: the scheme's bar with the label, its bevel around a
// framed bar, and the busy block.
#include "UDrawPort.h"
#include "UProgressAnimation.h"
#include "UProgressBar.h"
#include "UScheme.h"

void UProgressBar::onStyleChanged() { invalidate(); }

bool UProgressBar::drawSubviews(const URect&) {
  UDrawPort port(this);
  const URect area = getBarArea();
  UScheme* scheme = getScheme();
  if (style_ & kFramed) {
    URect frame = area;
    frame.inset(-2);
    if (scheme) scheme->drawBevel(port, frame, false);
  }
  if (style_ & kBusy) {
    if (!animation_) {
      // Without memory for the animation the busy bar is drawn still.
      animation_ = new (std::nothrow) UProgressAnimation(this);
      if (animation_) animation_->start();
    }
    if (animation_) animation_->drawBusy(port, area);
    return true;
  }
  stopAnimation();
  if (!scheme) return true;
  // An empty bar (below 0) has no text: no percentage, and the bar's own text is not shown.
  const float f = getFraction();
  const FString label = getLabel();
  scheme->drawValueBar(port, area, f, f < 0.0f || label.isEmpty() ? nullptr : label.text());
  return true;
}
