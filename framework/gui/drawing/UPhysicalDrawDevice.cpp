/*
 * Holds the drawing state that needs no native calls and reduces the simpler drawing calls to
 * others: drawChar() to drawString(), drawBitmapAt() to drawImage(), and that to the bitmap's own
 * draw(). Setters mostly just store the wanted style. The second half keeps one small offscreen on
 * which UFont's static functions measure text without a device from the caller; it is made at
 * start or on first use, shared by all fonts and set to the wanted font before each measurement.
 */
#include "UPhysicalDrawDevice.h"
#include "FClass.h"
#include "FInitializer.h"
#include "FTerminator.h"
#include "UOffscreen.h"
#include "UBitmap.h"
#include "UDIBitmap.h"
#include <algorithm>

CM_DEFINE_CLASS(UDrawPath, CmObject, nullptr, 0)
CM_DEFINE_CLASS(UDrawDevice, CmObject, nullptr, 0)
CM_DEFINE_CLASS(UPhysicalDrawDevice, UDrawDevice, nullptr, 0)

bool UPhysicalDrawDevice::fillEllipseUsesPen = false;

UPhysicalDrawDevice::UPhysicalDrawDevice() : native(newNative(nativeRoom_)) {}

// The copy shares the context and owner pointers but gets its own record of what is realised. This
// class's destructor ends only that record, not the context.
UPhysicalDrawDevice::UPhysicalDrawDevice(const UPhysicalDrawDevice& o)
    : UDrawDevice(),
      context(o.context),
      owner(o.owner),
      penPosition(o.penPosition),
      clip(o.clip),
      brush(o.brush),
      pen(o.pen),
      font(o.font),
      native(copyNative(nativeRoom_, o.native)) {}

UPhysicalDrawDevice::~UPhysicalDrawDevice() { deleteNative(native); }

// Also resets mode, dots and width, but keeps the pen's alpha and antialias settings.
void UPhysicalDrawDevice::setPenColor(int32 index) {
  pen.color.setStandard(index);
  pen.mode = 0;
  pen.dotted = 0;
  pen.width = 1;
}

void UPhysicalDrawDevice::setBrushColor(int32 index) {
  brush.color.setStandard(index);
  brush.mode = 0;
  brush.pattern = 1;
  // Drops the reference to any pattern bitmap, so a plain colour is left.
  brush.setPattern(nullptr);
}

void UPhysicalDrawDevice::setFont(const UFont& f) {
  font = f;
  // Tells the platform part that a font it has realised may no longer match.
  fontChanged();
}

void UPhysicalDrawDevice::resetStyles() {
  // Assigning a fresh brush also releases the old pattern object and restores alpha and antialias
  // to their defaults.
  brush = UBrush(1);
  brush.mode = 0;
  brush.pattern = 0;
  pen = UPen(0);
  clip.set(-kDefaultClip, -kDefaultClip, kDefaultClip, kDefaultClip);
}

void UPhysicalDrawDevice::setClipRect(const URect& r) {
  clip = r;
  // With left 50 and right 20, left becomes 20: the clip is empty rather than inverted.
  if (clip.right < clip.left) clip.left = clip.right;
  if (clip.bottom < clip.top) clip.top = clip.bottom;
}

bool UPhysicalDrawDevice::drawChar(char c, const UPoint& p) {
  const char text[2] = {c, 0};
  return drawString(text, p);
}

// The rectangle starts at (0, 0) whatever the pen position; its height comes from the font
// metrics, not from the characters in the text.
void UPhysicalDrawDevice::getStringBounds(const char* text, URect& out) {
  FontMetrics m;
  getFontMetrics(m);
  out.set(0, 0, getStringWidth(text), m.height);
}

bool UPhysicalDrawDevice::drawImage(CmObject* image, const URect& source, const URect& destination,
                                    int32 mode) {
  // Runs before the image is checked, and its result is what a null or non-UBitmap image returns,
  // without anything being drawn.
  const bool ready = prepareImage();
  if (!ready || !image || !image->isTypeOf("UBitmap")) return ready;
  return static_cast<UBitmap*>(image)->draw(*this, source, destination, static_cast<int16>(mode));
}

