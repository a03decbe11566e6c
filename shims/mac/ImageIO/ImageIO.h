// Stand-in for the ImageIO calls of the editor toolkit's Mac layer, over libpng: an image
// source on a file URL, the pixel size among its properties and its first image as a
// Quartz image. PNG files are read; other formats give no source (the framework reads
// BMP itself). Sources are CoreFoundation objects (CFRelease).
#pragma once
#include "CoreFoundation/CoreFoundation.h"
#include "CoreGraphics/CoreGraphics.h"

typedef const struct QxmCGImageSource* CGImageSourceRef;

// Property keys (CFNumber values) and option keys (CFBoolean values).
extern const CFStringRef kCGImagePropertyPixelWidth;
extern const CFStringRef kCGImagePropertyPixelHeight;
extern const CFStringRef kCGImageSourceShouldCache;

// Null when the file cannot be opened or is not an image the stand-in reads.
CGImageSourceRef CGImageSourceCreateWithURL(CFURLRef url, CFDictionaryRef options);
size_t CGImageSourceGetCount(CGImageSourceRef source);
// The pixel width and height of image index, or null past the last image.
CFDictionaryRef CGImageSourceCopyPropertiesAtIndex(CGImageSourceRef source, size_t index,
                                                   CFDictionaryRef options);
// The decoded image (premultiplied alpha), or null when decoding fails.
CGImageRef CGImageSourceCreateImageAtIndex(CGImageSourceRef source, size_t index,
                                           CFDictionaryRef options);
