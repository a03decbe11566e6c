/*
 * Lets a view draw in its own coordinates on whatever physical device lies behind it. A
 * constructor obtains the device, starts drawing and saves its clip; the drawing methods then map
 * their coordinates through transform_ and forward them, and the destructor restores the clip and
 * ends drawing. limit_ holds the area the view may draw on, in the port's current coordinates, and
 * setClipRect keeps clips inside it. A port on an offscreen buffer also copies the buffer to the
 * device below when it is destroyed. If no device was obtained, drawing calls do nothing or return
 * false.
 */
#include "UDrawPort.h"
#include "FClass.h"
#include "UOffscreen.h"
#include "UPhysicalDrawDevice.h"
#include "UScreen.h"
#include "UView.h"
#include "UWindow.h"
#include <new>

namespace {
CmObject* newDrawPort() { return new (std::nothrow) UDrawPort; }

// The shared empty objects an empty port answers with.
const UPen& noPen() {
  // A function-local static, because the getters return references that must outlive the call.
  static const UPen pen(0);
  return pen;
}
const UBrush& noBrush() {
  static const UBrush brush(1);
  return brush;
}
const UFont& noFont() {
  static const UFont font;
  return font;
}
} // namespace

CM_DEFINE_CLASS(UDrawPort, UDrawDevice, newDrawPort, 0)

UDrawPort::UDrawPort() = default;

UDrawPort::UDrawPort(UView* view) : view_(view) {
  if (!view) return;
  UPoint offset;
  UDrawDevice* device = view->getDrawDevice(offset);
  if (!device) return;
  device_ = static_cast<UPhysicalDrawDevice*>(CmObjectCast("UPhysicalDrawDevice", device));
  // The device arrives with a reference that the port normally keeps until its destructor. One of
  // an unsuitable class is released here, and the port stays empty.
  if (!device_) {
    device->dropReference();
    return;
  }
  // An offscreen of the window holds window coordinates: map by the offset in the window.
  if (device_->isTypeOf("UOffscreen")) {
    offset = UPoint();
    view->getOffsetInWindow(offset);
  }
  beginOnDevice(offset);
}

// Needs view_ and device_ set. The device's clip is saved in device coordinates for the
// destructor, then shifted back by the offset to be combined with the view's visible area. With an
// offset of (30, 20) and a scale of 1, the view's point (5, 5) lands on (35, 25), and a clip
// starting at (30, 20) starts at (0, 0) for the view.
void UDrawPort::beginOnDevice(const UPoint& offset) {
  transform_.offsetBy(offset);
  device_->beginDrawing();
  device_->getClipRect(savedClip_);
  URect visible;
  view_->getVisibleRect(visible);
  URect clip = savedClip_;
  clip.offset(-offset.h, -offset.v);
  resetLimit(visible, clip);
}

// The offscreen's reference passes to the port on every path: it is dropped without a view or
// after a refusal, and otherwise kept in device_ for the destructor. The blit rectangle and mode
// are used just when the buffer was accepted.
UDrawPort::UDrawPort(UView* view, UOffscreen* offscreen, const URect* blitRect, int32 blitMode)
    : view_(view), hasBlitRect_(blitRect != nullptr), blitMode_(blitMode) {
  if (blitRect) blitRect_ = *blitRect;
  if (!view) {
    if (offscreen) offscreen->dropReference();
    return;
  }
  UPoint offset;
  view->getOffsetInWindow(offset);
  if (offscreen && offscreen->prepare()) {
    device_ = offscreen;
    buffered_ = true;
    beginOnDevice(offset);
    return;
  }
  // Refused: straight onto the view's device, clipped to the buffer's area.
  URect area;
  if (offscreen) {
    // The area has to be read before the reference is dropped, as that may destroy the buffer.
    area = offscreen->getArea();
    offscreen->dropReference();
  }
  offset = UPoint();
  UDrawDevice* device = view->getDrawDevice(offset);
  if (!device) return;
  device_ = static_cast<UPhysicalDrawDevice*>(CmObjectCast("UPhysicalDrawDevice", device));
  if (!device_) {
    device->dropReference();
    return;
  }
  if (device_->isTypeOf("UOffscreen")) {
    offset = UPoint();
    view->getOffsetInWindow(offset);
  }
  // Two clips are kept in this case. The original is saved first, then beginOnDevice saves the
  // narrowed one as savedClip_, which keeps later limits inside the buffer's area. The destructor
  // restores the original.
  device_->getClipRect(originalClip_);
  narrowed_ = true;
  URect narrowed = area;
  narrowed.intersect(originalClip_);
  device_->setClipRect(narrowed);
  beginOnDevice(offset);
}

