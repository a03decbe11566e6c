// Stand-in for the Core Text calls of the editor toolkit's Mac layer, over FreeType and
// fontconfig through cairo's FreeType font faces: fonts by family name (fontconfig picks
// the nearest installed family), bold and italic variants, their metrics, and single
// lines of one font and one colour that are measured and drawn into a Quartz context at
// its text position under its text matrix. Fonts and lines are CoreFoundation objects
// (CFRetain, CFRelease).
#pragma once
#include "CoreFoundation/CoreFoundation.h"
#include "CoreGraphics/CoreGraphics.h"

typedef const struct QxmCTFont* CTFontRef;
typedef const struct QxmCTFontDescriptor* CTFontDescriptorRef;
typedef const struct QxmCTLine* CTLineRef;
typedef uint32_t CTFontSymbolicTraits;
enum : uint32_t { kCTFontItalicTrait = 1u << 0, kCTFontBoldTrait = 1u << 1 };

// Attribute keys of an attributed string: a CTFontRef, a CGColorRef.
extern const CFStringRef kCTFontAttributeName;
extern const CFStringRef kCTForegroundColorAttributeName;

CTFontRef CTFontCreateWithName(CFStringRef name, CGFloat size, const CGAffineTransform* matrix);
// A copy whose traits under the mask are set to the value, or null when the family has no
// such face (fontconfig offers no face of that weight or slant).
CTFontRef CTFontCreateCopyWithSymbolicTraits(CTFontRef font, CGFloat size,
                                             const CGAffineTransform* matrix,
                                             CTFontSymbolicTraits value, CTFontSymbolicTraits mask);
CTFontSymbolicTraits CTFontGetSymbolicTraits(CTFontRef font);
CGFloat CTFontGetSize(CTFontRef font);
CGFloat CTFontGetAscent(CTFontRef font);
CGFloat CTFontGetDescent(CTFontRef font);
CGFloat CTFontGetLeading(CTFontRef font);
CGFloat CTFontGetCapHeight(CTFontRef font);
CGFloat CTFontGetXHeight(CTFontRef font);
// Negative below the baseline (Quartz's y-up convention).
CGFloat CTFontGetUnderlinePosition(CTFontRef font);
CGFloat CTFontGetUnderlineThickness(CTFontRef font);
// The family the font was made for, as fontconfig resolved it (caller releases).
CFStringRef CTFontCopyFamilyName(CTFontRef font);
CTFontDescriptorRef CTFontCopyFontDescriptor(CTFontRef font);
// A font of the descriptor's face; size 0 keeps the descriptor's size.
CTFontRef CTFontCreateWithFontDescriptor(CTFontDescriptorRef descriptor, CGFloat size,
                                         const CGAffineTransform* matrix);

CTLineRef CTLineCreateWithAttributedString(CFAttributedStringRef string);
double CTLineGetTypographicBounds(CTLineRef line, CGFloat* ascent, CGFloat* descent,
                                  CGFloat* leading);
// Draws at the context's text position (the baseline's left end) and moves that position
// to where the text ends.
void CTLineDraw(CTLineRef line, CGContextRef context);

// Stand-in only: the names of the installed font families, sorted, without repeats.
CFArrayRef CTShimCopyAvailableFontFamilies(void);
