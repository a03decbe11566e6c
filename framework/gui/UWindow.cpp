/*
 * Collects invalid areas into one bounding rectangle and repaints them on demand through the
 * window's draw device. invalidateRect grows the rectangle, validateRect and hide can empty it,
 * and paint erases and redraws it. Being attached is the same as being visible, so show and hide
 * order the flag and the attach calls around that.
 */
#include "UWindow.h"
#include "FClass.h"
#include "UDrawPort.h"
#include "UScheme.h"

namespace {
CmObject* newWindow() { return new UWindow; }
} // namespace

CM_DEFINE_CLASS(UWindow, UView, newWindow, 0)

UWindow::UWindow() : background_(UScheme::getCurrent()->getBrush(UScheme::kWindowBack)) {
  setFlag(kVisible, false);
}

UWindow::UWindow(const URect& frame, const char* title, uint32 style)
    : UView(frame, title),
      style_(style),
      background_(UScheme::getCurrent()->getBrush(UScheme::kWindowBack)) {
  setFlag(kVisible, false);
}

UWindow::~UWindow() = default;

CmObject* UWindow::clone() const { return nullptr; }

bool UWindow::show() {
  if (isVisible()) return true;
  setFlag(kVisible, true);
  onAttached(nullptr);
  invalidate();
  return true;
}

bool UWindow::hide() {
  if (!isVisible()) return true;
  // Runs while the flag is still set, so views being detached still see an attached window.
  onDetached(nullptr);
  setFlag(kVisible, false);
  clearUpdate();
  return true;
}

bool UWindow::invalidateRect(const URect& r) {
  URect clipped = r;
  clipped.intersect(getSizeRect());
  if (clipped.isEmpty()) return true;
  // One rectangle stands for all areas: (0, 0, 10, 10) joined with (90, 90, 100, 100) gives (0, 0,
  // 100, 100), so the space between is repainted too.
  if (update_.isEmpty())
    update_ = clipped;
  else
    update_.join(clipped);
  return true;
}

bool UWindow::validateRect(const URect& r) {
  // An update rectangle that is only partly covered is kept whole.
  if (r.containsRect(update_)) clearUpdate();
  return true;
}

UDrawDevice* UWindow::getDrawDevice(UPoint&) const {
  if (!drawDevice_) return nullptr;
  drawDevice_->addReference();
  return drawDevice_;
}

bool UWindow::setDrawingSuspended(bool suspended) {
  bool old = suspended_;
  suspended_ = suspended;
  return old;
}

bool UWindow::paint() {
  if (update_.isEmpty() || !isAttached() || suspended_) return false;
  URect r = update_;
  // Emptied before drawing, so an invalidation raised while painting is kept for the next paint.
  clearUpdate();
  if (!drawDevice_) return false;
  // Every port made while painting starts from the update rectangle as the device's clip
  // (window coordinates are device coordinates).
  URect saved;
  drawDevice_->getClipRect(saved);
  drawDevice_->setClipRect(r);
  {
    UDrawPort port(this);
    port.eraseRect(r);
  }
  // The window's bounds start at its frame's corner, so local is frame-relative.
  drawWithSubviews(r);
  drawDevice_->setClipRect(saved);
  return true;
}