UDrawPort::UDrawPort(UView* view, UPhysicalDrawDevice* device, const UPoint& origin) : view_(view) {
  if (!view || !device) return;
  device_ = device;
  device_->addReference();
  // The origin is the view point that lands on the device's (0, 0), hence the negation: with (100,
  // 50), the view's point (130, 60) is drawn at (30, 10) when the scale is 1. The caller keeps its
  // own reference to the device.
  beginOnDevice(UPoint(-origin.h, -origin.v));
}

UDrawPort::UDrawPort(WholeDisplay, UWindow* window) : view_(window) {
  if (!window) return;
  device_ = new (std::nothrow) UScreen(UScreen::WholeDisplay{});
  if (!device_) return;
  device_->beginDrawing();
  // No offset is set up, so coordinates go to the display as given, and the window's bounds act as
  // both limit and saved clip.
  savedClip_ = window->getBounds();
  limit_ = savedClip_;
  setClipRect(limit_);
}

UDrawPort::UDrawPort(const UDrawPort& other)
    : UDrawDevice(other),
      view_(other.view_),
      opened_(other.opened_),
      savedClip_(other.savedClip_),
      limit_(other.limit_),
      transform_(other.transform_),
      device_(other.device_) {
  if (device_) device_->addReference();
}

UDrawPort::~UDrawPort() {
  if (!device_) return;
  // The clip is restored before the buffer is copied, so a narrower clip set while drawing does
  // not remain on the device.
  device_->setClipRect(narrowed_ ? originalClip_ : savedClip_);
  if (buffered_) blitBuffer();
  device_->endDrawing();
  device_->dropReference();
}

void UDrawPort::blitBuffer() {
  UOffscreen* offscreen = static_cast<UOffscreen*>(device_);
  // The view's own device is the buffer until here: the target lies below it.
  offscreen->uninstall();
  UPhysicalDrawDevice* target = nullptr;
  if (UView* parent = view_->getParent()) {
    UPoint ignored;
    UDrawDevice* device = parent->getDrawDevice(ignored);
    target = static_cast<UPhysicalDrawDevice*>(CmObjectCast("UPhysicalDrawDevice", device));
    if (!target && device) device->dropReference();
  } else if (UWindow* window = view_->getWindow()) {
    if (window->getNativeHandle()) target = UScreen::forWindow(window->getNativeHandle());
  }
  if (!target) return;
  URect targetClip;
  target->getClipRect(targetClip);
  // With a blit rectangle just that part is copied. Otherwise the whole buffer is drawn, with the
  // target's clip set to the port's limit so that nothing outside it is touched.
  if (hasBlitRect_) {
    const URect r = mapped(blitRect_);
    offscreen->draw(target, &r, blitMode_);
  } else {
    target->setClipRect(mapped(limit_));
    target->applyClip();
    offscreen->draw(target, nullptr, blitMode_);
  }
  // The target is shared with other drawing, so its own clip is put back before the reference is
  // dropped.
  target->setClipRect(targetClip);
  target->dropReference();
}

void UDrawPort::resetLimit(const URect& visible, const URect& clip) {
  limit_ = visible;
  // limit_ must be final before setClipRect is called, because that method intersects with it.
  limit_.intersect(clip);
  setClipRect(limit_);
}

// Moves the origin from the view's interior to the coordinates its bounds are given in. With
// bounds starting at (40, 10), the point (40, 10) now lands where (0, 0) did. The limit is worked
// out again because it is held in the port's coordinates. A second call before close has no
// effect.
void UDrawPort::open() {
  if (opened_ || !view_) return;
  opened_ = true;
  transform_.offsetBy(UPoint(-view_->getBounds().left, -view_->getBounds().top));
  URect frame;
  view_->getVisibleFrame(frame);
  URect clip = savedClip_;
  resetLimit(frame, view_->windowToFrame(clip));
}

