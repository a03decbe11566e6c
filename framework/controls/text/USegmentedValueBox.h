// A text display bound to a value that draws only its background (its brush over the
// bounds) and takes every key without acting on it; the segments are drawn by whoever
// places it. User-interface thread only.
#pragma once
#include "UTextDisplay.h"

class USegmentedValueBox : public UTextDisplay {
public:
  USegmentedValueBox() = default;
  USegmentedValueBox(const URect& frame, int32 style, const char* title, UValue* value);
  USegmentedValueBox(const USegmentedValueBox& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) USegmentedValueBox(*this); }

  bool drawSubviews(const URect& update) override;
  void drawText(UDrawPort&, const URect&) override {}
  bool redrawRect(const URect& r) override { return UView::redrawRect(r); }
  bool onMouseDown(const UPoint& p) override { return UView::onMouseDown(p); }
  bool onKeyDown(int32) override { return true; }
  void onFocusGained() override {}
  void onFocusLost() override { invalidate(); }
};
