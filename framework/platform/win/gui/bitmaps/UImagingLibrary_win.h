// The system imaging library ("MSIMG32") of the drawing code: loaded and its functions looked
// up by the pre-initializer "UBitmap" (or on first use), freed by the terminator "UBitmap".
// Each function is null where the library or the function is missing. Main thread only.
#pragma once
#include <windows.h>

namespace UImagingLibrary {
using AlphaBlendFunction = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int,
                                         BLENDFUNCTION);
using TransparentBltFunction = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int,
                                             UINT);
using GradientFillFunction = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

AlphaBlendFunction alphaBlend();
TransparentBltFunction transparentBlt();
GradientFillFunction gradientFill();
// Whether the library is loaded now.
bool isLoaded();
} // namespace UImagingLibrary