// Draws unscaled, since source and destination have the same size: a 32 by 16 bitmap at (10, 20)
// fills the area to (42, 36). Unlike drawImage(), it returns false for a null or foreign object.
bool UPhysicalDrawDevice::drawBitmapAt(CmObject* bitmap, const UPoint& p, int32 mode) {
  if (!bitmap || !bitmap->isTypeOf("UBitmap")) return false;
  UBitmap* b = static_cast<UBitmap*>(bitmap);
  const URect source(b->getWidth(), b->getHeight());
  const URect destination(p, b->getWidth(), b->getHeight());
  return drawImage(bitmap, source, destination, mode);
}

bool UPhysicalDrawDevice::drawDIB(UDIBitmap* bitmap, const URect& source, const URect& destination,
                                  int32 alpha, int32 flags) {
  return bitmap && bitmap->drawToDevice(*this, source, destination, alpha, flags);
}

// Lies 5 outside the clip's smaller near edge; the default clip gives -30005.
int32 UPhysicalDrawDevice::getMinCoordinate() const { return std::min(clip.left, clip.top) - 5; }

int32 UPhysicalDrawDevice::getMaxCoordinate() const {
  // For the default clip this gives 30010.
  return std::max(clip.right, clip.bottom) + 10;
}

// ---- The shared measuring offscreen of the fonts' static measuring functions

namespace {
UBitmap* gMeasuringBitmap = nullptr;
UOffscreen* gMeasuringDevice = nullptr;

// Can be called repeatedly: it makes only what is missing, so a bitmap left from a failed attempt
// is used by the next one.
bool makeMeasuringDevice() {
  if (!gMeasuringDevice) {
    if (!gMeasuringBitmap) gMeasuringBitmap = new (std::nothrow) UBitmap(500, 100);
    if (gMeasuringBitmap) gMeasuringDevice = new (std::nothrow) UOffscreen(gMeasuringBitmap);
  }
  return gMeasuringDevice != nullptr;
}

bool releaseDrawingUnit() {
  // The device goes first because its destructor still notifies the bitmap.
  if (gMeasuringDevice) gMeasuringDevice->dropReference();
  if (gMeasuringBitmap) gMeasuringBitmap->dropReference();
  // Cleared so that a later measurement would build a new pair instead of using released objects.
  gMeasuringDevice = nullptr;
  gMeasuringBitmap = nullptr;
  UPhysicalDrawDevice::releasePlatformDrawing();
  return true;
}

FInitializer gDrawDeviceInitializer(makeMeasuringDevice, "UDrawDevice", nullptr);
FTerminator gDrawDeviceTerminator(releaseDrawingUnit, "UDrawDevice");

// The measuring device set to the font; null when it cannot be made (nothing measures).
UPhysicalDrawDevice* measuring(const UFont& font) {
  if (!makeMeasuringDevice()) return nullptr;
  // The font stays set on the shared device, so a returned pointer is good only until the next
  // measuring() call changes it.
  gMeasuringDevice->setFont(font);
  return gMeasuringDevice;
}
} // namespace

void UFont::measureText(const UFont& font, const char* text, URect& out) {
  if (UPhysicalDrawDevice* device = measuring(font))
    device->getStringBounds(text, out);
  else
    out = URect();
}

// Returns 0 when no measuring device can be made.
int32 UFont::getStringWidth(const UFont& font, const char* text) {
  UPhysicalDrawDevice* device = measuring(font);
  return device ? device->getStringWidth(text) : 0;
}

// Without a measuring device out keeps the caller's values, so initialise it beforehand.
void UFont::getFontMetrics(const UFont& font, Metrics& out) {
  if (UPhysicalDrawDevice* device = measuring(font)) device->getFontMetrics(out);
}
