#include "UProgressAnimation.h"
#include "UColor.h"
#include "UDrawPort.h"
#include "UPen.h"
#include <algorithm>

UProgressAnimation::UProgressAnimation(UView* bar) : UAnimation(bar, kInterval) {}

bool UProgressAnimation::step() {
  position_ += right_ ? kStep : -kStep;
  redrawView(true);
  return true;
}

URect UProgressAnimation::busyBlock(const URect& area) {
  if (position_ >= area.right + kBlock) {
    right_ = false;
    position_ -= kBlock;
  } else if (area.left - kBlock >= position_) {
    right_ = true;
    position_ += kBlock;
  }
  const int32 x = right_ ? position_ - kBlock : position_;
  return URect(x, area.top, x + kBlock, area.bottom);
}

void UProgressAnimation::drawBusy(UDrawPort& port, const URect& area, int32 emptyColor,
                                  int32 fillColor) {
  port.setBrush(UBrush(UColor(emptyColor)));
  port.fillRect(area);
  URect block = busyBlock(area);
  block.left = std::max(block.left, area.left);
  block.right = std::min(block.right, area.right);
  if (block.left >= block.right) return;
  port.setBrush(UBrush(UColor(fillColor)));
  port.fillRect(block);
}
