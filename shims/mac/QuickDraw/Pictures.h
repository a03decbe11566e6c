// Stand-in for QuickDraw pictures ('PICT' resources): DrawPicture decodes a version 2 picture
// into the current offscreen world (GetGWorld/SetGWorld), scaled from the picture's frame to
// the given frame and clipped to the world. The opcodes read are the header, version, clip
// region, comments, colours, highlight default and the bit-map opcodes (BitsRect, BitsRgn,
// PackBitsRect, PackBitsRgn, DirectBitsRect, DirectBitsRgn) of 1, 2, 4 and 8-bit indexed and
// 16-bit (5 bits a colour) and 32-bit direct pixels, with the end opcode. Every count, length and rectangle is checked
// against the picture's bytes before it is used; a picture that fails the checks or holds
// another opcode draws nothing and QDError answers paramErr. Main thread only.
#pragma once
#include "QuickDraw/QuickDraw.h"
#include "QuickTime/QuickTime.h"

extern "C" {

struct Picture {
  int16_t picSize;
  Rect picFrame;
};
typedef Picture* PicPtr;
typedef PicPtr* PicHandle;

void GetGWorld(GWorldPtr* port, GDHandle* device);
void SetGWorld(GWorldPtr port, GDHandle device);
// The colours of 1-bit pictures: set bits in the fore colour, clear bits in the back colour.
void RGBForeColor(const RGBColor* color);
void RGBBackColor(const RGBColor* color);
// The picture's bytes are the handle's (GetHandleSize), at least the size and the frame.
void DrawPicture(PicHandle picture, const Rect* frame);
// The result of the last DrawPicture.
OSErr QDError(void);
}
