// The busy form of a progress bar: a block of 100 pixels that moves 10 pixels each tick
// (every 40 ms) and turns round when it has left the bar's area by a block's width.
#pragma once
#include "UAnimation.h"

class UDrawPort;

class UProgressAnimation : public UAnimation {
public:
  static constexpr int32 kInterval = 40;
  static constexpr int32 kStep = 10;
  static constexpr int32 kBlock = 100;

  explicit UProgressAnimation(UView* bar);
  CmObject* clone() const override { return new (std::nothrow) UProgressAnimation(*this); }

  // Moves the block and redraws the bar at once; the animation goes on.
  bool step() override;
  // Turns round when the block has left the area, and answers where the block is now.
  URect busyBlock(const URect& area);
  // The dialog scheme's empty bar over the area, then its full bar in the block.
  void drawBusy(UDrawPort& port, const URect& area);

  int32 getPosition() const { return position_; }
  bool isMovingRight() const { return right_; }

private:
  int32 position_ = 0;
  bool right_ = true;
};
