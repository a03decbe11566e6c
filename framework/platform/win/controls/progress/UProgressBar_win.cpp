// The drawn bar of the Windows build: the filled part, the busy block and the label.
#include "UColor.h"
#include "UDrawPort.h"
#include "UPen.h"
#include "UProgressAnimation.h"
#include "UProgressBar.h"

void UProgressBar::onStyleChanged() { invalidate(); }

bool UProgressBar::drawSubviews(const URect&) {
  UDrawPort port(this);
  const URect area = getBarArea();
  if (style_ & kFramed) {
    port.setPen(UPen(UColor(0x808080)));
    URect frame = area;
    frame.inset(-1);
    port.frameRect(frame);
  }
  if (style_ & kBusy) {
    if (!animation_) {
      // Without memory for the animation the busy bar is drawn still.
      animation_ = new (std::nothrow) UProgressAnimation(this);
      if (animation_) animation_->start();
    }
    if (animation_) animation_->drawBusy(port, area, kEmptyColor, kFillColor);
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
