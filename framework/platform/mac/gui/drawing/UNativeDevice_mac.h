// The Mac device's own record: the realised-state record it draws with (not owned), its
// copy of the current shadow, the font-changed flag and the text layout of the font.
#pragma once
#include "ATSUI/ATSUI.h"
#include "CoreGraphics/CoreGraphics.h"
#include "QuickDraw/QuickDraw.h"
#include "UDrawState.h"
#include "UPhysicalDrawDevice.h"
#include "UShadow.h"

struct UNativeDevice {
  UDrawState* state = nullptr;
  // The record a screen or offscreen makes for itself while its context is open (state
  // points to it then), a member so that making it cannot fail.
  UDrawState ownState;
  UShadow* shadow = nullptr;
  int32 fontChanged = 1;
  ATSUTextLayout layout = nullptr;
};

// Quartz component of a framework colour channel, whose 8-bit component is the high byte
// (component x 256). A scale of 1/65536 would turn white (0xFF00) into 0.99609375, which
// Quartz stores as 254: the channel is taken over 0xFF00 instead, so that every 8-bit
// component c becomes exactly c / 255 (capped at 1 for raw channels above 0xFF00).
inline CGFloat quartzComponent(uint16 channel) {
  const CGFloat c = channel / 65280.0;
  return c > 1.0 ? 1.0 : c;
}

// The Quartz context a device draws on.
inline CGContextRef cgOf(const UPhysicalDrawDevice& d) {
  return static_cast<CGContextRef>(d.getContext());
}

// The shadow step of the select operations.
void applyShadowStep(CGContextRef c, UNativeDevice& n);
