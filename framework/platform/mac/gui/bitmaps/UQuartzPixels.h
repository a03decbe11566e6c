// Drawing 32-bit pixel memory (words 0xAARRGGBB in the machine's order, rows from the top)
// into a Quartz context: the source rectangle of the pixels stretched onto the destination
// rectangle. withAlpha: the colours are premultiplied by the alpha bytes; else the alpha
// bytes are skipped. False when nothing could be drawn.
#pragma once
#include "CoreGraphics/CoreGraphics.h"
#include "URect.h"

bool DrawQuartzPixels(CGContextRef target, uint8* pixels, int32 width, int32 height, int32 rowBytes,
                      bool withAlpha, const URect& source, const URect& destination);
// The same for a Quartz image of such pixels, with a constant alpha of 0..255 on top.
bool DrawQuartzImage(CGContextRef target, CGImageRef image, const URect& source,
                     const URect& destination, int32 alpha);
