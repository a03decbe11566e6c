/*
 * Ties a drawing context to either a bitmap or the shared buffer and manages who holds whom
 * meanwhile. A bitmap offscreen opens its context in the constructor and keeps the bitmap until
 * the destructor. A view offscreen only records its area at first; prepare() opens the context and
 * swaps the view's draw device, and uninstall() swaps it back. gViewOffscreens links all view
 * offscreens, since they would draw into the same buffer.
 */
#include "UOffscreen.h"
#include "FClass.h"
#include "FInitializer.h"
#include "FTerminator.h"
#include "UBitmap.h"
#include "UView.h"
#include <algorithm>
#include <new>

namespace {
CmObject* newOffscreen() { return new (std::nothrow) UOffscreen; }

// Raised by the view constructor and lowered by the destructor, whether or not prepare() ever
// succeeded.
int32 gViewOffscreens = 0;

// Reports success even when no buffer could be made; prepare() then returns false.
bool makeSharedBuffer() {
  UOffscreen::createSharedBuffer();
  return true;
}
bool releaseSharedBuffer() {
  UOffscreen::deleteSharedBuffer();
  return true;
}
} // namespace

CM_DEFINE_CLASS(UOffscreen, UPhysicalDrawDevice, newOffscreen, 0)

FInitializer gOffscreenInitializer(makeSharedBuffer, "UOffscreen", nullptr);
FTerminator gOffscreenTerminator(releaseSharedBuffer, "UOffscreen");

UOffscreen::UOffscreen() = default;

UOffscreen::UOffscreen(UBitmap* bitmap) : target_(bitmap) {
  if (!bitmap) return;
  bitmap->addReference();
  area_ = bitmap->getBounds();
  openOnBitmap();
}

UOffscreen::UOffscreen(UView* view, const URect& area) : area_(area), view_(view), forView_(true) {
  setOwner(view);
  if (view) {
    // For example, a left edge of 10 in a view lying 200 from the window's left becomes 210.
    UPoint offset;
    view->getOffsetInWindow(offset);
    area_.offset(offset.h, offset.v);
  }
  ++gViewOffscreens;
}

// An installed offscreen is held by its view (uninstall() lets it go), so it never ends
// while installed.
UOffscreen::~UOffscreen() {
  if (previous_) previous_->dropReference();
  // The context draws on the target's pixels, so it must end before the bitmap is notified and
  // released.
  closeContext();
  if (forView_) --gViewOffscreens;
  if (target_) {
    target_->contentChanged();
    target_->dropReference();
  }
}

bool UOffscreen::prepare() {
  if (!forView_) return context != nullptr;
  // This count includes the object itself, so 1 means it is alone.
  if (gViewOffscreens > 1) return false;
  if (context) return true;
  const UPoint size = getSharedBufferSize();
  if (!hasSharedBuffer() || area_.right > size.h || area_.bottom > size.v) return false;
  if (!view_ || !openOnSharedBuffer()) return false;
  previous_ = view_->getOwnDrawDevice();
  // Taken before setDrawDevice() replaces the device, so that it survives until uninstall() hands
  // it back.
  if (previous_) previous_->addReference();
  view_->setDrawDevice(this);
  installed_ = true;
  return true;
}

void UOffscreen::uninstall() {
  if (!installed_) return;
  installed_ = false;
  // Moved to a local because setDrawDevice() may drop the last reference to this offscreen; after
  // that call no member may be touched. Clearing previous_ also keeps the destructor from dropping
  // the same reference twice.
  UDrawDevice* previous = previous_;
  previous_ = nullptr;
  if (view_ && view_->getOwnDrawDevice() == this) view_->setDrawDevice(previous);
  if (previous) previous->dropReference();
}

int32 UOffscreen::countViewOffscreens() { return gViewOffscreens; }

bool UOffscreen::recreateSharedBuffer() {
  deleteSharedBuffer();
  return createSharedBuffer();
}

int32 UOffscreen::getMinCoordinate() const { return -5; }

int32 UOffscreen::getMaxCoordinate() const { return std::max(area_.right, area_.bottom) + 10; }
