// More of the Quartz 2D stand-in: affine transforms, global alpha, line caps and joins,
// clipping to the current path, clearing, immutable-by-convention paths (CGPath), linear
// gradients, the generic RGB colour space and the text matrix and position that the Core
// Text stand-in reads. Also a context over any cairo surface (a window's back buffer).
#pragma once
#include <cstddef>
#include <cstdint>

struct CGAffineTransform {
  CGFloat a, b, c, d, tx, ty;
};
inline CGAffineTransform CGAffineTransformMake(CGFloat a, CGFloat b, CGFloat c, CGFloat d,
                                               CGFloat tx, CGFloat ty) {
  return CGAffineTransform{a, b, c, d, tx, ty};
}
extern const CGAffineTransform CGAffineTransformIdentity;
CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty);
CGAffineTransform CGAffineTransformScale(CGAffineTransform t, CGFloat sx, CGFloat sy);
CGAffineTransform CGAffineTransformTranslate(CGAffineTransform t, CGFloat tx, CGFloat ty);
CGPoint CGPointApplyAffineTransform(CGPoint p, CGAffineTransform t);

enum CGLineCap { kCGLineCapButt = 0, kCGLineCapRound = 1, kCGLineCapSquare = 2 };
enum CGLineJoin { kCGLineJoinMiter = 0, kCGLineJoinRound = 1, kCGLineJoinBevel = 2 };

// The process-wide colour space names the stand-in knows (all are RGB).
typedef const char* CGColorSpaceName;
extern const CGColorSpaceName kCGColorSpaceGenericRGB;
CGColorSpaceRef CGColorSpaceCreateWithName(CGColorSpaceName name);
void CGContextSetFillColorSpace(CGContextRef c, CGColorSpaceRef space);
void CGContextSetStrokeColorSpace(CGContextRef c, CGColorSpaceRef space);
// components of an RGB colour.
void CGColorGetComponents(CGColorRef color, CGFloat* rgba);

void CGContextSetAlpha(CGContextRef c, CGFloat alpha);
void CGContextSetLineCap(CGContextRef c, CGLineCap cap);
void CGContextSetLineJoin(CGContextRef c, CGLineJoin join);
void CGContextConcatCTM(CGContextRef c, CGAffineTransform t);
void CGContextRotateCTM(CGContextRef c, CGFloat angle);
// The current path becomes the clip (intersected with the old one); the path is used up.
void CGContextClip(CGContextRef c);
void CGContextEOClip(CGContextRef c);
// Makes the rectangle fully transparent.
void CGContextClearRect(CGContextRef c, CGRect rect);
void CGContextAddEllipseInRect(CGContextRef c, CGRect rect);
void CGContextSetShouldSmoothFonts(CGContextRef c, bool smooth);

// Text state: the text matrix maps glyph space to user space; the position is where the
// next text starts (and where the last one ended).
void CGContextSetTextMatrix(CGContextRef c, CGAffineTransform t);
CGAffineTransform CGContextGetTextMatrix(CGContextRef c);
void CGContextSetTextPosition(CGContextRef c, CGFloat x, CGFloat y);
CGPoint CGContextGetTextPosition(CGContextRef c);

// Paths: points are transformed by the optional transform as they are added.
typedef struct CGPath* CGMutablePathRef;
typedef const struct CGPath* CGPathRef;
CGMutablePathRef CGPathCreateMutable();
void CGPathRelease(CGPathRef path);
void CGPathMoveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y);
void CGPathAddLineToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y);
void CGPathAddCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat cp1x,
                           CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y);
void CGPathAddArc(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y,
                  CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
void CGPathAddRect(CGMutablePathRef path, const CGAffineTransform* m, CGRect rect);
void CGPathAddEllipseInRect(CGMutablePathRef path, const CGAffineTransform* m, CGRect rect);
void CGPathCloseSubpath(CGMutablePathRef path);
bool CGPathIsEmpty(CGPathRef path);
CGPoint CGPathGetCurrentPoint(CGPathRef path);
CGRect CGPathGetBoundingBox(CGPathRef path);
void CGContextAddPath(CGContextRef c, CGPathRef path);

// Linear gradients: count colours of four components at count locations 0..1.
typedef struct CGGradient* CGGradientRef;
CGGradientRef CGGradientCreateWithColorComponents(CGColorSpaceRef space, const CGFloat* components,
                                                  const CGFloat* locations, size_t count);
void CGGradientRelease(CGGradientRef gradient);
void CGContextDrawLinearGradient(CGContextRef c, CGGradientRef gradient, CGPoint start, CGPoint end,
                                 uint32_t options);

// Stand-in only: a context drawing into a cairo surface of that size (one more reference
// on the surface), in Quartz's own y-up space like a bitmap context.
struct _cairo_surface;
CGContextRef CGShimContextCreateForSurface(_cairo_surface* surface, size_t width, size_t height);
