// Stand-in for the Quartz 2D calls the framework's Mac drawing layer makes, over cairo.
// A context starts with Quartz's own coordinate system (origin at the bottom-left corner,
// y growing upward); callers flip it themselves. Colours are RGB components 0..1 with an
// alpha. Bitmap contexts draw into the caller's pixels: in place when the caller asked for
// the little-endian 32-bit order (the bytes cairo itself writes), otherwise into a private
// surface whose pixels are written back, in the caller's byte order, on CGContextSynchronize,
// CGContextFlush and the last CGContextRelease. Only 8 bits per component at 32 bits per
// pixel are supported (as on the Mac, other layouts give no context). One thread per context.
#pragma once
#include <cstddef>
#include <cstdint>

typedef double CGFloat;
struct CGPoint {
  CGFloat x;
  CGFloat y;
};
struct CGSize {
  CGFloat width;
  CGFloat height;
};
struct CGRect {
  CGPoint origin;
  CGSize size;
};
inline CGPoint CGPointMake(CGFloat x, CGFloat y) { return CGPoint{x, y}; }
inline CGSize CGSizeMake(CGFloat w, CGFloat h) { return CGSize{w, h}; }
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat w, CGFloat h) {
  return CGRect{{x, y}, {w, h}};
}
CGRect CGRectInset(CGRect rect, CGFloat dx, CGFloat dy);

typedef struct CGContext* CGContextRef;
typedef struct CGColorSpace* CGColorSpaceRef;
typedef struct CGColor* CGColorRef;
typedef uint32_t CGBitmapInfo;

enum CGPathDrawingMode {
  kCGPathFill = 0,
  kCGPathEOFill = 1,
  kCGPathStroke = 2,
  kCGPathFillStroke = 3,
  kCGPathEOFillStroke = 4
};
enum CGImageAlphaInfo : uint32_t {
  kCGImageAlphaNone = 0,
  kCGImageAlphaPremultipliedLast = 1,
  kCGImageAlphaPremultipliedFirst = 2,
  kCGImageAlphaLast = 3,
  kCGImageAlphaFirst = 4,
  kCGImageAlphaNoneSkipLast = 5,
  kCGImageAlphaNoneSkipFirst = 6
};
constexpr CGBitmapInfo kCGBitmapAlphaInfoMask = 0x1F;
constexpr CGBitmapInfo kCGBitmapByteOrderMask = 0x7000;
constexpr CGBitmapInfo kCGBitmapByteOrder32Little = 2 << 12;
constexpr CGBitmapInfo kCGBitmapByteOrder32Big = 4 << 12;

CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
void CGColorSpaceRelease(CGColorSpaceRef space);
// components: red, green, blue, alpha.
CGColorRef CGColorCreate(CGColorSpaceRef space, const CGFloat* components);
void CGColorRelease(CGColorRef color);

CGContextRef CGBitmapContextCreate(void* data, size_t width, size_t height, size_t bitsPerComponent,
                                   size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo info);
CGContextRef CGContextRetain(CGContextRef c);
void CGContextRelease(CGContextRef c);
void CGContextSynchronize(CGContextRef c);
void CGContextFlush(CGContextRef c);

void CGContextSaveGState(CGContextRef c);
void CGContextRestoreGState(CGContextRef c);
void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty);
void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy);
void CGContextClipToRect(CGContextRef c, CGRect rect);

void CGContextSetRGBFillColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a);
void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a);
void CGContextSetLineWidth(CGContextRef c, CGFloat width);
void CGContextSetShouldAntialias(CGContextRef c, bool antialias);
void CGContextSetLineDash(CGContextRef c, CGFloat phase, const CGFloat* lengths, size_t count);
// Offset in the context's base (unflipped, y-up) space; a null colour turns shadows off.
// The stand-in draws the shadow as an offset copy of each fill or stroke; it does not blur.
void CGContextSetShadowWithColor(CGContextRef c, CGSize offset, CGFloat blur, CGColorRef color);

void CGContextBeginPath(CGContextRef c);
void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y);
void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y);
void CGContextAddArc(CGContextRef c, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle,
                     CGFloat endAngle, int clockwise);
void CGContextAddArcToPoint(CGContextRef c, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2,
                            CGFloat radius);
