/*
 * Holds a bitmap in up to three forms: an ImageIO source not yet decoded, a Quartz image, and a
 * pixel buffer. Loading only reads the size and retains the source; getCGImage() decodes it when
 * first asked, and the first createCGContext() or lockPixels() allocates the buffer and draws the
 * image into it. After that the buffer leads, and the dirty flag tells getCGImage() to rebuild the
 * image from it. Code that writes pixels must therefore call setDirty() afterwards, as the pixel
 * access does in its destructor.
 */
#include "CGBitmap.h"

#include "../../CBitmap.h"
#include "Accelerate/vImage.h"
#include "MacSupport.h"

#include <cstdio>
#include <cstdlib>

namespace qxmgui {

namespace {
// Alpha first, premultiplied, 32-bit big-endian words: bytes A, R, G, B.
constexpr CGBitmapInfo kBitmapInfo = kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Big;

// vImage_Buffer lists height before width, so y comes first.
vImage_Buffer bufferOf(CGBitmap* b) {
  return vImage_Buffer{b->getBits(), static_cast<size_t>(b->getSize().y),
                       static_cast<size_t>(b->getSize().x),
                       static_cast<size_t>(b->getBytesPerRow())};
}
} // namespace

CGBitmap::CGBitmap() = default;

CGBitmap::CGBitmap(const CPoint& s) : size(s) { allocBits(); }

CGBitmap::~CGBitmap() {
  if (image) CGImageRelease(image);
  if (imageSource) CFRelease(imageSource);
  std::free(bits);
}

bool CGBitmap::isTypeOf(const char* className) const {
  return isName(className, "CGBitmap") || IPlatformBitmap::isTypeOf(className);
}

// A width of 5 gives 20 bytes; 20 % 16 is 4, so 12 are added and the row takes 32. A width of 4
// gives 16 and stays.
int32_t CGBitmap::bytesPerRowFor(double width) {
  int32_t row = 4 * static_cast<int32_t>(width);
  if (row % 16) row += 16 - row % 16;
  return row;
}

// Number 7 becomes "bmp00007". A null name becomes an empty string, which load() rejects.
std::string CGBitmap::resourceName(const CResourceDescription& desc) {
  if (desc.type == CResourceDescription::kStringType) return desc.u.name ? desc.u.name : "";
  char name[32];
  std::snprintf(name, sizeof name, "bmp%05d", static_cast<int>(desc.u.id));
  return name;
}

void CGBitmap::allocBits() {
  if (bits) return;
  bytesPerRow = bytesPerRowFor(size.x);
  const size_t bytes = static_cast<size_t>(bytesPerRow) * static_cast<size_t>(size.y);
  // An empty size leaves bits null, which createCGContext() and lockPixels() test for.
  if (bytes == 0) return;
  // Zeroed pixels are fully transparent, so a new bitmap starts out clear.
  bits = static_cast<uint8_t*>(std::calloc(bytes, 1));
}

bool CGBitmap::load(const CResourceDescription& desc) {
  if (bits || !gBundleRef) return false;
  const std::string name = resourceName(desc);
  if (name.empty()) return false;
  CFStringRef cfName = CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8);
  if (!cfName) return false;
  CFURLRef url = nullptr;
  // A numbered resource takes the first extension found, so a png wins over a bmp. A named one is
  // searched without a type.
  for (const char* extension : {"png", "bmp", "jpg", "pict"}) {
    CFStringRef type = nullptr;
    if (desc.type != CResourceDescription::kStringType)
      type = CFStringCreateWithCString(nullptr, extension, kCFStringEncodingUTF8);
    url = CFBundleCopyResourceURL(gBundleRef, cfName, type, nullptr);
    if (type) CFRelease(type);
    if (url) break;
  }
  CFRelease(cfName);
  if (!url) return false;
  bool loaded = false;
  if (CGImageSourceRef source = CGImageSourceCreateWithURL(url, nullptr)) {
    loaded = loadFromImageSource(source);
    // loadFromImageSource() has retained the source for itself, so this reference can go.
    CFRelease(source);
  }
  CFRelease(url);
  return loaded;
}

bool CGBitmap::loadFromImageSource(CGImageSourceRef source) {
  CFDictionaryRef properties = CGImageSourceCopyPropertiesAtIndex(source, 0, nullptr);
  if (!properties) return false;
  double width = 0, height = 0;
  if (const void* w = CFDictionaryGetValue(properties, kCGImagePropertyPixelWidth))
    CFNumberGetValue(static_cast<CFNumberRef>(w), kCFNumberDoubleType, &width);
  if (const void* h = CFDictionaryGetValue(properties, kCGImagePropertyPixelHeight))
    CFNumberGetValue(static_cast<CFNumberRef>(h), kCFNumberDoubleType, &height);
  CFRelease(properties);
  size = CPoint(width, height);
  if (imageSource) CFRelease(imageSource);
  imageSource = static_cast<CGImageSourceRef>(CFRetain(source));
  // A size property that is absent leaves its 0 and counts as a failed load.
  return width != 0 && height != 0;
}

