// What has been set on a Quartz context (fill and stroke colour, line width, antialiasing,
// shadow, the one alpha of both colours, the applied clip), so that the device sets only
// what changes. One per window, shared by every screen on it; one per offscreen.
#pragma once
#include "UColor.h"
#include "URect.h"

class UShadow;

struct UDrawState {
  UDrawState() { reset(); }
  void reset() {
    fillColor = UColor(0, 0, 0);
    fillColor.kind = UColor::kPaletteRelative;
    strokeColor = fillColor;
    lineWidth = 0;
    antialias = 0;
    shadow = nullptr;
    alpha = 1.0f;
    appliedClip.set(-299999, -299999, 299999, 299999);
  }

  UColor fillColor;
  UColor strokeColor;
  int32 lineWidth = 0;
  int32 antialias = 0;
  const UShadow* shadow = nullptr;
  float alpha = 1.0f;
  URect appliedClip;
};