void UDrawPort::close() {
  if (!opened_ || !view_) return;
  opened_ = false;
  // Undoes the shift made by open, so the view's bounds must not move between the two calls.
  transform_.offsetBy(view_->getBounds().getTopLeft());
  URect visible;
  view_->getVisibleRect(visible);
  URect clip = savedClip_;
  resetLimit(visible, view_->windowToLocal(clip));
}

UPolygon UDrawPort::mapped(const UPolygon& polygon) const {
  // The count is of single coordinates, two for each point, so a triangle has 6. An empty polygon
  // still gets room for one point.
  UPolygon out(polygon.getCount() > 0 ? polygon.getCount() : 2);
  const int32* points = polygon.getPoints();
  // A polygon that cannot be mapped whole for want of memory maps to none (nothing drawn).
  for (int32 i = 0; i + 1 < polygon.getCount(); i += 2)
    if (!out.addPoint(mapped(UPoint(points[i], points[i + 1])))) return UPolygon(0);
  return out;
}

bool UDrawPort::lineTo(const UPoint& p) { return device_ && device_->lineTo(mapped(p)); }
void UDrawPort::moveTo(const UPoint& p) {
  if (device_) device_->moveTo(mapped(p));
}
void UDrawPort::moveBy(const UPoint& d) {
  // A distance is scaled but not offset: with a horizontal scale of 2, a move by 3 becomes 6
  // wherever the view lies.
  if (device_) device_->moveBy(UPoint(d.h * transform_.scaleH, d.v * transform_.scaleV));
}
bool UDrawPort::drawPolyline(int32* coordinates, int32 count) {
  if (!device_ || !coordinates) return false;
  // The caller's array is converted in place and holds device coordinates afterwards, so it must
  // be filled again before another call.
  for (int32 i = 0; i + 1 < count; i += 2) {
    coordinates[i] = transform_.mapH(coordinates[i]);
    coordinates[i + 1] = transform_.mapV(coordinates[i + 1]);
  }
  return device_->drawPolyline(coordinates, count);
}
bool UDrawPort::eraseRect(const URect& r) {
  if (!device_) return false;
  UWindow* window = view_ ? view_->getWindow() : nullptr;
  // The background brush stays selected on the device after the call. Without a window the current
  // brush is used.
  if (window) device_->setBrush(window->getBackgroundBrush());
  return device_->fillRect(mapped(r));
}
bool UDrawPort::frameRect(const URect& r) { return device_ && device_->frameRect(mapped(r)); }
bool UDrawPort::fillRect(const URect& r) { return device_ && device_->fillRect(mapped(r)); }
bool UDrawPort::fillRoundRect(const URect& r, int32 cornerSize) {
  return device_ && device_->fillRoundRect(mapped(r), cornerSize);
}
bool UDrawPort::invertRect(const URect& r) { return device_ && device_->invertRect(mapped(r)); }
bool UDrawPort::frameEllipse(const URect& r) { return device_ && device_->frameEllipse(mapped(r)); }
bool UDrawPort::fillEllipse(const URect& r) { return device_ && device_->fillEllipse(mapped(r)); }
bool UDrawPort::framePolygon(const UPolygon& polygon) {
  return device_ && device_->framePolygon(mapped(polygon));
}
bool UDrawPort::fillPolygon(const UPolygon& polygon) {
  return device_ && device_->fillPolygon(mapped(polygon));
}
bool UDrawPort::drawPolygonLine(const UPolygon& polygon) {
  return device_ && device_->drawPolygonLine(mapped(polygon));
}
void UDrawPort::setPenColor(int32 standardIndex) {
  if (device_) device_->setPen(UPen(standardIndex));
}
void UDrawPort::setPen(const UPen& pen) {
  if (device_) device_->setPen(pen);
}
const UPen& UDrawPort::getPen() const { return device_ ? device_->getPen() : noPen(); }
void UDrawPort::setBrushColor(int32 standardIndex) {
  if (device_) device_->setBrush(UBrush(standardIndex));
}
void UDrawPort::setBrush(const UBrush& brush) {
  if (device_) device_->setBrush(brush);
}
const UBrush& UDrawPort::getBrush() const { return device_ ? device_->getBrush() : noBrush(); }
void UDrawPort::setFont(const UFont& font) {
  if (!device_) return;
  // The size follows the vertical scale: a 12-unit font at scale 2 is selected as 24. getFont then
  // returns that scaled font, not the one passed in.
  if (transform_.scaleV == 1)
    device_->setFont(font);
  else
    device_->setFont(UFont(font, font.getSize() * transform_.scaleV));
}
const UFont& UDrawPort::getFont() const { return device_ ? device_->getFont() : noFont(); }
bool UDrawPort::drawString(const char* text, const UPoint& p) {
  return device_ && device_->drawString(text, mapped(p));
}
bool UDrawPort::drawStringInRect(const char* text, const URect& r, int32 alignment, int32 margin) {
  return device_ && device_->drawStringInRect(text, mapped(r), alignment, margin);
}
bool UDrawPort::drawChar(char c, const UPoint& p) {
  return device_ && device_->drawChar(c, mapped(p));
}
// Measured with the device's current font and returned without conversion through the transform.
int32 UDrawPort::getStringWidth(const char* text) {
  return device_ ? device_->getStringWidth(text) : 0;
}
void UDrawPort::getStringBounds(const char* text, URect& out) {
  if (device_)
    device_->getStringBounds(text, out);
  else
    out = URect();
}
void UDrawPort::getFontMetrics(FontMetrics& out) {
  if (device_)
    device_->getFontMetrics(out);
  else
    out = FontMetrics();
}
bool UDrawPort::drawImage(CmObject* image, const URect& source, const URect& destination,
                          int32 mode) {
  // The source rectangle refers to the image's own pixels, so just the destination is mapped.
  return device_ && device_->drawImage(image, source, mapped(destination), mode);
}
bool UDrawPort::drawBitmapAt(CmObject* bitmap, const UPoint& p, int32 mode) {
  return device_ && device_->drawBitmapAt(bitmap, mapped(p), mode);
}
bool UDrawPort::scrollRect(const URect& r, const UPoint& delta) {
  return device_ && device_->scrollRect(mapped(r), delta);
}
bool UDrawPort::drawDIB(UDIBitmap* bitmap, const URect& source, const URect& destination,
                        int32 alpha, int32 flags) {
  return device_ && device_->drawDIB(bitmap, source, mapped(destination), alpha, flags);
}
bool UDrawPort::strokePath(UDrawPath* path, bool replay) {
  if (!device_ || !path) return false;
  // The path is given the transform instead of having its points mapped. It is set before each use
  // because open and close change the transform, and it stays on the path afterwards.
  path->setTransform(transform_);
  return device_->strokePath(path, replay);
}
bool UDrawPort::fillPath(UDrawPath* path, bool replay) {
  if (!device_ || !path) return false;
  path->setTransform(transform_);
  return device_->fillPath(path, replay);
}
void UDrawPort::emptyOperation() {
  if (device_) device_->emptyOperation();
}
bool UDrawPort::clipToPath(UDrawPath* path) {
  if (!device_ || !path) return false;
  path->setTransform(transform_);
  return device_->clipToPath(path);
}
void UDrawPort::setClipRect(const URect& r) {
  if (!device_) return;
  URect clip = r;
  // A caller can narrow the clip but not go beyond the limit: with a limit from 0 to 100, a
  // request from 50 to 150 gives 50 to 100. Each call starts from the limit and not from the
  // previous clip, so a larger rectangle widens it again.
  clip.intersect(limit_);
  device_->setClipRect(mapped(clip));
}
void UDrawPort::getClipRect(URect& out) const {
  if (!device_) {
    out = URect();
    return;
  }
  device_->getClipRect(out);
  // Converted back to the port's coordinates, so the result can be kept and passed to setClipRect
  // later to restore the clip.
  transform_.inverseTransformRect(out);
}
bool UDrawPort::selectFont() { return device_ && device_->selectFont(); }
bool UDrawPort::selectBrush() { return device_ && device_->selectBrush(); }