CGImageRef CGBitmap::getCGImage() {
  if (!image && imageSource) {
    const void* keys[] = {kCGImageSourceShouldCache};
    const void* values[] = {kCFBooleanTrue};
    CFDictionaryRef options = CFDictionaryCreate(nullptr, keys, values, 1, nullptr, nullptr);
    image = CGImageSourceCreateImageAtIndex(imageSource, 0, options);
    CFRelease(options);
    // The source is given up whether or not decoding worked, so decoding is tried once per source.
    CFRelease(imageSource);
    imageSource = nullptr;
  }
  if (bits && dirty) {
    if (image) CGImageRelease(image);
    image = nullptr;
    // An image of the buffer's pixels as they are now.
    CGContextRef c = CGBitmapContextCreate(
        bits, static_cast<size_t>(size.x), static_cast<size_t>(size.y), 8,
        static_cast<size_t>(bytesPerRow), GetGenericRGBColorSpace(), kBitmapInfo);
    if (c) {
      image = CGBitmapContextCreateImage(c);
      CGContextRelease(c);
    }
    dirty = false;
  }
  return image;
}

CGContextRef CGBitmap::createCGContext() {
  CGContextRef context = nullptr;
  if (!bits) {
    allocBits();
    if (!bits) return nullptr;
    if (imageSource) getCGImage();
    if (image) {
      context = CGBitmapContextCreate(
          bits, static_cast<size_t>(size.x), static_cast<size_t>(size.y), 8,
          static_cast<size_t>(bytesPerRow), GetGenericRGBColorSpace(), kBitmapInfo);
      if (!context) return nullptr;
      // The image is drawn before the flip below, while y still points up as Quartz expects; drawn
      // after it, the picture would be upside down in the buffer.
      CGContextDrawImage(context, CGRectMake(0, 0, size.x, size.y), image);
      CGContextTranslateCTM(context, 0, size.y);
      CGContextScaleCTM(context, 1, -1);
      CGContextSynchronize(context);
      dirty = true;
      return context;
    }
  }
  context = CGBitmapContextCreate(bits, static_cast<size_t>(size.x), static_cast<size_t>(size.y), 8,
                                  static_cast<size_t>(bytesPerRow), GetGenericRGBColorSpace(),
                                  kBitmapInfo);
  if (!context) return nullptr;
  // Together with the scale this maps y to height - y: at a height of 100, y = 0 lands on the top
  // edge, Quartz's 100.
  CGContextTranslateCTM(context, 0, size.y);
  CGContextScaleCTM(context, 1, -1);
  return context;
}

IPlatformBitmapPixelAccess* CGBitmap::lockPixels(bool alphaPremultiplied) {
  if (!bits) {
    // Called only for its side effect of allocating and filling the buffer; the context itself is
    // not needed.
    if (CGContextRef c = createCGContext()) CGContextRelease(c);
    if (!bits) return nullptr;
  }
  return new CGBitmapPixelAccess(this, alphaPremultiplied);
}

CGBitmapPixelAccess::CGBitmapPixelAccess(CGBitmap* b, bool alphaPremultiplied)
    : bitmap(b), premultiplied(alphaPremultiplied) {
  // Straight alpha is made in place: red 64 at alpha 128 becomes about 128. Until the destructor
  // converts back, the bitmap's own buffer is not premultiplied, so it should not be drawn or
  // drawn into meanwhile.
  if (!premultiplied) {
    const vImage_Buffer buffer = bufferOf(bitmap);
    vImageUnpremultiplyData_ARGB8888(&buffer, &buffer, kvImageNoFlags);
  }
  // This reference keeps the bitmap alive until the destructor has finished with its buffer.
  bitmap->remember();
}

CGBitmapPixelAccess::~CGBitmapPixelAccess() {
  if (!premultiplied) {
    const vImage_Buffer buffer = bufferOf(bitmap);
    vImagePremultiplyData_ARGB8888(&buffer, &buffer, kvImageNoFlags);
  }
  // Set after the conversion and even if nothing was written. forget() must come last, since it
  // may drop the final reference.
  bitmap->setDirty();
  bitmap->forget();
}

} // namespace qxmgui
