/*
 * Moves a block back and forth for a busy bar: step advances the position on each tick, and
 * busyBlock turns it round when drawing supplies the area.
 */
#include "UProgressAnimation.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include <algorithm>

UProgressAnimation::UProgressAnimation(UView* bar) : UAnimation(bar, kInterval) {}

bool UProgressAnimation::step() {
  position_ += right_ ? kStep : -kStep;
  redrawView(true);
  return true;
}

URect UProgressAnimation::busyBlock(const URect& area) {
  // The position is the block's leading edge, so turning shifts it by one block to keep the block
  // in place. In an area from 0 to 300, position 400 means a block at 300 to 400; after the turn,
  // position 300 means the same block.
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

void UProgressAnimation::drawBusy(UDrawPort& port, const URect& area) {
  UScheme* scheme = UScheme::getDialogScheme();
  if (!scheme) return;
  scheme->drawValueBar(port, area, 0.0f, nullptr);
  URect block = busyBlock(area);
  block.left = std::max(block.left, area.left);
  block.right = std::min(block.right, area.right);
  if (block.left >= block.right) return;
  scheme->drawValueBar(port, block, 1.0f, nullptr);
}
