// The Mac device's own record: the realised-state record it draws with (not owned), its
// copy of the current shadow, the font-changed flag and the text layout of the font.
#pragma once
#include "ATSUI/ATSUI.h"
#include "CoreGraphics/CoreGraphics.h"
#include "QuickDraw/QuickDraw.h"
#include "UDrawState.h"
#include "UShadow.h"

struct UNativeDevice {
  UDrawState* state = nullptr;
  UShadow* shadow = nullptr;
  int32 fontChanged = 1;
  ATSUTextLayout layout = nullptr;
};

// Quartz component of a 16-bit channel (1/65536, so 0xFF00 gives 0.99609375).
inline CGFloat quartzComponent(uint16 channel) { return channel * 1.52587890625e-05; }

// The shadow step of the select operations.
void applyShadowStep(CGContextRef c, UNativeDevice& n);
