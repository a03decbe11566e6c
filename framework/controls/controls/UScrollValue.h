// An integer value that also knows how much of its range is shown at once (the visible
// size) and how far a line and a page step move it. Scroll views keep one per axis.
#pragma once
#include "UValue.h"
#include <new>

class UScrollValue : public UIntValue {
public:
  UScrollValue() : UIntValue(0, 0) {}
  UScrollValue(const UScrollValue& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UScrollValue(*this); }

  // Announced when it differs.
  void setVisibleSize(int32 n);
  int32 getVisibleSize() const { return visibleSize_; }
  // Both store at least 1.
  void setLineStep(int32 n) { lineStep_ = n < 1 ? 1 : n; }
  int32 getLineStep() const { return lineStep_; }
  void setPageStep(int32 n) { pageStep_ = n < 1 ? 1 : n; }
  int32 getPageStep() const { return pageStep_; }

private:
  int32 visibleSize_ = -1;
  int32 lineStep_ = 0;
  int32 pageStep_ = 0;
};
