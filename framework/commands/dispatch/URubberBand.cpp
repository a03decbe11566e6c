/*
 * Keeps a rectangle in step with the mouse while it is on show. Each new point given to track()
 * removes the band at its old place, recomputes the rectangle by the mode flags and draws it
 * again; line mode is tested before move mode, and edge mode is what remains.
 */
#include "URubberBand.h"
#include "FClass.h"
#include <new>
#include <utility>

namespace {
CmObject* newRubberBand() { return new (std::nothrow) URubberBand; }
} // namespace

CM_DEFINE_CLASS(URubberBand, CmObject, newRubberBand, 0)

URubberBand::URubberBand() = default;

URubberBand::URubberBand(UView* view, const URect& rect, const UPoint& point, uint16 mode)
    : view_(view),
      rect_(rect),
      grabOffset_(point.h - rect.left, point.v - rect.top),
      lastPoint_(point),
      mode_(mode) {
  attachPlatform();
}

URubberBand::URubberBand(const URect& rect, const UPoint& point, uint16 mode)
    : rect_(rect), lastPoint_(point), mode_(mode) {
  if (mode & kMove) grabOffset_ = UPoint(point.h - rect.left, point.v - rect.top);
}

URubberBand::URubberBand(const URubberBand& other)
    : CmObject(other),
      view_(other.view_),
      rect_(other.rect_),
      limit_(other.limit_),
      grabOffset_(other.grabOffset_),
      lastPoint_(other.lastPoint_),
      mode_(other.mode_),
      drawn_(other.drawn_) {
  if (view_) attachPlatform();
}

URubberBand::~URubberBand() { detachPlatform(); }

CmObject* URubberBand::clone() const { return new (std::nothrow) URubberBand(*this); }

void URubberBand::track(const UPoint& point) {
  if (point == lastPoint_) {
    if (!drawn_) draw();
    return;
  }
  lastPoint_ = point;
  // Must run before rect_ changes: the band is removed by drawing it a second time, which needs
  // the rectangle it was drawn with.
  erase();
  if (mode_ & kLine) {
    rect_.right = point.h;
    rect_.bottom = point.v;
  } else if (mode_ & kMove) {
    const int32 width = rect_.getWidth(), height = rect_.getHeight();
    int32 left = point.h - grabOffset_.h, top = point.v - grabOffset_.v;
    if (left < limit_.left) left = limit_.left;
    // The right limit is applied after the left, so a band wider than the limit ends at the right
    // limit and overhangs on the left.
    if (left + width > limit_.right) left = limit_.right - width;
    if (top < limit_.top) top = limit_.top;
    if (top + height > limit_.bottom) top = limit_.bottom - height;
    rect_ = URect(left, top, left + width, top + height);
  } else {
    // Each following edge takes the point; crossing the opposite edge stops there, or
    // with kMayTurn swaps the edges and the following flags so the band keeps following.
    followAxis(rect_.left, rect_.right, point.h, kLeft, kRight);
    followAxis(rect_.top, rect_.bottom, point.v, kTop, kBottom);
    rect_.intersect(limit_);
  }
  draw();
}

void URubberBand::followAxis(int32& low, int32& high, int32 to, uint16 lowFlag, uint16 highFlag) {
  const bool lowFollows = (mode_ & lowFlag) != 0, highFollows = (mode_ & highFlag) != 0;
  if (lowFollows) low = to;
  if (highFollows) high = to;
  if (low <= high || lowFollows == highFollows) return;
  if (mode_ & kMayTurn) {
    std::swap(low, high);
    // Just one of the two flags is set here, so the XOR hands the following to the other edge.
    // With low 10, high 50 and a following low taken to 70, the band becomes 50 to 70 and high
    // follows from now on.
    mode_ = static_cast<uint16>(mode_ ^ (lowFlag | highFlag));
  } else if (lowFollows) {
    low = high;
  } else {
    high = low;
  }
}

void URubberBand::erase() {
  if (!drawn_) return;
  draw();
  drawn_ = false;
}