void CGContextAddRect(CGContextRef c, CGRect rect);
void CGContextClosePath(CGContextRef c);
void CGContextDrawPath(CGContextRef c, CGPathDrawingMode mode);
void CGContextStrokePath(CGContextRef c);
void CGContextFillPath(CGContextRef c);
void CGContextFillRect(CGContextRef c, CGRect rect);
void CGContextStrokeRect(CGContextRef c, CGRect rect);
void CGContextStrokeLineSegments(CGContextRef c, const CGPoint* points, size_t count);

// An image of a bitmap context's pixels. The stand-in's image shares the pixels (no copy
// on write): draw it before the pixels change.
typedef struct CGImage* CGImageRef;
CGImageRef CGBitmapContextCreateImage(CGContextRef c);
void CGImageRelease(CGImageRef image);
size_t CGImageGetWidth(CGImageRef image);
size_t CGImageGetHeight(CGImageRef image);
// Draws the image scaled into the rectangle, its first row at the rectangle's maximum y.
void CGContextDrawImage(CGContextRef c, CGRect rect, CGImageRef image);

// Stand-in only: the number of state calls (colours, width, antialias, shadow, clip) made
// on any context since the last reset, for tests that check redundant calls are avoided.
uint64_t CGShimStateCallCount();
void CGShimResetStateCallCount();
// Stand-in only: the caller wrote into the pixels of a bitmap context directly.
void CGShimPixelsChanged(CGContextRef c);
// Stand-in only: copies the image's pixels (count = width x height words, premultiplied
// alpha, red, green, blue from the high byte, top row first); false for another count.
bool CGShimCopyImagePixels(CGImageRef image, uint32_t* pixels, size_t count);
// Stand-in only: the cairo context behind a Quartz context (the text stand-in draws on it).
struct _cairo;
_cairo* CGShimCairo(CGContextRef c);

// Displays: the stand-in has one, the X screen. Reconfiguration callbacks are called twice
// for each change of the screen, first with the begin flag, then with the change flags.
typedef int32_t CGError;
enum { kCGErrorSuccess = 0, kCGErrorIllegalArgument = 1001 };
typedef uint32_t CGDirectDisplayID;
typedef uint32_t CGDisplayChangeSummaryFlags;
enum {
  kCGDisplayBeginConfigurationFlag = 1 << 0,
  kCGDisplaySetModeFlag = 1 << 3,
  kCGDisplayDesktopShapeChangedFlag = 1 << 12,
};
typedef void (*CGDisplayReconfigurationCallBack)(CGDirectDisplayID display,
                                                 CGDisplayChangeSummaryFlags flags, void* userInfo);
CGDirectDisplayID CGMainDisplayID();
CGError CGDisplayRegisterReconfigurationCallback(CGDisplayReconfigurationCallBack callback,
                                                 void* userInfo);
CGError CGDisplayRemoveReconfigurationCallback(CGDisplayReconfigurationCallBack callback,
                                               void* userInfo);
// Moves the mouse pointer to the point of the display (the window stand-in's X screen).
CGError CGDisplayMoveCursorToPoint(CGDirectDisplayID display, CGPoint point);
// Hide and show the pointer over the display's windows; the hides are counted with
// QuickDraw's HideCursor and ShowCursor (each hide is undone by one show).
CGError CGDisplayHideCursor(CGDirectDisplayID display);
CGError CGDisplayShowCursor(CGDirectDisplayID display);
// Stand-in only: the window stand-in saw the screen change; calls the callbacks.
void CGShimDisplaysReconfigured();
// The active displays, main display first: the X screen, unless displays of the stand-in's
// own were set. Without a buffer the count alone is answered.
CGError CGGetActiveDisplayList(uint32_t maxDisplays, CGDirectDisplayID* displays, uint32_t* count);
// The display's whole rectangle in global coordinates; an empty one for an unknown display.
CGRect CGDisplayBounds(CGDirectDisplayID display);
// Stand-in only: displays of the given whole rectangles in place of the X screen (the first
// is the main display); a count of 0 gives back the X screen; the list fails while
// CGShimFailDisplayList is on.
void CGShimSetDisplays(const CGRect* bounds, uint32_t count);
void CGShimFailDisplayList(bool fail);

// Paths, gradients, transforms, alpha and text state of the editor toolkit's drawing.
#include "CGExtras.h"
