// A view that keeps its first subview centred, or against its right or bottom edge,
// whenever a subview is added or the view is resized. Later subviews keep their frames.
#pragma once
#include "UView.h"
#include <new>

class UAlignView : public UView {
public:
  static constexpr uint32 kHCenter = 0x1;
  static constexpr uint32 kVCenter = 0x2;
  static constexpr uint32 kRight = 0x4;
  static constexpr uint32 kBottom = 0x8;

  UAlignView(const URect& frame, uint32 flags) : UView(frame, nullptr), alignFlags_(flags) {}
  UAlignView(const UAlignView& other) : UView(other), alignFlags_(other.alignFlags_) {}
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UAlignView(*this); }

  bool addView(UView* view) override;
  void onResized(const URect& oldBounds) override;
  void align();
  uint32 getAlignFlags() const { return alignFlags_; }

private:
  uint32 alignFlags_;
};
